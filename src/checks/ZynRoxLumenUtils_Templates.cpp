/*
 * Detects NX parts that count as templates and may not be exported, and acts on them as the
 * options ask. CheckAllForDisallowedNXPrts passes the listed parts to CheckForDisallowedNXPrt,
 * which picks one of two detections: a rule set from a definition file or a property pattern text.
 * A hit goes to ActOnTemplate for deletion, toleration or a warning with statistics. The rule set
 * and its attribute names are shared by the whole process and are built at the first check that
 * needs them. Two self-tests of the matching run behind test switches.
 */
#include "ZYNNXObjectList.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZynComparatorBag.h"
#include "ZynFileTools.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynNXPropertyOptions.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenStats.h"
#include "ZynRoxLumenUtils.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynXMLAttributeComparator.h"
#include "ZynXMLAttributeMatchDef.h"
#include "ZynXMLEntity.h"
#include "ZynXMLPathComparator.h"
#include "ZynXMLReaderGeneric.h"
#include <list>
#include <memory>

namespace
{
constexpr int kPartClassId = 2;
const std::string kCheckModule = "ZynRoxLumenUtils::CheckForDisallowedNXPrt";
const std::string kDisallowed = "checking for disallowed products/parts";

// The rule set of the template definition file, built once per process, and the attribute names it tests.
ZynComparatorBag* gRuleSet = nullptr;
// Set together with gRuleSet, and empty as long as no rule set has been built.
std::map<std::string, std::string> gRelevantNames;

// Texts are compared exactly, so "None", an empty text or a lower-case "all" apply to nothing. The
// two kind values need a non-null part, while "All" does not look at it.
bool Applies(const std::string& value, ZYNNXPart* part)
{
    if (value == "All")
        return true;
    if (value == "OnlyParts")
        return part && part->IsPart();
    if (value == "OnlyProducts")
        return part && part->IsProduct();
    return false;
}

bool ScanIsOff()
{
    // The scan is off by default, and a text other than exactly "No" turns it on.
    return ZynOptionList::Text("RoxLumenScanDisallowed", "No") == "No";
}

// The part's values text of the property pattern's keys; attributes that cannot be read are left out.
std::string ValuesText(ZYNNXObject* part, const std::list<std::string>& keys, const std::string& cs)
{
    std::string values;
    // The retry is switched off when the setting contains "Key", in line with keys then being
    // matched in their exact letter case.
    const int upperCaseRetry = ZynStringTools::Contains(cs, "Key") ? 0 : 1;
    for (const std::string& key : keys)
    {
        std::string value;
        if (!ZynNXObjectUtils::GetProperty(part, key, value, upperCaseRetry, ZynNXPropertyOptions()))
            continue;
        // A value holding the pattern's own brackets or bar cannot be compared as written.
        if (value.find_first_of("[]|") != std::string::npos)
            value = "<replaced by Morlex>";
        // Gives for example [Department|Body_in_white], the form that CheckMultiPattern compares
        // with the pattern.
        values += "[" + key + "|" + value + "]";
    }
    return values;
}

int IsTemplateByPattern(ZYNNXObject* part, const std::string& pattern, const std::string& cs)
{
    std::list<std::string> keys;
    // Called with an empty values text to get the keys out of the pattern, so that just those
    // attributes are read from the part. The second call does the comparison.
    ZynStringTools::CheckMultiPattern(pattern, "", cs, &keys);
    const std::string values = ValuesText(part, keys, cs);
    if (values.empty())
        return 0;
    std::list<std::string> unused;
    return ZynStringTools::CheckMultiPattern(pattern, values, cs, &unused);
}

void BuildRuleSet(const std::string& ruleFile)
{
    // The rule file's entities stay with the rule set to process end.
    static std::unique_ptr<ZynXMLReaderGeneric> reader;
    // A rebuild replaces the previous reader, so a rule set built from it must no longer be in
    // use. ForgetTemplateRulesForTests clears the pointer to it.
    reader = std::make_unique<ZynXMLReaderGeneric>();
    reader->ParseFile(ruleFile);
    ZynXMLFileGeneric* store = reader->GetXMLFile();
    store->DumpEntities();
    reader->LogEntities(0);
    if (ZynSystemTools::TestSwitchIsSetTo("ZynXMLReaderGeneric"))
        store->WriteEntities(gRoxLumen.InWorkingDir("ZynXMLFileGeneric.xml"), 0);
    if (ZynSystemTools::TestSwitchIsSetTo("TestComparatorBag"))
        ZynRoxLumenUtils::TestComparatorBag();
    ZynXMLAttributeMatchDef definition(store);
    ZynComparatorBag* bag = definition.GetComparatorBag();
    if (!bag)
    {
        gRoxLumen.AbortWithCode(211,
                                "Cannot set up internal rule set for template check from >" + ruleFile + "<");
        return;
    }
    gRoxLumen.InfoMessage("Boolean rule for template attribute check is :");
    bag->LogDump(0);
    gRelevantNames = definition.GetAttrNames();
    gRuleSet = bag;
}

// A detected template: the delete list, the toleration and the statistics as the options ask.
void ActOnTemplate(ZYNNXPart* part, const std::string& name, const std::string& finding)
{
    ZynNXObjectUtils::DumpAttributes("Template relevant attribute values for >" + name + "< are :", part,
                                     gRelevantNames);
    // Deletion and toleration are decided separately. With deletion "All" and toleration
    // "OnlyParts", a product template goes to the delete list and is still warned about and
    // counted, whereas a tolerated part leaves before the statistics entry.
    const std::string deletion = ZynOptionList::Text("RoxLumenTemplateDeletion", "None");
    const std::string toleration = ZynOptionList::Text("RoxLumenTemplateToleration", "None");
    // The engine's delete list takes full paths only; the statistics key the file by its name.
    const std::string path = ZynSystemTools::GetUniquePath(ZynNXPDMTools::GetFullPath(part), 0);
    bool deleted = false;
    if (Applies(deletion, part))
    {
        gRoxLumen.AddDeleteCandidate(path, "DELETE_EVENTUALLY");
        // Asks the list itself whether it holds the path, so the message below is given for a file
        // that was really accepted for deletion.
        deleted = gRoxLumen.IsDeleteCandidateByName(path) != 0;
    }
    if (Applies(toleration, part))
    {
        gRoxLumen.Message(finding, "This file will be tolerated as per option -TemplateToleration = >" +
                                       toleration + "<");
        if (deleted)
            gRoxLumen.Message(
                "This file will be deleted   as per option -TemplateDeletion   = >" + deletion + "<", "");
        return;
    }
    gRoxLumen.SevereWarning(finding, "It is not allowed to export such files");
    gRoxLumenStats.AddStats(path, ROXL_STATS_C_STRUCT_HAS_TEMPLATE);
}
} // namespace

