#include "ZynXMLQuery.h"
#include "ZynComparatorBag.h"
#include "ZynComparatorList.h"
#include "ZynRoxLumen.h"
#include "ZynXMLEntity.h"
#include "ZynXMLFileGeneric.h"
#include "ZynXMLPathComparator.h"
#include "ZynPath.h"
#include "ZynStringTools.h"
#include <algorithm>

namespace
{
// Adds the entities below `level` that match the elements from `depth` on; false when a name holds the
// path delimiter, which only the comparator's text match handles.
template <class Entities>
bool CollectBelow(const Entities& level, const std::vector<std::string>& elements,
                  size_t depth, int matchType, std::vector<ZynXMLEntity*>& found)
{
    for (ZynXMLEntity* entity : level)
    {
        const std::string& name = entity->GetNameRef();
        if (name.find('/') != std::string::npos)
            return false;
        if (!ZynXMLPathComparator::SameName(elements[depth], name, matchType))
            continue;
        if (depth + 1 == elements.size())
            found.push_back(entity);
        else if (!CollectBelow(entity->GetChildren(), elements, depth + 1, matchType, found))
            return false;
    }
    return true;
}
} // namespace

template <class Comparator> std::vector<ZynXMLEntity*> ZynXMLQuery::Matching(Comparator* comparator) const
{
    std::vector<ZynXMLEntity*> found;
    for (ZynXMLEntity* entity : mStore->GetAllEntities())
        if (comparator->IsFullMatch(entity))
            found.push_back(entity);
    return found;
}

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
    if ((matchType == FULL_MATCH || matchType == FULL_MATCH_NON_CASE_SENSITIVE) && !elements.empty() &&
        CollectBelow(mStore->GetRoots(), elements, 0, matchType, found))
        return found;
    ZynXMLPathComparator comparator(path, matchType, false);
    return Matching(&comparator);
}
