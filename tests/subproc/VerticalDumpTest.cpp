/*
 * Builds small assembly structures and compares the vertical dump with the expected lines, text
 * and sizes alike. A test creates nodes, links them with Use and stores the root in top; Dump then
 * clears the log, runs the dump from that root and returns the info lines it wrote. Line rebuilds
 * the column layout, so the expectations give just the text and the two sizes. The first size
 * takes in the files of the assemblies themselves, the second leaves them out.
 */
#include "RoofTestSupport.h"
#include "TestOptionList.h"
#include <vector>

namespace
{
const char* const kInfo = "@@ INFO    : ";

// Pads the text with blanks to 75 columns, leaving a longer one as it is, and sets both sizes
// flush right in 12 columns: 700.000 has 7 characters and gets 5 blanks in front. A size must not
// be longer than 12 characters, because the subtraction is unsigned.
std::string Line(const std::string& text, const std::string& first, const std::string& second)
{
    std::string padded = text;
    padded.resize(std::max<size_t>(padded.size(), 75), ' ');
    return padded + "[" + std::string(12 - first.size(), ' ') + first + "][" +
           std::string(12 - second.size(), ' ') + second + "]";
}

class VerticalDumpTest : public SubAssStructTest
{
protected:
    // The example assembly: TOP holds the part SUBA and the assembly SUBB classified by size, which holds the
    // part PARTB1 that the root does not see.
    void BuildExample()
    {
        top = Product("TOP.prt", 100000);
        AsmNode* suba = Part("SUBA.prt", 300000);
        subb = Product("SUBB.prt", 300000);
        AsmNode* partb1 = Part("PARTB1.prt", 400000);
        Use(top, suba);
        Use(top, subb);
        Use(subb, partb1);
        subb->SetNodeClassification(CLASSIF_BY_SIZE);
        partb1->SetRootVisible(0);
    }
    // Needs top to be set. The log is cleared first, so two dumps in one test do not mix.
    std::vector<std::string> Dump(int stopAtClassified)
    {
        ClearLog();
        ZynSubAssManager::VerticalAsmDump(top, 1, stopAtClassified);
        return LogLines(kInfo);
    }
    AsmNode* top = nullptr;
    AsmNode* subb = nullptr;
};
} // namespace

// TOP adds up to 100000 + 300000 + 300000 + 400000 = 1.100.000. Without the files of TOP and SUBB,
// 300000 + 400000 = 700.000 remain. PARTB1 has no asterisk since it was made invisible from the
// root.
TEST_F(VerticalDumpTest, FullDumpShowsVisibilityClassificationAndBothSizesPerUse)
{
    BuildExample();
    const std::vector<std::string> expected = {
        "[first size = incl. ASM-PRTs] [second size = without ASM-PRTs]",
        "Only for generic LDH: nodes with an asterisk (*) 'can be seen from the root'",
        Line("1 TOP.prt*  ", "1.100.000", "700.000"),
        Line("2 |-SUBA.prt*  ", "300.000", "300.000"),
        Line("2 |-SUBB.prt*  [ISCLASSIFIED BY SIZE] ", "700.000", "400.000"),
        "2 |------------ Start of prune section -----------",
        Line("3 | |-PARTB1.prt   ", "400.000", "400.000"),
        "2 |------------ End   of prune section -----------",
    };
    EXPECT_EQ(Dump(0), expected);
}

// PARTB1 drops out of the sums: TOP has 100000 + 300000 + 300000 = 700.000, and its second size is
// SUBA alone. SUBB keeps its own 300.000 and has 0 without it. The six lines are two header lines,
// three nodes and the note about the omitted section.
TEST_F(VerticalDumpTest, StopAtClassifiedCountsTheClassifiedFileOnlyAndOmitsItsSection)
{
    BuildExample();
    const std::vector<std::string> lines = Dump(1);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], Line("1 TOP.prt*  ", "700.000", "300.000"));
    EXPECT_EQ(lines[4], Line("2 |-SUBB.prt*  [ISCLASSIFIED BY SIZE] ", "300.000", "0"));
    EXPECT_EQ(lines[5], "2 |--- stopAtClassifieds=TRUE, omit prune section --");
}

// SUB is shown twice with its leaf, yet its size enters TOP once: 1000 + 100 + 10 = 1.110. The
// missing file, given as size -1, adds 0.
TEST_F(VerticalDumpTest, SharedNodeIsDumpedPerUseAndMissingFileIsShownInParentheses)
{
    top = Product("TOP.prt", 1000);
    AsmNode* sub = Product("SUB.prt", 100);
    AsmNode* missing = Part("GONE.prt", -1);
    AsmNode* leaf = Part("LEAF.prt", 10);
    Use(top, sub);
    Use(top, sub);
    Use(sub, leaf);
    Use(top, missing);
    const std::vector<std::string> lines = Dump(0);
    const std::vector<std::string> expected = {
        Line("1 TOP.prt*  ", "1.110", "10"),   Line("2 |-SUB.prt*  ", "110", "10"),
        Line("3 | |-LEAF.prt*  ", "10", "10"), Line("2 |-SUB.prt*  ", "110", "10"),
        Line("3 | |-LEAF.prt*  ", "10", "10"), Line("2 |-(GONE.prt)*  ", "0", "0"),
    };
    // Skips the two header lines, which the first test already compares.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), expected);
}

TEST_F(VerticalDumpTest, DeepDumpOfHugeStructuresOnlyOnRequestOrWhenStoppingAtClassified)
{
    struct Case
    {
        int nodes;
        int stopAtClassified;
        const char* switches;
        bool full;
    };
    // The limit lies between 1000 and 1001 nodes; above it, the switch or stopping at classified
    // nodes brings the full dump back.
    const Case cases[] = {
        {1000, 0, "", true},
        {1001, 0, "", false},
        {1001, 0, "EnforceVerticalAsmDump", true},
        {1001, 1, "", true},
    };
    for (const Case& c : cases)
    {
        // The nodes of the case before would otherwise add to the count that is compared with the
        // limit.
        AsmStruct::GetMainStruct()->Clear();
        AsmStructUtils::ClearNodeSizes();
        SetTestSwitches(c.switches);
        // The limit looks at the whole main structure, not at the dumped sub-tree.
        top = Product("TOP.prt", -1);
        Use(top, Part("A.prt", -1));
        Use(top, Part("B.prt", -1));
        // TOP, A and B are the first three nodes, so starting at 3 brings the total to exactly
        // c.nodes. These extra parts are not linked to TOP, which is why a full dump stays at five
        // lines: two of header and three nodes.
        for (int i = 3; i < c.nodes; ++i)
            Part("F" + std::to_string(i) + ".prt", -1);
        const std::vector<std::string> lines = Dump(c.stopAtClassified);
        if (c.full)
            EXPECT_EQ(lines.size(), 5u) << c.nodes << " " << c.switches;
        else
            EXPECT_EQ(lines,
                      std::vector<std::string>{"Omit the deep dump for huge structure with >1001< nodes "
                                               "(unless -rlts=EnforceVerticalAsmDump is set)"});
    }
}

TEST_F(VerticalDumpTest, OmitSwitchSilencesTheHeaderToo)
{
    BuildExample();
    SetTestSwitches("OmitVerticalAsmDump");
    EXPECT_TRUE(Dump(0).empty());
}