void ZynRoxLumenUtils::CheckAllForDisallowedNXPrts()
{
    if (ScanIsOff())
        return;
    gRoxLumen.InfoMessage("Start    " + kDisallowed + " (e.g. templates)");
    std::unique_ptr<ZYNNXObjectList> parts(ZYNNXObjectManager::GetInstance().Get(kPartClassId, 0, 1));
    // A list entry that is no ZYNNXPart becomes null in the cast, and the check returns at once
    // for null.
    for (int i = 0; parts && i < parts->Size(); ++i)
        CheckForDisallowedNXPrt(dynamic_cast<ZYNNXPart*>(parts->Get(i)));
    gRoxLumen.InfoMessage("Finished " + kDisallowed);
    // Comes after the loop, so the listed parts have been checked and reported before a possible
    // abort.
    AbortIfStructHasTemplate();
}

void ZynRoxLumenUtils::CheckForDisallowedNXPrt(ZYNNXPart* part)
{
    if (!part || ScanIsOff() || ZynOptionList::Text("RoxLumenDataProcessing", "All") == "None")
        return;
    const std::string name = ZynNXObjectUtils::GetShortObjectName(part);
    const std::string step =
        "checking if " + ZynStringTools::FillUp(">" + name + "<", 40) + " is a disallowed part";
    gRoxLumen.InfoMessage("Start    " + step);
    const std::string ruleFile = ZynOptionList::Text("RoxLumenTemplateDefinitionFile");
    if (ZynSystemTools::TestSwitchIsSetTo("TestCheckMultiPattern"))
        TestCheckMultiPattern();
    int isTemplate = 0;
    std::string finding;
    // A rule file takes precedence: once one is named, the property pattern and its case setting
    // play no part in the decision.
    if (!ruleFile.empty())
    {
        gRoxLumen.DebugMessage(
            kCheckModule, "RoxLumenTemplateDefinitionFile is set, check for templates in Tessal 14.1 style");
        isTemplate = CheckForDisallowedNXTplNew(part, ruleFile);
        finding = "Detected an NX template file according to the rules being defined in >" + ruleFile + "<";
    }
    else
    {
        gRoxLumen.DebugMessage(
            kCheckModule,
            "RoxLumenTemplateDefinitionFile is not set, check for templates in Tessal 13.1 style");
        const std::string pattern = ZynOptionList::Text("RoxLumenTemplatePropPattern");
        const std::string cs = ZynOptionList::Text("RoxLumenTemplateCaseSensitivity", "No");
        isTemplate = IsTemplateByPattern(part, pattern, cs);
        finding = "Detected an NX template file : >" + name + "< (property pattern " + pattern +
                  " is matched, case-sensitivity=" + cs + ")";
    }
    if (isTemplate)
        ActOnTemplate(part, name, finding);
    gRoxLumen.InfoMessage("Finished " + step);
}

