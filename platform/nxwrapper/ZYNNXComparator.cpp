/*
 * Collects criteria and tests an object against them in Test; a criterion that was never set is
 * not checked. Markers and attributes can be tested on any object, whereas instance name, part
 * name and placement need a component other than a root occurrence.
 */
#include "ZYNNXComparator.h"
#include "ZYNNXAttributeTable.h"
#include "ZYNNXComponent.h"
#include "ZYNNXPathTools.h"

void ZYNNXComparator::SetLeftInstNameC(const char* name)
{
    // Null becomes an empty name, which still counts as a criterion.
    mInstName = name ? name : "";
}
void ZYNNXComparator::SetLeftPartNameC(const char* name)
{
    mPartName = name ? name : "";
}
void ZYNNXComparator::SetPartialPartNameComparison()
{
    mPartialPartName = true;
}
void ZYNNXComparator::SetLeftTrafo(const ZYNNXTransform& t)
{
    mTrafo = t;
}
void ZYNNXComparator::SetLeftMarker(int marker, int filtering)
{
    mMarkers.emplace_back(marker, filtering);
}

void ZYNNXComparator::SetLeftAttributeC(const char* name, const char* value)
{
    mAttributes.emplace_back(name ? name : "", value ? value : "");
}

void ZYNNXComparator::SetRightMarkersObject(ZYNNXObject* o)
{
    mRight = o;
}
int ZYNNXComparator::IsFullMatch()
{
    // Without a right-hand object the answer is 0.
    return mRight && Test(mRight) ? 1 : 0;
}
void ZYNNXComparator::ApplyRightAsLocalEquivalent()
{
    mRightAsLocalEquivalent = true;
}

bool ZYNNXComparator::Test(ZYNNXObject* object) const
{
    if (!object)
        return false;
    // The class id is checked first because static_cast does no check of its own.
    auto* component = object->GetClassId() == ZYN_NXOBJECT_CLASSID_COMPONENT
                          ? static_cast<ZYNNXComponent*>(object)
                          : nullptr;
    if (component && mRightAsLocalEquivalent)
    {
        component = component->GetLocalEquivalent();
        // From here on all criteria apply to the local equivalent; if there is none, nothing
        // matches.
        object = component;
        if (!object)
            return false;
    }
    for (const auto& [marker, filtering] : mMarkers)
        if (!object->HasMarker(marker, filtering))
            return false;
    for (const auto& [name, value] : mAttributes)
    {
        const ZYNNXAttribute* attribute = object->FindAttribute(name.c_str());
        if (!attribute || attribute->value != value)
            return false;
    }
    if (!mInstName && !mPartName && !mTrafo)
        return true;
    if (!component || component->IsRootOccurrence())
        return false;
    if (mInstName)
    {
        const ZYNNXAttribute* attribute = component->Data().attributes.Find("VEK_INSTANCENAME");
        // Either source of the name is enough: a differing attribute does not rule out a component
        // whose own name fits.
        if (!(attribute && attribute->value == *mInstName) && component->Name() != *mInstName)
            return false;
    }
    if (mPartName)
    {
        const ZYNNXComponentData& data = component->Data();
        // A Teamcenter-based component has no file: its UID stands for the part name.
        std::string file = data.file.empty() ? data.tcUid : ZYNNXPathTools::FileName(data.file);
        // With partial comparison "Arm" matches "LeftArm.prt"; otherwise the whole file name has
        // to be equal.
        if (mPartialPartName ? file.find(*mPartName) == std::string::npos : file != *mPartName)
            return false;
    }
    return !mTrafo || component->GetTransform().Equals(*mTrafo, 1e-6);
}
