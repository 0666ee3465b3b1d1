/*
 * Checks how a folder of part files is sorted into roots, orphans and drawings, by the classic
 * scan and by the binary pre-analysis. Roots() runs GetRootDocuments() on dir and fills the three
 * maps of the fixture, and the scanner writes its two info files into work. Later tests cover the
 * info file switch, the abort on an empty folder and the building of one structure from several
 * roots.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "NXScanFixture.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "ZynNXScannerPDM.h"
#include "ZynRoxLumen.h"
#include <fstream>
#include <gtest/gtest.h>

using nxscan::WritePart;

namespace
{
class ZynNXScannerRootsTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        AsmStruct::GetMainStruct()->Clear();
        // A second folder takes the info files, so they do not land among the files being scanned.
        gRoxLumen.SetWorkingDir(work.Path());
    }

    std::list<std::string> Roots()
    {
        // The scanner fills these maps through references. Emptying them first lets a test call
        // Roots() twice without entries of the first call showing up in the second.
        dependencies.clear();
        geometry.clear();
        drawings.clear();
        return scanner.GetRootDocuments(dir.Path(), dependencies, geometry, drawings);
    }

    std::string RootFile() const { return ReadWholeFile(work.File("NXScannerRootProductFiles.txt")); }
    std::string OrphanFile() const { return ReadWholeFile(work.File("NXScannerOrphanProductFiles.txt")); }

    TempFolder dir{"nxroots_"};
    TempFolder work{"nxroots_work_"};
    ZynNXScannerPDM scanner;
    ZynNXScannerPDM::StringMap dependencies;
    ZynNXScannerPDM::StringMap geometry;
    ZynNXScannerPDM::StringMap drawings;
};

TEST_F(ZynNXScannerRootsTest, AssemblyUsedByAnotherIsNoRoot)
{
    WritePart(dir.File("c.prt"), "part");
    WritePart(dir.File("b.prt"), "product", {{"c.prt"}});
    const std::string a = WritePart(dir.File("a.prt"), "product", {{"b.prt"}});
    WritePart(dir.File("orphan.prt"), "part");
    WritePart(dir.File("sheet.prt"), "drawing");
    dir.Write("loose.jt", "JT");

    EXPECT_EQ(Roots(), (std::list<std::string>{a}));
    EXPECT_EQ(RootFile(), a + "\n");
    // c.prt is missing here because b.prt uses it, and sheet.prt because a drawing goes into its
    // own map. The list is sorted by path, with loose.jt ahead of orphan.prt although it was
    // written later.
    EXPECT_EQ(OrphanFile(), dir.File("loose.jt") + "\n" + dir.File("orphan.prt") + "\n");
    EXPECT_EQ(drawings.count(dir.File("sheet.prt")), 1u);
    EXPECT_TRUE(Logged("File a.prt                          qualifies as root document")) << Log();
    EXPECT_TRUE(Logged("File b.prt                          is not     a root document"));
    EXPECT_TRUE(Logged("< for (well, 1) root document"));
    // The singular text is also the beginning of the plural one, so the check above would pass for
    // both; this one rules out the plural.
    EXPECT_FALSE(Logged("(well, 1) root documents"));
    EXPECT_TRUE(Logged(
        "Found 'orphan' GEO-PRTs/JTs which will not be integral part of the scanned assembly structure"));
}

TEST_F(ZynNXScannerRootsTest, CountAndPluralOfTheFinishLine)
{
    const struct
    {
        std::vector<std::string> products;
        std::string finish;
    } cases[] = {
        {{"x.prt", "y.prt"}, "(well, 2) root documents"},
        {{}, "(well, not a single) root document"},
    };
    for (const auto& c : cases)
    {
        TempFolder own{"nxroots_case_"};
        WritePart(own.File("geo.prt"), "part");
        for (const std::string& name : c.products)
            WritePart(own.File(name), "product", {{"geo.prt"}});
        // Otherwise the finish line of the round before would still be in the log and could
        // satisfy the check.
        ClearLog();
        dependencies.clear();
        const std::list<std::string> roots =
            scanner.GetRootDocuments(own.Path(), dependencies, geometry, drawings);
        EXPECT_EQ(roots.size(), c.products.size());
        EXPECT_TRUE(Logged(c.finish)) << Log();
    }
    // Both rounds write to the same work folder. The last one found no root, so the two names
    // listed by the first must be gone.
    EXPECT_EQ(RootFile(), "");
}

TEST_F(ZynNXScannerRootsTest, BinaryAnalysisFindsTheSameRoots)
{
    WritePart(dir.File("c.prt"), "part");
    WritePart(dir.File("b.prt"), "product", {{"c.prt"}});
    const std::string a = WritePart(dir.File("a.prt"), "product", {{"b.prt"}});
    const std::list<std::string> classic = Roots();
    SetOption("RoxLumenBinaryAnalysis", "Yes");
    EXPECT_EQ(Roots(), classic);
    // The candidates are more than the roots: b.prt is one as well and drops out of the root list
    // only because a.prt uses it.
    EXPECT_EQ(scanner.GetPotentialProducts(dir.Path()), (std::list<std::string>{a, dir.File("b.prt")}));
}

// The word counts only as a whole run of letters; files above the size threshold are not read.
TEST_F(ZynNXScannerRootsTest, BinaryAnalysisReadsRawBytes)
{
    using namespace std::string_literals;
    // The s suffix keeps the leading zero byte, at which a plain C string would end. A zero byte,
    // a blank, a semicolon, a digit and the start of the file all bound the word, while the x in
    // inword.prt and tail.prt makes it part of a longer one.
    dir.Write("delimited.prt", "\0Arrangements;"s);
    dir.Write("start.prt", "Arrangements1"s);
    dir.Write("inword.prt", "xArrangements;"s);
    dir.Write("tail.prt", "Arrangementsx"s);
    // The word and its semicolon take 13 bytes, so this file has exactly 5000000 bytes and is
    // still read. The next one is a single byte longer and is skipped although it holds the same
    // word.
    dir.Write("exact.prt", "Arrangements;" + std::string(5000000 - 13, ' '));
    dir.Write("over.prt", "Arrangements;" + std::string(5000001 - 13, ' '));
    dir.Write("after.prt", " Arrangements "s);
    EXPECT_EQ(scanner.GetPotentialProducts(dir.Path()),
              (std::list<std::string>{dir.File("after.prt"), dir.File("delimited.prt"), dir.File("exact.prt"),
                                      dir.File("start.prt")}));
}

TEST_F(ZynNXScannerRootsTest, InfoFilesCanBeSwitchedOff)
{
    WritePart(dir.File("geo.prt"), "part");
    // Set ahead of the scan and in force while env lives. It holds back the orphan list and its
    // log message, but not the root list.
    ScopedEnv env("DontWriteOrphanInfoFile", "1");
    Roots();
    EXPECT_FALSE(std::ifstream(work.File("NXScannerOrphanProductFiles.txt")).good());
    EXPECT_TRUE(std::ifstream(work.File("NXScannerRootProductFiles.txt")).good());
    EXPECT_FALSE(Logged("Found 'orphan' GEO-PRTs/JTs"));
}

TEST_F(ZynNXScannerRootsTest, DirectoryWithoutPartFilesEndsTheRun)
{
    // Nothing was written to dir, and the scan ends the run with code 260 instead of returning an
    // empty list.
    const std::string text = AbortText([&] { Roots(); });
    EXPECT_TRUE(text.ends_with(": Found NO files to scan in " + work.Path())) << text;
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 260);
}

// Each root is scanned once; a file two roots use becomes one node with a link from each.
TEST_F(ZynNXScannerRootsTest, DirectoryScanBuildsOneStructureForAllRoots)
{
    WritePart(dir.File("shared.prt"), "part");
    WritePart(dir.File("x.prt"), "product", {{"shared.prt", "in x"}});
    WritePart(dir.File("y.prt"), "product", {{"shared.prt", "in y"}});
    // The same call takes a folder as well as a single file; the log line checked at the end shows
    // that the directory branch was taken.
    scanner.CreateAsmStruct(dir.Path(), 0, 0, *AsmStruct::GetMainStruct(), nullptr, 0, 0, 0, 0, 0, 1);
    AsmStruct& structure = *AsmStruct::GetMainStruct();
    // The nodes are x, y and one shared.prt, not a copy for each root.
    EXPECT_EQ(structure.GetNumNodes(), 3) << Log();
    EXPECT_EQ(structure.GetNumRootNodes(), 2);
    for (AsmNode* root : structure.GetRootNodes())
        EXPECT_EQ(root->GetIsOrigRoot(), 1);
    EXPECT_TRUE(Logged("Asm in the end of ZynNXScannerPDM::CreateAsmStructFromDirectory"));
}
} // namespace
