/*
 * Checks how mapping entries such as #1=PART_INFO('a',2); are read into one static item map and
 * read out again. ScanMappingFile takes the file named by an option, ScanStream joins the lines of
 * an entry up to its closing ");", and ScanEntityLine splits one entry into items, nested lists
 * included, and stores it under the text between # and =. GetTslMapItem and GetTslMapAggrItem then
 * reach an item through an access code of positions. Entries that cannot be used are left out, and
 * ScanStream logs the line where a broken one started.
 */
#include "TslExchangeTestSupport.h"
#include "ZynTSLTypeUtils.h"

namespace
{
using MappingFile = TslExchangeTest;

// The texts of the items of an entry, nested aggregates as their sub-lists in brackets.
std::string Texts(const std::list<ZynTSLMapItem>& items)
{
    std::string text;
    for (const ZynTSLMapItem& item : items)
    {
        // An item without text still comes out as ><, so the separator is put in after it too; an
        // entry without items gives an empty text.
        if (!text.empty())
            text += " | ";
        text += item.IsAggregate() ? "[" + Texts(*item.subList) + "]" : ">" + item.text + "<";
    }
    return text;
}

std::string EntryTexts(const std::string& hashval)
{
    const auto& map = ZynTSLMappingUtils::GetItemMap();
    auto it = map.find(hashval);
    // Keeps an entry that is absent apart from a stored one without items, for which the text is
    // empty.
    return it == map.end() ? "<none>" : Texts(it->second.items);
}
} // namespace

TEST_F(MappingFile, WithoutOptionOrFileTheMapStaysEmpty)
{
    ZynTSLMappingUtils::ScanMappingFile();
    EXPECT_EQ(LogLines("@@ WARNING : ").front(),
              "Mapping file option -RoxLumenMappingCfg is not specified, do not use a mapping cfg file");
    EXPECT_TRUE(
        Logged("In case of tsl patch, type info will be derived from the Itemrevs of the input tsl file"));
    EXPECT_TRUE(ZynTSLMappingUtils::GetItemMap().empty());
    EXPECT_EQ(ZynTSLMappingUtils::GetTslMapItem("10", "1p"), "<unknown value>");
    EXPECT_TRUE(Logged("HashVal 10 not found in internal cfg map"));

    ClearLog();
    const std::string missing = folder.File("missing.cfg");
    SetOption("RoxLumenMappingCfg", missing);
    ZynTSLMappingUtils::ScanMappingFile();
    EXPECT_EQ(LogLines("@@ WARNING : "),
              std::vector<std::string>{"Mapping file " + missing +
                                       " (see option RoxLumenMappingCfg) does not exist"});
    // A missing file is noticed before the scan starts, so the revision stays -1 and no start line
    // is written.
    EXPECT_EQ(ZynTSLMappingUtils::GetMappingRevision(), -1);
    EXPECT_FALSE(Logged("Start    scanning"));
}

TEST_F(MappingFile, SiteFileIsReadIntoTheItemMap)
{
    SetOption("RoxLumenMappingCfg", Fixture("site-mapping.cfg"));
    ZynTSLMappingUtils::ScanMappingFile();
    EXPECT_TRUE(Logged("Start    scanning mapping configuration file " + Fixture("site-mapping.cfg")));
    EXPECT_TRUE(Logged("Finished scanning mapping configuration file"));
    EXPECT_EQ(ZynTSLMappingUtils::GetMappingRevision(), 99);
    std::vector<std::string> hashes;
    for (const auto& [hashval, entity] : ZynTSLMappingUtils::GetItemMap())
        hashes.push_back(hashval + ":" + ZynTSLMappingUtils::GetEntityType(entity.type));
    // Keys are ordered as text, not as numbers: 40 comes before 5, and 5 before 50.
    EXPECT_EQ(hashes,
              (std::vector<std::string>{"10:PART_INFO", "20:PART_INFO", "30:PART_INFO", "40:ASSMSTRC_INFO",
                                        "5:PART_INFO", "50:FILE_INFO", "9:PART_INFO"}));
    // Joined over three lines, a quoted pattern split between two of them.
    EXPECT_EQ(EntryTexts("9"),
              ">'j0SmlMst'< | >'j0SmlVer'< | >'DOM_S'< | >'-'< | >1< | [>'AR*'< | >'Q*'< | >'ARR4*'<]");
    // Second item of entry 40, then the first of that list; the quotes stay in the texts.
    EXPECT_EQ(ZynTSLMappingUtils::GetTslMapAggrItem("40", "2p1p"),
              (std::list<std::string>{"'j0PrtVer'", "'j0PrtMst'"}));
    EXPECT_TRUE(LogLines("@@ WARNING!: ").empty());
}

