/*
 * Checks how several root products get one artificial father, with the geometry and JT files moved
 * to a parts store while the father is made and moved back afterwards. BuildTwoRoots sets up the
 * files, each with its own text, and ExpectGeometryInPlace proves that they came back unmixed. The
 * tests cover success, an aborted run, a store left by an earlier run, and a single root that
 * needs no father.
 */
#include "RoofTestSupport.h"
#include "TestOptionList.h"
#include "ZYNNXObjectManager.h"
#include "ZynFolderTools.h"
#include "ZynSystemTools.h"
#include <filesystem>

namespace
{
// The content with which a product file can be opened; a test that replaces it in B.prt makes the
// creation of the father fail.
const std::string kProductText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"product\">\n</ZynNXPart>\n";

class RoofTest : public SubAssStructTest
{
protected:
    void SetUp() override
    {
        SubAssStructTest::SetUp();
        // The object manager is a single instance for the whole process, so anything an earlier
        // test left in it is cleared.
        ZYNNXObjectManager::GetInstance().Cleanup();
    }
    // Two product roots, each holding a geometry part and a JT file.
    void BuildTwoRoots()
    {
        AsmNode* a = Product("A.prt", 0);
        AsmNode* b = Product("B.prt", 0);
        // Replaces the empty file that Product() has just written under this name.
        folder.Write("A.prt", kProductText);
        folder.Write("B.prt", kProductText);
        Use(a, Part("G1.prt"));
        Use(b, Jt("J1.jt"));
        Use(b, Part("G2.prt"));
        folder.Write("G1.prt", "geometry one");
        folder.Write("J1.jt", "jt one");
        folder.Write("G2.prt", "geometry two");
    }
    void ExpectGeometryInPlace()
    {
        EXPECT_EQ(ReadWholeFile(folder.File("G1.prt")), "geometry one");
        EXPECT_EQ(ReadWholeFile(folder.File("J1.jt")), "jt one");
        EXPECT_EQ(ReadWholeFile(folder.File("G2.prt")), "geometry two");
    }
    std::string PartsStore() const
    {
        // Built with the current process id because the manager runs inside the test process, so a
        // test can occupy the name beforehand.
        return ZynSubAssManager::MakeSubProcDirName(6, folder.Path(), "subassy_partstrg_",
                                                    std::to_string(ZynSystemTools::GetPID()));
    }
    // Entries of the folder whose names start with the parts store prefix.
    int PartsStores() const
    {
        // Counting by prefix also finds a store under another name than PartsStore() gives, as
        // when that one is taken.
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            count += entry.path().filename().string().rfind("subassy_partstrg_", 0) == 0 ? 1 : 0;
        return count;
    }
};
} // namespace

TEST_F(RoofTest, ArtificialFatherIsMadeWhileGeometryIsOutAndEverythingComesBack)
{
    BuildTwoRoots();
    AsmStruct* main = AsmStruct::GetMainStruct();
    main->SetNXDrawingNodesStatus(0);
    EXPECT_EQ(ZynSubAssManager::CreateArtificialRoof("ARR00000000", 1, 1), 1);
    EXPECT_TRUE(main->HasArtificialRoot());
    const std::string father = ReadWholeFile(folder.File("ARR00000000.prt"));
    EXPECT_NE(father.find("A.prt"), std::string::npos);
    EXPECT_NE(father.find("B.prt"), std::string::npos);
    ExpectGeometryInPlace();
    EXPECT_EQ(PartsStores(), 0);
    // Three files went out and came back; the drawing pass is back in the mode it was found in.
    EXPECT_EQ(LogLines("Start    to move >").size(), 6u);
    EXPECT_EQ(main->GetNXDrawingNodesStatus(), 0);
}

TEST_F(RoofTest, GeometryComesBackWhenMakingTheFatherEndsTheRun)
{
    BuildTwoRoots();
    // A.prt stays valid, so the run ends on the second root.
    folder.Write("B.prt", "no part file");
    const std::string reason = AbortText([] { ZynSubAssManager::CreateArtificialRoof("ARR00000000", 1, 1); });
    EXPECT_NE(reason.find("Cannot open document B.prt"), std::string::npos) << reason;
    // The three files were out while the father was being made.
    EXPECT_EQ(LogLines("Start    to move >").size(), 6u);
    ExpectGeometryInPlace();
    EXPECT_EQ(PartsStores(), 0);
}

TEST_F(RoofTest, PartsStoreLeftWithFilesIsKeptAndAFreshOneUsed)
{
    BuildTwoRoots();
    const std::string old = PartsStore();
    ZynFolderTools::CreateDirRec(old);
    // Uses the name of a file that is about to be moved out; sharing this store would overwrite
    // the earlier content.
    folder.Write(std::filesystem::path(old).filename().string() + "/G1.prt", "earlier run");
    EXPECT_EQ(ZynSubAssManager::CreateArtificialRoof("ARR00000000", 1, 1), 1);
    EXPECT_EQ(ReadWholeFile(old + "/G1.prt"), "earlier run");
    ExpectGeometryInPlace();
    // The one left is the old store; the fresh one is gone again.
    EXPECT_EQ(PartsStores(), 1);
}

TEST_F(RoofTest, SingleRootNeedsNoFather)
{
    AsmNode* a = Product("A.prt");
    Use(a, Part("G1.prt"));
    EXPECT_EQ(ZynSubAssManager::CreateArtificialRoof("ARR00000000", 1, 1), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.File("ARR00000000.prt")));
    EXPECT_TRUE(std::filesystem::exists(folder.File("G1.prt")));
    // Shows that the geometry was never moved, which its presence alone would not prove.
    EXPECT_FALSE(Logged("Start    to move GEO-PRTs"));
}
