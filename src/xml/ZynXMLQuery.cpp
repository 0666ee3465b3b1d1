/*
 * Finds entities in a store, either by testing each one with a comparator or by walking down the
 * trees one path element per level. The walk serves only the two whole-name match types and gives
 * up by returning false when it meets a name with a "/". The caller then drops what was gathered
 * and takes the slower way, so a false result never means that nothing was found. All state lives
 * in the calls themselves; the query holds just the pointer to the store.
 */
#include "ZynXMLQuery.h"
#include "ZynComparatorBag.h"
#include "ZynComparatorList.h"
#include "ZynPath.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynXMLEntity.h"
#include "ZynXMLFileGeneric.h"
#include "ZynXMLPathComparator.h"
#include <algorithm>

namespace
{
// Declared ahead because CollectEntity and CollectBelow call each other, one level deeper each
// time.
bool CollectBelow(const ZynXMLChildList& level, const std::vector<std::string>& elements, size_t depth,
                  int matchType, std::vector<ZynXMLEntity*>& found);

// The name test of one level, kept for the last name seen: the entities of a level repeat a few names.
struct LastName
{
    // Identified by address, not by text. The stored answer holds for one path element and one
    // match type, so each level needs a LastName of its own.
    const std::string* name = nullptr;
    bool same = false;
};

// Adds the entity, or the entities below it, when its name matches the element at `depth`; false when the
// name holds the path delimiter, which only the comparator's text match handles.
bool CollectEntity(ZynXMLEntity* entity, const std::string& name, const std::vector<std::string>& elements,
                   size_t depth, int matchType, std::vector<ZynXMLEntity*>& found, LastName& last)
{
    // Entities that share one name string skip the comparison. An equal name at another address is
    // simply compared again, so the result does not depend on sharing.
    if (&name != last.name)
    {
        if (name.find('/') != std::string::npos)
            return false;
        last.name = &name;
        last.same = ZynXMLPathComparator::SameName(elements[depth], name, matchType);
    }
    // True here means "carry on with the next entity", not that this one matched.
    if (!last.same)
        return true;
    // With the elements a, b and c, an entity that matches at depth 2 is a result; one that
    // matches at depth 0 or 1 only leads to its children.
    if (depth + 1 == elements.size())
    {
        found.push_back(entity);
        return true;
    }
    return CollectBelow(entity->GetChildren(), elements, depth + 1, matchType, found);
}

// Adds the entities below `level` that match the elements from `depth` on. The names are read from the
// list, so children that do not match are not touched.
bool CollectBelow(const ZynXMLChildList& level, const std::vector<std::string>& elements, size_t depth,
                  int matchType, std::vector<ZynXMLEntity*>& found)
{
    LastName last;
    for (const ZynXMLChildList::Entry* entry = level.EntriesBegin(); entry != level.EntriesEnd(); ++entry)
        if (!CollectEntity(entry->child, *entry->name, elements, depth, matchType, found, last))
            return false;
    return true;
}

// Starts at element 0, so the first path element must match a root's own name. On false, found may
// already hold part of the result.
bool CollectBelowRoots(const std::vector<ZynXMLEntity*>& roots, const std::vector<std::string>& elements,
                       int matchType, std::vector<ZynXMLEntity*>& found)
{
    LastName last;
    for (ZynXMLEntity* root : roots)
        if (!CollectEntity(root, root->GetNameRef(), elements, 0, matchType, found, last))
            return false;
    return true;
}

// Adds each child of the parents to the lists of the names it matches; false when a child's name holds the
// path delimiter.
bool CollectChildrenByName(const std::vector<ZynXMLEntity*>& parents, const std::vector<std::string>& names,
                           int matchType, std::vector<std::vector<ZynXMLEntity*>>& found)
{
    const std::string* lastName = nullptr;
    // One flag for each wanted name, worked out again only when the name pointer changes.
    std::vector<char> lastSame(names.size(), 0);
    for (const ZynXMLEntity* parent : parents)
    {
        const ZynXMLChildList& children = parent->GetChildren();
        for (const ZynXMLChildList::Entry* entry = children.EntriesBegin(); entry != children.EntriesEnd();
             ++entry)
        {
            if (entry->name != lastName)
            {
                if (entry->name->find('/') != std::string::npos)
                    return false;
                lastName = entry->name;
                for (size_t i = 0; i < names.size(); ++i)
                    lastSame[i] = ZynXMLPathComparator::SameName(names[i], *lastName, matchType);
            }
            // No break after a hit, since a name may be wanted twice: for x, y, x a child named x
            // goes into lists 0 and 2.
            for (size_t i = 0; i < names.size(); ++i)
                if (lastSame[i])
                    found[i].push_back(entry->child);
        }
    }
    return true;
}
} // namespace

