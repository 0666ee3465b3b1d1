#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "StatsTestSupport.h"
#include "ZYNNXPart.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <algorithm>
#include <gmock/gmock.h>
#include <regex>
#include <set>
#include <sstream>

namespace
{
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Lines = std::vector<std::string>;

const std::string kRuler = "@@ " + std::string(76, '=');

bool IsMessageLine(const std::string& line)
{
    for (const char* prefix : {"@@ INFO", "@@ DEBUG", "@@ WARNING", "@@ ERROR"})
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

Lines SplitLines(const std::string& text)
{
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class ReportTest : public StatsTest
{
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        AsmStruct::GetMainStruct()->Clear();
        AsmStruct::SetArtificialRoot(nullptr);
        gRoxLumen.SetWorkingDir(folder.Path());
        program = ZynProcessorInfo::GetInstance().GetProgramName();
    }

    // The report's lines on the log file, from the empty line before its first ruler; messages left out.
    Lines ReportLines() const
    {
        const Lines all = SplitLines(file.str());
        Lines report;
        bool inside = false;
        for (size_t i = 0; i < all.size(); ++i)
        {
            if (!inside && all[i] == kRuler && i > 0 && all[i - 1].empty())
            {
                inside = true;
                report.push_back("");
            }
            if (inside && !IsMessageLine(all[i]))
                report.push_back(all[i]);
        }
        return report;
    }

    std::string program;
};

TEST_F(ReportTest, EmptyStoreSaysSoBetweenTwoRulers)
{
    gRoxLumenStats.WriteProcessedFilesReport();
    EXPECT_THAT(ReportLines(), ElementsAre("", kRuler, "@@ " + program + " processed no files", kRuler));
    EXPECT_EQ(console.str(), "");
}

// The forward layout: legend of the recorded values, product files first, then parts, JT and assembly
// files, then design tables; other files are not listed.
TEST_F(ReportTest, ForwardLayoutListsFilesWithTypesMarksAndLetters)
{
    Add(Existing("asm.prt"), ROXL_STATS_C_STRUCT_CHANGED_ADD, "child.prt");
    Add(Existing("asm.prt"), ROXL_STATS_ATTR_CHANGED);
    Add(Existing("b.CATPart"), ROXL_STATS_ATTR_CHANGED);
    Add(Existing("b.CATPart"), ROXL_STATS_WAS_PERSISTIFIED);
    Add(Existing("c.xls"), ROXL_STATS_HAS_BROKEN_DT, "sheet");
    Add(Existing("d.CATDrawing"), ROXL_STATS_ATTR_CHANGED);
    Add(Missing("new.prt"), ROXL_STATS_FILEEXISTS_NOT);
    Add(Missing("ARR00000000.prt"), ROXL_STATS_FILEEXISTS);

    gRoxLumenStats.WriteProcessedFilesReport();
    const Lines expected = {
        "",
        kRuler,
        "@@ " + program + " processed the following file(s)",
        kRuler,
        "@@ N - (N)on-exist.file or (N)ew file was created",
        "@@ U - Existing file/instance of file was (U)pdated - UpdateTypes:",
        "@@     A - Attribute(s)              were effectively changed",
        "@@     I - Child instance(s)         were effectively added",
        "@@     p - Part persistification     was  performed",
        "@@",
        "@@ (**)  denotes the root prt(s)",
        "@@ (***) denotes an artificial root prt (if any)",
        kRuler,
        "@@ Filename              PrtType   N/U  UpdateTypes ",
        kRuler,
        "@@ ARR00000000.prt (***) [PRODUCT] U    ",
        "@@ asm.prt               [???]     U    AI",
        "@@ new.prt               [N/A]     N    ",
        "@@ b.CATPart             [???]     U    pA",
        "@@ c.xls                 [DT]      U    ",
        kRuler,
        "@@",
    };
    EXPECT_THAT(ReportLines(), ElementsAreArray(expected)) << file.str();
    EXPECT_TRUE(Logged("Part type cannot be determined even though >asm.prt< exists"));
}

// The keys of instances (their owner's name, a colon and the instance path) are not listed, but the longest
// of them still sets the width of the name column; listed files around them keep their order and nodes.
TEST_F(ReportTest, UnlistedKeysWidenTheNameColumnWithoutALine)
{
    AsmStruct* structure = AsmStruct::GetMainStruct();
    structure->AddNode(new AsmLeafNXPart(folder.File("Part.prt")));
    structure->AddNode(new AsmNodeNXProd(folder.File("top.prt")));
    const std::string instance = "instance_name_of_thirty_chars";
    Add(Existing("top.prt"), ROXL_STATS_C_STRUCT_CHANGED_ADD);
    Add("top.prt:/" + instance, ROXL_STATS_ATTRINST_CHANGED);
    Add(Existing("part.prt"), ROXL_STATS_ATTR_CHANGED);
    Add(Existing("a.prt"), ROXL_STATS_ATTR_CHANGED);
    gRoxLumenStats.WriteProcessedFilesReport();

    const auto row = [&](const std::string& name, const std::string& rest)
    { return "@@ " + ZynStringTools::FillUp(name, static_cast<int>(instance.size()) + 7) + rest; };
    const Lines lines = ReportLines();
    EXPECT_THAT(lines, ::testing::Contains(row("Filename", "PrtType   N/U  UpdateTypes ")));
    const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& line)
                                     { return line.rfind("@@ a.prt", 0) == 0; });
    ASSERT_NE(first, lines.end()) << file.str();
    EXPECT_THAT(Lines(first, first + 3), ElementsAre(row("a.prt", "[???]     U    A"),
                                                     row("part.prt", "[PART]    U    A"),
                                                     row("top.prt", "[PRODUCT] U    I")))
        << file.str();
    EXPECT_THAT(lines, ::testing::Not(::testing::Contains(::testing::HasSubstr(instance))));
}

