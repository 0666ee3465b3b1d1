/*
 * Runs AsmStructUtils::ShrinkFileNames over small structures and checks both what the nodes are
 * called afterwards and what lies on disk. The helper Part puts a node into the structure with its
 * current and its new external name set alike, and writes a real file only when it is given
 * content. Options decide whether names are cut at all and which tokens survive; the second
 * argument of ShrinkFileNames decides whether files move along with the names. Options and nodes
 * therefore have to be in place before the call, and the main structure is cleared wherever one
 * test runs several cases.
 */
#include "PrepTestSupport.h"
#include "ZynFileTools.h"

namespace
{
class ShrinkTest : public preptest::PrepTest
{
protected:
    // A null content leaves the node without a file on disk, which is enough where only names are
    // checked. The revision also goes into the label, so a test can tell from either one which
    // node's data won.
    AsmNode* Part(const std::string& name, const char* content, const std::string& revision)
    {
        if (content)
            folder.Write(name, content);
        AsmNode* node = Add(new AsmLeafV5(name, name));
        node->SetExternalPath(folder.Path(), 0);
        node->SetExternalName(name, 0);
        node->SetExternalNameNew(name, 0);
        node->SetMetaDataEncoding(2);
        node->SetProductRevision(revision);
        node->SetProductLabel("label " + revision);
        return node;
    }
};
} // namespace

TEST_F(ShrinkTest, NamesShortenToFirstLastAndKeptTokens)
{
    struct Case
    {
        const char* name;
        const char* patterns;
        const char* expected;
    };
    // Tokens are the pieces between underscores. A100_FP123_7_001 keeps its first and last token
    // and FP123, which fits FP###, and loses 7. FP1234 has one digit too many and goes. An empty
    // last token still counts as the last, so A100_X_ becomes A100_.
    const Case cases[] = {
        {"A100_FP123_7_001.CATPart", "(FP###)", "A100_FP123_001.CATPart"},
        {"A100_FP1234_7_001.CATPart", "(FP###)", "A100_001.CATPart"},
        {"A100__X_001.CATPart", "(FP###)", "A100_001.CATPart"},
        {"A100_X_.CATPart", "(FP###)", "A100_.CATPart"},
        {"A100_H7_X_1.model", "(FP###)(A*)(H*)", "A100_H7_1.model"},
        {"A100_B_C_1.model", "", "A100_1.model"},
    };
    SetOption("RoxLumenCutPartNameUnderscores", "Yes");
    for (const Case& test : cases)
    {
        Main().Clear();
        AsmNode* node = Part(test.name, nullptr, "A");
        // The drawing's name has the same underscores, yet it must come through unchanged.
        AsmNode* drawing = Part(std::string(test.name) + ".CATDrawing", nullptr, "A");
        SetOption("RoxLumenKeepPartNameTokenPatterns", test.patterns);
        AsmStructUtils::ShrinkFileNames(Main(), 0);
        EXPECT_EQ(node->GetExternalName(), test.expected) << test.name;
        EXPECT_EQ(node->GetExternalNameNew(), test.expected) << test.name;
        EXPECT_EQ(drawing->GetExternalName(), std::string(test.name) + ".CATDrawing");
    }
}

TEST_F(ShrinkTest, OffLeavesEverythingAndRunsNoSelfTest)
{
    AsmNode* node = Part("A_B_C.CATPart", "x", "A");
    SetTestSwitches("Test::ZynStringTools::Shrink");
    // The option is not set yet, so even a call that may move files changes no name and the
    // requested self test writes nothing.
    AsmStructUtils::ShrinkFileNames(Main(), 1);
    EXPECT_EQ(node->GetExternalName(), "A_B_C.CATPart");
    EXPECT_EQ(CountInFile("=?="), 0);
    SetOption("RoxLumenCutPartNameUnderscores", "Yes");
    AsmStructUtils::ShrinkFileNames(Main(), 0);
    // With the option on, the self test chosen by the switch writes its eight lines.
    EXPECT_EQ(CountInFile("=?="), 8);
    EXPECT_TRUE(ZynFileTools::Exists(folder.File("A_B_C.CATPart"))) << "no file moves without the flag";
}

