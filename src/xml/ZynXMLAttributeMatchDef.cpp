/*
 * Translates a parsed definition document into a tree of comparator bags. GetComparatorBag takes
 * the store's single root and hands it to GetBagForEntity, which validates each group or match
 * element it visits and calls itself for the members of a group. A match goes to
 * GetBagForAttributeMatch, which has GetBagForValue make one leaf for its own value or one for
 * each entry of its value list. The operator and the two case settings travel down as arguments,
 * and an element's own attributes replace what it inherits. The leaves also record the tested
 * names in mAttrNames, so GetAttrNames is filled only once a tree has been built.
 */
#include "ZynXMLAttributeMatchDef.h"
#include "ZynComparatorBag.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynXMLAttributeComparator.h"
#include "ZynXMLEntity.h"
#include "ZynXMLFileGeneric.h"

namespace
{
const std::string kGroup = "AttributeMatchGroup";
const std::string kMatch = "AttributeMatch";
const std::string kValueList = "ValueList";
const std::string kValueListEntry = "ValueListEntry";
const std::string kOperator = "MatchOperator";
const std::string kNegate = "Negate";
const std::string kName = "Name";
const std::string kValue = "Value";
const std::string kPattern = "ValuePattern";
const std::string kNameCase = "NameCaseSensitivity";
const std::string kValueCase = "ValueCaseSensitivity";

// Kept apart from gDebug so that a decision for "off" is remembered too and the switches are not
// asked again.
int gDebugDecided = 0;
bool gDebug = false;

bool IsDebugOn()
{
    if (!gDebugDecided)
    {
        gDebugDecided = 1;
        gDebug = ZynSystemTools::TestSwitchIsSetTo("ZynXMLAttributeMatchDef") ||
                 ZynSystemTools::TestSwitchIsSetTo("ZYNROXLDEBUG");
    }
    return gDebug;
}

// Logs the offending element with its subtree, then ends the run.
void Violation(ZynXMLEntity* element, int line, const std::string& text)
{
    // Validate passes its null element on to here, so the dump has to be skipped in that case.
    if (element)
        element->Dump(0, 1);
    gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("ZynXMLAttributeMatchDef::Validate", line, __FILE__, text),
                    1);
}
} // namespace

void ZynXMLAttributeMatchDef::ResetDebugFlagForTests()
{
    gDebugDecided = 0;
    gDebug = false;
}

ZynComparatorBag* ZynXMLAttributeMatchDef::GetComparatorBag()
{
    const bool debug = IsDebugOn();
    if (!mpXmlResult)
    {
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("ZynXMLAttributeMatchDef::GetComparatorBag", __LINE__,
                                                       __FILE__, "NULL mpXmlResult"));
        return nullptr;
    }
    const std::vector<ZynXMLEntity*>& roots = mpXmlResult->GetRoots();
    // An empty document and one with several roots both end here; the entities are logged first so
    // that the log shows what was read.
    if (roots.size() != 1)
    {
        mpXmlResult->LogEntities(0);
        gRoxLumen.AbortWithCode(
            ZynRoxLumen::ABORT_DISALLOWED,
            ZynRoxLumen::InternalErrorText(
                "ZynXMLAttributeMatchDef::GetComparatorBag", __LINE__, __FILE__,
                "Unexpected XML result, #roots != 1; expecting exactly one top <AttributeMatchGroup>"));
        return nullptr;
    }
    // The root inherits nothing. Case setting 0 means that no element has decided yet; it works
    // like 1, because GetBagForValue tests only for 2.
    ZynComparatorBag* bag = GetBagForEntity(roots.front(), ZynComparatorBag::OP_NONE, 0, 0);
    if (debug && bag)
    {
        gRoxLumen.ForcedInfo("ZynXMLAttributeMatchDef::GetComparatorBag - result:");
        bag->Dump(0, 0);
        bag->LogDump(0);
    }
    return bag;
}