void ZynRoxLumenUtils::ForgetTemplateRulesForTests()
{
    gRuleSet = nullptr;
    gRelevantNames.clear();
}

// Returns 1 when the part meets the rule set and 0 otherwise. While a rule set exists, ruleFile is
// neither checked nor read, so passing another path has no effect until the rules are forgotten.
int ZynRoxLumenUtils::CheckForDisallowedNXTplNew(ZYNNXObject* part, const std::string& ruleFile)
{
    if (!gRuleSet)
    {
        if (!ZynFileTools::Exists(ruleFile))
        {
            const std::string text =
                "Template definition file >" + ruleFile + "< does not exist, cannot check for templates";
            // Exactly "All" is needed here: with "OnlyParts" or "OnlyProducts" a template of the
            // other kind would still be disallowed, so the missing file has to abort.
            if (ZynOptionList::Text("RoxLumenTemplateToleration", "None") == "All")
            {
                gRoxLumen.Message(text + " (but these would be tolerated anyway)");
                return 0;
            }
            gRoxLumen.AbortWithCode(211, text);
            return 0;
        }
        BuildRuleSet(ruleFile);
    }
    ZynXMLEntity entity(part);
    return gRuleSet->IsFullMatch(&entity) ? 1 : 0;
}

// The expectations fit a pattern with the keys Business-Unit, Department and Template_Type. With a
// RoxLumenTemplatePropPattern that has other keys the test aborts even if the matching works.
void ZynRoxLumenUtils::TestCheckMultiPattern()
{
    const std::string pattern = ZynOptionList::Text("RoxLumenTemplatePropPattern");
    const auto expect = [](bool ok, const std::string& what)
    {
        if (!ok)
            gRoxLumen.Abort("Internal error in ZynRoxLumenUtils::TestCheckMultiPattern --- " + what);
    };
    const auto match = [&pattern](const std::string& values, const std::string& cs)
    {
        std::list<std::string> keys;
        return ZynStringTools::CheckMultiPattern(pattern, values, cs, &keys);
    };
    std::list<std::string> keys;
    expect(ZynStringTools::CheckMultiPattern(pattern, "", "No", &keys) == 0 && keys.size() == 3,
           "an empty values text must not match and give three keys");
    const std::string good = "[Business-Unit|QXC][Department|Body_in_white][Template_Type|x]";
    const std::string valueCase = "[Business-Unit|qxc][Department|Body_in_white][Template_Type|x]";
    const std::string keyCase = "[business-unit|QXC][Department|Body_in_white][Template_Type|x]";
    expect(match(good, "No") == 1, "the default values must match");
    // These four checks pair a changed letter case with a setting that ignores it and one that
    // does not: "No" ignores case in keys and values, "Value" is strict on values and "Key" is
    // strict on keys.
    expect(match(valueCase, "No") == 1, "a value in other letter case must match under No");
    expect(match(valueCase, "Value") == 0, "a value in other letter case must fail under Value");
    expect(match(keyCase, "No") == 1, "a key in other letter case must match under No");
    expect(match(keyCase, "Key") == 0, "a key in other letter case must fail under Key");
    expect(match("[Business-Unit|][Department|Body_in_white][Template_Type|x]", "No") == 0,
           "an empty value must fail");
    expect(match("[Department|Body_in_white][Template_Type|x]", "No") == 0, "a missing key must fail");
    expect(match("[Business-Unit|ABC][Department|Body_in_white][Template_Type|x]", "No") == 0,
           "a different value must fail");
}

