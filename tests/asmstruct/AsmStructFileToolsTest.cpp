/*
 * Checks how the file tools use the nodes held by the main AsmStruct. Each test fills that shared
 * structure, calls a static tool and compares the returned names, paths or type flags. One test
 * scans real files in a temporary folder, the other works on path strings and on nodes that need
 * no file on disk.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"

namespace
{
class AsmStructFileToolsTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        // The main structure outlives a single test, so nodes left by an earlier one would act as
        // roots or exclusions here.
        AsmStruct::GetMainStruct()->Clear();
    }
    TempFolder folder;
};
} // namespace

TEST_F(AsmStructFileToolsTest, DirectoryScanLeavesOutFilesOfMarkedNodes)
{
    folder.Write("a.prt", "x");
    folder.Write("b.prt", "x");
    folder.Write("c.prt", "x");
    AsmNode* marked = new AsmNode(folder.File("a.prt"));
    marked->SetMarker("ASM-NODE-CANNOT-BE-LOADED-AND-IS-TOLERATED", "why");
    AsmNode* renamed = new AsmNode(folder.File("x.prt"));
    // No x.prt exists in the folder, so only the new external name can exclude b.prt, and it must
    // match despite its upper case.
    renamed->SetExternalNameNew("B.PRT", 0);
    renamed->SetMarker("ASM-NODE-CANNOT-BE-LOADED-AND-IS-TOLERATED", "");
    AsmStruct::GetMainStruct()->AddNode(marked);
    AsmStruct::GetMainStruct()->AddNode(renamed);
    const std::list<std::string> markers{"ASM-NODE-CANNOT-BE-LOADED-AND-IS-TOLERATED"};
    const std::list<std::string> names = ZynFolderTools::ScanDir(folder.Path(), "prt$", 1, 1, &markers);
    EXPECT_EQ(names, (std::list<std::string>{"c.prt"}));
    // Without a marker list the same nodes exclude nothing.
    EXPECT_EQ(ZynFolderTools::ScanDir(folder.Path(), "prt$", 1, 1, nullptr).size(), 3u);
}

TEST_F(AsmStructFileToolsTest, RootPathAndSpreadsheetNodes)
{
    // The structure is still empty, so there is no root directory to prepend and the name comes
    // back unchanged.
    EXPECT_EQ(ZynFileTools::AddRootPath("x.prt"), "x.prt");
    EXPECT_TRUE(Logged("No Asm Root in ZynFileTools::AddRootPath"));
    AsmNode* root = new AsmNode("/d/root.prt");
    AsmStruct::GetMainStruct()->AddNode(root);
    EXPECT_EQ(ZynFileTools::AddRootPath("x.prt"), "/d/x.prt");

    AsmNode sheet("/d/t.xls");
    EXPECT_EQ(AsmStructUtils::NodeIsA(&sheet, ASMNODE_TYPE_XLS), 1);
    ZynTSLEntity file("j0NXPrt", TSL_ENTITY_SOURCE_INFILE);
    file.SetAttrVal("Class", "j0NXPrt", 2);
    sheet.SetTslFileEntity(&file, 0);
    // A file entity of another class decides against the suffix.
    ASSERT_NE(file.GetClass(), "j0NXDt");
    EXPECT_EQ(ZynFileTools::IsXLSNode(&sheet), 0);
}
