#pragma once
#include <string>
#include <vector>

class ZynComparatorBag;
class ZynComparatorList;
class ZynXMLEntity;
class ZynXMLFileGeneric;

// Finds the entities of a parsed document that a comparator list or bag accepts, in store order. The
// store must outlive the query and every entity it returned.
class ZynXMLQuery
{
public:
    explicit ZynXMLQuery(ZynXMLFileGeneric* store) : mStore(store) {}

    std::vector<ZynXMLEntity*> GetEntities(ZynComparatorList* comparator) const;
    std::vector<ZynXMLEntity*> GetEntities(ZynComparatorBag* comparator) const;
    // The one matching entity; otherwise a warning with the count, the comparator's dump and null.
    ZynXMLEntity* GetEntity(ZynComparatorList* comparator) const;
    ZynXMLEntity* GetEntity(ZynComparatorBag* comparator) const;
    // The entities at the full path from a root (whole names, matched as the path comparator of that
    // match type does), in store order. It walks down from the roots instead of testing every entity, so
    // the store's entities must be the trees below its roots, as a reader builds them.
    std::vector<ZynXMLEntity*> GetEntitiesAtPath(const std::string& path, int matchType) const;
    // For each name, what GetEntitiesAtPath finds at parentPath + "/" + name; the children of the parents are
    // walked once for all names.
    std::vector<std::vector<ZynXMLEntity*>> GetEntitiesAtPaths(const std::string& parentPath,
                                                               const std::vector<std::string>& names,
                                                               int matchType) const;

private:
    template <class Comparator> std::vector<ZynXMLEntity*> Matching(Comparator* comparator) const;
    static ZynXMLEntity* Unique(const std::vector<ZynXMLEntity*>& found);

    ZynXMLFileGeneric* mStore;
};
