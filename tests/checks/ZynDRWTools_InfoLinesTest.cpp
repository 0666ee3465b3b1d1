/*
 * Checks the two kinds of text line that carry drawing data, first as plain strings, then as an
 * info file read into the main structure. A line is a tag followed by fields, each with "|%|"
 * before it; the Make functions build it and the Parse functions split it again, returning 0 on
 * success and 1 on failure. The file tests store such lines in a file named by an option, run one
 * of the two readers, and look at the nodes, links, attributes, statistics and log.
 */
#include "ZynDRWToolsTestSupport.h"
#include "ZynRoxLumenStats.h"
#include <vector>

namespace
{
// The run of blanks is part of the tag: a table row below with one blank fewer is refused.
const std::string kAssoc = "<DRW      ASSOC>";
const std::string kInfo = "<DRW       INFO>";
} // namespace

TEST(DrwLineTest, WrittenLinesReadBackTheirFields)
{
    // The empty fourth field still gets its separator. Without it the line would hold three fields
    // and be refused as too short.
    const std::string line = ZynDRWTools::MakeDrwAssocLine("/w/d.prt", "p.prt", "a.prt/b.prt", "");
    EXPECT_EQ(line, kAssoc + "|%|/w/d.prt|%|p.prt|%|a.prt/b.prt|%|");
    // The old text in f4 shows that an empty field overwrites what the caller's string held
    // before.
    std::string f1, f2, f3, f4 = "stale";
    ASSERT_EQ(ZynDRWTools::ParseDrwAssocLine(line, f1, f2, f3, f4), 0);
    EXPECT_EQ(std::vector<std::string>({f1, f2, f3, f4}),
              std::vector<std::string>({"/w/d.prt", "p.prt", "a.prt/b.prt", ""}));

    const std::string info = ZynDRWTools::MakeDrwInfoLine("d.prt", "<tb/>");
    EXPECT_EQ(info, kInfo + "|%|d.prt|%|<tb/>");
    ASSERT_EQ(ZynDRWTools::ParseDrwInfoLine(info, f1, f2), 0);
    EXPECT_EQ(f1 + "," + f2, "d.prt,<tb/>");
}

class DrwLineParseTest : public LogCaptureTest
{
};

TEST_F(DrwLineParseTest, AssocLinesByTable)
{
    struct Case
    {
        std::string line;
        int result;
        std::vector<std::string> fields;
        // Null in rows with result 0, where the log is not searched.
        const char* warning;
    };
    // Four fields are needed: a fifth is ignored, and a carriage return at the end is dropped. The
    // two warnings tell the failures apart: the right tag with too few fields is "too short", a
    // wrong tag is an "Invalid token line", and an empty line counts as a wrong tag. Four
    // separators with nothing between them are four empty fields, not a short line.
    const std::vector<Case> cases = {
        {kAssoc + "|%|a|%|b|%|c|%|d", 0, {"a", "b", "c", "d"}, nullptr},
        {kAssoc + "|%|a|%|b|%|c|%|d\r", 0, {"a", "b", "c", "d"}, nullptr},
        {kAssoc + "|%|a|%|b|%|c|%|d|%|extra", 0, {"a", "b", "c", "d"}, nullptr},
        // a separator inside a field shifts the fields that follow
        {kAssoc + "|%|x|%|y|%|b|%|c|%|d", 0, {"x", "y", "b", "c"}, nullptr},
        {kAssoc + "|%||%||%||%|", 0, {"", "", "", ""}, nullptr},
        {kAssoc + "|%|a|%|b|%|c", 1, {}, "Invalid too short token line >"},
        {kAssoc, 1, {}, "Invalid too short token line >"},
        {"<DRW     ASSOC>|%|a|%|b|%|c|%|d", 1, {}, "Invalid token line >"},
        {kInfo + "|%|a|%|b|%|c|%|d", 1, {}, "Invalid token line >"},
        {"", 1, {}, "Invalid token line ><"},
    };
    for (const Case& c : cases)
    {
        // Several rows expect the same warning, so one left over from an earlier row would let a
        // later row pass.
        ClearLog();
        std::string f1, f2, f3, f4;
        EXPECT_EQ(ZynDRWTools::ParseDrwAssocLine(c.line, f1, f2, f3, f4), c.result) << c.line;
        if (c.result == 0)
            EXPECT_EQ(std::vector<std::string>({f1, f2, f3, f4}), c.fields) << c.line;
        else
            EXPECT_TRUE(Logged(c.warning)) << c.line;
    }
}