// Lines are written whole whatever their length and wherever they fall on the pieces the list goes out in:
// lines longer than the room kept for them, the root mark and the counters at their end.
TEST_F(ReportTest, LinesOfAnyLengthAreWrittenWhole)
{
    SetOption("RoxLumenGenericTestSwitch", "DumpLocks");
    const std::string longName = "L" + std::string(2996, 'x') + ".prt";
    std::vector<std::string> names = {longName, "ARR00000000.prt"};
    for (int i = 0; i < 1500; ++i)
        names.push_back("f" + std::to_string(10000 + i) + ".prt");
    for (const std::string& name : names)
        Add(Missing(name), ROXL_STATS_FILEEXISTS_NOT);
    Add(Missing(names.back()), ROXL_STATS_LOCK);
    gRoxLumenStats.WriteProcessedFilesReport();

    const Lines lines = ReportLines();
    const std::set<std::string> written(lines.begin(), lines.end());
    const int width = static_cast<int>(longName.size()) + 7;
    for (const std::string& name : names)
    {
        const bool root = name == "ARR00000000.prt";
        const std::string shown = root ? name + " (***) " : name;
        const std::string counters = name == names.back() ? " OC=0 LU=1" : " OC=0 LU=0";
        const std::string line = "@@ " + ZynStringTools::FillUp(shown, width) +
                                 (root ? "[PRODUCT] N    " : "[N/A]     N    ") + counters;
        const auto same = std::find_if(lines.begin(), lines.end(),
                                       [&shown](const std::string& text) { return text.rfind("@@ " + shown, 0) == 0; });
        EXPECT_EQ(written.count(line), 1u) << (same == lines.end() ? "missing" : same->substr(width));
    }
    EXPECT_EQ(lines.size(), names.size() + 14);
}

// Without recorded change values the legend is N and U only; the counters show under their switch.
TEST_F(ReportTest, LocksUnderTheirSwitchAndLegendOfNothingRecorded)
{
    SetOption("RoxLumenGenericTestSwitch", "DumpLocks");
    const std::string path = Existing("open.prt");
    Add(path, ROXL_STATS_OPEN);
    Add(path, ROXL_STATS_OPEN);
    Add(path, ROXL_STATS_CLOSE);
    gRoxLumenStats.WriteProcessedFilesReport();
    const Lines lines = ReportLines();
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[6], "@@");
    EXPECT_THAT(lines, ::testing::Contains("@@ open.prt           [???]     U     OC=1 LU=0"));
}

