/*
 * Checks the XML text that ZynDSDZXMLWriter makes from a node and a map of DS and DZ items. The
 * tests make items with the fixture's helpers, where the first attribute list goes to the feature
 * entity and the second to its relation to the part, and pass them through Write, which builds a
 * writer and returns its text. One test compares a whole document, the others look for fragments
 * or the sequence of groups. An item the writer can't use shows as an empty text plus a log entry,
 * while wrong constructor arguments abort.
 */
#include "DsdzDataFixture.h"
#include "ZynDSDZXMLWriter.h"
#include <regex>

namespace
{
class DsdzWriterTest : public DsdzTest
{
protected:
    std::string Write(AsmNode* node, ZynDSDZDataMap map)
    {
        // The writer is a temporary that is gone before the flags are read, so the loop sees what
        // it leaves behind on the items. Every test that goes through Write gets this check too,
        // including those whose document is abandoned halfway.
        const std::string text = ZynDSDZXMLWriter(node, map).GetResult();
        for (const auto& [item, value] : map)
            EXPECT_EQ(item->IsVisited(), 0) << "visited flag left set";
        return text;
    }

    std::string Write(ZynDSDZDataMap map) { return Write(Node("P1", Entity("j0PrtVer")), std::move(map)); }

    // Sets only the two attributes that form the group key, the id that identifies the item in the
    // output and the number on the relation. The number defaults to a valid integer because an
    // item without one would abandon the whole document.
    ZynDSDZData* DZItem(const std::string& id, const std::string& name, const std::string& group,
                        const std::string& number = "30")
    {
        return DZ({{"J0featureid", id}, {"J0featurename", name}, {"J0regulationgroup", group}},
                  {{"J0featurenumber", number}});
    }