TEST_F(DrwLineParseTest, InfoLinesByTable)
{
    struct Case
    {
        std::string line;
        int result;
        std::string f1, f2;
    };
    const std::vector<Case> cases = {
        {kInfo + "|%|d.prt|%|v", 0, "d.prt", "v"},     {kInfo + "|%|d.prt|%|", 0, "d.prt", ""},
        {kInfo + "|%|d.prt|%|v|%|w", 0, "d.prt", "v"}, {kInfo + "|%|d.prt", 1, "", ""},
        {kAssoc + "|%|d.prt|%|v", 1, "", ""},
    };
    for (const Case& c : cases)
    {
        std::string f1, f2;
        EXPECT_EQ(ZynDRWTools::ParseDrwInfoLine(c.line, f1, f2), c.result) << c.line;
        // Compared for failing rows too: the line with only d.prt must leave both strings empty,
        // not a half-filled f1.
        EXPECT_EQ(f1 + "|" + f2, c.f1 + "|" + c.f2) << c.line;
    }
}

class DrwInfoFileTest : public DRWToolsTest
{
protected:
    void WriteInfoFile(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        SetOption("RoxLumenLogSubProcInfoFile", folder.Write("info.txt", text));
    }
};

TEST_F(DrwInfoFileTest, MissingInfoFileIsReported)
{
    // WriteInfoFile is not called here, so the messages show <unknown> in place of a file name.
    ZynDRWTools::GetDrawingAssocInfoFromFile(Main());
    ZynDRWTools::GetDrawingInfoFromFile(Main());
    EXPECT_TRUE(Logged("Cannot properly pick up Drawing assoc info, I lack <unknown>"));
    EXPECT_TRUE(Logged("Cannot properly pick up Drawing info, I lack <unknown>"));
    EXPECT_EQ(Main().GetNumNodes(), 0);
}

TEST_F(DrwInfoFileTest, AssignedDrawingIsAddedOnceUnderItsFather)
{
    AsmNode* father = Product("p.prt", "P");
    const std::string line = ZynDRWTools::MakeDrwAssocLine("/w/d.prt", "p.prt", "a.prt/b.prt", "");
    // The same drawing comes twice, the second time with a carriage return as in a file with CR LF
    // line ends, and must still give one link. The last line has the right tag but only two
    // fields.
    WriteInfoFile({line, "other text", line + "\r", kAssoc + "|%|too|%|short"});
    ZynDRWTools::GetDrawingAssocInfoFromFile(Main());
    ASSERT_EQ(father->GetNumChildLinks(), 1);
    AsmNode* drawing = father->GetChildLink(0)->GetChild();
    EXPECT_EQ(drawing->GetExternalName(), "d.prt");
    // The path /w/d.prt is split into name and folder, and the folder keeps its closing slash.
    EXPECT_EQ(drawing->GetExternalPath(), "/w/");
    EXPECT_EQ(father->GetChildLink(0)->GetInstanceName(), "prt Dependency");
    EXPECT_TRUE(Logged("Cannot parse DRW information from line"));

    // a drawing that has its node already changes nothing
    ZynDRWTools::GetDrawingAssocInfoFromFile(Main());
    EXPECT_EQ(father->GetNumChildLinks(), 1);
}

TEST_F(DrwInfoFileTest, UnknownFatherIsReportedAndNonAssignableIsRecorded)
{
    SetOption("RoxLumenDrawingAssignments", "ToLeastCommonMultiple");
    Product("p.prt", "P");
    // The first line names a father that has no node, so no drawing node is made and the count
    // stays at 1. The second has no father at all; its drawing goes into the statistics by file
    // name, without the folder.
    WriteInfoFile({ZynDRWTools::MakeDrwAssocLine("/w/d.prt", "gone.prt", "", ""),
                   ZynDRWTools::MakeDrwAssocLine(folder.Write("e.prt", ""), "<no assoc>", "<no assoc>",
                                                 "(REASON: r)")});
    ZynDRWTools::GetDrawingAssocInfoFromFile(Main());
    EXPECT_EQ(Main().GetNumNodes(), 1);
    EXPECT_TRUE(Logged("Cannot get node matching >gone.prt<, drawing associativity info may be incomplete"));
    EXPECT_EQ(gRoxLumenStats.MatchStats(ROXL_STATS_NONASSOC_DRAW), std::list<std::string>{"e.prt"});
}

TEST_F(DrwInfoFileTest, InfoLinesSetTheDrawingTitleBlock)
{
    AsmNode* drawing = Add(new AsmLeafNXDrw(folder.File("d.prt")));
    // Only d.prt has a node. The line for x.prt is reported and does not keep the other from being
    // applied.
    WriteInfoFile(
        {ZynDRWTools::MakeDrwInfoLine("d.prt", "<tb/>"), ZynDRWTools::MakeDrwInfoLine("x.prt", "v")});
    ZynDRWTools::GetDrawingInfoFromFile(Main());
    EXPECT_EQ(drawing->GetGeneralAttribute("AsmNodeGenAttr_DRAW_TBSV"), "<tb/>");
    EXPECT_TRUE(Logged("Cannot get node matching >x.prt<, drawing info may be incomplete"));
}
