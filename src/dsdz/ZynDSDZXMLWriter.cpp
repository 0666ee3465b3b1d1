/*
 * Builds the AssignedFeatures text of one node from its DS/DZ items. Header and part come first,
 * then one pass over the map writes the DS items and a second one the DZ items, where items with
 * equal feature name and regulation group share one DZ element. The visited marks on the items
 * carry the grouping from one step to the next and are cleared once the passes are over, also
 * after a failure. A single bad item makes the whole result empty, so a caller gets a full
 * document or none. Under a test switch GetResult returns a fixed sample instead.
 */
#include "ZynDSDZXMLWriter.h"
#include "AsmNode.h"
#include "ZynDSDZXMLUtils.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <utility>
#include <vector>

namespace
{
// The declared encoding binds the values: Value decodes to Latin-1 and Label converts UTF-8 labels
// to match it. A change here needs a change in both.
const char* const kDeclaration = R"(<?xml version="1.0" encoding="ISO-8859-1" standalone="yes"?>)";
const char* const kRootStart =
    R"(<AssignedFeatures xsi:noNamespaceSchemaLocation="FeatureAssignmentSchema.xsd" )"
    R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)";
// A built document knows one part, with id 1. The OwningPart and Part elements written in
// GetResultInternally must use the same id, or ZynDSDZXMLScanner would skip or report every
// assignment when it reads the text back.
const char* const kPartReferences = R"(<PartReferences><Partref id="1"/></PartReferences>)";
const char* const kDummySwitch = "ZynDSDZXMLWriter::GetResult::Dummy";
const char* const kUnit = "ZynDSDZXMLWriter"; // internal errors name the unit, not its source file

using Attributes = std::vector<std::pair<const char*, std::string>>;

std::string Escaped(const std::string& text)
{
    return ZynStringTools::ReplaceSpecialXMLChars(text, 1, 0);
}

// A TSL value as the document carries it: decoded to Latin-1, then escaped.
std::string Value(const ZynTSLEntity* entity, const char* tslName)
{
    // Escaping is the last step, so that a special character which appears only through the
    // decoding is escaped as well.
    return Escaped(entity->GetOptAttrValDecoded(tslName));
}

// Values are inserted as they are, so the caller has to escape them before. The attributes keep
// the order of the list.
std::string EmptyElement(const char* name, const Attributes& attributes)
{
    std::string text = std::string("<") + name;
    for (const auto& [attribute, value] : attributes)
        text += std::string(" ") + attribute + "=\"" + value + "\"";
    return text + "/>";
}

std::string StartTag(const char* name, const Attributes& attributes)
{
    std::string text = EmptyElement(name, attributes);
    // Cuts off the slash and the closing bracket, the last two characters EmptyElement always
    // writes; the bracket alone is put back.
    text.erase(text.size() - 2);
    return text + ">";
}

// <Attribute name=".." value=".."/> for each pair of a document name and the node entity's TSL name.
void AddAttributes(const ZynTSLEntity* node, const std::vector<std::pair<const char*, const char*>>& names,
                   std::string& out)
{
    // Each pair gives an element whatever its value is, so a reader always finds the full set of
    // names.
    for (const auto& [name, tslName] : names)
        out += EmptyElement("Attribute", {{"name", name}, {"value", Value(node, tslName)}});
}

// The list fixes the order of the elements in the document. Of these values only j0FeatureId is
// read back by MapDSResult.
const std::vector<std::pair<const char*, const char*>> kDSAttributes = {
    {"j0FeatureDesc", "J0featuredesc"},         {"j0FeatureTypes", "J0featuretypes"},
    {"j0FeatureDescEngl", "J0featuredescengl"}, {"j0FilterCriterion", "J0filtercriterion"},
    {"j0ProductionWork", "J0productionwork"},   {"j0FeatureId", "J0featureid"}};
// These values describe the whole group and are taken from its first item. If a later item of the
// group has another subject area, the document does not show it.
const std::vector<std::pair<const char*, const char*>> kDZAttributes = {
    {"j0FeatureName", "J0featurename"},
    {"j0FeatureNameEngl", "J0featurenameengl"},
    {"j0SubjectArea", "J0subjectarea"},
    {"j0SubjectAreaEngl", "J0subjectareaengl"},
    {"j0RegulationGroup", "J0regulationgroup"}};
// These values belong to the single item and are written once for each DZObject; j0FeatureId is
// the one that MapDZResult reads back.
const std::vector<std::pair<const char*, const char*>> kDZObjectAttributes = {
    {"j0Regulation", "J0regulation"}, {"j0Market", "J0market"}, {"j0FeatureId", "J0featureid"}};

