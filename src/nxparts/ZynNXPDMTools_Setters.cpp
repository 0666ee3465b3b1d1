/*
 * Writes attributes onto NX parts and components. The single-value setters, apart from the mirror
 * source one, end in SetMetaAttribute with a fixed attribute name and an empty category, and hand
 * its result back. SetCatalogAttributes and SetMetaAttributes take their values from an AsmNode
 * instead and add up the results over several attributes. The part setters that go through
 * SetMetaAttribute first ask Omitted with their own qualified name and return 0 without touching
 * the part when it says yes; the component setters do not ask.
 */
#include "AsmNode.h"
#include "ZYNNXComponent.h"
#include "ZYNNXPart.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynMetaAttribute.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"

namespace
{
constexpr int kStatsAttrChanged = 10;

// SetCatalogAttributes pairs these names by position with its values array, so a change in the
// order or number here must be made there and in its loop bound too.
const char* const kCatalogAttributes[] = {"VEK_Catalog_Document", "VEK_Catalog_Partnumber",
                                          "VEK_Catalog_ObjHandle"};

std::string Padded(const std::string& name)
{
    return ZynStringTools::FillUp(">" + name + "<", 30);
}
} // namespace

// The string given to Omitted is the key under which this setter can be left out, so renaming the
// method without it changes nothing for existing settings, while editing the string does.
int ZynNXPDMTools::SetPartNumber(ZYNNXPart* part, const std::string& value, int encoding)
{
    return Omitted("ZynNXPDMTools::SetPartNumber")
               ? 0
               : SetMetaAttribute(part, "PARTNUMBER", value, "", encoding);
}

int ZynNXPDMTools::SetNomenclature(ZYNNXPart* part, const std::string& value, int encoding)
{
    return Omitted("ZynNXPDMTools::SetNomenclature")
               ? 0
               : SetMetaAttribute(part, "NOMENCLATURE", value, "", encoding);
}

int ZynNXPDMTools::SetNomenclatureEn(ZYNNXPart* part, const std::string& value, int encoding)
{
    return Omitted("ZynNXPDMTools::SetNomenclatureEn")
               ? 0
               : SetMetaAttribute(part, "NOMENCLATURE_EN", value, "", encoding);
}

int ZynNXPDMTools::SetRevision(ZYNNXPart* part, const std::string& value, int encoding)
{
    return Omitted("ZynNXPDMTools::SetRevision") ? 0
                                                 : SetMetaAttribute(part, "REVISION", value, "", encoding);
}

int ZynNXPDMTools::SetTorque(ZYNNXPart* part, const std::string& value, int encoding)
{
    return Omitted("ZynNXPDMTools::SetTorque") ? 0 : SetMetaAttribute(part, "TORQUE", value, "", encoding);
}

// Unlike SetPartNumber on a part, this has no Omitted check of its own; the value goes straight to
// SetMetaAttribute.
int ZynNXPDMTools::SetCompPartNumber(ZYNNXComponent* component, const std::string& value, int encoding)
{
    return SetMetaAttribute(component, "PARTNUMBER", value, "", encoding);
}

int ZynNXPDMTools::SetCompNomenclature(ZYNNXComponent* component, const std::string& value, int encoding)
{
    return SetMetaAttribute(component, "NOMENCLATURE", value, "", encoding);
}

int ZynNXPDMTools::SetCompRevision(ZYNNXComponent* component, const std::string& value, int encoding)
{
    return SetMetaAttribute(component, "REVISION", value, "", encoding);
}

int ZynNXPDMTools::SetInstanceName(ZYNNXComponent* component, const std::string& value, int encoding)
{
    return SetMetaAttribute(component, "VEK_INSTANCENAME", value, "", encoding);
}

int ZynNXPDMTools::SetEffPartNumber(ZYNNXComponent* component, const std::string& value, int encoding)
{
    return SetMetaAttribute(component, "EFFECTIVE_PART_NUMBER", value, "", encoding);
}

int ZynNXPDMTools::SetTransient(ZYNNXComponent* component, const std::string& value, int encoding)
{
    return SetMetaAttribute(component, "VEK_TRANSIENT", value, "", encoding);
}