// Keeps the order of the store's list. As a template it takes any class with an IsFullMatch for an
// entity, which lets lists, bags and the path comparator share it.
template <class Comparator> std::vector<ZynXMLEntity*> ZynXMLQuery::Matching(Comparator* comparator) const
{
    std::vector<ZynXMLEntity*> found;
    for (ZynXMLEntity* entity : mStore->GetAllEntities())
        if (comparator->IsFullMatch(entity))
            found.push_back(entity);
    return found;
}

// No hit and several hits are treated alike: both give the warning and null.
ZynXMLEntity* ZynXMLQuery::Unique(const std::vector<ZynXMLEntity*>& found)
{
    if (found.size() == 1)
        return found.front();
    gRoxLumen.Message("Query does not give a unique result (#results = " + std::to_string(found.size()) + ")",
                      "", ZynRoxLumen::MSG_WARNING);
    return nullptr;
}

std::vector<ZynXMLEntity*> ZynXMLQuery::GetEntities(ZynComparatorList* comparator) const
{
    return Matching(comparator);
}

std::vector<ZynXMLEntity*> ZynXMLQuery::GetEntities(ZynComparatorBag* comparator) const
{
    return Matching(comparator);
}

ZynXMLEntity* ZynXMLQuery::GetEntity(ZynComparatorList* comparator) const
{
    ZynXMLEntity* entity = Unique(Matching(comparator));
    // Writes out the conditions, so that the warning about the count can be traced to a query.
    if (!entity)
        comparator->Dump(0);
    return entity;
}

ZynXMLEntity* ZynXMLQuery::GetEntity(ZynComparatorBag* comparator) const
{
    ZynXMLEntity* entity = Unique(Matching(comparator));
    if (!entity)
        comparator->Dump(0, 0);
    return entity;
}

std::vector<ZynXMLEntity*> ZynXMLQuery::GetEntitiesAtPath(const std::string& path, int matchType) const
{
    std::vector<std::string> elements;
    ZynPath(path).GetElements(elements);
    std::vector<ZynXMLEntity*> found;
    // An empty path is kept from the walk, which reads elements[0] for the first root without
    // testing the size.
    if ((matchType == FULL_MATCH || matchType == FULL_MATCH_NON_CASE_SENSITIVE) && !elements.empty() &&
        CollectBelowRoots(mStore->GetRoots(), elements, matchType, found))
        return found;
    // Matching fills a new vector, so entities gathered by an abandoned walk cannot turn up twice.
    ZynXMLPathComparator comparator(path, matchType, false);
    return Matching(&comparator);
}

std::vector<std::vector<ZynXMLEntity*>> ZynXMLQuery::GetEntitiesAtPaths(const std::string& parentPath,
                                                                        const std::vector<std::string>& names,
                                                                        int matchType) const
{
    std::vector<std::string> elements;
    ZynPath(parentPath).GetElements(elements);
    // An empty name or one with a "/" would not stand for exactly one level: b/c below a means the
    // path a/b/c, two levels under the parent.
    const bool plainNames = std::none_of(names.begin(), names.end(),
                                         [](const std::string& name)
                                         { return name.empty() || name.find('/') != std::string::npos; });
    // Sized up front so that list i belongs to names[i] even when nothing matches.
    std::vector<std::vector<ZynXMLEntity*>> found(names.size());
    std::vector<ZynXMLEntity*> parents;
    if ((matchType == FULL_MATCH || matchType == FULL_MATCH_NON_CASE_SENSITIVE) && !elements.empty() &&
        plainNames && CollectBelowRoots(mStore->GetRoots(), elements, matchType, parents) &&
        CollectChildrenByName(parents, names, matchType, found))
        return found;
    // Each assignment replaces the list, including entries left by a walk that stopped halfway.
    // Parent path a and name b are looked up as a/b.
    for (size_t i = 0; i < names.size(); ++i)
        found[i] = GetEntitiesAtPath(parentPath + "/" + names[i], matchType);
    return found;
}