// A product label as the document carries it: escaped, and Latin-1 when the node's meta data are UTF-8.
std::string Label(const AsmNode* node, const std::string& label)
{
    const std::string escaped = Escaped(label);
    return node->GetMetaDataEncoding() == 2 ? ZynStringTools::ConvertFromUTF8(escaped) : escaped;
}

// Declared ahead because the long sample stands at the end. The unnamed namespace reopened there
// is the same one within this source file.
std::string DummyDocument();
} // namespace

ZynDSDZXMLWriter::ZynDSDZXMLWriter(AsmNode* node, ZynDSDZDataMap& dataMap) : mpNode(node), mpDataMap(dataMap)
{
    static const char* const op = "ZynDSDZXMLWriter::ZynDSDZXMLWriter";
    // GetResult and GetResultInternally test both conditions again and answer with "".
    if (!node)
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText(op, __LINE__, kUnit, "NULL AsmNode"), 1);
    else if (dataMap.empty())
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText(op, __LINE__, kUnit, "Empty data map"), 1);
}

ZynDSDZXMLWriter::~ZynDSDZXMLWriter() = default;

void ZynDSDZXMLWriter::Dump(int) const {}

std::string ZynDSDZXMLWriter::GetResult()
{
    if (mpDataMap.empty() || !mpNode)
        return "";
    std::string result = GetResultInternally();
    // The real document is built even when the switch is set, so its checks and warnings run as
    // usual. The sample also takes the place of an empty result from a failed build.
    if (ZynSystemTools::TestSwitchIsSetTo(kDummySwitch))
        result = DummyDocument();
    return result;
}

std::string ZynDSDZXMLWriter::GetResultInternally()
{
    if (mpDataMap.empty() || !mpNode)
        return "";
    // Part number and class name are escaped too: a bare '&' or '"' would break the document.
    const Attributes part = {{"id", "1"},
                             {"partnumber", Escaped(mpNode->GetProductIdentifier())},
                             {"className", Escaped(mpNode->GetTslClass())},
                             {"nomenclatureEngl", Label(mpNode, mpNode->GetProductLabelEn())},
                             {"nomenclatureGerman", Label(mpNode, mpNode->GetProductLabel())}};
    std::string out = kDeclaration;
    out += kRootStart;
    out += "<Header>" + EmptyElement("OwningPart", {{"id", "1"}}) + "</Header>";
    out += "<Partnumbers>" + EmptyElement("Part", part) + "</Partnumbers>";
    // When the DS pass fails, the DZ pass is not started.
    const bool complete = WritePass(ZYN_DSDZDATATYPE_DS, out) && WritePass(ZYN_DSDZDATATYPE_DZ, out);
    // The marks live on the items and outlast this call, so they are cleared before either return.
    // Left set, they would make the next build take all DZ items for written and leave their
    // section without content.
    ClearVisited();
    if (!complete)
        return "";
    out += "</AssignedFeatures>";
    gRoxLumen.DebugMessage("ZynDSDZXMLWriter::GetResultInternally", "Result (as UTF) :", out);
    return out;
}

bool ZynDSDZXMLWriter::WritePass(ZYN_DSDZDATATYPE type, std::string& out)
{
    const char* const section = type == ZYN_DSDZDATATYPE_DS ? "DSAssignments" : "DZAssignments";
    // Counted ahead because the start tag must be out before the first item. Without items of this
    // type the section still appears, as an empty element.
    const bool any = ZynDSDZXMLUtils::GetNumberOfData(mpDataMap, type) > 0;
    if (any)
        out += std::string("<") + section + ">";
    for (const auto& [item, value] : mpDataMap)
    {
        // The check comes before the type filter, so both passes test items of both types. A
        // faulty DZ item therefore already fails the DS pass.
        if (!CheckItem(item))
            return false;
        if (item->GetType() != type)
            continue;
        if (type == ZYN_DSDZDATATYPE_DS)
            AddDS(item, out);
        else if (!item->IsVisited())
            AddDZGroup(item, out);
    }
    out += any ? std::string("</") + section + ">" : std::string("<") + section + "/>";
    return true;
}