// Tests the tree (name AND attribute pair) OR Template_Type in seven numbered checks, on an entity
// that gains attributes step by step. The order matters, as the later checks rely on the
// attributes set before them.
void ZynRoxLumenUtils::TestComparatorBag()
{
    const auto expect = [](bool ok, int number)
    {
        // __LINE__ stands inside the lambda and is the same for each failing check, so the number
        // is what tells them apart.
        if (!ok)
            gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("TestComparatorBag", __LINE__, "ZynRoxLumenUtils",
                                                           "bad match " + std::to_string(number)));
    };
    const int exact = FULL_MATCH;
    const int noCase = FULL_MATCH_NON_CASE_SENSITIVE;
    auto* onName = new ZynComparatorBag(new ZynXMLPathComparator("TemplateTest", exact, true));
    auto* twoPairs = new ZynXMLAttributeComparator("Department", "Body_in_white", exact, exact);
    // The attribute name is compared without regard to case but the value exactly, which is why
    // Business-Unit set below meets business-unit.
    twoPairs->AddCondition("business-unit", "QXC", noCase, exact);
    auto* pairBag = new ZynComparatorBag(twoPairs);
    auto* single =
        new ZynComparatorBag(new ZynXMLAttributeComparator("Template_Type", "Assembly", exact, exact));
    auto* both = new ZynComparatorBag(onName, pairBag, ZynComparatorBag::OP_AND);
    std::unique_ptr<ZynComparatorBag> either(new ZynComparatorBag(both, single, ZynComparatorBag::OP_OR));
    either->LogDump(0);
    ZynXMLEntity entity("TemplateTest");
    expect(onName->IsFullMatch(&entity), 1);
    expect(!either->IsFullMatch(&entity), 2);
    entity.SetAttr("Department", "Body_in_white");
    // The entity has one of the two attributes so far, and a comparator with an added condition
    // needs both.
    expect(!pairBag->IsFullMatch(&entity), 3);
    entity.SetAttr("Business-Unit", "QXC");
    expect(pairBag->IsFullMatch(&entity), 4);
    expect(either->IsFullMatch(&entity), 5);
    // Negated after check 5, because single is also part of either and would change its result.
    // Template_Type is not set yet, so the plain test fails and the negated one holds; setting it
    // to Assembly turns this round for check 7.
    single->Negate();
    expect(single->IsFullMatch(&entity), 6);
    entity.SetAttr("Template_Type", "Assembly");
    expect(!single->IsFullMatch(&entity), 7);
    // Giving up the root with release keeps the unique_ptr from deleting it a second time after
    // DeleteTree. The plain pointers into the tree must not be used from here on.
    ZynComparatorBag::DeleteTree(either.release());
}