// Checks one element and, for a match, the shape of its value list, but not the members of a
// group. GetBagForEntity calls it again for each member as it descends.
void ZynXMLAttributeMatchDef::Validate(ZynXMLEntity* element)
{
    if (!element)
        return Violation(element, __LINE__, "NULL XML entity");
    const std::string name = element->GetName();
    // Applies to groups and matches alike: an operator may be absent on a match, but where it is
    // present it has to be exactly AND or OR.
    if (element->HasAttr(kOperator))
    {
        const std::string op = element->GetAttrValOrEmpty(kOperator);
        if (op != "AND" && op != "OR")
            return Violation(element, __LINE__, "Unexpected XML entity, " + kOperator + " = >" + op + "<");
    }
    if (name == kGroup)
    {
        if (!element->HasAttr(kOperator))
            Violation(element, __LINE__, "Unexpected XML entity, " + kOperator + " is not present");
        return;
    }
    if (name != kMatch)
        return Violation(element, __LINE__,
                         "Unexpected XML syntax in above XML entity, entity name = >" + name + "<");

    const ZynXMLEntity::ChildVector& children = element->GetChildren();
    if (!element->HasAttr(kName))
        return Violation(element, __LINE__, "Unexpected XML entity, attribute " + kName + " not present");
    if (children.size() == 1 && children.front()->GetName() != kValueList)
        return Violation(element, __LINE__, "Unexpected XML entity, child is not a " + kValueList);
    // An empty value list passes this check; it yields no bag later, and GetBagForEntity then
    // aborts on the null result.
    if (children.size() == 1 && !children.front()->GetChildren().empty() &&
        children.front()->GetChildren().front()->GetName() != kValueListEntry)
        return Violation(element, __LINE__, "Unexpected XML entity, child is not a valid " + kValueList);
    if (children.size() > 1)
        return Violation(element, __LINE__, "Unexpected XML entity, more than one children");
    // Without a value list the match has to carry its test itself, as exactly one of Value and
    // ValuePattern. With a value list these two attributes are neither required nor read.
    if (children.size() != 1)
    {
        const bool value = element->HasAttr(kValue);
        const bool pattern = element->HasAttr(kPattern);
        if (!value && !pattern)
            return Violation(element, __LINE__,
                             "Unexpected XML entity, attributes " + kValue + " and " + kPattern + " and " +
                                 kValueList + " not present");
        if (value && pattern)
            return Violation(element, __LINE__,
                             "Unexpected XML entity, both attributes " + kValue + "/" + kPattern +
                                 " are present");
    }
}

ZynComparatorBag* ZynXMLAttributeMatchDef::GetBagForEntity(ZynXMLEntity* element, int op, int nameCase,
                                                           int valueCase)
{
    Validate(element);
    // Keeps the code below from dereferencing null should control come back from the violation
    // that Validate reports.
    if (!element)
        return nullptr;
    const bool negate = element->GetAttrValOrEmpty(kNegate) == "YES";
    const std::string opText = element->GetAttrValOrEmpty(kOperator);
    if (opText == "AND")
        op = ZynComparatorBag::OP_AND;
    else if (opText == "OR")
        op = ZynComparatorBag::OP_OR;
    // A group that passed Validate has its own operator, so this concerns a root match without
    // one. Its bag is still built, because a match does not use op to join anything.
    if (op == ZynComparatorBag::OP_NONE)
    {
        gRoxLumen.SevereWarning(
            ZynRoxLumen::InternalErrorText("ZynXMLAttributeMatchDef::GetBagForEntity", __LINE__, __FILE__,
                                           "Missing definition of " + kOperator + " for entity:"));
        element->Dump(0, 0);
    }
    // Resolved before descending, so that members inherit this element's setting. With "false" on
    // the group and "true" on one member, that member gets 1 and its siblings get 2.
    nameCase = GetCaseSensitivity(element, kNameCase, nameCase);
    valueCase = GetCaseSensitivity(element, kValueCase, valueCase);

    ZynComparatorBag* result = nullptr;
    if (element->GetName() == kGroup)
    {
        // Joins from the left: members A, B and C under AND become ((A AND B) AND C). The first
        // member's bag is taken as it is, so a group with one member returns that member's own
        // bag, and an empty group leaves result null.
        for (ZynXMLEntity* member : element->GetChildren())
        {
            ZynComparatorBag* bag = GetBagForEntity(member, op, nameCase, valueCase);
            result = result ? new ZynComparatorBag(result, bag, op) : bag;
        }
    }
    else if (element->GetName() == kMatch)
        result = GetBagForAttributeMatch(element, nameCase, valueCase);
    else
    {
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("ZynXMLAttributeMatchDef::GetBagForEntity", __LINE__,
                                                       __FILE__, "Should not be here"));
        return nullptr;
    }
    if (!result)
    {
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("ZynXMLAttributeMatchDef::GetBagForEntity", __LINE__,
                                                       __FILE__, "pRet = NULL"));
        return nullptr;
    }
    // Done after the members are joined, so a negated group reverses the joined outcome: NOT (A
    // AND B), not (NOT A) AND (NOT B).
    if (negate)
        result->Negate();
    return result;
}

