/*
 * Checks how links between part files become text lines and connectors. The tests write small part
 * files into the working directory, put nodes for them into the main structure, call the static
 * functions of ZynMMLTools and judge by the connectors, the log and the info file. Two paths meet
 * in the info file: a child run analyses its parts and appends one line per link, while the
 * complete-assembly run reads those lines back, sorts and filters them, and hands links that are
 * not verified to further child runs. Options, the main structure and the registered access
 * objects are shared state, so tests that loop over cases reset what the previous case left.
 */
#include "ZynMMLTools.h"
#include "../nxexport/ExportAccessDouble.h"
#include "ZynMMLTestSupport.h"
#include "ZynStringTools.h"
#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

namespace
{
class MMLInfoLineTest : public MMLTest
{
};

// Holds the outputs of one parse. The start values "-", -1 and "LV_UNDEF" mark outputs the parser
// did not write, so a refused line can be told from one with empty fields. For linkType this does
// not work, since an empty field gives 0 as well.
struct ParsedLine
{
    int result = 1;
    std::string host = "-", from = "-", to = "-", flag = "LV_UNDEF";
    int synchStatus = -1, constant = 0, linkType = 0;
};

ParsedLine Parse(const std::string& line)
{
    ParsedLine p;
    p.result = ZynMMLTools::ParseMMLInfoLine(line, p.host, p.from, p.to, p.synchStatus, p.constant,
                                             p.linkType, p.flag);
    return p;
}
} // namespace

// The fields in order are tag, host, from, to, synch status and its text, the constant flag, link
// type and its text, the verification flag and the writer mark. The two texts are for readers; the
// parser takes the numbers next to them.
TEST_F(MMLInfoLineTest, WrittenLineSplitsIntoElevenFieldsAndParsesBack)
{
    const std::string line =
        ZynMMLTools::GetMMLInfoLine("/job/a.prt", "/job/a.prt", "/job/b.prt", 1, 1, 100, "LV_TRUE");
    const std::vector<std::string> items = ZynStringTools::TokenizeToVector(line, "|%|", 0);
    // The checks below index up to item 10, so a wrong count has to stop the test here.
    ASSERT_EQ(items.size(), 11u) << line;
    EXPECT_EQ(items[0], "<MML       INFO>");
    EXPECT_EQ(items[5], "<synchronized>");
    EXPECT_EQ(items[8], ZynMMLTools::GetLinkTypeText(100));
    // Without a sub-process level the writer mark is MAJORPROC; the next test shows the mark of a
    // child run.
    EXPECT_EQ(items[10], "[Written in >MAJORPROC<]");
    const ParsedLine p = Parse(line);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.host, "/job/a.prt");
    EXPECT_EQ(p.from, "/job/a.prt");
    EXPECT_EQ(p.to, "/job/b.prt");
    EXPECT_EQ(p.synchStatus, 1);
    EXPECT_EQ(p.constant, 1);
    EXPECT_EQ(p.linkType, 100);
    EXPECT_EQ(p.flag, "LV_TRUE");
}

TEST_F(MMLInfoLineTest, ChildRunSignsWithItsConsolePrefix)
{
    // With a level and a console prefix set, the mark carries the prefix, which tells later which
    // run wrote the line.
    SetOption("RoxLumenSubProcLevel", "2");
    SetOption("RoxLumenConsoleLogPrefix", "SUB-7");
    EXPECT_THAT(ZynMMLTools::GetMirrorMMLInfoLine("m.prt", "A1_x_0007"),
                "<MIRRORMML INFO>|%|m.prt|%|A1_x_0007|%|[Written in >SUB-7<]");
}

