#include "TslTestSupport.h"
#include "ZynMDAccess.h"
#include <algorithm>
#include <limits>
#include <random>

using ZynTSLFileReadTest = TslTest;

namespace
{
const std::vector<std::string> kVersionElement = {"<J0prtver x-id=\"ID2001\"",
                                                  "  Class=\"j0PrtVer\"",
                                                  "  Nomenclature=\"Bolt &lt;M8&gt;\"",
                                                  "  J0destablist-r=\"ID2002\"",
                                                  "/>",
                                                  "<osb:ctn x-id=\"ID2002\" ctype=\"osb:ctn[]\">",
                                                  "  <c>ID2003</c>",
                                                  "</osb:ctn>",
                                                  "<osb:string x-id=\"ID2003\" val=\"T1\"/>"};
} // namespace

TEST_F(ZynTSLFileReadTest, ReadsMultiLineAndSingleLineElementsWithEitherLineEnd)
{
    for (const std::string eol : {"\n", "\r\n"})
    {
        std::vector<std::string> body = kVersionElement;
        body.push_back("<J0prtmst x-id=\"ID2005\" Class=\"j0PrtMst\" Partnumber=\"A 1\"/>");
        const std::string path = folder.Write("in.tsl", TslText(body, eol));
        ZynTSLFile::ResetForTests();
        ZynTSLEntityGrid::ResetForTests();
        ZynTSLFile* file = Read(path);
        ASSERT_EQ(file->IsScanned(), 1);
        const auto& entities = file->GetEntities();
        ASSERT_EQ(entities.size(), 2u);
        EXPECT_EQ(entities[0]->GetType(), "J0prtver");
        EXPECT_EQ(entities[0]->GetId(), "2001");
        EXPECT_EQ(entities[0]->GetAttrVal("Nomenclature"), "Bolt <M8>");
        EXPECT_EQ(entities[1]->GetAttrVal("Partnumber"), "A 1");
        EXPECT_EQ(file->GetEntityAtLine(12, 1), entities[0]);
        EXPECT_EQ(file->GetEntityAtLine(16, 0), entities[0]);
        EXPECT_EQ(file->GetEntityAtLine(21, 1), entities[1]);
        EXPECT_EQ(file->GetEntityAtLine(21, 0), entities[1]);
        // The highest number of the file, raised by its line count.
        EXPECT_EQ(file->GetHighestEntityId(), 2005 + 24);
    }
}

TEST_F(ZynTSLFileReadTest, InputEncodingDecidesTheConversion)
{
    const struct
    {
        std::string encoding;
        std::string value;
        std::string stored;
        int out;
    } cases[] = {{"ISO-8859-1",
                  "M\xFC"
                  "ller",
                  "M\xFC"
                  "ller",
                  1},
                 {"utf-8",
                  "M\xC3\xBC"
                  "ller",
                  "M\xFC"
                  "ller",
                  2},
                 // A value is looked at eight characters at a time and then one by one: a letter beyond
                 // ASCII is found in the first eight, in a later eight and among the last few.
                 {"utf-8", "ABCDEFGHIJ\xC3\xBCKLMNOPQR", "ABCDEFGHIJ\xFCKLMNOPQR", 2},
                 {"utf-8", "ABCDEFGHIJKLMNOP\xC3\xBC", "ABCDEFGHIJKLMNOP\xFC", 2},
                 {"utf-8", "ABCDEFG\xC3\xBC", "ABCDEFG\xFC", 2}};
    for (const auto& c : cases)
    {
        ZynTSLFile::ResetForTests();
        ZynTSLEntityGrid::ResetForTests();
        const std::string path = folder.Write(
            "enc.tsl", TslText({"<J0prtmst x-id=\"ID7\" Name=\"" + c.value + "\"/>"}, "\n", c.encoding));
        ZynTSLFile* file = Read(path);
        ASSERT_EQ(file->GetEntities().size(), 1u) << c.encoding;
        EXPECT_EQ(file->GetEntities()[0]->GetAttrVal("Name"), c.stored) << c.encoding;
        EXPECT_EQ(gRoxLumen.GetTSLOutEncoding(), c.out) << c.encoding;
    }
}

TEST_F(ZynTSLFileReadTest, NoEntitiesLeavesTheStartNumberRaisedByTheLines)
{
    ZynTSLFile* file = Read(folder.Write("empty.tsl", TslText({})));
    EXPECT_TRUE(file->GetEntities().empty());
    EXPECT_EQ(file->GetHighestEntityId(), 2000 + 14);
}

// An id at the top of the number range keeps the start number there; it never wraps below the file's ids.
TEST_F(ZynTSLFileReadTest, AnIdAtTheTopOfTheRangeKeepsTheStartNumberAtTheTop)
{
    for (const char* id : {"2147483647", "2147483640"})
    {
        ZynTSLFile::ResetForTests();
        ZynTSLEntityGrid::ResetForTests();
        ZynTSLEntity::ResetForTests();
        const std::string element = std::string("<J0prtmst x-id=\"ID") + id + "\" Partnumber=\"A\"/>";
        ZynTSLFile* file = Read(folder.Write("top.tsl", TslText({element})));
        ASSERT_EQ(file->GetEntities().size(), 1u) << id;
        EXPECT_EQ(file->GetHighestEntityId(), std::numeric_limits<int>::max()) << id;
    }
}

