/*
 * Feeds short XML snippets to the mapping that turns one DS or DZ element and its Part element
 * into items, then checks the node and relation entities of those items. Parse has to run first,
 * as it sets the two element pointers that Map and MapError pass on. Map serves the elements that
 * give items, MapError those that end the run. A test that parses more than once clears the shared
 * reader in between.
 */
#include "DsdzDataFixture.h"
#include "ZynDSDZXMLUtils.h"
#include "ZynXMLEntity.h"
#include "ZynXMLFileGeneric.h"
#include "ZynXMLReaderGeneric.h"

namespace
{
// Parses "<Doc><Part .../><feature/></Doc>" and hands out the two elements.
class DsdzMappingTest : public DsdzTest
{
protected:
    // The ASSERT macros return from this helper only, so after a failed parse the calling test
    // goes on with the pointers as they were. The part is put first, which is why child 0 is the
    // part and child 1 the feature.
    void Parse(const std::string& part, const std::string& feature)
    {
        ASSERT_EQ(reader.ParseString("<Doc>" + part + feature + "</Doc>"), 0);
        const auto& roots = reader.GetXMLFile()->GetRoots();
        ASSERT_EQ(roots.size(), 1u);
        ASSERT_EQ(roots.front()->GetChildren().size(), 2u);
        partElement = roots.front()->GetChildren()[0];
        featureElement = roots.front()->GetChildren()[1];
    }

    // The mapping takes the feature element first and the part second. The items come back in map
    // order, and the DZ test below relies on that order.
    std::vector<ZynDSDZData*> Map()
    {
        const ZynDSDZDataMap map = ZynDSDZXMLUtils::MapDSDZResult(featureElement, partElement);
        Adopt(map);
        std::vector<ZynDSDZData*> result;
        for (const auto& [item, value] : map)
        {
            EXPECT_EQ(value, 1);
            result.push_back(item);
        }
        return result;
    }

    std::string MapError()
    {
        // Adopt is reached only if the mapping returns; when it ends the run as expected, there is
        // no map to hand over.
        return AbortText([&] { Adopt(ZynDSDZXMLUtils::MapDSDZResult(featureElement, partElement)); });
    }

    ZynXMLReaderGeneric reader;
    ZynXMLEntity* partElement = nullptr;
    ZynXMLEntity* featureElement = nullptr;
};

const char* const kPart = R"(<Part id="1" partnumber="P-42"/>)";
} // namespace

TEST_F(DsdzMappingTest, DSValuesComeFromAttributesOrAttributeChildren)
{
    // The number is given as an XML attribute and the id as an Attribute child, so one element
    // exercises both sources.
    Parse(kPart, R"(<DS j0FeatureNumber="12"><Attribute name="j0FeatureId" value="4711"/></DS>)");
    const std::vector<ZynDSDZData*> items = Map();
    ASSERT_EQ(items.size(), 1u);
    ZynDSDZData* item = items.front();
    EXPECT_EQ(item->GetType(), ZYN_DSDZDATATYPE_DS);
    EXPECT_EQ(item->GetOwningPartNumber(), "P-42");
    EXPECT_EQ(item->GetTSLNodeEntity()->GetClass(), "j0DSFetr");
    EXPECT_EQ(item->GetTSLRelEntity()->GetClass(), "j2DSFPrt");
    EXPECT_EQ(item->GetTSLNodeEntity()->GetAttrVal("J0featureid"), "4711");
    EXPECT_EQ(item->GetTSLNodeEntity()->GetAttrEncoding("J0featureid"), TSL_ENCODING_UTF8);
    EXPECT_EQ(item->GetTSLRelEntity()->GetAttrVal("J0featurenumber"), "12");
    // The element has no value for this attribute, yet the relation must carry it. HasAttr is
    // needed because the empty value alone would not prove that the attribute was set.
    EXPECT_EQ(item->GetTSLRelEntity()->HasAttr("J0applicabledocs"), 1);
    EXPECT_EQ(item->GetTSLRelEntity()->GetAttrVal("J0applicabledocs"), "");
    EXPECT_EQ(item->GetTSLRelEntity()->GetAttrVal("J0freetext"), "");
    // New entities: no id yet.
    EXPECT_EQ(item->GetTSLNodeEntity()->GetNumericId(), -1);
}