ZynComparatorBag* ZynXMLAttributeMatchDef::GetBagForAttributeMatch(ZynXMLEntity* match, int nameCase,
                                                                   int valueCase)
{
    const std::string name = match->GetAttrValOrEmpty(kName);
    const ZynXMLEntity::ChildVector& children = match->GetChildren();
    // No value list: the match element itself holds the value or the pattern.
    if (children.size() != 1)
        return GetBagForValue(name, match, nameCase, valueCase);
    ZynXMLEntity* list = children.front();
    // The list's settings override those of the match and are in turn overridden by an entry's own
    // in GetBagForValue.
    nameCase = GetCaseSensitivity(list, kNameCase, nameCase);
    valueCase = GetCaseSensitivity(list, kValueCase, valueCase);
    // A value list is an OR chain of its entries, whatever the enclosing group joins with.
    ZynComparatorBag* result = nullptr;
    for (ZynXMLEntity* entry : list->GetChildren())
    {
        ZynComparatorBag* bag = GetBagForValue(name, entry, nameCase, valueCase);
        result = result ? new ZynComparatorBag(result, bag, ZynComparatorBag::OP_OR) : bag;
    }
    return result;
}

ZynComparatorBag* ZynXMLAttributeMatchDef::GetBagForValue(const std::string& name, ZynXMLEntity* element,
                                                          int nameCase, int valueCase)
{
    // Entries of a value list do not pass through Validate, so one may carry both attributes; the
    // pattern then takes precedence over the value.
    const bool hasPattern = element->HasAttr(kPattern);
    const std::string text =
        hasPattern ? element->GetAttrValOrEmpty(kPattern) : element->GetAttrValOrEmpty(kValue);
    nameCase = GetCaseSensitivity(element, kNameCase, nameCase);
    valueCase = GetCaseSensitivity(element, kValueCase, valueCase);
    // A ValuePattern with a value case setting of "false" arrives as 2 and gives
    // PATTERN_MATCH_NON_CASE_SENSITIVE; a plain Value with 0 or 1 gives FULL_MATCH.
    const int valueKind = hasPattern ? (valueCase == 2 ? PATTERN_MATCH_NON_CASE_SENSITIVE : PATTERN_MATCH)
                                     : (valueCase == 2 ? FULL_MATCH_NON_CASE_SENSITIVE : FULL_MATCH);
    // Patterns apply to values only; an attribute name is compared in full in either case mode.
    const int nameKind = nameCase == 2 ? FULL_MATCH_NON_CASE_SENSITIVE : FULL_MATCH;
    // A name tested by several leaves is kept once. The map is not cleared between runs, so it
    // collects the names of all trees built by this object.
    mAttrNames.try_emplace(name, "1");
    return new ZynComparatorBag(new ZynXMLAttributeComparator(name, text, nameKind, valueKind));
}

int ZynXMLAttributeMatchDef::GetCaseSensitivity(ZynXMLEntity* element, const std::string& attribute,
                                                int inherited)
{
    if (!element->HasAttr(attribute))
        return inherited;
    const std::string value = element->GetAttrValOrEmpty(attribute);
    // The spelling has to be exact: "FALSE" falls through to the warning and leaves the inherited
    // setting in force.
    if (value == "false")
        return 2;
    if (value == "true")
        return 1;
    gRoxLumen.SevereWarning("Value >" + value + "< of >" + attribute + "< gets ignored");
    return inherited;
}