TEST_F(ReportTest, LongChangesFollowTheirFileUnderTheirSwitch)
{
    SetOption("RoxLumenGenericTestSwitch", "AppendLongChanges");
    const std::string path = Existing("asm.prt");
    for (const char* detail : {"z_child.prt", "a_child.prt", "z_child.prt"})
        Add(path, ROXL_STATS_C_STRUCT_CHANGED_ADD, detail);
    Add(path, ROXL_STATS_C_TRAFO_CHANGED, "inst_1");
    gRoxLumenStats.WriteProcessedFilesReport();
    const std::string indent(12 + 13, ' ');
    EXPECT_THAT(ReportLines(),
                ::testing::IsSupersetOf({std::string("@@ asm.prt            [???]     U    TI"),
                                         "@@" + indent + "(T) inst_1", "@@" + indent + "(I) a_child.prt",
                                         "@@" + indent + "(I) z_child.prt"}));
}

// The reverse layout: the warning summary on the console first, then part types and part numbers.
TEST_F(ReportTest, ReverseLayoutWithWarningSummary)
{
    SetOption("RoxLumenReverse", "Yes");
    SetOption("OutFormat", "TSL");
    gRoxLumen.Init();
    AsmNode* top = new AsmNodeNXProd(folder.File("top.prt"));
    top->SetProductIdentifier("PN-TOP");
    top->SetMarker("ASM-NODE-PARTNUM-CHOICE", "Attribute");
    AsmStruct::GetMainStruct()->AddNode(top);
    Add(Existing("top.prt"), ROXL_STATS_FILEEXISTS);
    Add(Existing("broken.prt"), ROXL_STATS_C_STRUCT_HAS_BROKEN, "inst_2");
    Add(Missing("gone.prt"), ROXL_STATS_HAS_INVALID_CST);
    ClearLog();
    const int status = gRoxLumen.GetRunStatus();
    gRoxLumenStats.WriteProcessedFilesReport();

    const std::string dashes = "@@ " + std::string(62, '-');
    // The part-type notes of the file list follow the summary on the console.
    EXPECT_EQ(console.str().substr(0, console.str().find("@@ INFO")),
              "\n" + dashes + "\n@@ WARNING SUMMARY:\n" + dashes +
                  "\n@@ Found files which have broken instance links:\n@@   broken.prt\n" + dashes + "\n\n");
    EXPECT_EQ(gRoxLumen.GetRunStatus(), std::min(status, 2));
    const Lines lines = ReportLines();
    EXPECT_THAT(lines, ::testing::Contains(
                           "@@ Filename           [PrtType] [Derived Partnumber]       [Partnumber Source]"));
    EXPECT_THAT(
        lines, ::testing::Contains("@@ top.prt            [PRODUCT] [PN-TOP]                   [Attribute]"));
    EXPECT_THAT(lines, ::testing::Not(::testing::Contains(::testing::HasSubstr("(N)on-exist"))));
}