TEST_F(DsdzMappingTest, AttributeLookUpRules)
{
    // Each case pairs a DS element with the id expected on the node entity. The name is matched
    // with its exact case, so j0FeatureID="5" gives an empty id, not 5.
    const struct
    {
        const char* what;
        const char* ds;
        const char* featureId;
    } cases[] = {
        {"XML attribute wins", R"(<DS j0FeatureId="1"><Attribute name="j0FeatureId" value="2"/></DS>)", "1"},
        {"first child wins",
         R"(<DS><Attribute name="j0FeatureId" value="3"/><Attribute name="j0FeatureId" value="4"/></DS>)",
         "3"},
        {"other spelling is not looked up", R"(<DS j0FeatureID="5"/>)", ""},
        {"other child names are skipped", R"(<DS><Attr name="j0FeatureId" value="6"/></DS>)", ""},
    };
    for (const auto& c : cases)
    {
        // One reader serves all cases, so the previous document has to go before Parse, which
        // insists on a single root.
        reader.Clear();
        Parse(kPart, c.ds);
        const std::vector<ZynDSDZData*> items = Map();
        ASSERT_EQ(items.size(), 1u) << c.what;
        EXPECT_EQ(items.front()->GetTSLNodeEntity()->GetAttrVal("J0featureid"), c.featureId) << c.what;
    }
    reader.Clear();
    // An Attribute child with the right name but no value still counts as a match: the id then
    // holds a text with "unknown attrval" and is not empty as for a missing name.
    Parse(kPart, R"(<DS><Attribute name="j0FeatureId"/></DS>)");
    EXPECT_NE(Map().front()->GetTSLNodeEntity()->GetAttrVal("J0featureid").find("unknown attrval"),
              std::string::npos);
}

TEST_F(DsdzMappingTest, EveryDZObjectBecomesAnItem)
{
    Parse(
        kPart,
        R"(<DZ j0FeatureNumber="30" j0AdditionalDesc="more"><PartReferences><Partref id="1"/></PartReferences>)"
        R"(<DZObject><Attribute name="j0FeatureId" value="7"/></DZObject><Other/>)"
        R"(<DZObject><Attribute name="j0FeatureId" value="8"/></DZObject>)"
        R"(<DZObject j0FeatureId="9"/></DZ>)");
    // Three DZObject elements give three items, while PartReferences and Other give none. Number
    // and description stand on the DZ itself and are repeated on the relation of each item.
    const std::vector<ZynDSDZData*> items = Map();
    ASSERT_EQ(items.size(), 3u);
    // Compared by index, so the map has to keep the document order of the DZObject elements.
    const char* ids[] = {"7", "8", "9"};
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(items[i]->GetType(), ZYN_DSDZDATATYPE_DZ);
        EXPECT_EQ(items[i]->GetOwningPartNumber(), "P-42");
        EXPECT_EQ(items[i]->GetTSLNodeEntity()->GetAttrVal("J0featureid"), ids[i]);
        EXPECT_EQ(items[i]->GetTSLRelEntity()->GetAttrVal("J0featurenumber"), "30");
        EXPECT_EQ(items[i]->GetTSLRelEntity()->GetAttrVal("J0additionaldesc"), "more");
    }
    // Equal values must not lead to a shared relation entity.
    EXPECT_NE(items[0]->GetTSLRelEntity(), items[1]->GetTSLRelEntity());
}

TEST_F(DsdzMappingTest, MalformedElementsEndTheRunWith291)
{
    // The first case is a DZ without any DZObject. The lower-case ds and the mixed Dz show that
    // tag names are compared with their case, and the last one has a part without a partnumber.
    const struct
    {
        const char* part;
        const char* feature;
        const char* message;
    } cases[] = {
        {kPart, R"(<DZ j0FeatureNumber="1"/>)", "XML could not be mapped to at least one DZ/DZObject"},
        {kPart, "<ds/>", "Unknown DS/DZ feature type >ds<"},
        {kPart, "<Dz/>", "Unknown DS/DZ feature type >Dz<"},
        {R"(<Part id="1"/>)", "<DS/>", "<Part> Entity does not have a 'partnumber'"},
    };
    for (const auto& c : cases)
    {
        reader.Clear();
        Parse(c.part, c.feature);
        const std::string text = MapError();
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_NE(text.find("Internal error in ZynDSDZXMLUtils::MapDSDZResult"), std::string::npos) << text;
        EXPECT_EQ(gRoxLumen.GetAbortCode(), 291) << c.message;
    }
    const std::string text = AbortText([] { ZynDSDZXMLUtils::MapDSDZResult(nullptr, nullptr); });
    EXPECT_NE(text.find("NULL input"), std::string::npos) << text;
    // The attribute helper makes its own null check, so the text names the helper and not the
    // mapping.
    EXPECT_NE(AbortText([] { GetDSDZAttribute(nullptr, "x"); }).find("GetDSDZAttribute"), std::string::npos);
}