TEST_F(MMLInfoLineTest, ParsingKeepsPositionsAndRefusesBrokenLines)
{
    // The tag has to match exactly, with its run of blanks and its upper case. The last two cases
    // carry ten good items and differ in the tag alone, so the tag is what refuses them.
    const std::string tag = "<MML       INFO>";
    struct Case
    {
        std::string line;
        // 0 stands for a parsed line and 1 for a refused one. The refused cases expect the start
        // values of ParsedLine, so the parser must not write any of these outputs before the whole
        // line is accepted. The short case has nine items, one less than needed.
        int result;
        std::string from;
        int synchStatus, linkType;
        std::string flag;
        std::string warning;
    } cases[] = {
        // An empty host keeps its place.
        {tag + "|%||%|f.prt|%|t.prt|%|1|%|x|%|1|%|8|%|x|%|LV_FALSE|%|[w]", 0, "f.prt", 1, 8, "LV_FALSE", ""},
        // Ten items (no writer mark) are enough; numbers are read up to the first other character.
        {tag + "|%|h|%|f.prt|%|t.prt|%| -2x|%|x|%|1|%|32abc|%|x|%|LV_TRUE", 0, "f.prt", -2, 32, "LV_TRUE",
         ""},
        {tag + "|%|h|%|f.prt|%|t.prt|%|none|%|x|%|1|%||%|x|%|LV_TRUE|%|[w]\r", 0, "f.prt", 0, 0, "LV_TRUE",
         ""},
        {tag + "|%|h|%|f.prt|%|t.prt|%|1|%|x|%|1|%|8|%|x", 1, "-", -1, 0, "LV_UNDEF",
         "Invalid too short token line"},
        {"<MML INFO>|%|h|%|f|%|t|%|1|%|x|%|1|%|8|%|x|%|LV_TRUE", 1, "-", -1, 0, "LV_UNDEF",
         "Invalid token line"},
        {"<mml       info>|%|h|%|f|%|t|%|1|%|x|%|1|%|8|%|x|%|LV_TRUE", 1, "-", -1, 0, "LV_UNDEF",
         "Invalid token line"},
    };
    for (const Case& c : cases)
    {
        // Without this, a warning logged by an earlier case could satisfy the check of a later
        // one.
        ClearLog();
        const ParsedLine p = Parse(c.line);
        EXPECT_EQ(p.result, c.result) << c.line;
        EXPECT_EQ(p.from, c.from) << c.line;
        EXPECT_EQ(p.synchStatus, c.synchStatus) << c.line;
        EXPECT_EQ(p.linkType, c.linkType) << c.line;
        EXPECT_EQ(p.flag, c.flag) << c.line;
        // An empty text means that the log is not checked for this case, not that it must be
        // empty.
        if (!c.warning.empty())
        {
            EXPECT_TRUE(Logged(c.warning + " >")) << c.line;
        }
    }
}

// The four items are tag, mirrored part, source and writer mark. Unlike the MML line, this one may
// not leave out the mark.
TEST_F(MMLInfoLineTest, MirrorLineNeedsFourItems)
{
    std::string part = "-";
    std::string source = "-";
    EXPECT_EQ(ZynMMLTools::ParseMirrorMMLInfoLine("<MIRRORMML INFO>|%|m.prt|%|A1_2_3|%|[w]", part, source),
              0);
    EXPECT_EQ(part, "m.prt");
    EXPECT_EQ(source, "A1_2_3");
    // Both strings still hold the values of the first call, so finding "m.prt" instead of "n.prt"
    // afterwards shows that a refused line leaves the part name alone.
    EXPECT_EQ(ZynMMLTools::ParseMirrorMMLInfoLine("<MIRRORMML INFO>|%|n.prt|%|B", part, source), 1);
    EXPECT_EQ(part, "m.prt");
    EXPECT_TRUE(Logged("Invalid too short token line >"));
}

TEST_F(MMLInfoLineTest, PathsOfWorkDirectoriesAreNamedInTheBaseDirectory)
{
    EXPECT_EQ(ZynMMLTools::GetBaseDirPath("/job/subassy_workdir__3/a.prt"), "/job/a.prt");
    // Only the level right above the file goes.
    EXPECT_EQ(ZynMMLTools::GetBaseDirPath("/job/subassy_workdir__3/deep/a.prt"),
              "/job/subassy_workdir__3/a.prt");
    EXPECT_EQ(ZynMMLTools::GetBaseDirPath("/job/other/a.prt"), "/job/other/a.prt");
    // Verification compares the directories as they stand. In the second call both files would be
    // in /job once the work directory is dropped, yet the result is LV_FALSE.
    EXPECT_EQ(ZynMMLTools::GetLinkVerification("/job/b.prt", "/job/a.prt"), "LV_TRUE");
    EXPECT_EQ(ZynMMLTools::GetLinkVerification("/job/b.prt", "/job/subassy_workdir__3/a.prt"), "LV_FALSE");
}

