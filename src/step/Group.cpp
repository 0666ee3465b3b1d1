/*
 * Implements the two kinds of group: one keeps the visible member instances themselves, the other
 * keeps wrapper objects for its members and adds up their item counts. Registration runs from the
 * base class down to the entity handlers. Members have to be set before the first count, because
 * the count is computed once and then reused.
 */
#include "Group.h"
#include "GeoGroup.h"
#include "P42Shprpr.h"
#include "P46Styitm.h"
#include "ProdDef.h"
#include "SdaiC.h"
#include "TopoGroup.h"
#include "ZynOptionList.h"
#include "ZynSdaiError.h"

Group::Group(SdaiInstance instance) : Obj(instance) {}

void Group::Register()
{
    GeoGroup::Register();
    TopoGroup::Register();
}

GeoGroup::GeoGroup(SdaiInstance instance) : Group(instance) {}

void GeoGroup::CollectMembers(const char* attributeName)
{
    // The new list is filled aside and then replaces the old one, so GetMembers answers null
    // before the first call and a possibly empty list afterwards.
    auto members = std::make_unique<std::vector<SdaiInstance>>();
    for (SdaiInstance member : gSdai.GetAggrAttr(GetInstance(), attributeName))
        if (gSdai.IsVisible(member))
            members->push_back(member);
    mMembers = std::move(members);
}

TopoGroup::TopoGroup(SdaiInstance instance) : Group(instance) {}

void TopoGroup::Register()
{
    P42Shprpr::Register();
    ProdDef::Register();
}

void TopoGroup::SetMembers(SdaiInstance instance, const char* aggregateAttr, const char* instanceAttr)
{
    std::vector<SdaiInstance> instances;
    if (instanceAttr != nullptr)
        instances.push_back(gSdai.GetInstAttr(instance, instanceAttr));
    if (aggregateAttr != nullptr)
    {
        const std::vector<SdaiInstance> members = gSdai.GetAggrAttr(instance, aggregateAttr);
        instances.insert(instances.end(), members.begin(), members.end());
    }
    // WrapInstances hands over a vector allocated with new, which mMembers now owns; the wrappers
    // in it belong to the model's cache.
    mMembers.reset(WrapInstances(instances));
}

std::vector<Obj*>* TopoGroup::WrapInstances(const std::vector<SdaiInstance>& instances)
{
    auto wrappers = std::make_unique<std::vector<Obj*>>();
    for (SdaiInstance instance : instances)
    {
        if (gSdai.IsKindOf(instance, "styled_item"))
            continue;
        // The try block sits inside the loop so that one instance that fails is reported and the
        // remaining ones are still wrapped.
        try
        {
            if (Obj* wrapper = gSdai.GetObj(instance))
                wrappers->push_back(wrapper);
        }
        catch (const ZynSdaiError& error)
        {
            error.Report();
        }
    }
    wrappers->shrink_to_fit();
    return wrappers.release();
}

int TopoGroup::GetItemCount()
{
    if (mItemCount >= 0)
        return mItemCount;
    if (!mMembers)
    {
        mItemCount = 0;
        return mItemCount;
    }
    const P46Styitm* style = gSdai.FindStyleObj(GetInstance());
    // A surface style and a curve style together still count as one item. With such a style and
    // two members that each count 1, the total is 3.
    int count = style != nullptr && (style->HasSurfaceStyle() || style->HasCurveStyle()) ? 1 : 0;
    for (Obj* member : *mMembers)
        count += member->GetItemCount();
    mItemCount = count;
    return mItemCount;
}

bool TopoGroup::PassesBrepFilter()
{
    const std::string filter = ZynOptionList::Text("BrepFilter", "None");
    return filter == "None" || filter == gSdai.GetInstanceLabel(GetInstance());
}