TEST_F(MappingFile, AccessCodesAddressItemsAndAggregates)
{
    // Six items in all: the first is a list of two pairs, the others are plain texts. Code 1p1p2p
    // goes to the first item, its first pair and there the second text, 'b'. A code that ends on a
    // list gives the placeholder text and the length, 2 for 1p2p; an empty code stops at the entry
    // itself, hence 6.
    ZynTSLMappingUtils::ScanEntityLine("#40=ASSMSTRC_INFO((('a','b'),('c','d')),'e','f','g','h','i');");
    struct Case
    {
        const char* code;
        const char* text;
        int size;
    } cases[] = {
        {"1p1p2p", "'b'", -1},
        {"1p2p", "<returning the length of the list>", 2},
        {"1p", "<returning the length of the list>", 2},
        {"", "<returning the length of the list>", 6},
        {"2p5p", "'e'", -1}, // a plain item ends the walk
        {"9p", "<position not present>", -1},
        {"1p3p", "<position not present>", -1},
    };
    for (const Case& c : cases)
    {
        int size = 77;
        EXPECT_EQ(ZynTSLMappingUtils::GetTslMapItem("40", c.code, size), c.text) << c.code;
        EXPECT_EQ(size, c.size) << c.code;
    }
    EXPECT_EQ(LogLines("@@ WARNING : "), (std::vector<std::string>{"Position 9 not present in item list",
                                                                   "Position 3 not present in item list"}));
    ClearLog();
    // Both elements of the first item are lists themselves, so each gives the placeholder and not
    // a text.
    EXPECT_EQ(
        ZynTSLMappingUtils::GetTslMapAggrItem("40", "1p"),
        (std::list<std::string>{"<returning the length of the list>", "<returning the length of the list>"}));
    EXPECT_TRUE(ZynTSLMappingUtils::GetTslMapAggrItem("40", "2p").empty());
    // An unknown key is reported twice, first as not found, then as not being an aggregate.
    EXPECT_TRUE(ZynTSLMappingUtils::GetTslMapAggrItem("77", "1p").empty());
    EXPECT_EQ(LogLines("@@ WARNING : "),
              (std::vector<std::string>{
                  "Called GetTslMapAggrItem for a non-aggregate, hashval = 40 ,accessCode = 2p",
                  "HashVal 77 not found in internal cfg map",
                  "Called GetTslMapAggrItem for a non-aggregate, hashval = 77 ,accessCode = 1p"}));
}