// The comparison gives 1 for types of the same class, 0 for different classes and -1 as soon as
// one type is unknown. Types 4, 32 and 100 form one class and 8 another. Equal numbers are not
// enough: 2 against 2 is -1, because 2 belongs to neither class.
TEST(MMLLinkTypes, ClassesAndTexts)
{
    struct Case
    {
        int a, b, expected;
    } cases[] = {{4, 100, 1}, {32, 4, 1}, {8, 8, 1},    {8, 100, 0},
                 {4, 8, 0},   {2, 2, -1}, {0, 100, -1}, {8, 255, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ZynMMLTools::CompareLinkContextuality(c.a, c.b), c.expected) << c.a << " " << c.b;
    EXPECT_TRUE(ZynMMLTools::IsRefToRefLinkType(32));
    EXPECT_FALSE(ZynMMLTools::IsRefToRefLinkType(8));
    EXPECT_TRUE(ZynMMLTools::IsInContextLinkType(8));
    // These texts fill the sixth field of an info line. A value outside -2 to 2, here 7, falls
    // through to the unknown text.
    const std::pair<int, const char*> texts[] = {{-2, "<synch status not relevant>"},
                                                 {-1, "<synch status could not be retrieved>"},
                                                 {0, "<not synchronized>"},
                                                 {1, "<synchronized>"},
                                                 {2, "<synch status not known or not applicable>"},
                                                 {7, "<unknown synch status>"}};
    for (const auto& [status, text] : texts)
        EXPECT_EQ(ZynMMLTools::GetSynchStatusText(status), text);
}

namespace
{
class MMLConnectorTest : public MMLTest
{
};
} // namespace

// A second connector for the same pair is added unless one of the same class is there. 4 then 100
// leaves one, 8 then 100 leaves two. The unknown type 2 compares as -1 even with itself, so it
// matches nothing and 2 then 2 leaves two.
TEST_F(MMLConnectorTest, ContextualityDecidesWhetherAPairGetsASecondConnector)
{
    struct Case
    {
        std::vector<int> types;
        size_t connectors;
    } cases[] = {{{100, 100}, 1}, {{4, 100}, 1}, {{100, 32}, 1}, {{8, 100}, 2}, {{8, 8}, 1}, {{2, 2}, 2}};
    for (const Case& c : cases)
    {
        // The cases reuse the same two names, and the count below covers the whole structure, so
        // each case has to start from an empty one.
        AsmStruct::GetMainStruct()->Clear();
        AsmNode* a = AddNode("a.prt");
        AsmNode* b = AddNode("b.prt");
        for (int type : c.types)
            ZynMMLTools::AddConnector(AsmStruct::GetMainStruct(), a, b, type, 1);
        EXPECT_EQ(Connectors().size(), c.connectors) << c.types[0] << "+" << c.types[1];
    }
    // The existing connector keeps its own type and status; the reverse direction is a pair of its own.
    AsmStruct::GetMainStruct()->Clear();
    AsmNode* a = AddNode("a.prt");
    AsmNode* b = AddNode("b.prt");
    // A connector stores the link type as its subtype and the synch status as its index. The 100/1
    // of the second call falls into the class of 4, so nothing is added and 4/0 stays; updating
    // the old entry would show here as 4/1 or 100/1.
    ZynMMLTools::AddConnector(AsmStruct::GetMainStruct(), a, b, 4, 0);
    ZynMMLTools::AddConnector(AsmStruct::GetMainStruct(), a, b, 100, 1);
    ZynMMLTools::AddConnector(AsmStruct::GetMainStruct(), b, a, 100, 1);
    EXPECT_THAT(Connectors(), ElementsAre("a.prt -> b.prt 4/0", "b.prt -> a.prt 100/1"));
}

// A null end is a caller's error and aborts. The analysis therefore has to look up both nodes
// first and report a missing one itself, as the next test shows.
TEST_F(MMLConnectorTest, MissingEndEndsTheRun)
{
    AsmNode* a = AddNode("a.prt");
    EXPECT_EQ(Aborted([&] { ZynMMLTools::AddConnector(AsmStruct::GetMainStruct(), a, nullptr, 100, 1); }),
              "Internal error in ZynMMLTools::AddConnector");
}

TEST_F(MMLConnectorTest, AnalysisOfOnePartAddsItsLinksAndWritesTheirLines)
{
    // The connector runs from the part that holds the link to the part named as its source, so
    // both links start at rim.prt.
    AsmNode* rim = AddNode("rim.prt", WaveLink("EXTRACT(1)", "tyre.prt") + WaveLink("EXTRACT(2)", "hub.prt"));
    AddNode("tyre.prt");
    // The file exists but gets no node, which separates a missing node from a missing file.
    Write("hub.prt", PartText("part"));
    std::ostringstream info;
    ZynMMLTools::AddConnectorsOfType(AsmStruct::GetMainStruct(), rim, 0, 100, &info);
    // The link to itself is skipped; the hub has no node and is only reported.
    EXPECT_THAT(Connectors(), ElementsAre("rim.prt -> tyre.prt 100/1"));
    EXPECT_TRUE(Logged("Start    checking for links of type " +
                       ZynStringTools::FillUp(ZynMMLTools::GetLinkTypeText(100), 15) + " of >rim.prt<"));
    EXPECT_TRUE(
        Logged("MML analysis: Did not find src/tgt nodes for connector creation between >rim.prt< and "
               ">hub.prt<"));
    EXPECT_TRUE(Logged("MML info may be incomplete"));
    std::vector<std::string> lines;
    std::istringstream in(info.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Two lines for one connector: the line for hub.prt is written although no connector could be
    // made, so a run that has a node for the hub can still pick the link up.
    ASSERT_EQ(lines.size(), 2u) << info.str();
    ParsedLine first = Parse(lines[0]);
    EXPECT_EQ(first.host, Path("rim.prt"));
    EXPECT_EQ(first.from, Path("rim.prt"));
    EXPECT_EQ(first.to, Path("tyre.prt"));
    // Both files lie in the working directory, so the link is verified at once.
    EXPECT_EQ(first.flag, "LV_TRUE");
    EXPECT_EQ(Parse(lines[1]).to, Path("hub.prt"));
}

// A child run may hold just a part of the assembly, so a missing node is expected there and the
// log text must not call the result incomplete. The null stream shows that the analysis also works
// without writing info lines.
TEST_F(MMLConnectorTest, ChildRunReportsMissingNodesAsInformation)
{
    SetOption("RoxLumenSubProcLevel", "1");
    AsmNode* rim = AddNode("rim.prt", WaveLink("EXTRACT(1)", "hub.prt"));
    Write("hub.prt", PartText("part"));
    ZynMMLTools::AddConnectorsOfType(AsmStruct::GetMainStruct(), rim, 0, 100, nullptr);
    EXPECT_TRUE(Logged("This may be valid for subprocs where the Asm is not complete"));
    EXPECT_FALSE(Logged("MML info may be incomplete"));
}

TEST_F(MMLConnectorTest, UnreadablePartsAreReportedAndMissingOnesSkipped)
{
    AsmNode* broken = AddNode("broken.prt", "<Fixture openFailure=\"1\"/>\n");
    AsmNode* gone = AddNode("gone.prt");
    // AddNode writes the file as well, so it has to be removed again to leave a node without a
    // file.
    std::filesystem::remove(Path("gone.prt"));
    ZynMMLTools::AddConnectorsOfType(AsmStruct::GetMainStruct(), gone, 0, 100, nullptr);
    // Not even the start message with the part name appears, so a missing file is skipped before
    // the analysis begins. This has to be checked before broken.prt is analysed.
    EXPECT_FALSE(Logged("gone.prt"));
    ZynMMLTools::AddConnectorsOfType(AsmStruct::GetMainStruct(), broken, 0, 100, nullptr);
    EXPECT_TRUE(
        Logged("Link analysis (" + ZynMMLTools::GetLinkTypeText(100) + ") failure for file broken.prt"));
    EXPECT_TRUE(Logged("Accessing >" + Path("broken.prt") + "< for link analysis failed"));
    EXPECT_THAT(Connectors(), IsEmpty());
}

// Fields are separated by "|%|" and lines by line breaks, so such a name could shift every field
// behind it when the line is read back. The name here holds just "|%", which is enough, as a
// single '|' is refused. The connector is still made, because it does not pass through text.
TEST_F(MMLConnectorTest, NamesThatWouldSplitATokenLineAreRefused)
{
    AsmNode* rim = AddNode("rim.prt", WaveLink("EXTRACT(1)", "a|%b.prt"));
    AddNode("a|%b.prt");
    std::ostringstream info;
    ZynMMLTools::AddConnectorsOfType(AsmStruct::GetMainStruct(), rim, 0, 100, &info);
    EXPECT_EQ(info.str(), "");
    EXPECT_TRUE(Logged("A name with '|' or a line break is refused"));
    EXPECT_EQ(Connectors().size(), 1u);
}

namespace
{
// The whole analysis of a run over the geometry parts of the main structure.
class MMLAnalysisTest : public MMLTest
{
protected:
    void SetUp() override
    {
        MMLTest::SetUp();
        // The one link whose connector is expected. A second connector could come only from the
        // link inside wheel.prt, so the connector count shows whether products are left out.
        AddNode("rim.prt", WaveLink("EXTRACT(1)", "tyre.prt"));
        AddNode("tyre.prt");
        // A product is an end but never analysed itself.
        AddNode<AsmNodeNXProd>("wheel.prt", WaveLink("EXTRACT(3)", "rim.prt"), "product");
    }
};
} // namespace

TEST_F(MMLAnalysisTest, RunWithoutChildRunsAddsTheConnectorsOfItsGeometryParts)
{
    // The option names a file, yet a run without a sub-process level must not create it; the last
    // check of the test relies on this.
    SetOption("RoxLumenLogSubProcInfoFile", Path("info.txt"));
    ZynMMLTools::AddAllMMLConnectors(AsmStruct::GetMainStruct(), 0);
    EXPECT_THAT(Connectors(), ElementsAre("rim.prt -> tyre.prt 100/1"));
    EXPECT_FALSE(Logged("of >wheel.prt<"));
    EXPECT_TRUE(Logged("Start    processing mirror info for all prts"));
    EXPECT_TRUE(Logged("Finished checking for MML relations"));
    EXPECT_FALSE(std::filesystem::exists(Path("info.txt")));
}

TEST_F(MMLAnalysisTest, SwitchedOffAnalysisDoesNothing)
{
    for (const auto& [option, value] :
         std::vector<std::pair<std::string, std::string>>{{"RoxLumenMMLAnalysis", "No"},
                                                          {"RoxLumenMMLAnalysis", "ForceNo"},
                                                          {"RoxLumenRecoverUUIDImport", "Yes"}})
    {
        // Sets the switch back to Yes on each pass, so that in the third case the UUID option
        // alone is what stops the analysis.
        SetOption("RoxLumenMMLAnalysis", "Yes");
        SetOption(option, value);
        ZynMMLTools::AddAllMMLConnectors(AsmStruct::GetMainStruct(), 0);
        EXPECT_THAT(Connectors(), IsEmpty()) << option << "=" << value;
        EXPECT_FALSE(Logged("checking for MML relations")) << option << "=" << value;
        // Keeps the option of the third case from switching off the OnlyAFC run below, which has
        // to find its connector.
        SetOption("RoxLumenRecoverUUIDImport", "No");
    }
    SetOption("RoxLumenMMLAnalysis", "OnlyAFC");
    ZynMMLTools::AddAllMMLConnectors(AsmStruct::GetMainStruct(), 0);
    EXPECT_EQ(Connectors().size(), 1u);
}

TEST_F(MMLAnalysisTest, ChildRunAppendsItsLinesToTheInfoFileAndCopiesItIntoTheLog)
{
    SetOption("RoxLumenSubProcLevel", "1");
    SetOption("RoxLumenConsoleLogPrefix", "SUB1");
    // The earlier line stands for output of another run. It has to survive, and the first MML line
    // must follow right behind its line break.
    const std::string infoPath = Write("info.txt", "<DT        INFO>|%|earlier line\n");
    InfoFileAccess access(infoPath);
    ZynNXSubProcInfoAccess::Register(&access);
    ZynMMLTools::AddAllMMLConnectors(AsmStruct::GetMainStruct(), 0);
    const std::string text = ReadWholeFile(infoPath);
    EXPECT_THAT(text, HasSubstr("<DT        INFO>|%|earlier line\n<MML       INFO>|%|" + Path("rim.prt")));
    EXPECT_THAT(text, HasSubstr("|%|LV_TRUE|%|[Written in >SUB1<]\n"));
    EXPECT_TRUE(Logged("Info file >" + infoPath + "< after MML analysis"));
    EXPECT_TRUE(Logged("[INFOFILE-MML]"));
    EXPECT_EQ(Connectors().size(), 1u);
}

namespace
{
// The complete-assembly run after the child runs: connectors and mirror attributes from the info file.
class MMLReadBackTest : public MMLTest
{
protected:
    // The test above sets the level alone and has its parts analysed. Here mode 6 is set too, and
    // the file named by the option is read instead.
    void SetUp() override
    {
        MMLTest::SetUp();
        SetOption("RoxLumenSubProcMode", "6");
        SetOption("RoxLumenSubProcLevel", "1");
        SetOption("RoxLumenLogSubProcInfoFile", Path("info.txt"));
    }
    // Status and constant are fixed at 1 and the host has a default, so two calls with the same
    // arguments give identical lines, which count as duplicates.
    static std::string Line(const std::string& from, const std::string& to, int type, const std::string& flag,
                            const std::string& host = "/job/x.prt")
    {
        return ZynMMLTools::GetMMLInfoLine(host, from, to, 1, 1, type, flag) + "\n";
    }
};

// Counts the child runs and the ranges they were given.
class ChildRuns final : public ExportAccessDouble
{
public:
    int RunSubProcess(int mode) override
    {
        // The range is passed through options that change from batch to batch, so it has to be
        // copied at the moment of the call.
        runs.push_back(std::to_string(mode) + " " + ZynOptionList::Text("RoxLumenSubProcMinFile") + ".." +
                       ZynOptionList::Text("RoxLumenSubProcMaxFile"));
        return result;
    }

    std::vector<std::string> runs;
    // Returned by each call; a test sets it to 1 to play a failing child run.
    int result = 0;
};
} // namespace

TEST_F(MMLReadBackTest, VerifiedLinesBecomeConnectorsWithoutOpeningParts)
{
    // Nodes are found by file name alone, so /s1/a.prt and /s2/a.prt both lead to this one.
    AddNode("a.prt");
    AddNode("b.prt");
    AddNode("c.prt");
    // A line twice counts once; the same link from another host adds nothing; the unverified link to a
    // file outside the working directory is neither verified nor turned into a connector.
    Write("info.txt",
          Line("/s1/a.prt", "/s1/b.prt", 100, "LV_TRUE") + Line("/s1/a.prt", "/s1/b.prt", 100, "LV_TRUE") +
              Line("/s2/a.prt", "/s2/b.prt", 4, "LV_TRUE", "/job/other.prt") +
              Line("/s1/a.prt", "/s1/b.prt", 8, "LV_TRUE") +
              Line("/s1/c.prt", "/elsewhere/d.prt", 100, "LV_FALSE") +
              Line("/s1/b.prt", "/s1/nowhere.prt", 100, "LV_TRUE") + "<MML       INFO>|%|short\n");
    // Sorted, "/job/other.prt" comes before "/job/x.prt", so type 4 makes the first connector. Of
    // the other lines from a to b, "100" sorts before "8" as text: 100 falls into the class of 4
    // and adds nothing, while 8 is a class of its own and gives the second connector.
    ZynMMLTools::AddAllMMLConnectors(AsmStruct::GetMainStruct(), 0);
    // Lines come in byte order: the other host's line with type 4 first.
    EXPECT_THAT(Connectors(), ElementsAre("a.prt -> b.prt 4/1", "a.prt -> b.prt 8/1"));
    EXPECT_FALSE(Logged("Start    checking for links of type"));
    EXPECT_TRUE(
        Logged("Cannot get (source) node matching old name >nowhere.prt<, MML info may be incomplete"));
    EXPECT_TRUE(Logged("Cannot parse MML information from line"));
}

// Far more links than the pass's connector index first has room for, each pair told several times: every
// pair still finds the connectors it has, those made before the pass among them.
TEST_F(MMLReadBackTest, ManyPairsEachGetTheirConnectorsOnce)
{
    std::vector<std::string> names;
    for (char c = 'a'; c <= 'l'; ++c)
        names.push_back(std::string(1, c) + ".prt");
    std::vector<AsmNode*> nodes;
    for (const std::string& name : names)
        nodes.push_back(AddNode(name));
    // Made before the pass with status 0. The lines for this pair say status 1, so 100/0 in the
    // result shows that the old connector was found and left as it was.
    ZynMMLTools::AddConnector(AsmStruct::GetMainStruct(), nodes[0], nodes[1], 100, 0);
    std::string lines;
    std::vector<std::string> expected = {"a.prt -> b.prt 100/0"};
    for (const std::string& from : names)
        for (const std::string& to : names)
        {
            if (from == to)
                continue;
            // All lines have the same host, so sorting puts type 100 before 4 within a pair,
            // whatever order they are written in. That is why 100/1 is expected and not 4/1. The
            // repeated 100 is a duplicate line.
            for (int type : {100, 4, 100})
                lines += Line("/s1/" + from, "/s1/" + to, type, "LV_TRUE");
            if (from != "a.prt" || to != "b.prt")
                expected.push_back(from + " -> " + to + " 100/1");
            // Just the ascending pairs get a link of the other class. Twelve names give 132
            // ordered pairs and 66 ascending ones, so 198 connectors are expected in all.
            if (from < to)
            {
                lines += Line("/s1/" + from, "/s1/" + to, 8, "LV_TRUE");
                expected.push_back(from + " -> " + to + " 8/1");
            }
        }
    Write("info.txt", lines);
    ZynMMLTools::AddAllMMLConnectors(AsmStruct::GetMainStruct(), 0);
    EXPECT_THAT(Connectors(), UnorderedElementsAreArray(expected));
}

// The fixture names the info file but does not write it. The run reports this and goes on without
// connectors instead of ending.
TEST_F(MMLReadBackTest, MissingInfoFileIsASevereWarning)
{
    ZynMMLTools::AddAllMMLConnectors(AsmStruct::GetMainStruct(), 0);
    EXPECT_EQ(CountInFile("Cannot properly pick up MML info, I lack " + Path("info.txt")), 2);
    EXPECT_THAT(Connectors(), IsEmpty());
}

TEST_F(MMLReadBackTest, MirrorLinesSetTheTslMirrorAttribute)
{
    AsmNode* mirror = AddNode("m.prt");
    // The entity has to be at the node before the pass, because the mirror source is written into
    // an attribute of the node's file entity.
    ZynTSLEntity* entity = FileEntity(mirror);
    Write("info.txt", ZynMMLTools::GetMirrorMMLInfoLine("m.prt", "A1_x_0007") + "\n" +
                          ZynMMLTools::GetMirrorMMLInfoLine("lost.prt", "B_x_1") + "\n");
    ZynMMLTools::GetMirrorMMLFromFile(AsmStruct::GetMainStruct(), 0);
    EXPECT_EQ(entity->GetAttrVal("j0NXMirrorSource"), "A1_x_0007");
    EXPECT_TRUE(
        Logged("Cannot get (target) node matching old name >lost.prt<, mirror MML info may be incomplete"));
}

TEST_F(MMLReadBackTest, UnverifiedLinksBetweenFilesOfTheWorkingDirectoryAreCollectedInOrder)
{
    for (const char* name : {"a.prt", "b.prt", "c.prt"})
        Write(name, PartText("part"));
    // The from file is the target and the to file the source of a link. Directories are ignored
    // and the bare names looked up in the working directory, so gone.prt and ".." drop out. The
    // LV_TRUE line needs no check, while LV_UNDEF counts as unverified like LV_FALSE.
    Write("info.txt",
          Line("/s/c.prt", "/x/a.prt", 100, "LV_FALSE") + Line("/s/a.prt", "/x/b.prt", 100, "LV_FALSE") +
              Line("/s/a.prt", "/x/c.prt", 8, "LV_UNDEF") + Line("/s/b.prt", "/x/gone.prt", 100, "LV_FALSE") +
              Line("/s/a.prt", "/x/..", 100, "LV_FALSE") + Line("/s/b.prt", "/x/c.prt", 100, "LV_TRUE"));
    std::vector<std::string> targets;
    std::vector<std::string> sources;
    ZynMMLTools::GetUnverifiedMMLFromFile(Path("info.txt"), targets, sources);
    // Entries with the same index belong together, so a target with two open links is listed
    // twice.
    EXPECT_THAT(targets, ElementsAre("a.prt", "a.prt", "c.prt"));
    EXPECT_THAT(sources, ElementsAre("b.prt", "c.prt", "a.prt"));
    // The lines are copied into the log also without the detailed trace.
    EXPECT_TRUE(Logged("[INFOFILE-MML]"));
}

TEST_F(MMLReadBackTest, TargetsAreBatchedBySizeAgainstTheThreshold)
{
    // The content is no valid part; forming batches depends on the file sizes alone.
    auto file = [this](const std::string& name, size_t size) { Write(name, std::string(size, 'x')); };
    file("t1.prt", 100);
    file("t2.prt", 100);
    file("t3.prt", 200);
    file("h1.prt", 150);
    file("h2.prt", 200);
    file("h3.prt", 50);
    auto batches = [](const std::vector<std::string>& targets, uint64_t threshold)
    {
        std::vector<std::string> texts;
        for (const ZynMMLTools::Batch& b : ZynMMLTools::FormVerificationBatches(targets, threshold))
            texts.push_back(b.first + ".." + b.last + " " + std::to_string(b.size));
        return texts;
    };
    // A batch is closed once its sum has passed the threshold, so it may overshoot: 100 + 100
    // stays below 300 and t3.prt brings it to 400.
    EXPECT_THAT(batches({"t1.prt", "t2.prt", "t3.prt"}, 300), ElementsAre("t1.prt..t3.prt 400"));
    EXPECT_THAT(batches({"h1.prt", "h2.prt", "h3.prt"}, 300),
                ElementsAre("h1.prt..h2.prt 350", "h3.prt..h3.prt 50"));
    // A target listed twice is counted twice in the size, although the range names a single file.
    EXPECT_THAT(batches({"t1.prt", "t1.prt"}, 300), ElementsAre("t1.prt..t1.prt 200"));
    EXPECT_THAT(batches({"t1.prt", "t2.prt"}, 0), ElementsAre("t1.prt..t1.prt 100", "t2.prt..t2.prt 100"));
    // A missing last file still closes the batch before it.
    EXPECT_THAT(batches({"t1.prt", "missing.prt"}, 300), ElementsAre("t1.prt..t1.prt 100"));
    EXPECT_TRUE(Logged("I'm expecting the missing file " + Path("missing.prt")));
}

TEST_F(MMLReadBackTest, EachBatchIsVerifiedByAChildRun)
{
    // By name, b.prt lies between the two targets. One range from a.prt to c.prt would take it in,
    // so the two ranges of one part each also show that it is left out.
    for (const char* name : {"a.prt", "b.prt", "c.prt"})
        Write(name, PartText("part"));
    SetOption("RoxLumenCritAssSizeMDUpdate", "none");
    ChildRuns runs;
    // Both runs fail, and the second one is still started: a failed verification is reported and
    // does not end the pass.
    runs.result = 1;
    ZynNXExportAccess::Register(&runs);
    ZynMMLTools::ProcessUnverifiedMMLs(Path("info.txt"), {"a.prt", "c.prt"});
    EXPECT_THAT(runs.runs, ElementsAre("9 a.prt..a.prt", "9 c.prt..c.prt"));
    EXPECT_TRUE(
        Logged("Trigger a subprocess for MML verification, first part = >c.prt<, lastpart = >c.prt<"));
    EXPECT_EQ(CountInFile("Subprocess for MML verification failed, MML info may be incomplete"), 2);
}

TEST_F(MMLReadBackTest, VerificationOutsideTheCompleteAssemblyRunEndsTheRun)
{
    SetOption("RoxLumenSubProcLevel", "2");
    EXPECT_EQ(Aborted([] { ZynMMLTools::ProcessUnverifiedMMLs("info.txt", {"a.prt"}); }),
              "Unexpected flow in ZynMMLTools::ProcessUnverifiedMMLs");
    // The level is still 2, so the empty text shows that a switched-off analysis returns before
    // the level is checked.
    SetOption("RoxLumenMMLAnalysis", "No");
    EXPECT_EQ(Aborted([] { ZynMMLTools::ProcessUnverifiedMMLs("info.txt", {"a.prt"}); }), "");
}

// The link is not verified and both files exist, so one target is left that needs a child run.
// With no export access registered, the run ends with a message instead of leaving the link out
// silently.
TEST_F(MMLReadBackTest, WithoutChildRunsTheVerificationIsNotAvailable)
{
    Write("a.prt", PartText("part"));
    Write("b.prt", PartText("part"));
    Write("info.txt", Line("/s/a.prt", "/x/b.prt", 100, "LV_FALSE"));
    EXPECT_EQ(Aborted([] { ZynMMLTools::AddAllMMLConnectors(AsmStruct::GetMainStruct(), 0); }),
              "The child run in sub-process mode 9 is not available in this build");
}