bool ZynDSDZXMLWriter::CheckItem(ZynDSDZData* item) const
{
    // Messages name the method that runs the build, not this helper.
    static const char* const op = "ZynDSDZXMLWriter::GetResultInternally";
    ZynTSLEntity* node = item->GetTSLNodeEntity();
    ZynTSLEntity* relation = item->GetTSLRelEntity();
    if (!node || !relation)
    {
        gRoxLumen.SevereWarning(ZynRoxLumen::InternalErrorText(op, __LINE__, kUnit, "NULL entity"));
        return false;
    }
    // Tested in its decoded and escaped form, which is the text AddDS and AddDZGroup put into the
    // document.
    const std::string number = Value(relation, "J0featurenumber");
    if (!ZynStringTools::IsDigitsOnly(number))
    {
        gRoxLumen.SevereWarning("J0featurenumber = >" + number + "< within entity >" +
                                relation->GetPrefixedId() +
                                "< is not an integer value, DSDZ data will be incomplete");
        return false;
    }
    // The test asks for the attribute itself and does not look at its value.
    if (!node->HasAttr("J0featureid"))
    {
        gRoxLumen.SevereWarning("J0featureid does not exist within entity >" + node->GetPrefixedId() +
                                "<, DSDZ data will be incomplete");
        return false;
    }
    const ZYN_DSDZDATATYPE type = item->GetType();
    if (type != ZYN_DSDZDATATYPE_DS && type != ZYN_DSDZDATATYPE_DZ)
    {
        gRoxLumen.AbortWithCode(291, ZynRoxLumen::InternalErrorText(op, __LINE__, kUnit, "Wrong type on"), 1);
        item->Dump(2);
    }
    return true;
}

// Number, documents and free text belong to the relation entity and become attributes of the DS
// element; the descriptive values come from the node entity and become child elements. DS items
// are never grouped, so WritePass does not test their mark.
void ZynDSDZXMLWriter::AddDS(ZynDSDZData* item, std::string& out) const
{
    const ZynTSLEntity* node = item->GetTSLNodeEntity();
    const ZynTSLEntity* relation = item->GetTSLRelEntity();
    out += StartTag("DS", {{"j0FeatureNumber", Value(relation, "J0featurenumber")},
                           {"j0ApplicableDocs", Value(relation, "J0applicabledocs")},
                           {"j0FreeText", Value(relation, "J0freetext")}});
    out += kPartReferences;
    AddAttributes(node, kDSAttributes, out);
    out += "</DS>";
    item->SetIsVisited();
}

// The item that comes first in the map speaks for its group: number, additional description and
// common attributes are its own. Two items numbered 30 and 31 with the same feature name and
// regulation group become one DZ with number 30 and two DZObject children, and the 31 does not
// appear.
void ZynDSDZXMLWriter::AddDZGroup(ZynDSDZData* first, std::string& out)
{
    const ZynTSLEntity* node = first->GetTSLNodeEntity();
    const ZynTSLEntity* relation = first->GetTSLRelEntity();
    out += StartTag("DZ", {{"j0FeatureNumber", Value(relation, "J0featurenumber")},
                           {"j0AdditionalDesc", Value(relation, "J0additionaldesc")}});
    out += kPartReferences;
    AddAttributes(node, kDZAttributes, out);
    // The first item must still be unmarked here. AddDZObjects passes over visited items, so a
    // mark set earlier would leave out the first item's own DZObject.
    AddDZObjects(node->GetOptAttrValDecoded("J0featurename"), node->GetOptAttrValDecoded("J0regulationgroup"),
                 out);
    out += "</DZ>";
    first->SetIsVisited();
}

void ZynDSDZXMLWriter::AddDZObjects(const std::string& featureName, const std::string& regulationGroup,
                                    std::string& out)
{
    // The whole map is searched, so the members of a group need not be neighbours. With A and B in
    // Group 1 and C in Group 2, all of one feature name, the call for A writes A and B, and C
    // later opens a DZ of its own.
    for (const auto& [item, value] : mpDataMap)
    {
        const ZynTSLEntity* node = item->GetTSLNodeEntity();
        if (item->GetType() != ZYN_DSDZDATATYPE_DZ || item->IsVisited() || !node ||
            node->GetOptAttrValDecoded("J0featurename") != featureName ||
            node->GetOptAttrValDecoded("J0regulationgroup") != regulationGroup)
            continue;
        out += "<DZObject>";
        AddAttributes(node, kDZObjectAttributes, out);
        out += "</DZObject>";
        // The mark makes WritePass skip this item when its turn comes; without it the item would
        // open a second DZ for the same group.
        item->SetIsVisited();
    }
}

void ZynDSDZXMLWriter::ClearVisited()
{
    // All items are reset, also those a failed pass never reached.
    for (const auto& [item, value] : mpDataMap)
        item->ReSetIsVisited();
}