// Nodes that share a file name but for case, a component and a file node of one name, and a file known
// only by its new name: the part type comes from the first node of the name in any case, the root mark
// from the first file node of exactly the name (then of the new name), the part number from the first
// node of exactly the name.
TEST_F(ReportTest, ReverseLayoutAsksTheFirstFittingNodeOfEachName)
{
    SetOption("RoxLumenReverse", "Yes");
    SetOption("OutFormat", "TSL");
    gRoxLumen.Init();
    AsmStruct* structure = AsmStruct::GetMainStruct();
    auto product = [&](const std::string& name, const std::string& partNumber)
    {
        AsmNode* node = new AsmNodeNXProd(folder.File(name));
        node->SetProductIdentifier(partNumber);
        node->SetMarker("ASM-NODE-PARTNUM-CHOICE", "Attribute");
        structure->AddNode(node);
        return node;
    };
    structure->AddNode(new AsmLeafNXPart(folder.File("Mixed.prt")));
    product("mixed.prt", "PN-MIXED")->SetOrigRoot(1);
    AsmNode* component = product("comp.prt", "PN-COMP");
    component->SetIsComp(1);
    component->SetOrigRoot(1);
    product("comp.prt", "PN-FILE");
    AsmNode* renamed = product("old.prt", "PN-OLD");
    renamed->SetExternalNameNew("renamed.prt", 0);
    renamed->SetOrigRoot(1);
    for (const char* name : {"mixed.prt", "comp.prt", "renamed.prt", "loose.jt", "MIXED.prt"})
        Add(Existing(name), ROXL_STATS_FILEEXISTS);
    gRoxLumenStats.WriteProcessedFilesReport();

    const Lines lines = ReportLines();
    const auto first =
        std::find(lines.begin(), lines.end(),
                  "@@ Filename           [PrtType] [Derived Partnumber]       [Partnumber Source]");
    ASSERT_NE(first, lines.end());
    EXPECT_THAT(Lines(first + 2, lines.end()),
                ElementsAre("@@ MIXED.prt          [PART]    ",
                            "@@ comp.prt           [PRODUCT] [PN-COMP]                  [Attribute]",
                            "@@ mixed.prt (**)     [PART]    ", "@@ renamed.prt (**)   [???]     ",
                            "@@ loose.jt           [JT-PRT]  ", kRuler, "@@"))
        << file.str();
}

// A part the wrapper library holds gives its own type; a file it does not hold is typed by its node, then
// by its name. The same files without any part loaded are typed by their nodes alone.
TEST_F(ReportTest, LoadedPartsAreTypedBeforeTheirNodes)
{
    AsmStruct* structure = AsmStruct::GetMainStruct();
    structure->AddNode(new AsmLeafNXPart(folder.File("draw.prt")));
    structure->AddNode(new AsmLeafNXPart(folder.File("leaf.prt")));
    for (const char* name : {"draw.prt", "leaf.prt", "loose.jt"})
        Add(Existing(name), ROXL_STATS_ATTR_CHANGED);
    const std::vector<std::string> typed = {"@@ draw.prt           [PART]    U    A",
                                            "@@ leaf.prt           [PART]    U    A",
                                            "@@ loose.jt           [JT-PRT]  U    A"};
    gRoxLumenStats.WriteProcessedFilesReport();
    EXPECT_THAT(ReportLines(), ::testing::IsSupersetOf(typed)) << file.str();

    const std::string part =
        folder.Write("draw.prt", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<ZynNXPart format=\"1\" kind=\"drawing\">\n</ZynNXPart>\n");
    ASSERT_NE(ZYNNXPart::Open(part.c_str(), nullptr, 0, 0, 1, nullptr, 0), nullptr);
    ClearLog();
    gRoxLumenStats.WriteProcessedFilesReport();
    EXPECT_THAT(ReportLines(), ::testing::IsSupersetOf({std::string("@@ draw.prt           [DRAWING] U    A"),
                                                        typed[1], typed[2]}))
        << file.str();
}

// Nodes without their part take the text of their open type, made once for each open type; a node that
// holds its part is typed by the part wherever it stands among them (first, amid, last). More nodes than
// the walk over the nodes reads ahead.
TEST_F(ReportTest, NodeHoldingItsPartIsTypedByThePartAmongNodesOfItsOpenType)
{
    const std::string partFile =
        folder.Write("elsewhere.prt", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<ZynNXPart format=\"1\" kind=\"drawing\">\n</ZynNXPart>\n");
    ZYNNXPart* drawing = ZYNNXPart::Open(partFile.c_str(), nullptr, 0, 0, 1, nullptr, 0);
    ASSERT_NE(drawing, nullptr);
    AsmStruct* structure = AsmStruct::GetMainStruct();
    const auto name = [](int i) { return "leaf_" + std::to_string(100 + i) + ".prt"; };
    const auto holds = [](int i) { return i == 0 || i == 37 || i == 79; };
    for (int i = 0; i < 80; ++i)
    {
        AsmNode* node = new AsmLeafNXPart(folder.File(name(i)));
        if (holds(i))
            node->SetNXPart(drawing);
        structure->AddNode(node);
        Add(Existing(name(i)), ROXL_STATS_ATTR_CHANGED);
    }
    gRoxLumenStats.WriteProcessedFilesReport();

    const Lines lines = ReportLines();
    for (int i = 0; i < 80; ++i)
        EXPECT_THAT(lines, ::testing::Contains(::testing::AllOf(
                               ::testing::StartsWith("@@ " + name(i) + " "),
                               ::testing::HasSubstr(holds(i) ? "[DRAWING]" : "[PART]"))))
            << name(i) << "\n"
            << file.str();
}

