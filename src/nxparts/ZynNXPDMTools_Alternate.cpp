/*
 * Finds a substitute for an attribute that a part leaves empty and reports which source it came
 * from. The part number of a product is first sought in the master data. After that the option
 * RoxLumenMetaDataEmptyExit decides by attribute name: abort, return an empty value, use the base
 * name of the file, ask the referencing components, or take the rule's own text as the value. The
 * parsed rules live in function statics and are renewed when the option's text changes.
 */
#include "ZYNNXComponent.h"
#include "ZYNNXObjectList.h"
#include "ZYNNXPart.h"
#include "ZynFileTools.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynNXPartsAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <map>
#include <memory>
#include <optional>

namespace
{
const char* const kUnknownChoice = "<unknown attribute choice>";

// The rules of option RoxLumenMetaDataEmptyExit by attribute name. Names and rules are trimmed, so that
// a last item without its closing ";" keeps no trailing blank.
std::map<std::string, std::string> EmptyExitRules(const std::string& optionText)
{
    std::map<std::string, std::string> rules;
    // "REVISION: <empty>; PARTNUMBER: <basename>; " gives two rules. If a name is delivered twice,
    // the later rule replaces the earlier one.
    for (const auto& [name, rule] : ZynStringTools::DblTokenize(optionText, "; ", ": ", 1))
        rules[ZynStringTools::Strip(name, " ", 0)] = ZynStringTools::Strip(rule, " ", 0);
    return rules;
}

// The rules of the option's text as last asked: the text is parsed again only when it changed, since every
// empty attribute of every scanned part asks for them.
const std::map<std::string, std::string>& EmptyExitRulesOf(const std::string& optionText)
{
    // The optional tells "never parsed" from an empty text. Callers get a reference to the static
    // map, so its contents change with the next call that brings another text.
    static std::optional<std::string> parsedText;
    static std::map<std::string, std::string> rules;
    if (!parsedText || *parsedText != optionText)
    {
        // The text is noted only after the parse, so that a parse that throws is tried again by
        // the next call.
        rules = EmptyExitRules(optionText);
        parsedText = optionText;
    }
    return rules;
}

// " (within <file>)" when the component has a global owner part with a file name.
std::string OwnerText(ZYNNXComponent* component)
{
    ZYNNXPart* owner = component->GetGlobalOwnerPart();
    const std::string name = owner ? ZynNXPDMTools::GetFileName(owner) : std::string();
    return name.empty() ? std::string() : " (within " + name + ")";
}
} // namespace

// attributeChoice keeps the unknown mark when the attribute has no rule, when the rule aborts and
// when the rule is a fixed text.
std::string ZynNXPDMTools::GetAlternateAttribute(ZYNNXPart* part, const std::string& name,
                                                 std::string& attributeChoice)
{
    attributeChoice = kUnknownChoice;
    const std::string saveFileName = GetSaveFileName(part);
    if (name == "PARTNUMBER" && part && part->IsProduct() != 0)
    {
        std::string value;
        if (ZynNXPartsAccess::Get().GetPRTMDDataAttr(part, name, value) == 1 && !value.empty())
        {
            gRoxLumen.InfoMessage("Using " + name +
                                      " from master data extension (VOZ_MasterData), adjusted value = >" +
                                      value + "<",
                                  "");
            attributeChoice = "Part Property <VOZ_MasterData::PartNumber>";
            return value;
        }
    }
    // The blank put back at the end completes the last separator: "REVISION: <empty>;" becomes
    // "REVISION: <empty>; ", which splits like the items before it.
    const std::string optionText =
        ZynStringTools::Strip(ZynOptionList::Text("RoxLumenMetaDataEmptyExit"), " ", 2) + " ";
    const auto& rules = EmptyExitRulesOf(optionText);
    const auto entry = rules.find(name);
    if (entry == rules.end())
        return "";
    const std::string& rule = entry->second;
    if (rule == "<abort>")
    {
        gRoxLumen.AbortWithCode(
            295, "Encountered an empty attribute (" + name + ") on >" + saveFileName +
                     "<. This may be overcome by changing the value of -RoxLumenMetaDataEmptyExit"
                     ", currently set to >" +
                     optionText + "<");
        // Reached only if AbortWithCode comes back; the caller then gets an empty value.
        return "";
    }
    if (rule == "<empty>")
    {
        attributeChoice = "(constant empty value)";
        return "";
    }
    if (rule == "<component>")
    {
        attributeChoice = "Component Property <PARTNUMBER>";
        return PickupFromReferencingComponents(part, name);
    }
    if (rule == "<basename>")
    {
        attributeChoice = "Filename (without extension)";
        return ZynFileTools::GetBaseName(saveFileName);
    }
    // Any other rule is itself the value: "REVISION: 001" yields "001" for every part without a
    // revision.
    return rule;
}

// The first non-empty value in list order wins and later different ones are only reported: the
// values "", "A", "A", "B" give "A", with one warning for the pickup and one for "B".
std::string ZynNXPDMTools::PickupFromReferencingComponents(ZYNNXPart* part, const std::string& name)
{
    std::string picked;
    if (!part)
        return picked;
    // The list object is owned here and deleted on every way out.
    std::unique_ptr<ZYNNXObjectList> components(part->GetReferencingComponents());
    if (!components)
        return picked;
    const std::string fileName = GetFileName(part);
    for (int i = 0; i < components->Size(); ++i)
    {
        auto* component = dynamic_cast<ZYNNXComponent*>(components->Get(i));
        if (!component)
            continue;
        const std::string value = ZynNXObjectUtils::GetProperty(component, name);
        // Compared with the picked value only, so a contradicting value that occurs on two
        // components is reported twice.
        if (value.empty() || value == picked)
            continue;
        if (picked.empty())
        {
            gRoxLumen.Message("Pickup >" + name + "< attribute value >" + value + "< for >" + fileName +
                                  "< from a referencing instance/component" + OwnerText(component) +
                                  ", NOT from the part itself",
                              "", ZynRoxLumen::MSG_WARNING);
            picked = value;
            continue;
        }
        gRoxLumen.SevereWarning("When trying to pickup >" + name + "< attribute value for >" + fileName +
                                    "< from referencing instances/components,",
                                "contradicting values >" + picked + "< and >" + value + "<" +
                                    OwnerText(component) + " are encountered --- the first value >" + picked +
                                    "< will prevail");
    }
    return picked;
}
