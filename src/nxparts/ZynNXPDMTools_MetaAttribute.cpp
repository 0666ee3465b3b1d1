/*
 * Brings one attribute of an NX object up to date and reports whether it was written.
 * SetMetaAttribute gets the present value from CurrentValue in the caller's encoding and compares
 * value and lock state before it writes. Unchanged attributes are spared the write, except that a
 * given category forces one.
 */
#include "ZYNNXComponent.h"
#include "ZYNNXPart.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"

namespace
{
// The value NX holds now for the name; Latin-1 when encoding is 1, else as NX holds it (UTF-8).
std::string CurrentValue(ZYNNXObject* object, const std::string& name, int encoding)
{
    // With encoding 1 both sides are compared as Latin-1. A u-umlaut is the single byte 0xFC there
    // but the two bytes 0xC3 0xBC in UTF-8, so mixed forms would differ although the text is the
    // same.
    const bool latin1 = encoding == 1;
    // A cast gives null when the object is not of that kind. A special name asked of the wrong
    // kind of object therefore falls through to the general property lookup.
    auto* part = dynamic_cast<ZYNNXPart*>(object);
    auto* component = dynamic_cast<ZYNNXComponent*>(object);
    if (name == "VEK_INSTANCENAME" && component)
        return latin1 ? ZynNXPDMTools::GetInstanceNameFromUTF8(component)
                      : ZynNXPDMTools::GetInstanceName(component);
    if (name == "EFFECTIVE_PART_NUMBER" && component)
        return latin1 ? ZynNXPDMTools::GetEffPartNumberFromUTF8(component)
                      : ZynNXPDMTools::GetEffPartNumber(component);
    if (part)
    {
        if (name == "PARTNUMBER")
            return latin1 ? ZynNXPDMTools::GetPartNumberFromUTF8(part, 0)
                          : ZynNXPDMTools::GetPartNumber(part, 0);
        if (name == "NOMENCLATURE")
            return latin1 ? ZynNXPDMTools::GetNomenclatureFromUTF8(part, 0)
                          : ZynNXPDMTools::GetNomenclature(part, 0);
        if (name == "REVISION")
            return latin1 ? ZynNXPDMTools::GetRevisionFromUTF8(part, 0) : ZynNXPDMTools::GetRevision(part, 0);
        if (name == "TORQUE")
            return latin1 ? ZynNXPDMTools::GetTorqueFromUTF8(part) : ZynNXPDMTools::GetTorque(part);
        // Only Latin-1 takes the getter; otherwise this name is read as an ordinary property.
        if (name == "NX Mirror Source" && latin1)
            return ZynNXPDMTools::GetMirrorSourceFromUTF8(part);
    }
    // A property that cannot be read counts as empty, so setting an empty value on a missing
    // attribute is no change by value.
    std::string value;
    if (ZynNXObjectUtils::GetProperty(object, name, value, 0, ZynNXPropertyOptions()) != 1)
        return "";
    // NX holds UTF-8: a value compared with Latin-1 text is converted first, or an unchanged value would be
    // written again on every run.
    return latin1 ? ZynStringTools::ConvertFromUTF8(value) : value;
}
} // namespace

// Returns 1 only when a write was made and did not fail; 0 covers omitted, unchanged and failed
// alike. The omit test comes first, so an omitted name returns before the object is checked for
// null.
int ZynNXPDMTools::SetMetaAttribute(ZYNNXObject* object, const std::string& name, const std::string& value,
                                    const std::string& category, int encoding)
{
    if (ZynNXObjectUtils::IsOmittedFromSynch(name))
    {
        gRoxLumen.InfoMessage("Omit to set the attribute >" + name + "< (as per option OmitAttrSynch)", "");
        return 0;
    }
    if (!object)
    {
        gRoxLumen.Abort("Internal error (II) in ZynNXPDMTools::SetMetaAttribute");
        return 0;
    }
    const std::string current = CurrentValue(object, name, encoding);
    ZynNXPropertyOptions options;
    GetPropertyOptions(options, name);
    // Reduced to 0 or 1 to be comparable with options.lock. A differing lock alone makes the write
    // due, even when the value matches.
    const int locked = object->IsAttributeLocked(name.c_str()) == 1 ? 1 : 0;
    bool due = current != value || locked != options.lock;
    if (!due && !category.empty())
    {
        gRoxLumen.DebugMessage(
            "", "Property >" + name + "< has category >" + category + "<, enforce the update", "");
        due = true;
    }
    if (!due)
        return 0;

    // Encoding 1 converts name, value and category together, encoding 2 passes them on as they
    // are. Another encoding reaches Abort only when a write is due.
    std::string nxName = name;
    std::string nxValue = value;
    options.category = category;
    if (encoding == 1)
    {
        nxName = ZynStringTools::ConvertToUTF8(name);
        nxValue = ZynStringTools::ConvertToUTF8(value);
        options.category = ZynStringTools::ConvertToUTF8(category);
    }
    else if (encoding != 2)
    {
        gRoxLumen.Abort("Internal error in ZynNXPDMTools::SetMetaAttribute");
        return 0;
    }
    if (ZynNXObjectUtils::SetProperty(object, nxName, nxValue, options) == ZynNXObjectUtils::FAILED)
    {
        gRoxLumen.Message("Something went wrong writing the attribute " + name + " for >" +
                              ZynNXObjectUtils::GetObjectName(object) + "|" +
                              std::to_string(object->GetTag()) + "<",
                          "", ZynRoxLumen::MSG_WARNING);
        // Nothing was written, so nothing counts as changed.
        return 0;
    }
    return 1;
}