// Whatever the node order, the file with the greater old path ends at the shortened path, the other is
// deleted, and both nodes take the kept file's revision and nomenclature.
TEST_F(ShrinkTest, CollidingFilesKeepTheGreatestOldPathInEitherOrder)
{
    SetOption("RoxLumenCutPartNameUnderscores", "Yes");
    for (bool greaterFirst : {false, true})
    {
        Main().Clear();
        std::vector<AsmNode*> nodes;
        if (greaterFirst)
            nodes = {Part("P_y_1.CATPart", "from y", "Y"), Part("P_x_1.CATPart", "from x", "X")};
        else
            nodes = {Part("P_x_1.CATPart", "from x", "X"), Part("P_y_1.CATPart", "from y", "Y")};
        // Both names shorten to P_1.CATPart. P_y_1 is greater than P_x_1, so "from y" must survive
        // with revision Y, wherever its node stands in the list.
        AsmStructUtils::ShrinkFileNames(Main(), 1);
        EXPECT_EQ(ReadWholeFile(folder.File("P_1.CATPart")), "from y") << greaterFirst;
        EXPECT_FALSE(ZynFileTools::Exists(folder.File("P_x_1.CATPart")));
        EXPECT_FALSE(ZynFileTools::Exists(folder.File("P_y_1.CATPart")));
        for (AsmNode* node : nodes)
        {
            EXPECT_EQ(node->GetExternalName(), "P_1.CATPart");
            EXPECT_EQ(node->GetProductRevision(), "Y") << greaterFirst;
            EXPECT_EQ(node->GetProductLabel(), "label Y");
        }
        // Writing first makes sure there is a file to remove, so the second order starts without a
        // leftover at the shortened path.
        folder.Write("P_1.CATPart", "");
        ZynFileTools::RemoveFile(folder.File("P_1.CATPart"));
    }
}

TEST_F(ShrinkTest, MovesRefuseNamesOutsideTheFoldersAndUnownedTargets)
{
    SetOption("RoxLumenCutPartNameUnderscores", "Yes");
    TempFolder outside;
    Part("Q_x_1.CATPart", "q", "A");
    // The name climbs out of the working folder into the second temporary folder, which lies
    // beside it.
    AsmNode* bad = Part("../" + ZynFileTools::GetFileName(outside.Path()) + "/R_x_1.CATPart", nullptr, "A");
    outside.Write("R_x_1.CATPart", "not ours");
    // One name that leaves the folders stops the moves altogether: Q_x_1.CATPart is harmless by
    // itself and still stays where it is.
    AsmStructUtils::ShrinkFileNames(Main(), 1);
    EXPECT_EQ(ReadWholeFile(folder.File("Q_x_1.CATPart")), "q") << "nothing is touched";
    EXPECT_EQ(ReadWholeFile(outside.File("R_x_1.CATPart")), "not ours");
    EXPECT_EQ(bad->GetExternalName(), "../" + ZynFileTools::GetFileName(outside.Path()) + "/R_x_1.CATPart");

    Main().Clear();
    // The reset comes before the second half, so that the single severe warning counted at the end
    // belongs to that half; the working directory is set again after it.
    gRoxLumen.ResetForTests();
    gRoxLumen.SetWorkingDir(folder.Path());
    // S_x_1 would shorten to S_1, but that file is there already and no node of the structure
    // stands for it. It must not be overwritten, and the source stays too.
    folder.Write("S_1.CATPart", "someone else's");
    Part("S_x_1.CATPart", "s", "A");
    AsmStructUtils::ShrinkFileNames(Main(), 1);
    EXPECT_EQ(ReadWholeFile(folder.File("S_1.CATPart")), "someone else's");
    EXPECT_EQ(ReadWholeFile(folder.File("S_x_1.CATPart")), "s");
    EXPECT_EQ(gRoxLumen.GetSevereWarnings().size(), 1u);
}