// Items split as ISO 10303-21 defines them; an item left out keeps its position.
TEST_F(MappingFile, ItemsSplitAsTheFileFormatDefinesThem)
{
    // Commas and brackets inside quotes do not split, so 'b,c' and '(a)' stay whole, and the
    // doubled quote in 'DOM''S' is kept as written. Blanks around an item go. In ('a',,'b') the
    // gap gives an empty text, which leaves 'b' at position 3.
    struct Case
    {
        const char* items;
        const char* texts;
    } cases[] = {
        {"('a','b,c')", ">'a'< | >'b,c'<"},
        {"('a' ,'b')", ">'a'< | >'b'<"},
        {"('DOM''S','x')", ">'DOM''S'< | >'x'<"},
        {"('x',$,'y')", ">'x'< | >$< | >'y'<"},
        {"(.T.,1.5,'z')", ">.T.< | >1.5< | >'z'<"},
        {"(1.5E3,.F.)", ">1.5E3< | >.F.<"},
        {"(1,2,3)", ">1< | >2< | >3<"},
        {"(0)", ">0<"},
        {"('(a)',(1,'(x)'),'y')", ">'(a)'< | [>1< | >'(x)'<] | >'y'<"},
        {"(('a(b',2),'c')", "[>'a(b'< | >2<] | >'c'<"},
        {"( 12 ,abc)", ">12< | >abc<"},
        {"('a',,'b')", ">'a'< | >< | >'b'<"},
        {"()", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(ZynTSLMappingUtils::ScanEntityLine(std::string("#1=PART_INFO") + c.items + ";"))
            << c.items;
        EXPECT_EQ(EntryTexts("1"), c.texts) << c.items;
    }
    EXPECT_EQ(ZynTSLMappingUtils::RemoveQuotes("'"), "'");
    EXPECT_EQ(ZynTSLMappingUtils::RemoveQuotes("''"), "");
    EXPECT_EQ(ZynTSLMappingUtils::RemoveQuotes("'a'"), "a");
}

// A string or a bracket left open: the entry is not stored, and the file's scan names its line.
TEST_F(MappingFile, EntriesThatDoNotScanAreReportedWithTheirLine)
{
    // In the first, the quote before b closes the string 'a,' and the last quote opens another
    // that never ends. The second lacks a bracket, the third closes its list before the end, and
    // in the fourth the bracket inside the quotes does not count.
    for (const char* items : {"('a,'b')", "(('a',2)", "('a'))x()", "(('a)',1)"})
    {
        EXPECT_FALSE(ZynTSLMappingUtils::ScanEntityLine(std::string("#1=PART_INFO") + items + ";")) << items;
        EXPECT_EQ(EntryTexts("1"), "<none>") << items;
    }
    std::istringstream in("DATA;\n#1=PART_INFO('a');\n#2=PART_INFO('b\n,'c');\n#3=PART_INFO('d');\n");
    ZynTSLMappingUtils::ScanStream(in);
    EXPECT_EQ(LogLines("@@ WARNING!: "),
              (std::vector<std::string>{"Mapping configuration entry starting in line 3 "
                                        "does not scan as ISO 10303-21 items, it is "
                                        "ignored"}));
    EXPECT_EQ(EntryTexts("1"), ">'a'<");
    EXPECT_EQ(EntryTexts("2"), "<none>");
    EXPECT_EQ(EntryTexts("3"), ">'d'<");

    // A comment left open takes the entry's end with it: the entry does not scan, and the run goes on.
    ClearLog();
    std::istringstream open("#1=PART_INFO('a');\n#2=PART_INFO('b',\n/*\xF4\xFF/\n('p'));\n");
    ZynTSLMappingUtils::ScanStream(open);
    EXPECT_EQ(LogLines("@@ WARNING!: "),
              (std::vector<std::string>{"Mapping configuration entry starting in line 2 "
                                        "does not scan as ISO 10303-21 items, it is "
                                        "ignored"}));
    EXPECT_EQ(EntryTexts("2"), "<none>");
}

TEST_F(MappingFile, EntriesThatAreNotKept)
{
    // Blanks are not trimmed here: next to the type name they make it unknown, so entries 2 and 3
    // are dropped, while before the = they become part of the key, giving "4 ". Entry 7 is written
    // twice and the later one stays.
    ZynTSLMappingUtils::ScanEntityLine("#1=LIFECYCLE_INFO('a');");
    ZynTSLMappingUtils::ScanEntityLine("#2= PART_INFO('a');");
    ZynTSLMappingUtils::ScanEntityLine("#3=PART_INFO ('a');");
    ZynTSLMappingUtils::ScanEntityLine("#4 =PART_INFO('a');");
    ZynTSLMappingUtils::ScanEntityLine("#5PART_INFO('a');");
    ZynTSLMappingUtils::ScanEntityLine("#6=PART_INFO;");
    ZynTSLMappingUtils::ScanEntityLine("#7=PART_INFO('old');");
    ZynTSLMappingUtils::ScanEntityLine("#7=PART_INFO('new');");
    std::vector<std::string> hashes;
    for (const auto& [hashval, entity] : ZynTSLMappingUtils::GetItemMap())
        hashes.push_back(hashval);
    EXPECT_EQ(hashes, (std::vector<std::string>{"4 ", "7"}));
    EXPECT_EQ(EntryTexts("7"), ">'new'<");
    EXPECT_EQ(LogLines("@@ WARNING : "),
              (std::vector<std::string>{"Line #5PART_INFO('a') does not contain a '=' ",
                                        "Line PART_INFO does not contain a '(' "}));
    // By name the type is unknown and gives 0, which is why entry 1 was not kept, although code 5
    // maps to this very name below.
    EXPECT_EQ(ZynTSLMappingUtils::GetEntityType("LIFECYCLE_INFO"), 0);
    EXPECT_TRUE(Logged("Unknown cfg map type LIFECYCLE_INFO in ZynTSLMappingUtils::GetEntityType"));
    EXPECT_EQ(ZynTSLMappingUtils::GetEntityType(5), "LIFECYCLE_INFO");
    EXPECT_EQ(ZynTSLMappingUtils::GetEntityType(4), "ASSMSTRC_INFO");
    EXPECT_EQ(ZynTSLMappingUtils::GetEntityType(9), "<unknown entity type>");
    // A line without the leading # aborts instead of giving a warning.
    EXPECT_NE(AbortText([] { ZynTSLMappingUtils::ScanEntityLine("1=PART_INFO('a');"); })
                  .find("Called ScanEntity with wrong input >1=PART_INFO('a');<"),
              std::string::npos);
}

TEST_F(MappingFile, UnclosedEntriesAreReportedWithTheirLine)
{
    std::string longPattern(6000, 'L');
    std::istringstream in("HEADER;\n"
                          "#1=PART_INFO('a');x\n"
                          "#2=PART_INFO('b',\n"
                          "/* a comment inside */\n"
                          "('" +
                          longPattern +
                          "'));\n"
                          "#3=PART_INFO('c');   \n"
                          "#4=PART_INFO('d')\n");
    ZynTSLMappingUtils::ScanStream(in);
    EXPECT_EQ(LogLines("@@ WARNING!: "),
              (std::vector<std::string>{"Mapping configuration entry starting in line 2 is not closed by "
                                        "\");\" before line 3, it is ignored",
                                        "Mapping configuration entry starting in line 6 is not closed by "
                                        "\");\" before line 7, it is ignored",
                                        "Mapping configuration entry starting in line 7 is not closed by "
                                        "\");\" before the end of the file, it "
                                        "is ignored"}));
    EXPECT_EQ(ZynTSLMappingUtils::GetItemMap().size(), 1u);
    EXPECT_EQ(ZynTSLMappingUtils::GetTslMapItem("2", "2p1p"), "'" + longPattern + "'");
}

TEST_F(MappingFile, TraceShowsLinesEndsAndItems)
{
    SetTestSwitches("ZynTSLMappingUtils");
    ZynTSLMappingUtils::ResetForTests();
    // The line ends in CR LF; the stream takes off the LF, and the scan itself has to remove the
    // CR before it looks for the closing ");" at the end.
    std::istringstream in("#1=PART_INFO('a',7);\r\n");
    ZynTSLMappingUtils::ScanStream(in);
    const std::vector<std::string> traces = {
        "currLine = #1=PART_INFO('a',7);\r",
        "currLine ends with ^M",
        "currLine = #1=PART_INFO('a',7);",
        "currLine[len-1] = ;",
        "currLine[len-2] = )",
        "found a ' item at level = 1 , position = 1 , item = 'a'",
        "(lost) item after trimming = >7<",
        "found a (lost) item at level = 1 , position = 2 , item = >7<",
    };
    for (const std::string& trace : traces)
        EXPECT_TRUE(Logged(trace)) << trace;
}

// The type registry of the TSL entities reads the relation types of the assembly-structure entries
// through the access the mapping registers at start-up.
TEST_F(MappingFile, TypeRegistryReadsTheRegisteredItemMap)
{
    ZynTSLTypeUtils::ResetForTests();
    std::istringstream in("DATA;\n"
                          "#40=ASSMSTRC_INFO('j2pPrdSt',(('j0PrtVer','j0PrtMst'),('j0ArgVer','j0ArgMst')));\n"
                          "#41=ASSMSTRC_INFO('j2pOther',(('j0DocVer','j0DocMst')));\n"
                          "ENDSEC;\n");
    ZynTSLMappingUtils::ScanStream(in);
    // Makes the map just filled reachable for the type registry, which was reset above and is
    // asked by relation type: j2pOther is the first item of entry 41, j2pNone stands in no entry.
    ZynTSLMappingUtils::RegisterWithEntities();
    EXPECT_EQ(ZynTSLTypeUtils::IsRegisteredAssmStrcType("j2pOther"), 1);
    EXPECT_EQ(ZynTSLTypeUtils::IsRegisteredAssmStrcType("j2pNone"), 0);
    // Resets the registry again, so that the types of this test do not reach another one.
    ZynTSLTypeUtils::ResetForTests();
}