TEST_F(ZynTSLFileReadTest, BrokenInputIsRefusedWithFileAndLine)
{
    const struct
    {
        std::string name;
        std::string text;
        std::string message;
    } cases[] = {
        {"unclosed.tsl", TslText({"<J0prtmst x-id=\"ID7\"", "  Name=\"a\"", "<J0prtver x-id=\"ID8\"/>"}),
         "line 12: the element does not close before line 14 starts the next one"},
        {"truncated.tsl",
         TslText({}).substr(0, TslText({}).size() - 16) + "<J0prtmst x-id=\"ID7\"\n  Name=\"a\"\n",
         "the file ends inside the element that begins here"},
        {"nofooter.tsl",
         TslText({"<J0prtmst x-id=\"ID7\"/>"}).substr(0, TslText({"<J0prtmst x-id=\"ID7\"/>"}).size() - 16),
         "the file does not end with </iso_10303_28>"},
        {"quotes.tsl", TslText({"<J0prtmst x-id=\"ID7\" Name=\"a/>"}), "Unpaired quotes in tsl entity line"},
        {"badline.tsl", TslText({"<J0prtmst x-id=\"ID7\"", "</osb:ctn>"}), "Bad input for ScanEntityLine : "},
    };
    for (const auto& c : cases)
    {
        ZynTSLFile::ResetForTests();
        ZynTSLEntityGrid::ResetForTests();
        ClearLog();
        const std::string path = folder.Write(c.name, c.text);
        EXPECT_THROW(Read(path), ZynError) << c.name;
        EXPECT_TRUE(Logged(c.message)) << c.name << "\n" << Log();
        // The run ends with the first fault of the input, not with the notes' internal error.
        EXPECT_TRUE(Logged("Input tsl file " + path + ", line ")) << c.name;
        EXPECT_FALSE(Logged("Internal error in ZynTSLFile::Getj0NoteOptions()")) << c.name;
        EXPECT_EQ(gRoxLumen.GetAbortCode(), 299) << c.name;
    }
}

TEST_F(ZynTSLFileReadTest, MissingAndUnreadableInput)
{
    EXPECT_THROW(ZynTSLFile::GetInstance()->Init(folder.File("none.tsl"), ""), ZynError);
    EXPECT_TRUE(Logged("ZynTSLFile (ctor): File " + folder.File("none.tsl") + " does not exist"));
    EXPECT_THROW(ZynTSLFile::GetInstance()->Init(folder.Path(), ""), ZynError);
    EXPECT_TRUE(Logged("Input file " + folder.Path() + " cannot be opened"));
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 299);
}

TEST_F(ZynTSLFileReadTest, OldAndNewStyleFilesInOneInputEndTheRun)
{
    const std::string path = folder.Write(
        "mixed.tsl", TslText({"<J0catprt x-id=\"ID1\" Class=\"j0CatPrt\"/>",
                              "<J0cdi3d x-id=\"ID2\" Class=\"j0Cdi3D\" J0masterfileclass=\"j0CatPrt\"/>"}));
    EXPECT_THROW(Read(path), ZynError);
    EXPECT_TRUE(
        Logged("Found a file entity >ID1< which is 'old-style' and one >ID2< which is 'new-style' (12.1)"));
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 299);
}

TEST_F(ZynTSLFileReadTest, ItemRevisionRelationsRegisterTheirEndClasses)
{
    const std::string path = folder.Write(
        "itemrev.tsl",
        TslText({"<Itemrev x-id=\"ID3\" Class1=\"myMst\" Class2=\"myVer\" Left-r=\"ID1\" Right-r=\"ID2\"/>",
                 "<Mymst x-id=\"ID1\"/>", "<Myver x-id=\"ID2\"/>"}));
    ZynTSLFile* file = Read(path);
    ASSERT_EQ(file->GetEntities().size(), 3u);
    EXPECT_EQ(file->GetEntities()[1]->IsMasterEntity(), 1);
    EXPECT_EQ(ZynTSLTypeUtils::GetVersionTypeForMaster("myMst"), "myVer");
    ZynTSLEntityGrid::GetInstance()->Complete();
    EXPECT_EQ(ZynTSLEntityGrid::GetInstance()->GetChildRelEntities(file->GetEntities()[1]).size(), 1u);
    EXPECT_EQ(ZynTSLEntityGrid::GetInstance()->GetEntityByPrefixedId("id2"), file->GetEntities()[2]);
}

// The grid finds an entity by its prefixed id written in any letter case, as the upper-case form of the id
// names it: an entity whose id holds lower-case letters is not found by any of them.
TEST_F(ZynTSLFileReadTest, TheGridFindsEntitiesByTheUpperCaseFormOfTheirPrefixedId)
{
    const std::string path = folder.Write(
        "cases.tsl",
        TslText({"<J0prtmst x-id=\"ID1\"/>", "<J0prtmst x-id=\"IDAB7\"/>", "<J0prtmst x-id=\"IDcd8\"/>"}));
    ZynTSLFile* file = Read(path);
    ASSERT_EQ(file->GetEntities().size(), 3u);
    ZynTSLEntityGrid* grid = ZynTSLEntityGrid::GetInstance();
    grid->Complete();
    const ZynTSLEntity* none = nullptr;
    const struct
    {
        const char* prefixedId;
        const ZynTSLEntity* found;
    } cases[] = {{"ID1", file->GetEntities()[0]},
                 {"id1", file->GetEntities()[0]},
                 {"Id1", file->GetEntities()[0]},
                 {"iD1", file->GetEntities()[0]},
                 {"IDAB7", file->GetEntities()[1]},
                 {"idab7", file->GetEntities()[1]},
                 {"IDaB7", file->GetEntities()[1]},
                 {"IDcd8", none},
                 {"IDCD8", none},
                 {"1", none},
                 {"ID", none},
                 {"", none},
                 {"I", none},
                 {"IX1", none},
                 {"ID1 ", none},
                 {"ID\xC3\x84"
                  "1",
                  none}};
    for (const auto& wanted : cases)
        EXPECT_EQ(grid->GetEntityByPrefixedId(wanted.prefixedId), wanted.found) << wanted.prefixedId;
}