namespace
{
// The fixed sample that stands in for the built document under the writer's dummy test switch. Its root
// start tag does not match its end tag: no reader takes it for real data.
const char* const kDummyDocument = R"DSDZ(<?xml version="1.0" encoding="ISO-8859-1" ?>
<AssignedFeatures_____DUMMY______ xsi:noNamespaceSchemaLocation="FeatureAssignmentSchema.xsd" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <Header>
    <OwningPart id="2"/>
  </Header>
  <Partnumbers>
    <Part id="1" partnumber="A0000000001" className="j0PrtVer" nomenclatureEngl="Bracket" nomenclatureGerman="Halter"/>
    <Part id="2" partnumber="A0000000002" className="j0PrtVer" nomenclatureEngl="Cover" nomenclatureGerman="Deckel"/>
    <Part id="3" partnumber="A0000000003" className="j0PrtVer" nomenclatureEngl="Screw" nomenclatureGerman="Schraube"/>
  </Partnumbers>
  <DSAssignments>
    <DS j0FeatureNumber="10" j0ApplicableDocs="Doc 1" j0FreeText="Sample document written in place of the real feature data; it shows every element of the format once or twice, with values that only look like real ones. The first DS assignment of the owning part">
      <PartReferences>
        <Partref id="2"/>
      </PartReferences>
      <Attribute name="j0FeatureDesc" value="Schweissnaht"/>
      <Attribute name="j0FeatureTypes" value="Typ A"/>
      <Attribute name="j0FeatureDescEngl" value="Weld seam"/>
      <Attribute name="j0FilterCriterion" value="Filter 1"/>
      <Attribute name="j0ProductionWork" value="Work 1"/>
      <Attribute name="j0FeatureID" value="4711"/>
    </DS>
    <DS j0FeatureNumber="20" j0ApplicableDocs="Doc 2" j0FreeText="The second DS assignment of the owning part, again with made-up values: a reader that gets this text back can see where the real values would stand, and a reader of the log can tell the sample from real data, and it is handed out only while the writer's sample switch is set">
      <PartReferences>
        <Partref id="2"/>
      </PartReferences>
      <Attribute name="j0FeatureDesc" value="Bohrung"/>
      <Attribute name="j0FeatureTypes" value="Typ B"/>
      <Attribute name="j0FeatureDescEngl" value="Bore hole"/>
      <Attribute name="j0FilterCriterion" value="Filter 2"/>
      <Attribute name="j0ProductionWork" value="Work 2"/>
      <Attribute name="j0FeatureID" value="4712"/>
    </DS>
  </DSAssignments>
  <DZAssignments>
    <DZ j0FeatureNumber="30" j0AdditionalDesc="Additional 1">
      <PartReferences>
        <Partref id="2"/>
      </PartReferences>
      <Attribute name="j0FeatureName" value="Zulassung"/>
      <Attribute name="j0FeatureNameEngl" value="Approval"/>
      <Attribute name="j0SubjectArea" value="Bereich"/>
      <Attribute name="j0SubjectAreaEngl" value="Area"/>
      <Attribute name="j0RegulationGroup" value="Group 1"/>
      <DZObject>
        <Attribute name="j0Regulation" value="Reg 1"/>
        <Attribute name="j0Market" value="EU"/>
        <Attribute name="j0FeatureID" value="5001"/>
      </DZObject>
      <DZObject>
        <Attribute name="j0Regulation" value="Reg 2"/>
        <Attribute name="j0Market" value="US"/>
        <Attribute name="j0FeatureID" value="5002"/>
      </DZObject>
    </DZ>
    <DZ j0FeatureNumber="40" j0AdditionalDesc="Additional 2">
      <PartReferences>
        <Partref id="2"/>
      </PartReferences>
      <Attribute name="j0FeatureName" value="Pruefung"/>
      <Attribute name="j0FeatureNameEngl" value="Test"/>
      <Attribute name="j0SubjectArea" value="Bereich"/>
      <Attribute name="j0SubjectAreaEngl" value="Area"/>
      <Attribute name="j0RegulationGroup" value="Group 2"/>
      <DZObject>
        <Attribute name="j0Regulation" value="Reg 3"/>
        <Attribute name="j0Market" value="CN"/>
        <Attribute name="j0FeatureID" value="5003"/>
      </DZObject>
      <DZObject>
        <Attribute name="j0Regulation" value="Reg 4"/>
        <Attribute name="j0Market" value="JP"/>
        <Attribute name="j0FeatureID" value="5004"/>
      </DZObject>
    </DZ>
  </DZAssignments>
</AssignedFeatures>
)DSDZ";

// The sample differs from a built document in its layout: it has line breaks and ends with one,
// and it lists three parts with part 2 as the owner instead of a single part with id 1.
std::string DummyDocument()
{
    return kDummyDocument;
}
} // namespace
