/*
 * Checks the report that WriteRenameReport logs from a map of old to new paths, and the list file
 * it can append to. Report filters the captured log down to the forced INFO lines and separators,
 * which the tests compare as a whole block or search for single lines. The separator is known by
 * its text alone, so SetUp has to fetch a sample before the test writes a report.
 */
#include "StatsTestSupport.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include <gmock/gmock.h>

namespace
{
using ::testing::ElementsAreArray;
using Lines = std::vector<std::string>;
using Names = std::map<std::string, std::string>;

class RenameReportTest : public StatsTest
{
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        method = ZynOptionList::Text("RoxLumenRenameMethod");
        separator = Separator();
    }

    // The forced INFO lines of the log file, and the separator lines between them.
    Lines Report() const
    {
        const std::string info = "@@ INFO    : ";
        Lines lines;
        for (const std::string& line : LogLines(""))
        {
            // The prefix is cut off, so expected lines hold the bare text; log lines of other
            // kinds are dropped.
            if (line.rfind(info, 0) == 0)
                lines.push_back(line.substr(info.size()));
            else if (line == separator)
                lines.push_back(line);
        }
        return lines;
    }

    // A separator line as the engine writes it.
    std::string Separator()
    {
        gRoxLumen.ForcedInfoSeparator();
        const Lines lines = LogLines("");
        // Clears the sample away, or it would show up as an extra first line in the test's own
        // report.
        ClearLog();
        return lines.empty() ? std::string("<none>") : lines.back();
    }

    std::string method;
    std::string separator;
};

TEST_F(RenameReportTest, NothingRenamed)
{
    gRoxLumenStats.WriteRenameReport("/data/top.prt", {}, "", "");
    EXPECT_THAT(Report(),
                ElementsAreArray(Lines{separator, method + "(top.prt) has renamed no files", separator}));

    ClearLog();
    gRoxLumenStats.WriteRenameReport("/data/top.prt", Names{{"/d/a.prt", "/d/a.prt"}}, "", "");
    EXPECT_THAT(Report(),
                ElementsAreArray(Lines{separator, method + "(top.prt) processed the following file(s):", " ",
                                       std::string("  <none>"), separator}));
}

// Renames within one folder show the folder once, unless it is one of the engine's working folders; renames
// across folders show both paths; a blank line separates pairs while the map has more, skipped ones too.
TEST_F(RenameReportTest, FoldersAndSeparatorsOfTheRenamedPairs)
{
    // The map is sorted by old path, so a.prt comes first and alone shows the folder. The pair
    // d.prt keeps its name and is not listed, yet the blank line after c.prt is written because
    // the map goes on.
    const Names names = {{"/data/asm/a.prt", "/data/asm/a_new.prt"},
                         {"/data/asm/b.prt", "/data/asm/b_new.prt"},
                         {"/data/c.prt", "/other/c_new.prt"},
                         {"/data/d.prt", "/data/d.prt"}};
    gRoxLumenStats.WriteRenameReport("/data/asm/top.prt", names, "", "");
    // A new path in another folder is padded on the left to 74 characters: /other/c_new.prt has
    // 16, so 58 blanks go before it.
    const Lines expected = {separator,
                            method + "(top.prt) processed the following file(s):",
                            " ",
                            "    a.prt",
                            " -> a_new.prt                   [within .../asm]",
                            " ",
                            "    b.prt",
                            " -> b_new.prt                  ",
                            " ",
                            "    /data/c.prt",
                            " -> " + std::string(74 - 16, ' ') + "/other/c_new.prt",
                            " ",
                            separator};
    EXPECT_THAT(Report(), ElementsAreArray(expected));

    ClearLog();
    // The folder subassy_3 counts as a working folder of the engine, so the line ends in blanks
    // without a "within" note.
    gRoxLumenStats.WriteRenameReport("/w/subassy_3/top.prt",
                                     Names{{"/w/subassy_3/a.prt", "/w/subassy_3/b.prt"}}, "", "");
    EXPECT_THAT(Report(), ::testing::Contains(" -> b.prt                      "));
}

TEST_F(RenameReportTest, ListFileTakesEveryRenameButTheExcludedOne)
{
    const std::string list = folder.File("renamed.txt");
    folder.Write("renamed.txt", "earlier|line\n");
    const Names names = {
        {"/d/a.prt", "/d/a2.prt"}, {"/d/root.prt", "/d/root2.prt"}, {"/d/same.prt", "/d/same.prt"}};
    // The last argument keeps root.prt out of the list file but not out of the report. The line
    // already in the file stays, since new ones are appended, and same.prt is left out as its name
    // does not change.
    gRoxLumenStats.WriteRenameReport("/d/root.prt", names, list, "/d/root.prt");
    EXPECT_EQ(ReadWholeFile(list), "earlier|line\n/d/a.prt|/d/a2.prt\n");
    EXPECT_THAT(Report(), ::testing::Contains("    root.prt"));

    // A list file that cannot be opened loses its lines and nothing else.
    ClearLog();
    // The folders of this path were never made, so opening the file fails; the report still comes,
    // without a warning.
    gRoxLumenStats.WriteRenameReport("/d/root.prt", names, folder.File("no/such/dir/list.txt"), "");
    EXPECT_THAT(Report(), ::testing::Contains("    a.prt"));
    EXPECT_FALSE(Logged("WARNING"));
}
} // namespace