// The part types of the nodes are gathered before the lines are written: a node of no NX kind is asked in
// its line only, so that its internal-error warning comes with the listed file and never with a file that
// is not listed; the first node of a name in any case still gives the type.
TEST_F(ReportTest, NodesOfNoNXKindAreAskedForTheirTypeOnlyWhenListed)
{
    AsmStruct* structure = AsmStruct::GetMainStruct();
    structure->AddNode(new AsmLeafOther("odd.prt", "odd"));
    structure->AddNode(new AsmLeafOther("unlisted.prt", "unlisted"));
    structure->AddNode(new AsmLeafNXPart(folder.File("Leaf.prt")));
    structure->AddNode(new AsmNodeNXProd(folder.File("leaf.prt")));
    Add(Existing("odd.prt"), ROXL_STATS_ATTR_CHANGED);
    Add(Existing("leaf.prt"), ROXL_STATS_ATTR_CHANGED);
    gRoxLumenStats.WriteProcessedFilesReport();

    EXPECT_THAT(ReportLines(), ::testing::IsSupersetOf({std::string("@@ leaf.prt           [PART]    U    A"),
                                                        std::string("@@ odd.prt            [???]     U    A")}))
        << file.str();
    EXPECT_EQ(CountInFile("Internal error in AsmNode::GetNXPartType() for node >odd.prt<"), 1) << file.str();
    EXPECT_FALSE(Logged("unlisted.prt")) << file.str();
    // The messages of a line's questions come between the line before it and the line itself.
    const std::string text = file.str();
    const size_t warning = text.find("Internal error in AsmNode::GetNXPartType()");
    EXPECT_LT(text.find("@@ leaf.prt "), warning) << text;
    EXPECT_LT(warning, text.find("Part type cannot be determined even though >odd.prt< exists")) << text;
    EXPECT_LT(text.find("Part type cannot be determined even though >odd.prt< exists"), text.find("@@ odd.prt "))
        << text;
}

// The part type comes from the first node of the name in any case wherever the case differs: in the
// first eight bytes, past them, in a short name, at A and Z.
TEST_F(ReportTest, TheFirstNodeOfANameInAnyCaseGivesThePartType)
{
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Az_name_longer_than_a_word.prt", "aZ_name_longer_than_a_word.prt"},
        {"long_name_with_case_at_THE_END.prt", "long_name_with_case_at_the_end.prt"},
        {"Z.prt", "z.prt"},
        {"MIXED_Case_Name_Of_Twenty.prt", "mixed_case_name_of_twenty.prt"},
    };
    AsmStruct* structure = AsmStruct::GetMainStruct();
    for (const auto& [first, listed] : names)
    {
        structure->AddNode(new AsmLeafNXPart(folder.File(first)));
        structure->AddNode(new AsmNodeNXProd(folder.File(listed)));
        Add(Existing(listed), ROXL_STATS_ATTR_CHANGED);
    }
    Add(Existing("z@.prt"), ROXL_STATS_ATTR_CHANGED);
    structure->AddNode(new AsmLeafNXPart(folder.File("Z`.prt")));
    structure->AddNode(new AsmNodeNXProd(folder.File("z@.prt")));
    gRoxLumenStats.WriteProcessedFilesReport();

    const Lines lines = ReportLines();
    for (const auto& [first, listed] : names)
        EXPECT_THAT(lines, ::testing::Contains(::testing::AllOf(::testing::StartsWith("@@ " + listed + " "),
                                                                 ::testing::HasSubstr("[PART]"))))
            << first << "\n"
            << file.str();
    // '@' and '`' are no letters: the listed file keeps the node of its own name.
    EXPECT_THAT(lines, ::testing::Contains(::testing::AllOf(::testing::StartsWith("@@ z@.prt "),
                                                             ::testing::HasSubstr("[PRODUCT]"))))
        << file.str();
}