// The trace level of the entities a read makes is the one the test switches give when it reads, and holds
// for that read alone. Reading the id's name, in either way of taking an entity's pairs, is no spelling of it
// and never warns.
TEST_F(ZynTSLFileReadTest, EntitiesOfAReadTakeItsTraceLevel)
{
    const std::string path = folder.Write(
        "traced.tsl",
        TslText({"<Mymst x-id=\"ID1\" Class=\"myMst\"/>", "<Myver x-id=\"ID2\" Class=\"myVer\"/>",
                 "<Itemrev x-id=\"ID3\" Class1=\"myMst\" Class2=\"myVer\" Left-r=\"ID1\" "
                 "Right-r=\"ID2\"/>"}));
    for (const auto& [switches, level] :
         {std::pair<std::string, int>{"", 0}, {"ZynTSLEntity", 1}, {"ZYNTSLDEBUG2", 2}, {"", 0}})
    {
        ZynTSLFile::ResetForTests();
        ZynTSLEntityGrid::ResetForTests();
        SetTestSwitches(switches);
        ZynTSLFile* file = Read(path);
        ASSERT_EQ(file->GetEntities().size(), 3u) << switches;
        for (const ZynTSLEntity* entity : file->GetEntities())
            EXPECT_EQ(entity->GetDebugLevel(), level) << switches;
        SetTestSwitches(switches.empty() ? "ZynTSLEntity2" : "");
        EXPECT_EQ(ZynTSLEntity("Mymst", TSL_ENTITY_SOURCE_INTERNAL).GetDebugLevel(), switches.empty() ? 2 : 0)
            << switches;
        SetTestSwitches("");
    }
    EXPECT_EQ(CountInFile("Called Tslify for x-id"), 0);
}

TEST_F(ZynTSLFileReadTest, WrittenValuesReadBackUnchanged)
{
    const std::vector<std::string> values = {
        "plain",     "a & b", "&amp; stays",   "x\ny",    "cr\r\nlf", "<tag attr=\"v\">",
        "tab\there", "it's",  "&#xA; literal", " padded "};
    std::string body;
    std::vector<std::string> elements;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        ZynTSLEntity entity("J0prtmst", TSL_ENTITY_SOURCE_INTERNAL);
        entity.SetId(std::to_string(100 + i), 1);
        entity.SetAttrVal("Value", values[i]);
        std::istringstream lines(Serialized(entity));
        for (std::string line; std::getline(lines, line);)
            elements.push_back(line);
    }
    ZynTSLFile* file = Read(folder.Write("round.tsl", TslText(elements, "\n", "ISO-8859-1")));
    ASSERT_EQ(file->GetEntities().size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(file->GetEntities()[i]->GetAttrVal("Value"), values[i]) << i;
}

TEST_F(ZynTSLFileReadTest, ValuesReadAreWrittenBackAsTheyCame)
{
    const std::string path = folder.Write(
        "back.tsl", TslText({"<J0note x-id=\"ID1\" Class=\"j0Note\" Notetitle=\"FeatureData for [x]\" "
                             "Notedata=\"&lt;a&gt;&lt;b&gt;&#xA;c>\"/>",
                             "<J0prtver x-id=\"ID2\" J0standardsmatrix=\"a&#x9;b\"/>"}));
    ZynTSLFile* file = Read(path);
    ASSERT_EQ(file->GetEntities().size(), 2u);
    EXPECT_EQ(file->GetEntities()[0]->GetAttrVal("Notedata"), "<a>\n<b>\nc>\n");
    ZynTSLEntity* version = file->GetEntities()[1];
    EXPECT_EQ(version->GetAttrValType("J0standardsmatrix"), TSL_ATTR_SINGLE);
    EXPECT_NE(Serialized(*version).find("  J0standardsmatrix=\"a&#x9;b\"\n"), std::string::npos);
    const std::string text = Serialized(*file->GetEntities()[0]);
    EXPECT_NE(text.find("Notedata=\"&lt;a&gt;&#xA;&lt;b&gt;&#xA;c&gt;&#xA;\""), std::string::npos) << text;
}

TEST_F(ZynTSLFileReadTest, FeatureDataIsBrokenWhateverTheSpellingOfItsName)
{
    const std::string path = folder.Write(
        "spelling.tsl", TslText({"<J0note x-id=\"ID1\" Class=\"j0Note\" Notetitle=\"FeatureData for [x]\" "
                                 "NOTEDATA=\"&lt;a&gt;&lt;b&gt;\"/>"}));
    ZynTSLFile* file = Read(path);
    ASSERT_EQ(file->GetEntities().size(), 1u);
    EXPECT_EQ(file->GetEntities()[0]->GetAttrVal("Notedata"), "<a>\n<b>\n");
}

TEST_F(ZynTSLFileReadTest, AttributeNamesMustBeXmlNames)
{
    const std::string path = folder.Write("names.tsl", TslText({"<J0prtmst x-id=\"ID1\" <J0prtmst=\"v\"/>"}));
    EXPECT_THROW(Read(path), ZynError);
    EXPECT_TRUE(Logged("Bad attribute name ><J0prtmst< in tsl entity line"));
}