// Written directly on the part rather than through SetMetaAttribute, so the encoding argument is
// ignored. The result is 1 even for a null part and therefore does not tell whether something was
// written.
int ZynNXPDMTools::SetMirrorSource(ZYNNXPart* part, const std::string& value, int)
{
    if (part)
        part->SetAttributeC("NX Mirror Source", value.c_str());
    return 1;
}

int ZynNXPDMTools::SetCatalogAttributes(ZYNNXPart* part, AsmNode* node)
{
    if (Omitted("ZynNXPDMTools::SetCatalogAttributes"))
        return 0;
    // Outside mode 1 the attributes are neither written nor removed unless the test switch asks
    // for it.
    if (gRoxLumen.GetCustMode() != 1 && !ZynEngineOptions::TestSwitch("ZynNXPDMTools::SetCatalogAttributes"))
        return 0;
    int count = 0;
    if (ZynOptionList::Bool("RoxLumenTslExport"))
    {
        // A null node yields an empty handle, so the empty check that follows also protects the
        // dereference of node further down.
        const std::string handle =
            node ? node->GetGeneralAttribute("AsmNodeGenAttr_ObjectHandle") : std::string();
        // Without a handle none of the three attributes is written, and those already on the part
        // stay as they are.
        if (handle.empty())
            return 0;
        const std::string values[] = {"Catalog", node->GetProductIdentifier(), handle};
        for (int i = 0; i < 3; ++i)
            count += SetMetaAttribute(part, kCatalogAttributes[i], values[i], "", 2);
        return count;
    }
    // With the export option off, attributes left on the part are removed. Just real removals
    // count: if one of the three is present and gets deleted, the result is 1.
    for (const char* name : kCatalogAttributes)
        if (ZynNXObjectUtils::CleanupProperty(part, name) == ZynNXObjectUtils::CHANGED)
            ++count;
    return count;
}

int ZynNXPDMTools::SetMetaAttributes(ZYNNXPart* part, AsmNode* node)
{
    if (Omitted("ZynNXPDMTools::SetMetaAttributes"))
        return 0;
    // Leaving here keeps the Start and Finished messages paired, as neither is issued when there
    // is nothing to set.
    if (!part || !node || node->GetMetaAttributes().empty())
        return 0;
    const std::string what = "setting parameters on >" + node->GetExternalName() + "<";
    gRoxLumen.DebugMessage("", "Start    " + what, "");
    int count = 0;
    for (const auto& [key, attribute] : node->GetMetaAttributes())
    {
        if (!attribute)
            continue;
        // The base name serves the comparison and the deletion; the write at the end of the loop
        // passes the attribute's full name instead.
        const std::string bareName = ZynMetaAttribute::GetBaseName(attribute->GetName());
        if (bareName == "ZYN_TC_UID")
            continue;
        // A delete request is settled completely in this branch. CHANGED counts and goes into the
        // statistics, NOTHING_DONE is just a debug message, and any other result is a severe
        // warning that does not stop the loop.
        if (ZynMetaAttribute::IsDeleteRequest(attribute))
        {
            const int result = ZynNXObjectUtils::CleanupProperty(part, bareName);
            if (result == ZynNXObjectUtils::CHANGED)
            {
                ZynEngineServices::AddStats(GetFullPath(part), kStatsAttrChanged);
                ++count;
            }
            else if (result == ZynNXObjectUtils::NOTHING_DONE)
                gRoxLumen.DebugMessage(
                    "", "No need to delete (non-present or 'omit'-) property " + Padded(bareName), "");
            else
                gRoxLumen.SevereWarning("Failed to delete property " + Padded(bareName), "");
            // Without this the attribute just deleted would be written again by the call below.
            continue;
        }
        // An attribute without category names none; its marker text is no category to write.
        const std::string category = attribute->GetCategory() == ZynMetaAttribute::NO_CATEGORY
                                         ? std::string()
                                         : attribute->GetCategory();
        // Only encoding 2 is passed on as it is; any other value becomes 1, so 0 and 3 both arrive
        // as 1. The result is added to the count, which mixes written and deleted attributes.
        count += SetMetaAttribute(part, attribute->GetName(), attribute->GetValue(), category,
                                  attribute->GetEncoding() == 2 ? 2 : 1);
    }
    gRoxLumen.DebugMessage("", "Finished " + what, "");
    return count;
}