    // The DZ start tags and the feature ids, in document order: "DZ" for each group, then its DZObject ids.
    static std::string Groups(const std::string& document)
    {
        // The blank after "<DZ" keeps <DZAssignments and <DZObject from matching. The raw string
        // needs its own delimiter because the pattern itself contains a parenthesis followed by a
        // quote, which would end a plain one.
        static const std::regex pattern(R"re(<DZ |name="j0FeatureId" value="([^"]*)")re");
        std::string skeleton;
        // Capture 1 takes part only in the feature id alternative, so it tells the two kinds of
        // match apart, even for an empty id. Ids of DS items would match as well, so the skeleton
        // is meaningful only for documents that hold DZ items alone.
        for (std::sregex_iterator it(document.begin(), document.end(), pattern), end; it != end; ++it)
            skeleton += (*it)[1].matched ? (*it)[1].str() + " " : "DZ ";
        return skeleton;
    }
};

// The start that precedes the Part element. The document is one line without breaks between
// elements, so these pieces are joined without any white space.
const std::string kHead =
    R"(<?xml version="1.0" encoding="ISO-8859-1" standalone="yes"?>)"
    R"(<AssignedFeatures xsi:noNamespaceSchemaLocation="FeatureAssignmentSchema.xsd" )"
    R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><Header><OwningPart id="1"/>)"
    R"(</Header><Partnumbers>)";
// Stands in every DS and DZ element and points at the single Part, which has id 1.
const std::string kRefs = R"(<PartReferences><Partref id="1"/></PartReferences>)";
} // namespace

TEST_F(DsdzWriterTest, DocumentOfDSAndDZItems)
{
    AsmNode* node = Node("P&1", Entity("j0PrtVer"));
    node->SetProductLabelEn("Bracket \"x\"");
    node->SetProductLabel("Halter");
    // The feature's attributes become Attribute child elements, while the three from the relation
    // become XML attributes of the DS start tag. The free text holds all five characters XML
    // reserves, plus a tab and a line feed.
    ZynDSDZData* ds1 =
        DS({{"J0featuredesc", "Desc"},
            {"J0featuretypes", "T"},
            {"J0featuredescengl", "DescE"},
            {"J0filtercriterion", "F"},
            {"J0productionwork", "W"},
            {"J0featureid", "4711"}},
           {{"J0featurenumber", "10"}, {"J0applicabledocs", "Doc"}, {"J0freetext", "a&b<c>\"d'\te\nf"}});
    // Has only the number and the feature id. The other attributes must still be written, with
    // empty values.
    ZynDSDZData* ds2 = DS({{"J0featureid", "4712"}}, {{"J0featurenumber", "20"}});
    // For a DZ item the values up to the regulation group stand once in the DZ element;
    // regulation, market and feature id go into a DZObject of their own.
    ZynDSDZData* dz = DZ({{"J0featurename", "N"},
                          {"J0featurenameengl", "NE"},
                          {"J0subjectarea", "S"},
                          {"J0subjectareaengl", "SE"},
                          {"J0regulationgroup", "G"},
                          {"J0regulation", "R1"},
                          {"J0market", "EU"},
                          {"J0featureid", "5001"}},
                         {{"J0featurenumber", "30"}, {"J0additionaldesc", "Add"}});
    // In the free text the tab becomes &#x9; but the line feed stays a plain character, so the two
    // control characters are treated differently.
    const std::string expected =
        kHead +
        R"(<Part id="1" partnumber="P&amp;1" className="j0PrtVer" nomenclatureEngl="Bracket &quot;x&quot;" )"
        R"(nomenclatureGerman="Halter"/></Partnumbers><DSAssignments>)"
        "<DS j0FeatureNumber=\"10\" j0ApplicableDocs=\"Doc\" "
        "j0FreeText=\"a&amp;b&lt;c&gt;&quot;d&apos;&#x9;e\nf\">" +
        kRefs +
        R"(<Attribute name="j0FeatureDesc" value="Desc"/><Attribute name="j0FeatureTypes" value="T"/>)"
        R"(<Attribute name="j0FeatureDescEngl" value="DescE"/><Attribute name="j0FilterCriterion" value="F"/>)"
        R"(<Attribute name="j0ProductionWork" value="W"/><Attribute name="j0FeatureId" value="4711"/></DS>)"
        R"(<DS j0FeatureNumber="20" j0ApplicableDocs="" j0FreeText="">)" +
        kRefs +
        R"(<Attribute name="j0FeatureDesc" value=""/><Attribute name="j0FeatureTypes" value=""/>)"
        R"(<Attribute name="j0FeatureDescEngl" value=""/><Attribute name="j0FilterCriterion" value=""/>)"
        R"(<Attribute name="j0ProductionWork" value=""/><Attribute name="j0FeatureId" value="4712"/></DS>)"
        R"(</DSAssignments><DZAssignments><DZ j0FeatureNumber="30" j0AdditionalDesc="Add">)" +
        kRefs +
        R"(<Attribute name="j0FeatureName" value="N"/><Attribute name="j0FeatureNameEngl" value="NE"/>)"
        R"(<Attribute name="j0SubjectArea" value="S"/><Attribute name="j0SubjectAreaEngl" value="SE"/>)"
        R"(<Attribute name="j0RegulationGroup" value="G"/><DZObject><Attribute name="j0Regulation" value="R1"/>)"
        R"(<Attribute name="j0Market" value="EU"/><Attribute name="j0FeatureId" value="5001"/></DZObject></DZ>)"
        R"(</DZAssignments></AssignedFeatures>)";
    // Inserted in another order: the document follows the order the items were made in.
    EXPECT_EQ(Write(node, {{dz, 1}, {ds2, 1}, {ds1, 1}}), expected);
}

TEST_F(DsdzWriterTest, EmptySectionsAreEmptyElements)
{
    // A section without items keeps its place but shrinks to a self-closing element; it is not
    // left out.
    const std::string onlyDS = Write({{DS({{"J0featureid", "1"}}, {{"J0featurenumber", "1"}}), 1},
                                      {DS({{"J0featureid", "2"}}, {{"J0featurenumber", "2"}}), 1}});
    EXPECT_NE(onlyDS.find("</DS></DSAssignments><DZAssignments/></AssignedFeatures>"), std::string::npos)
        << onlyDS;
    const std::string onlyDZ = Write({{DZItem("1", "N", "G"), 1}});
    EXPECT_NE(onlyDZ.find("</Partnumbers><DSAssignments/><DZAssignments><DZ "), std::string::npos) << onlyDZ;
}

TEST_F(DsdzWriterTest, DZItemsAreGroupedByFeatureNameAndRegulationGroup)
{
    // The second case shows that a group needn't be contiguous: item 3 joins item 1 although item
    // 2 lies between them, and the group keeps the place of its first item, giving "DZ 1 3 DZ 2 ".
    // The last case swaps name and group, so a key that ignored which value is which would wrongly
    // join the two.
    const struct
    {
        const char* what;
        std::vector<std::array<const char*, 3>> items; // feature id, feature name, regulation group
        const char* groups;
    } cases[] = {
        {"same key joins", {{"1", "N", "G"}, {"2", "N", "G"}, {"3", "M", "G"}}, "DZ 1 2 DZ 3 "},
        {"group after another key", {{"1", "N", "G"}, {"2", "M", "G"}, {"3", "N", "G"}}, "DZ 1 3 DZ 2 "},
        {"key is case-sensitive", {{"1", "N", "G"}, {"2", "N", "g"}}, "DZ 1 DZ 2 "},
        {"name and group both count", {{"1", "N", "G"}, {"2", "G", "N"}}, "DZ 1 DZ 2 "},
    };
    for (const auto& c : cases)
    {
        ZynDSDZDataMap map;
        // The items are made in the order of the table, and that order, not the map's, decides the
        // expected sequence.
        for (const auto& [id, name, group] : c.items)
            map[DZItem(id, name, group)] = 1;
        EXPECT_EQ(Groups(Write(map)), c.groups) << c.what;
    }
}

TEST_F(DsdzWriterTest, AGroupTakesItsOwnValuesFromItsFirstItem)
{
    ZynDSDZData* first = DZItem("1", "N", "G", "30");
    ZynDSDZData* second = DZItem("2", "N", "G", "31");
    // The second item is put into the map first, yet the number 30 wins because its item was made
    // first. The 31 appears nowhere, as the number belongs to the group and not to the DZObject.
    const std::string text = Write({{second, 1}, {first, 1}});
    EXPECT_NE(text.find(R"(<DZ j0FeatureNumber="30" )"), std::string::npos);
    EXPECT_EQ(text.find(R"(j0FeatureNumber="31")"), std::string::npos);
}

TEST_F(DsdzWriterTest, FaultyItemsAbandonTheDocument)
{
    const struct
    {
        const char* what;
        Attrs node;
        Attrs relation;
        bool dz;
        // Part of the expected log text. Two of them stop right after ">ID" because the digits
        // that follow depend on how many entities were made before.
        const char* warning;
    } cases[] = {
        {"number with a letter",
         {{"J0featureid", "1"}},
         {{"J0featurenumber", "12a"}},
         false,
         "J0featurenumber = >12a< within entity >ID"},
        {"empty number",
         {{"J0featureid", "1"}},
         {{"J0featurenumber", ""}},
         false,
         "J0featurenumber = >< within"},
        {"no number",
         {{"J0featureid", "1"}},
         {},
         false,
         "< is not an integer value, DSDZ data will be incomplete"},
        {"DZ item met in the DS pass",
         {{"J0featureid", "1"}},
         {{"J0featurenumber", "x"}},
         true,
         "J0featurenumber = >x< within"},
        {"no feature id",
         {},
         {{"J0featurenumber", "1"}},
         false,
         "J0featureid does not exist within entity >ID"},
    };
    for (const auto& c : cases)
    {
        // Without this a warning left from an earlier case could satisfy the check of the next
        // one.
        ClearLog();
        ZynDSDZData* good = DS({{"J0featureid", "9"}}, {{"J0featurenumber", "9"}});
        ZynDSDZData* bad = c.dz ? DZ(c.node, c.relation) : DS(c.node, c.relation);
        // One bad item costs the whole document: the good item with number 9 is not written
        // either.
        EXPECT_EQ(Write({{good, 1}, {bad, 1}}), "") << c.what;
        EXPECT_TRUE(Logged(c.warning)) << c.what;
    }
    // A faulty item marks the run as failed but does not end it, since Write has returned each
    // time.
    EXPECT_EQ(gRoxLumen.GetRunStatus(), 1);

    ClearLog();
    // A feature without its relation entity gets past the constructor and is reported as an
    // internal error, again with an empty text. PrepareDSDZEntitiesForTsl, by contrast, ends the
    // run for such an item.
    ZynDSDZData* incomplete = Item(Entity("j0DSFetr", {{"J0featureid", "1"}}), nullptr);
    EXPECT_EQ(Write({{incomplete, 1}}), "");
    EXPECT_TRUE(Logged("Internal error in ZynDSDZXMLWriter::GetResultInternally"));
    EXPECT_TRUE(Logged("NULL entity"));
}

TEST_F(DsdzWriterTest, EmptyFeatureIdIsWritten)
{
    // An id that exists but is empty is accepted; only a missing attribute abandons the document.
    const std::string text = Write({{DS({{"J0featureid", ""}}, {{"J0featurenumber", "1"}}), 1}});
    EXPECT_NE(text.find(R"(<Attribute name="j0FeatureId" value=""/></DS>)"), std::string::npos) << text;
}

TEST_F(DsdzWriterTest, UTF8ValuesBecomeLatin1)
{
    AsmNode* node = Node("P1", Entity("j0PrtVer"), 2);
    // The literal is split because a hex escape takes all hex digits that follow: "\x9Fe" would be
    // read as one escape. The two-byte sequence C3 BC must become the single byte FC, and C3 9F
    // must become DF.
    node->SetProductLabel("Gr\xC3\xBC\xC3\x9F"
                          "e");
    ZynDSDZData* item = DS({{"J0featureid", "1"}}, {{"J0featurenumber", "1"}});
    // The encoding tag decides: C3 A9 turns into E9 here, while the same bytes set without a tag
    // on the next line stay two bytes.
    item->GetTSLRelEntity()->SetAttrVal("J0freetext", "caf\xC3\xA9 & co", TSL_ENCODING_UTF8);
    item->GetTSLRelEntity()->SetAttrVal("J0applicabledocs", "caf\xC3\xA9");
    const std::string text = Write(node, {{item, 1}});
    EXPECT_NE(text.find("nomenclatureGerman=\"Gr\xFC\xDF"
                        "e\""),
              std::string::npos);
    EXPECT_NE(text.find("j0FreeText=\"caf\xE9 &amp; co\""), std::string::npos);
    // A value not tagged UTF-8 is copied byte for byte.
    EXPECT_NE(text.find("j0ApplicableDocs=\"caf\xC3\xA9\""), std::string::npos);
}

TEST_F(DsdzWriterTest, ConstructionNeedsANodeAndItems)
{
    ZynDSDZDataMap empty;
    EXPECT_NE(AbortText([&] { ZynDSDZXMLWriter writer(Node("P1", nullptr), empty); }).find("Empty data map"),
              std::string::npos);
    // The map holds an item so that only the null node can be the reason for the abort.
    ZynDSDZDataMap one{{DS({}, {}), 1}};
    EXPECT_NE(AbortText([&] { ZynDSDZXMLWriter writer(nullptr, one); })
                  .find(" of file >ZynDSDZXMLWriter< --- NULL AsmNode"),
              std::string::npos);
}

TEST_F(DsdzWriterTest, DummySwitchReturnsTheSample)
{
    // With this switch the writer returns a fixed sample whatever the items are. It differs from a
    // built document in its root element's name, in owning part 2 instead of 1 and in the spelling
    // j0FeatureID.
    SetTestSwitches("ZynDSDZXMLWriter::GetResult::Dummy");
    const std::string text = Write({{DS({{"J0featureid", "1"}}, {{"J0featurenumber", "1"}}), 1}});
    EXPECT_EQ(text.size(), 3825u);
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(
        text.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<AssignedFeatures_____DUMMY______ ", 0),
        0u);
    EXPECT_NE(text.find("<OwningPart id=\"2\"/>"), std::string::npos);
    EXPECT_NE(text.find("name=\"j0FeatureID\""), std::string::npos);
    // The closing tag has 19 characters and the line feed makes 20; a built document ends without
    // that line feed.
    EXPECT_EQ(text.substr(text.size() - 20), "</AssignedFeatures>\n");
}