TEST_F(ZynTSLFileReadTest, EntityLinesScanAsWhenEveryCharacterIsTraced)
{
    const std::string lines[] = {
        "<J0prtmst x-id=\"ID7\" Partnumber=\"a b=c\" Nomenclature=\"\" />",
        "<J0prtmst  x-id=\"ID8\"   Partnumber =\"x\"  Nomenclature= \"y\" />",
        "<J0prtmst x-id=\"ID9\" Part\"num\"=\"v\" Seq=ence=\"w\" />",
        "<J0prtmst x-id=\"ID10\" Partnumber=\"kept\" Nomenclature=\"not followed by a blank\"/>",
        "<J0prtmst x-id=\"ID11\" Partnumber=\"a/>",
        "<J0prtmst x-id=\"ID12\" Pa\"x\"rt\"y\"number=\"v\" Nomen=cla=ture=\"w\" />",
        "<J0prtmst x-id=\"ID13\" \"stray\"  Partnumber Nomenclature=\"a&amp;b\"\"c\" />",
        "<J0prtmst x-id=\"ID14\" Part<number=\"v\" />",
    };
    const std::string path = folder.Write("one.tsl", TslText({}));
    auto scan = [&](const std::string& line)
    {
        std::unique_ptr<ZynTSLEntity> entity(ZynTSLFile::GetInstance()->ScanEntityLine(line));
        return entity ? entity->GetAttributes() : std::map<std::string, std::string>{{"", "no entity"}};
    };
    std::vector<std::map<std::string, std::string>> plain;
    Read(path);
    for (const std::string& line : lines)
        plain.push_back(scan(line));
    ZynTSLFile::ResetForTests();
    ZynTSLEntityGrid::ResetForTests();
    SetTestSwitches("ZynTSLFile2");
    Read(path);
    for (std::size_t n = 0; n < std::size(lines); ++n)
        EXPECT_EQ(scan(lines[n]), plain[n]) << lines[n];
    EXPECT_EQ(plain[0].at("Partnumber"), "a b=c");
    // A blank before the '=' ends the name: the value goes to the next name.
    EXPECT_EQ(plain[1].at("Partnumber"), "");
    EXPECT_EQ(plain[1].at("Nomenclature"), "x");
    EXPECT_EQ(plain[3].count("Nomenclature"), 0u);
    EXPECT_EQ(plain[4].count(""), 1u);
    // A name may come in pieces around values and '='; the last value before the blank is its own.
    EXPECT_EQ(plain[5].at("Partnumber"), "v");
    EXPECT_EQ(plain[5].at("Nomenclature"), "w");
    EXPECT_EQ(plain[6].at("Partnumber"), "stray");
    EXPECT_EQ(plain[6].at("Nomenclature"), "c");
    EXPECT_EQ(plain[7].count(""), 1u);
}

// The detailed trace of an entity line names the case each character falls in, in the line's order.
TEST_F(ZynTSLFileReadTest, DetailedTraceNamesTheCaseOfEachCharacter)
{
    const std::string path = folder.Write("one.tsl", TslText({}));
    SetTestSwitches("ZynTSLFile2");
    Read(path);
    ClearLog();
    std::unique_ptr<ZynTSLEntity> entity(
        ZynTSLFile::GetInstance()->ScanEntityLine("<J0prtmst  x-id=\"ID7\" />"));
    ASSERT_TRUE(entity);
    std::vector<std::string> cases;
    for (const std::string& line : LogLines("ZynTSLFile::ScanEntityLine"))
        if (const std::size_t at = line.find("case "); at != std::string::npos)
            cases.push_back(line.substr(at));
    const std::string name = "case 3 - within an itemName";
    const std::string blank = "case 4 - finish an item";
    const std::vector<std::string> expected = {name,
                                               name,
                                               name,
                                               name,
                                               name,
                                               name,
                                               name,
                                               name,
                                               blank,
                                               blank,
                                               name,
                                               name,
                                               name,
                                               name,
                                               "case 5",
                                               "case 1b - start an itemVal",
                                               "case 2 - within an itemVal",
                                               "case 2 - within an itemVal",
                                               "case 2 - within an itemVal",
                                               "case 1a - finish an itemVal",
                                               blank};
    EXPECT_EQ(cases, expected);
    SetTestSwitches("");
}

// Lines outside elements are passed over, whatever they hold; an element ends with "/>" or with its own
// closing tag, on its last line or alone; the item revision that the first pass reads spans lines too.
TEST_F(ZynTSLFileReadTest, ElementsEndEitherWayWithLinesOutsideThemBetween)
{
    const std::string path = folder.Write(
        "ends.tsl",
        TslText({"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"A\"", "</J0prtmst>", "stray text", "",
                 "<J0prtver x-id=\"ID8\"", "  Partnumber=\"A\"></J0prtver>", "<Itemrev x-id=\"ID9\"",
                 "  Left-r=\"ID7\" Right-r=\"ID8\"", "  Class1=\"j0PrtMst\" Class2=\"j0PrtVer\"/>",
                 "<!-- a note -->", "<J0nxprt x-id=\"ID10\" Relativepath=\"p.prt\"", "  Dataitemdesc=\"P\">",
                 "</J0nxprt>"}));
    ZynTSLFile* file = Read(path);
    const auto& entities = file->GetEntities();
    ASSERT_EQ(entities.size(), 4u);
    const struct
    {
        const char* id;
        int first;
        int last;
        const char* attribute;
        const char* value;
    } expected[] = {{"7", 12, 14, "Partnumber", "A"},
                    {"8", 17, 18, "Partnumber", "A"},
                    {"9", 19, 21, "Left-r", "ID7"},
                    {"10", 23, 25, "Dataitemdesc", "P"}};
    for (std::size_t i = 0; i < entities.size(); ++i)
    {
        const auto& e = expected[i];
        EXPECT_EQ(entities[i]->GetId(), e.id);
        EXPECT_EQ(file->GetEntityAtLine(e.first, 1), entities[i]) << e.id;
        EXPECT_EQ(file->GetEntityAtLine(e.last, 0), entities[i]) << e.id;
        EXPECT_EQ(entities[i]->GetOptAttrVal(e.attribute), e.value) << e.id;
    }
    EXPECT_EQ(file->HasError(), 0);
    EXPECT_EQ(entities[2]->GetRightClass(), "j0PrtVer");
}

