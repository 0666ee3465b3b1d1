/*
 * Stores meta attributes on a node, by name and in two separate maps, ordinary and physical, and
 * finds them again. AddMetaAttributePerOption first asks an option where an attribute belongs: it
 * may go to the ordinary map, into a product field such as the revision, or nowhere. In both maps
 * the first attribute of a name stays, and a later one is reported and not stored. The maps hold
 * the pointers they are given, so an attribute must live as long as the node may use it.
 */
#include "AsmNode.h"
#include "ZynMetaAttribute.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

void AsmNode::AddMetaAttributePerOption(ZynMetaAttribute* attribute)
{
    const std::string name = attribute->GetName();
    const std::string value = attribute->GetValue();
    const std::string option = ZynOptionList::Text("RoxLumenMetaDataAddtlPropsProduct");
    std::map<std::string, std::string> entries;
    // An option that is not enclosed in parentheses gives no entries, and the attribute is then
    // dropped without a message.
    if (ZynStringTools::StartsWith(option, "(") && ZynStringTools::EndsWith(option, ")"))
        entries = ZynStringTools::ParsePairList(option, "::", 1);
    const std::string quoted = ZynStringTools::FillUp("[" + name + "]", 20, true);
    std::string target;
    // Entries come in the order of the map's keys, not in that of the option text, and the first
    // match decides. A wildcard whose key sorts ahead of the exact name therefore wins.
    for (const auto& [key, entryTarget] : entries)
    {
        // Keys longer than six characters are compared without their first six: of a key with
        // nine, the last three count. Shorter keys are compared whole.
        const std::string entryName = key.size() > 6 ? key.substr(6) : key;
        if (entryName == name)
        {
            if (entryTarget == "<Omit>")
            {
                gRoxLumen.DebugMessage("", ExternalName() + ": SKIP pending attribute propagation " + quoted +
                                               " (due to ::<Omit>)");
                return;
            }
            target = entryTarget;
            break;
        }
        // Wildcards work only with the target "<Added Properties>": "*" takes attributes of origin
        // 1, "**" those of origin 2 and "***" those of any origin.
        if (entryTarget == "<Added Properties>" &&
            ((entryName == "*" && attribute->GetOrigin() == 1) ||
             (entryName == "**" && attribute->GetOrigin() == 2) || entryName == "***"))
        {
            target = entryTarget;
            break;
        }
    }
    // Reached when nothing matched, and also when the matching entry names no target.
    if (target.empty())
        return;
    gRoxLumen.DebugMessage("", ExternalName() + ": Add pending attribute propagation " + quoted + " = " +
                                   ZynStringTools::FillUp(">" + value + "<", 20) + " (as " + target + ")");
    // Only this target keeps the attribute itself; the product fields below take just its value.
    if (target == "<Added Properties>")
        AddMetaAttribute(attribute);
    else if (target == "<Part Number>")
    {
        if (value.empty())
            gRoxLumen.SevereWarning("Setting the product identifier to an empty string is not allowed");
        else
            SetProductIdentifier(value);
    }
    else if (target == "<Nomenclature>")
        SetProductLabel(value);
    else if (target == "<Revision>")
        SetProductRevision(value);
    else if (target == "<Definition>")
        SetProductDefinition(value);
    else if (target == "<Description>")
        SetProductDescription(value);
    else if (target == "<DescriptionInst>")
        gRoxLumen.Message("Cannot set this INSTANCE attribute on a REFERENCE");
    else
        gRoxLumen.SevereWarning(
            "Internal error in AsmNode::AddMetaAttributePerOption --- Should not be here, "
            "attrTarget = >" +
            target + "<");
}

void AsmNode::AddMetaAttribute(ZynMetaAttribute* attribute)
{
    static const std::string traceSwitch = "AsmNode::AddMetaAttribute";
    if (ZynSystemTools::TestSwitchIsSetTo(traceSwitch))
    {
        gRoxLumen.ForcedInfo("Adding meta attribute");
        attribute->Dump(2);
    }
    const std::string name = attribute->GetName();
    auto& attributes = EditSide().metaAttributes;
    // A refused attribute is neither stored nor deleted, so it stays the caller's to deal with.
    auto it = attributes.find(name);
    if (it != attributes.end())
    {
        gRoxLumen.Message("Attribute with name >" + name + "< is already present");
        it->second->Dump(0);
        return;
    }
    // Done after the duplicate check, so the node type agrees with the attribute that is stored.
    // DumpInfo prints it from there.
    if (name == "ZYN_NODETYPE")
        EditSide().zynNodeType = attribute->GetValue();
    attributes[name] = attribute;
}

void AsmNode::AddMetaAttributes(const std::map<std::string, ZynMetaAttribute*>& attributes)
{
    // The map's own keys are not used, as each attribute is stored under the name it gives itself.
    // Null entries are not allowed, because the name is read without a check.
    for (const auto& entry : attributes)
        AddMetaAttribute(entry.second);
}

ZynMetaAttribute* AsmNode::FindMetaAttribute(const std::string& name) const
{
    const auto& attributes = Side().metaAttributes;
    auto it = attributes.find(name);
    // Null means that the node has no attribute of this name.
    return it == attributes.end() ? nullptr : it->second;
}

void AsmNode::AddPhysMetaAttribute(ZynMetaAttribute* attribute)
{
    const std::string name = attribute->GetName();
    static const std::string traceSwitch = "AsmNode::AddPhysMetaAttribute";
    if (ZynSystemTools::TestSwitchIsSetTo(traceSwitch))
    {
        gRoxLumen.ForcedInfo("Adding physical meta attribute >" + name + "< to " + ExternalName() + " - " +
                             GetAddressString());
        attribute->Dump(2);
    }
    auto it = EditSide().physMetaAttributes.find(name);
    // Iterators may be compared only within one map, so EditSide and SideRecord have to give the
    // same record here.
    if (it != SideRecord()->physMetaAttributes.end())
    {
        gRoxLumen.Message("Phys.attribute with name >" + name + "< is already present");
        it->second->Dump(0);
        return;
    }
    EditSide().physMetaAttributes[name] = attribute;
}

void AsmNode::AddPhysMetaAttributes(const std::map<std::string, ZynMetaAttribute*>& attributes)
{
    for (const auto& entry : attributes)
        AddPhysMetaAttribute(entry.second);
}

ZynMetaAttribute* AsmNode::FindPhysMetaAttribute(const std::string& name) const
{
    const auto& attributes = Side().physMetaAttributes;
    auto it = attributes.find(name);
    return it == attributes.end() ? nullptr : it->second;
}
