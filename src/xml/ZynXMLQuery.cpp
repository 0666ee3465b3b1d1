#include "ZynXMLQuery.h"
#include "ZynComparatorBag.h"
#include "ZynComparatorList.h"
#include "ZynRoxLumen.h"
#include "ZynXMLEntity.h"
#include "ZynXMLFileGeneric.h"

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