// Lines between elements, with or without a '<' anywhere in them, hide no element begun after them, in the
// pass for item revisions as in the one for all entities.
TEST_F(ZynTSLFileReadTest, ElementsAfterLinesWithAndWithoutOpeningBrackets)
{
    const std::string path = folder.Write(
        "between.tsl",
        TslText({"<J0prtmst x-id=\"ID1\" Class=\"aMst\"/>", "plain text", "", "  text with a <b> inside",
                 "text ending in <", "   <Itemrev x-id=\"ID3\"", "  Class1=\"aMst\" Class2=\"aVer\"",
                 "  Left-r=\"ID1\" Right-r=\"ID2\"", "/>", "more text", "\t", "  <J0prtver x-id=\"ID2\"/>"}));
    ZynTSLFile* file = Read(path);
    const auto& entities = file->GetEntities();
    ASSERT_EQ(entities.size(), 3u);
    EXPECT_EQ(entities[0]->GetId(), "1");
    EXPECT_EQ(entities[1]->GetId(), "3");
    EXPECT_EQ(file->GetEntityAtLine(17, 1), entities[1]);
    EXPECT_EQ(file->GetEntityAtLine(20, 0), entities[1]);
    EXPECT_EQ(entities[2]->GetId(), "2");
    EXPECT_EQ(file->GetEntityAtLine(23, 1), entities[2]);
    EXPECT_EQ(ZynTSLTypeUtils::GetVersionTypeForMaster("aMst"), "aVer");
    EXPECT_EQ(file->HasError(), 0);
}

// A valid element opened and closed by its own tag on one line reads as the same element over two lines.
TEST_F(ZynTSLFileReadTest, ElementClosedByItsOwnTagOnItsOneLine)
{
    const std::string path =
        folder.Write("oneline.tsl", TslText({"<J0prtver x-id=\"ID8\" Partnumber=\"A\"></J0prtver>",
                                             "<J0prtver x-id=\"ID9\" Partnumber=\"B\">", "</J0prtver>"}));
    ZynTSLFile* file = Read(path);
    const auto& entities = file->GetEntities();
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(entities[0]->GetId(), "8");
    EXPECT_EQ(entities[0]->GetOptAttrVal("Partnumber"), "A");
    EXPECT_EQ(entities[1]->GetOptAttrVal("Partnumber"), "B");
    EXPECT_EQ(file->HasError(), 0);
}

// An element over several lines reads as the line the lines join into (each line without its surrounding
// blanks, each after the first behind a blank and without the '>' that ends it, and " />" at the end),
// whether its lines hold plain name="value" pairs or anything else.
TEST_F(ZynTSLFileReadTest, ElementOverLinesReadsAsItsJoinedLine)
{
    const std::vector<std::vector<std::string>> elements = {
        {"<J0prtmst x-id=\"ID7\"", "  Class=\"j0PrtMst\"", "  Partnumber=\"a b=c\"", "/>"},
        {"<J0prtmst x-id=\"ID7\" Partnumber=\"x\"  Nomenclature=\"\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Nomenclature=\"ends Class=\"", "  Partnumber=\"a\"",
         "  Partnumber=\"b\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"a&amp;b\"", "  Nomenclature=\"\xC3\x84\"", "/>"},
        {"<J0prtmst", "  x-id=\"ID7\" Partnumber=\"v\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Part number=\"v\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"v\"x=\"w\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"<v>\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"v\">", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber = \"v\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "\tPartnumber=\"v\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"v", "  w\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "", "  Partnumber=\"v\"", "/>"},
        {"<J0prtmst x-id=\"ID7\">", "  Partnumber=\"v\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Class=\"j0PrtMst\"", "  Partnumber=\"a\"", "  Nomenclature=\"n\"",
         "  Class=\"j0PrtVer\"", "  Partnumber=\"b\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  x-id=\"ID8\"", "  Partnumber=\"0123456789&amp;\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"01234567&lt;89\"", "  Nomenclature=\"0123456789\xC3\x84\"",
         "/>"},
        // Values longer than a block of sixteen, with what ends them or makes them not plain before, at and
        // after its end.
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"0123456789abcdefghij\"",
         "  Nomenclature=\"0123456789abcdef\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"0123456789abcdefghij<k>\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"0123456789abcde<k>\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"0123456789abcdefghij&amp;\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"0123456789abcde&amp;fghij\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"0123456789abcdefghij\xC3\x84\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"0123456789abcdefghij\" Nomenclature=\"\xC3\x84 n\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"0123456789abcdefghijklmnopqrstuvwxyz0123456789", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"0123456789abcdefghijklmnopqrstuvwxyz\"x=\"w\"", "/>"},
        // Names shorter and longer than a block of sixteen, with a byte no name holds before, at and after
        // its end, and the bytes next to those a name holds.
        {"<J0prtmst x-id=\"ID7\"", "  Abcdefghijklmno=\"v\"", "  Abcdefghijklmnop=\"w\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Abcdefghijklmnopq=\"v\"", "  Abcdefghijklmnopqrstuvwxyz0123456=\"w\"",
         "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Abcdefghijklmn!=\"v\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Abcdefghijklmno!=\"v\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Abcdefghijklmnop!=\"v\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"",
         "  Abcdefghijklmnopqrstuvwxyz0123456=\"v\" Ab;cdefghijklmnopqrstuvwxyz=\"w\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  A-b.c:d_e9Z0z=\"v\" Abcdefghij\xC3\xA4klmnopq=\"w\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Abcdefghijklmn@=\"v\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Abcdefghijklmn[=\"v\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Abcdefghijklmn`=\"v\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Abcdefghijklmn{=\"v\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Abcdefghijklmn/=\"v\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Abcdefghijklmn,=\"v\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Abcdefghijklmn;=\"v\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Abcdefghijklmn\x7F=\"v\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Abcdefghijklmnopqrstuvw", "/>"},
        // Values of lines shorter than sixteen, first on their line and after another.
        {"<J0prtmst x-id=\"ID7\"", "  Obid=\"#7\"", "  A=\"<\"", "  B=\"&amp;\" C=\"c\"", "/>"},
    };
    struct Picture
    {
        std::map<int, std::string> names;
        std::map<std::string, std::string> values;
        int error;
        bool operator==(const Picture&) const = default;
    };
    const auto picture = [](ZynTSLEntity* entity, int error)
    {
        return entity ? Picture{entity->GetAttrNamesByPosition(), entity->GetAttributes(), error}
                      : Picture{{}, {}, error};
    };
    for (const auto& lines : elements)
    {
        std::string joined = lines[0];
        for (std::size_t n = 1; n + 1 < lines.size(); ++n)
        {
            const std::size_t first = std::min(lines[n].find_first_not_of(' '), lines[n].size());
            joined += " " + lines[n].substr(first, lines[n].find_last_not_of("> ") + 1 - first);
        }
        joined += "  />";
        ZynTSLFile::ResetModelForTests();
        // A read that meets a bad element refuses the file at its end.
        bool refused = false;
        try
        {
            Read(folder.Write("lines.tsl", TslText(lines)));
        }
        catch (const ZynError&)
        {
            refused = true;
        }
        ZynTSLFile* file = ZynTSLFile::GetInstance();
        const std::size_t read = file->GetEntities().size();
        const Picture fromLines = picture(read == 1 ? file->GetEntities()[0] : nullptr, refused ? 1 : 0);
        ZynTSLFile::ResetModelForTests();
        file = Read(folder.Write("empty.tsl", TslText({})));
        std::unique_ptr<ZynTSLEntity> entity(file->ScanEntityLine(joined));
        EXPECT_LE(read, 1u) << joined;
        EXPECT_TRUE(fromLines == picture(entity.get(), file->HasError())) << joined;
    }
}