TEST_F(ReportTest, WarningSummaryWithoutWarnings)
{
    Add(Missing("gone.prt"), ROXL_STATS_HAS_INVALID_CST);
    ASSERT_EQ(gRoxLumen.GetRunStatus(), 3);
    gRoxLumenStats.WriteWarningSummary();
    EXPECT_THAT(SplitLines(console.str()), ::testing::Contains("@@  <No Warnings>"));
    EXPECT_EQ(gRoxLumen.GetRunStatus(), 3);
    gRoxLumen.UpdateRunStatus(ZynRoxLumen::MSG_WARNING);
    ClearLog();
    gRoxLumenStats.WriteWarningSummary();
    EXPECT_THAT(SplitLines(console.str()), ::testing::Contains("@@  <Please check the output above>"));
}

// The check report of a reverse run, by category, by document, with the additional information and the
// summary by part number.
class CheckReportTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        AsmStructUtils::RegisterWithEngine();
        SetOption("OutFile", folder.File("out.tsl"));
    }

    AsmNode* Product(const std::string& name, const std::string& partNumber)
    {
        AsmNode* node = new AsmNodeNXProd(folder.File(name));
        node->SetProductIdentifier(partNumber);
        AsmStruct::GetMainStruct()->AddNode(node);
        return node;
    }

    static std::string Masked(std::string text)
    {
        text = std::regex_replace(text, std::regex("Report User        : [^\n]+"),
                                  "Report User        : <user>");
        return std::regex_replace(text, std::regex("Report Date        : [^\n]+"),
                                  "Report Date        : <date>");
    }
};

TEST_F(CheckReportTest, GoldenReport)
{
    AsmNode* top = Product("top.prt", "PN-TOP");
    top->SetMetaDataEncoding(2);
    top->SetProductLabel("Top assembly");
    AsmNode* sub = Product("sub.prt", "PN-SUB");
    const double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double translation[3] = {0, 0, 0};
    new AsmLink(top, sub, rotation, translation, 1.0, 1);
    AsmNode* part = new AsmLeafNXPart(folder.File("part.CATPart"));
    AsmStruct::GetMainStruct()->AddNode(part);
    new AsmLink(top, part, rotation, translation, 1.0, 1);

    for (const char* detail : {"b.CATPart", "z.CATProduct", "x.txt", "b.CATPart"})
        Add(Existing("top.prt"), ROXL_STATS_C_STRUCT_CHANGED_ADD, detail);
    Add(Existing("top.prt"), ROXL_STATS_ATTR_CHANGED, "Title");
    Add(Existing("part.CATPart"), ROXL_STATS_ATTR_CHANGED, "Weight");
    Add(Existing("sub.prt"), ROXL_STATS_HAS_BROKEN_DT, "dt.xls");
    Add(Missing("lost.prt"), ROXL_STATS_FILEEXISTS_NOT);

    EXPECT_EQ(AbortText([] { gRoxLumenStats.WriteCheckReport(); }), "");
    const std::string path = folder.File("ROXProbe_top.txt");
    EXPECT_TRUE(Logged("Writing report file " + path));
    const std::string eq(80, '=');
    const std::string dash(80, '-');
    const std::string sep = std::string(17, ' ') + std::string(63, '-');
    const std::string links(41, ' ');
    const std::string expected =
        eq + "\n" +
        "ROXProbe report for: \n"
        "Part Number        : PN-TOP\n"
        "Part Nomenclature  : Top assembly\n" +
        dash + "\n" +
        "Report User        : <user>\n"
        "Report Date        : <date>\n" +
        eq + "\n\n" + eq + "\nINCONSISTENCIES BY CATEGORY\n" + eq + "\n" + dash +
        "\n(C01) ZB/ET was added in Tessal \n" + dash + "\n" +
        "  top.prt - Following child instances have to be added:\n"
        "    z.CATProduct\n"
        "    b.CATPart\n"
        "    x.txt\n"
        "\n" +
        dash + "\n(C24) File has broken design table assocs \n" + dash + "\n" +
        "  sub.prt - Following design table links are broken:\n"
        "    dt.xls\n"
        "\n" +
        dash + "\n(C41) File needs meta data update \n" + dash + "\n" +
        "  top.prt - List of changed attributes:\n"
        "    Title\n"
        "\n"
        "\n" +
        eq + "\nINCONSISTENCIES BY DOCUMENT\n" + eq + "\n" + dash +
        "\nInconsistencies for document sub.prt\n" + dash + "\n" +
        "  (C24) File has broken design table assocs \n"
        "        Following design table links are broken:\n"
        "          dt.xls\n" +
        dash + "\nInconsistencies for document top.prt\n" + dash + "\n" +
        "  (C01) ZB/ET was added in Tessal \n"
        "        Following child instances have to be added:\n"
        "          z.CATProduct\n"
        "          b.CATPart\n"
        "          x.txt\n"
        "  (C41) File needs meta data update \n"
        "        List of changed attributes:\n"
        "          Title\n"
        "\n" +
        eq + "\nADDITIONAL INFORMATIONS\n" + eq + "\n" + dash + "\n(I01) List of existing files\n" + dash +
        "\n" +
        "  sub.prt\n"
        "  top.prt\n" +
        dash + "\n(I02) List of non-existing files\n" + dash + "\n" +
        "  lost.prt\n"
        "\n" +
        eq + "\nSUMMARY\n" + eq + "\n" +
        "Part Number      Code Description        Document (+affected links)\n" + dash + "\n" +
        "PN-SUB           C24  Broken DT          sub.prt                 \n" + links + "|___dt.xls\n" +
        dash + "\n" + "PN-TOP           C01  Added ZB/ET        top.prt                 \n" + links +
        "|___z.CATProduct\n" + links + "|___b.CATPart\n" + links + "|___x.txt\n" + sep + "\n" +
        "                 C41  Meta Data          top.prt                 \n" + eq +
        "\nROXProbe - end of report \n" + eq + "\n";
    EXPECT_EQ(Masked(ReadWholeFile(path)), expected);
}

