/*
 * Copies the files of small assemblies into a child run's work directory and compares the names
 * found there with the expected set. Each test builds its nodes, whose files lie in the fixture's
 * folder, calls Copy with a mode, and reads the result through Copied and the log. The mode, the
 * classification of the nodes and the skipClassified flag together decide which files travel.
 */
#include "RoofTestSupport.h"
#include "TestOptionList.h"
#include <filesystem>
#include <set>

namespace
{
class CopyDataTest : public SubAssStructTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the target lies inside its folder.
        SubAssStructTest::SetUp();
        target = folder.Path() + "/subassy_workdir___ASM-MD_l1_c1_p1";
        std::filesystem::create_directory(target);
    }
    // Copies below the node inward, as before a child run; the abort text, "" when it returned.
    std::string Copy(AsmNode* node, int mode, int copyOtherDt = 0, int skipClassified = 0)
    {
        return AbortText(
            [&] {
                ZynSubAssManager::CopyData(mode, 1, copyOtherDt, node, folder.Path(), target, 1, 0,
                                           skipClassified);
            });
    }
    // Lists only the target's top level. Being a set, it shows which files arrived, not how often
    // one was copied; for that the tests read the log.
    std::set<std::string> Copied() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(target))
            names.insert(entry.path().filename().string());
        return names;
    }
    std::string target;
};
} // namespace

TEST_F(CopyDataTest, EveryFileTravelsOnceHoweverManyLinksUseIt)
{
    SetTestSwitches("ZynSubAssManager");
    AsmNode* top = Product("T.prt");
    AsmNode* part = Part("P.prt", 20);
    for (int i = 0; i < 3; ++i)
        Use(top, part);
    ASSERT_EQ(Copy(top, 5), "");
    EXPECT_EQ(Copied(), (std::set<std::string>{"T.prt", "P.prt"}));
    EXPECT_EQ(ReadWholeFile(target + "/P.prt"), std::string(20, 'x'));
    // Three links lead to P.prt: the first copies it, the other two find it already there.
    EXPECT_EQ(LogLines("< was already copied to >").size(), 2u);
    EXPECT_TRUE(Logged("[2|?] Start    to copy >P.prt<"));
    // The counter starts afresh with every top-level copy.
    ASSERT_EQ(Copy(top, 5), "");
    // One line from each of the two calls, both numbered 1; a counter that ran on would have given
    // the second T.prt a higher number.
    EXPECT_EQ(LogLines("[1|?] Start    to copy >T.prt<").size(), 2u);
}

TEST_F(CopyDataTest, ComponentFileComesWithItsProductAndNeverBeforeIt)
{
    AsmNode* top = Product("T.prt");
    AsmNode* component = Component("T.prt");
    Use(top, component);
    EXPECT_EQ(Copy(top, 8), "");
    EXPECT_EQ(Copied(), (std::set<std::string>{"T.prt"}));
    std::filesystem::remove(target + "/T.prt");
    // The component shares the name T.prt with its product. Starting at the component, with the
    // file gone from the target, no product has brought it, so the copy aborts.
    EXPECT_NE(Copy(component, 8).find("< which was not yet copied but is encountered in component >"),
              std::string::npos);
}

TEST_F(CopyDataTest, JtFileBringsItsPartWhenThereIs)
{
    AsmNode* top = Product("T.prt");
    Use(top, Jt("A.jt"));
    Use(top, Jt("B.jt"));
    // The part belonging to A.jt is named A_jt.prt. B.jt has none, and the copy still succeeds
    // without it.
    folder.Write("A_jt.prt", "wrapper");
    ASSERT_EQ(Copy(top, 6), "");
    EXPECT_EQ(Copied(), (std::set<std::string>{"T.prt", "A.jt", "A_jt.prt", "B.jt"}));
}