TEST_F(ZynTSLFileReadTest, ADroppedFileGivesWayToANewOne)
{
    ZynTSLFile* first = ZynTSLFile::GetInstance();
    EXPECT_EQ(ZynTSLFile::GetInstance(), first);
    first->SetHighestEntityId(5000);
    EXPECT_EQ(ZynTSLFile::GetInstance()->TakeNextEntityId(), 5001);
    ZynTSLFile::ResetForTests();
    // The new file starts from the default number, not from what the dropped one had taken.
    ZynTSLFile* second = ZynTSLFile::GetInstance();
    EXPECT_EQ(ZynTSLFile::GetInstance(), second);
    EXPECT_EQ(second->TakeNextEntityId(), 2001);
}

// The lines of a file are found wherever their line feeds lie, with either line end and with or without one
// at the end of the file: an element after a line of any length lies on its lines.
TEST_F(ZynTSLFileReadTest, LinesOfEveryLengthKeepTheLinesOfTheElementsAfterThem)
{
    for (const std::string eol : {"\n", "\r\n"})
        for (const bool lastFeed : {true, false})
            for (std::size_t length = 0; length <= 40; ++length)
            {
                SCOPED_TRACE(testing::Message() << eol.size() << " " << lastFeed << " " << length);
                std::string text = TslText(
                    {std::string(length, 'x'), "<J0prtmst x-id=\"ID7\"", "  Partnumber=\"P\"", "/>"}, eol);
                if (!lastFeed)
                    text.resize(text.size() - eol.size());
                ZynTSLFile::ResetModelForTests();
                ZynTSLFile* file = Read(folder.Write("lines.tsl", text));
                ASSERT_EQ(file->GetEntities().size(), 1u);
                EXPECT_EQ(file->GetEntityAtLine(13, 1), file->GetEntities()[0]);
                EXPECT_EQ(file->GetEntityAtLine(15, 0), file->GetEntities()[0]);
                EXPECT_EQ(file->GetEntities()[0]->GetAttrVal("Partnumber"), "P");
                // The start number, above the file's, raised by its eighteen lines.
                EXPECT_EQ(file->GetHighestEntityId(), 2000 + 18);
                EXPECT_EQ(file->HasError(), 0);
            }
}