TEST_F(CheckReportTest, StructureWithoutRootStillGetsItsReport)
{
    Add(Existing("a.prt"), ROXL_STATS_ATTR_CHANGED);
    EXPECT_EQ(AbortText([] { gRoxLumenStats.WriteCheckReport(); }), "");
    const std::string text = ReadWholeFile(folder.File("ROXProbe_NO_ROOT.txt"));
    EXPECT_EQ(text.rfind(std::string(80, '=') + "\nINCONSISTENCIES BY CATEGORY\n", 0), 0u) << text;
    EXPECT_TRUE(Logged("Writing report file " + folder.File("ROXProbe_NO_ROOT.txt")));
}

// A report file that cannot be written leaves a severe warning naming it, and no claim that it was written;
// a report already there stays whole.
TEST_F(CheckReportTest, UnwritableReportFileIsASevereWarning)
{
    folder.Write("blocker", "not a folder");
    SetOption("OutFile", folder.File("blocker/out.tsl"));
    Product("top.prt", "PN-TOP");
    gRoxLumenStats.WriteCheckReport();
    const std::string path = folder.File("blocker/ROXProbe_top.txt");
    EXPECT_TRUE(Logged("@@ WARNING!: Cannot write the report file >" + path + "<")) << Log();
    EXPECT_FALSE(Logged("Writing report file"));
    EXPECT_EQ(gRoxLumen.GetRunStatus(), 1);
}

TEST_F(CheckReportTest, ReverseRunWritesTheReportOnlyUnderItsSwitch)
{
    SetOption("RoxLumenReverse", "Yes");
    SetOption("OutFormat", "TSL");
    gRoxLumen.Init();
    Product("top.prt", "PN-TOP");
    Add(Existing("top.prt"), ROXL_STATS_ATTR_CHANGED);
    gRoxLumenStats.WriteProcessedFilesReport();
    EXPECT_FALSE(Logged("Writing report file"));
    SetOption("RoxLumenGenericTestSwitch", "ROXProbeStats");
    gRoxLumenStats.WriteProcessedFilesReport();
    EXPECT_TRUE(Logged("Writing report file " + folder.File("ROXProbe_top.txt")));
}
} // namespace