TEST_F(CopyDataTest, BelowClassifiedNodesOnlyWhatTheModeAllows)
{
    struct Case
    {
        int mode;
        int skipClassified;
        const char* switches;
        std::set<std::string> copied;
    };
    const Case cases[] = {
        // The roof run takes a classified node's own file and its product children, not its geometry.
        {8, 0, "", {"T.prt", "G.prt", "C.prt", "S.prt", "I.prt"}},
        {8, 0, "DontCopyProductsUCRN", {"T.prt", "G.prt", "C.prt"}},
        // A structure run below the classified top: only an inner classified node restricts.
        {5, 0, "", {"T.prt", "G.prt", "C.prt", "CG.prt", "CJ.jt", "S.prt", "SG.prt", "I.prt"}},
        // Back from a structure run, classified sub-trees stay where their own runs put them.
        {5, 1, "", {"T.prt", "G.prt"}},
    };
    for (const Case& c : cases)
    {
        AsmStruct::GetMainStruct()->Clear();
        // Files left by the previous case would show up in Copied, so the target is emptied along
        // with the structure.
        std::filesystem::remove_all(target);
        std::filesystem::create_directory(target);
        SetTestSwitches(c.switches);
        AsmNode* top = Product("T.prt");
        AsmNode* classified = Product("C.prt");
        AsmNode* sub = Product("S.prt");
        AsmNode* inner = Product("I.prt");
        Use(top, Part("G.prt"));
        Use(top, classified);
        Use(classified, Part("CG.prt"));
        Use(classified, Jt("CJ.jt"));
        Use(classified, sub);
        Use(sub, Part("SG.prt"));
        Use(classified, inner);
        Use(inner, Part("IG.prt"));
        classified->SetNodeClassification(CLASSIF_BY_TYPE);
        inner->SetNodeClassification(CLASSIF_BY_SIZE);
        ASSERT_EQ(Copy(top, c.mode, 0, c.skipClassified), "");
        EXPECT_EQ(Copied(), c.copied) << c.mode << " " << c.skipClassified << " " << c.switches;
    }
}

TEST_F(CopyDataTest, DetailNamesWhyAChildStaysBehind)
{
    SetTestSwitches("SAMCopyData");
    AsmNode* root = Product("R.prt");
    AsmNode* inner = Product("I.prt");
    Use(root, inner);
    Use(inner, Part("IG.prt"));
    root->SetNodeClassification(CLASSIF_BY_TYPE);
    inner->SetNodeClassification(CLASSIF_BY_TYPE);
    ASSERT_EQ(Copy(root, 5), "");
    EXPECT_TRUE(Logged("Do not copy non-product file >IG.prt<"));
    EXPECT_TRUE(
        Logged("underneath node >I.prt</>I< which is child of a classified node (which also is a child of a "
               "cl.node)"));
    // The switch of the copy's own detail does not switch on the manager's.
    EXPECT_EQ(ZynSubAssManager::GetState().mDebug, 0);
}

// The suffix match respects case: e.XLS stays behind. The xls count is 1 because b.xls alone
// matches it; xlsx and xlsm files are not included.
TEST_F(CopyDataTest, DesignTableFilesComeAlongByExactSuffix)
{
    for (const char* name : {"a.txt", "b.xls", "c.xlsx", "d.xlsm", "e.XLS"})
        folder.Write(name, "table");
    AsmNode* top = Product("T.prt");
    ASSERT_EQ(Copy(top, 5, 1), "");
    EXPECT_EQ(Copied(), (std::set<std::string>{"T.prt", "a.txt", "b.xls", "c.xlsx", "d.xlsm"}));
    EXPECT_TRUE(Logged("Start    to copy ALL xls files (if any) for Design Table analysis to subdir"));
    EXPECT_TRUE(Logged("Finished to copy 1 xls file\n") || Logged("Finished to copy 1 xls file "));
}

TEST_F(CopyDataTest, ModesWithoutWorkDirectoryAreRefusedAndPartModesTakeGeometryOnly)
{
    AsmNode* top = Product("T.prt");
    Use(top, Part("G.prt"));
    // Mode 7 aborts before copying, so the set below comes from mode 2 alone, which leaves out
    // even the top product's own file.
    EXPECT_NE(Copy(top, 7).find("Internal error V in ZynSubAssManager::CopyDataInternal"), std::string::npos);
    ASSERT_EQ(Copy(top, 2), "");
    EXPECT_EQ(Copied(), (std::set<std::string>{"G.prt"}));
}

TEST_F(CopyDataTest, NameLeavingTheDirectoryIsRefused)
{
    folder.Write("outside.prt", "not ours");
    AsmNode* top = Product("T.prt");
    AsmNode* evil = Part("E.prt");
    // Seen from the target, this name leads up into the fixture's folder. The node is skipped with
    // a log message and the rest of the copy goes on without an abort.
    evil->SetExternalName("../outside.prt", 0);
    Use(top, evil);
    // Copied looks only inside the target, so the log line is needed to show that the file was
    // refused.
    ASSERT_EQ(Copy(top, 5), "");
    EXPECT_EQ(Copied(), (std::set<std::string>{"T.prt"}));
    EXPECT_TRUE(Logged("Refused to copy the file >../outside.prt< for a child run"));
}