// A plain element is read straight from the text as the way that joins its lines reads it (the way every
// element takes while the scan is traced), and its id as the traced entity sets it: the same entities with
// the same ids, attributes, lines and errors, whatever blanks, carriage returns, references, non-ASCII bytes
// or broken pairs its lines hold.
TEST_F(ZynTSLFileReadTest, PlainElementsReadAsTheirJoinedLines)
{
    const std::vector<std::vector<std::string>> elements = {
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"P\"", "  Nomenclature=\"N\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"   ", "  Partnumber=\"P\"   ", "   />   "},
        {"<J0prtmst x-id=\"ID7\" \r", "  Partnumber=\"P\" \r", "/> \r"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"P\"\r\r", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"P\" \r ", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"a\rb\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "\r  Partnumber=\"P\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "\r", "  Partnumber=\"P\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "   ", "  Partnumber=\"P\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"P\"", "/>\r\r"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"P\"", "/> x"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"P\"", "/>/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"P\"/>"},
        {"<J0prtmst", "  x-id=\"ID7\"", "  Partnumber=\"P\"", "/>"},
        {"<J0prtmst\r", "  x-id=\"ID7\" Partnumber=\"P\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"P", "  Q\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"0123456789abcdefghijklmnop", "qrstuvwxyz\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"P", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=", "\"P\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber", "=\"P\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"a&amp;b &lt;c&gt; &#65;&#x42;\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"\xC3\x84\xC3\xB6\"",
         "  Nomenclature=\"0123456789abcdef\xE2\x82\xAC\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"\"", "  Nomenclature=\"\" Obid=\"\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"a<b\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"P\">", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"P\"", "  Partnumber=\"Q\" Partnumber=\"R\"", "/>"},
        // The element runs into the lines after it.
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"P\""},
        {"<J0prtmst x-id=\"ID7\"", "  Partnumber=\"P\"", "<J0prtmst x-id=\"ID8\"", "/>"},
        // Ids at the edges of what a number holds and ids that are no number.
        {"<J0prtmst x-id=\"ID0\"", "/>"},
        {"<J0prtmst x-id=\"ID007\"", "/>"},
        {"<J0prtmst x-id=\"ID2147483647\"", "/>"},
        {"<J0prtmst x-id=\"ID2147483648\"", "/>"},
        {"<J0prtmst x-id=\"ID123456789012345678901234\"", "/>"},
        {"<J0prtmst x-id=\"id12\"", "/>"},
        {"<J0prtmst x-id=\"12\"", "/>"},
        {"<J0prtmst x-id=\"IDX1\"", "/>"},
        {"<J0prtmst x-id=\"ID\"", "/>"},
        {"<J0prtmst x-id=\"\"", "/>"},
        {"<J0prtmst Partnumber=\"no id\"", "/>"},
        {"<J0prtmst x-id=\"ID7\"", "  x-id=\"ID9\"", "/>"},
    };
    struct Picture
    {
        bool refused;
        int error;
        std::vector<std::string> ids;
        std::vector<bool> found;
        std::vector<int> numbers;
        std::vector<std::map<int, std::string>> names;
        std::vector<std::map<std::string, std::string>> values;
        std::vector<std::pair<int, int>> lines;
        bool operator==(const Picture&) const = default;
    };
    const auto read = [this](const std::string& text, const std::string& switches)
    {
        ZynTSLFile::ResetModelForTests();
        SetTestSwitches(switches);
        Picture picture{};
        try
        {
            Read(folder.Write("lines.tsl", text));
        }
        catch (const ZynError&)
        {
            picture.refused = true;
        }
        SetTestSwitches("");
        ZynTSLFile* file = ZynTSLFile::GetInstance();
        picture.error = file->HasError();
        for (ZynTSLEntity* entity : file->GetEntities())
        {
            picture.ids.push_back(entity->GetPrefixedId());
            picture.found.push_back(ZynTSLEntity::FindRegisteredPrefixedId(entity->GetPrefixedId()) ==
                                    entity);
            picture.numbers.push_back(entity->GetNumericId());
            picture.names.push_back(entity->GetAttrNamesByPosition());
            picture.values.push_back(entity->GetAttributes());
            int start = 0;
            while (start < 40 && file->GetEntityAtLine(start, 1) != entity)
                ++start;
            int end = 0;
            while (end < 40 && file->GetEntityAtLine(end, 0) != entity)
                ++end;
            picture.lines.emplace_back(start, end);
        }
        return picture;
    };
    for (const std::string eol : {"\n", "\r\n"})
        for (const auto& lines : elements)
        {
            std::vector<std::string> body = lines;
            body.push_back("<J0prtmst x-id=\"ID8000\" Partnumber=\"after\" />");
            const std::string text = TslText(body, eol);
            SCOPED_TRACE(testing::Message() << eol.size() << " " << testing::PrintToString(text));
            const Picture plain = read(text, "");
            const Picture joined = read(text, "ZynTSLFile2");
            EXPECT_TRUE(plain == joined);
            // Traced entities take their ids the way every id is set.
            const Picture traced = read(text, "ZynTSLEntity");
            EXPECT_TRUE(plain == traced);
            EXPECT_FALSE(plain.ids.empty());
        }
}

// Outside elements the read passes from one line with a '<' to the next: on random files of elements over
// one or more lines (item revisions among them, which the first pass reads), lines between them with and
// without a '<' anywhere, blanks and tabs before a '<', closing tags, a lone '<', elements left open, either
// line end, elements at the end of the text and across the split's parts, and a second file read after the
// first (with or without the first one's entity lines dropped before), it finds the same entities at the same
// lines, with the same warnings and the same classes registered, as the read that looks at every line while
// it traces.
TEST_F(ZynTSLFileReadTest, ElementsFoundFromLineToLineAsWhenEveryLineIsRead)
{
    // Groups of lines a file is made of.
    const std::vector<std::vector<std::string>> lineGroups = {
        {"<J0prtmst x-id=\"ID#\" Class=\"aMst\" Partnumber=\"P#\"/>"},
        {"<J0prtver x-id=\"ID#\"", "  Class=\"aVer\"", "  Partnumber=\"V\"", "/>"},
        {"   <Itemrev x-id=\"ID#\"", "  Class1=\"aMst\" Class2=\"aVer\"", "  Left-r=\"ID1\" Right-r=\"ID2\"",
         "/>"},
        {"<Itemrev x-id=\"ID#\" Class1=\"bMst\" Class2=\"bVer\" Left-r=\"ID1\" Right-r=\"ID2\"/>"},
        {"<J0prtmst x-id=\"ID#\"", "  Partnumber=\"A\"", "</J0prtmst>"},
        {"<J0prtmst x-id=\"ID#\""},
        {"  <J0prtmst x-id=\"ID#\" Partnumber=\"<J0prtver\"/>"},
        {"plain text"},
        {""},
        {"   "},
        {"  text with a <b> inside"},
        {"text ending in <"},
        {"</J0prtmst>"},
        {"  </x>"},
        {"<"},
        {"  <"},
        {"< /"},
        {"\t<J0prtmst x-id=\"ID#\"/>"},
        {"<!-- a note -->"},
        {"<osb:string x-id=\"ID#\" val=\"T1\"/>"},
        {"<Unknowntype a=\"b\"/>"},
        {"/>"},
    };
    // Short elements, to end a file with: a '<' among its last bytes.
    const std::vector<std::string> shortEnds = {"<J0prtmst", "<J0prtmst/>", " <Itemrev", "<"};
    struct Picture
    {
        std::string abort;
        int error;
        std::vector<std::string> ids;
        std::vector<std::map<std::string, std::string>> values;
        std::vector<std::pair<int, int>> lines;
        std::vector<std::string> warnings;
        std::string versionOfA;
        std::string versionOfB;
        bool operator==(const Picture&) const = default;
    };
    // The files are read one after the other into the same file object, the first one's entity lines
    // dropped after it where asked; the switches hold for the reads after the drop.
    const auto read = [this](const std::vector<std::string>& texts, const std::string& switches, bool drop)
    {
        ZynTSLFile::ResetModelForTests();
        ZynTSLTypeUtils::ResetForTests();
        ZynTSLTypeUtils::RegisterAllTypes();
        ClearLog();
        SetTestSwitches(drop ? "" : switches);
        Picture picture{};
        picture.abort = AbortTextWithoutTime(
            [&]
            {
                for (std::size_t n = 0; n < texts.size(); ++n)
                {
                    Read(folder.Write("between" + std::to_string(n) + ".tsl", texts[n]));
                    if (drop && n == 0)
                    {
                        ZynTSLFile::GetInstance()->DropEntityLineTexts();
                        SetTestSwitches(switches);
                    }
                }
            });
        SetTestSwitches("");
        const ZynTSLFile* file = ZynTSLFile::GetInstance();
        picture.error = file->HasError();
        // The first or last line of an entity, as the look-up by line finds it.
        const auto lineOf = [file](const ZynTSLEntity* entity, int first)
        {
            int line = 0;
            while (line < 400 && file->GetEntityAtLine(line, first) != entity)
                ++line;
            return line;
        };
        for (ZynTSLEntity* entity : file->GetEntities())
        {
            picture.ids.push_back(entity->GetPrefixedId());
            picture.values.push_back(entity->GetAttributes());
            picture.lines.emplace_back(lineOf(entity, 1), lineOf(entity, 0));
        }
        picture.warnings = LogLines("@@ WARNING!: ");
        picture.versionOfA = ZynTSLTypeUtils::GetVersionTypeForMaster("aMst");
        picture.versionOfB = ZynTSLTypeUtils::GetVersionTypeForMaster("bMst");
        return picture;
    };
    std::mt19937 random(20261219);
    int withEntities = 0;
    int withWarnings = 0;
    int registering = 0;
    const auto randomText = [&]
    {
        std::vector<std::string> body;
        int id = 100;
        for (int groups = static_cast<int>(random() % 30); groups > 0; --groups)
            for (std::string line : lineGroups[random() % lineGroups.size()])
            {
                if (const std::size_t mark = line.find('#'); mark != std::string::npos)
                    line.replace(mark, 1, std::to_string(++id));
                if (const std::size_t mark = line.find('#'); mark != std::string::npos)
                    line.replace(mark, 1, std::to_string(id));
                body.push_back(random() % 8 == 0 ? line + "\r" : line);
            }
        const std::string eol = random() % 2 ? "\n" : "\r\n";
        // Some files have the first of the split's parts end among their first elements; some end with their
        // elements, without the closing lines.
        if (random() % 5 == 0)
        {
            const std::size_t header = TslText({"@"}, eol).find('@');
            body.insert(body.begin(), std::string(65536 - header - eol.size() - random() % 200, 'x'));
        }
        const bool endsWithElements = random() % 3 == 0;
        if (endsWithElements)
            body.push_back(shortEnds[random() % shortEnds.size()]);
        std::string text = TslText(body, eol);
        if (endsWithElements)
            text.resize(text.rfind("</osb:uos>"));
        if (random() % 4 == 0)
            text.pop_back();
        return text;
    };
    for (int round = 0; round < 150; ++round)
    {
        // Some rounds read a second file after the first, some of them after dropping the first one's entity
        // lines.
        std::vector<std::string> texts = {randomText()};
        if (random() % 4 == 0)
            texts.push_back(randomText());
        std::string shown;
        for (const std::string& text : texts)
            shown += testing::PrintToString(text.substr(text.size() > 65536 ? 65000 : 0)) + "\n";
        SCOPED_TRACE(testing::Message() << round << " " << shown);
        const bool drop = texts.size() > 1 && random() % 2 == 0;
        const Picture stepping = read(texts, "", drop);
        const Picture everyLine = read(texts, "ZynTSLFile2", drop);
        EXPECT_TRUE(stepping == everyLine);
        withEntities += stepping.ids.empty() ? 0 : 1;
        withWarnings += stepping.warnings.empty() ? 0 : 1;
        registering += stepping.versionOfA.empty() ? 0 : 1;
    }
    // The files hold every case often enough.
    EXPECT_GT(withEntities, 100);
    EXPECT_GT(withWarnings, 50);
    EXPECT_GT(registering, 50);
}

// A byte is counted as a plain count counts it, whatever the length of the text and where it starts: texts
// of every short length, lengths around the points where the sums of a block are added up, texts of that
// byte alone (the most any sum holds) or without it, and bytes above ASCII.
TEST(ZynTSLFileCountTest, CountsAsAPlainCountOnTextsOfEveryLengthAndPlace)
{
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= 80; ++length)
        lengths.push_back(length);
    for (const std::size_t around : {255 * 16, 2 * 255 * 16, 65536})
        for (std::size_t length = around - 17; length <= around + 17; ++length)
            lengths.push_back(length);
    std::mt19937 random(20261219);
    for (const char wanted : {'\n', '"', '\0', '\xff'})
        for (const int density : {0, 1, 4, 16})
            for (const std::size_t length : lengths)
            {
                // The text lies at every place within sixteen bytes, between bytes that are counted.
                std::string buffer(length + 32, wanted);
                const std::size_t offset = random() % 16;
                for (std::size_t pos = offset; pos < offset + length; ++pos)
                {
                    const auto other = static_cast<char>(random() % 256);
                    const bool matches =
                        density == 16 || (density > 0 && static_cast<int>(random() % 16) < density);
                    buffer[pos] = matches ? wanted : (other == wanted ? 'x' : other);
                }
                const std::string_view text(buffer.data() + offset, length);
                ASSERT_EQ(ZynTSLFile::CountOf(text, wanted),
                          static_cast<std::size_t>(std::count(text.begin(), text.end(), wanted)))
                    << static_cast<int>(wanted) << " " << density << " " << length << " " << offset;
            }
}
