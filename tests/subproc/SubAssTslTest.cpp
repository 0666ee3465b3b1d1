/*
 * Checks which TSL input a child run receives: a copy of the run's own input, a newly written file
 * for one node, or nothing. SetUp rebuilds the global TSL registries and a small structure, ROOT
 * above SUB above the part P. Provide then calls CreateTSLForSubassembly and classifies what it
 * finds at the child's path. Further tests call WriteAsmFile directly, to check the internal
 * structure file, the settings put back afterwards and the requests that end the run.
 */
#include "../../bench/TslSynthetic.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynExportFactory.h"
#include "ZynMDAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSpecExport.h"
#include "ZynSubAssManager.h"
#include "ZynTSLEntity.h"
#include "ZynTSLExport.h"
#include "ZynTSLExportServices.h"
#include "ZynTSLExportUtils.h"
#include "ZynTSLFile.h"
#include "ZynTSLTypeUtils.h"
#include <filesystem>

namespace
{
class SubAssTslTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        AsmStruct::GetMainStruct()->Clear();
        AsmStruct::SetArtificialRoot(nullptr);
        ZynTSLFile::ResetModelForTests();
        ZynTSLTypeUtils::ResetForTests();
        ZynTSLExportUtils::ResetForTests();
        // Has to follow the reset of the same utilities, which would otherwise drop the map again;
        // RegisterAllTypes below likewise comes after the reset of the type utilities.
        ZynTSLExportUtils::RegisterIdMap();
        ZynTSLExport::ResetForTests();
        ZynTSLExportServices::ResetForTests();
        ZynTSLTypeUtils::RegisterAllTypes();
        ZynMDAccess::Get().SetTslFolderWriteMode(2);
        ZynExportFactory::RegisterCreator(25, &ZynTSLExport::Create);
        gRoxLumen.SetWorkingDir(folder.Path());
        // Two products below one root; the run's input is a file the copy can be told apart by.
        root = TslSynthetic::Node<AsmNodeNXProd>(*AsmStruct::GetMainStruct(), "ROOT", true);
        sub = TslSynthetic::Node<AsmNodeNXProd>(*AsmStruct::GetMainStruct(), "SUB", true);
        TslSynthetic::Link(root, sub, 0);
        TslSynthetic::Link(sub, TslSynthetic::Node<AsmLeafNXPart>(*AsmStruct::GetMainStruct(), "P", false),
                           1);
        // This text is no TSL at all, so a child file that equals it can only be a copy of the
        // input.
        SetOption("InFile", folder.Write("in.tsl", "the run's own input"));
        work = folder.Path() + "/subassy_workdir___ASM-MD_l1_c1_p1";
        // The child's path lies in this directory, so it must exist before anything is written
        // there.
        std::filesystem::create_directory(work);
    }
    // Provides a child's input; what lies at the path afterwards: "input", "written" or "none".
    std::string Provide(int mode, AsmNode* node)
    {
        const std::string path = work + "/child.tsl";
        // An abort counts as a test failure here, even for a mode that provides no file.
        EXPECT_EQ(AbortText([&] { ZynSubAssManager::CreateTSLForSubassembly(mode, node, path); }), "");
        if (!std::filesystem::exists(path))
            return "none";
        const std::string text = ReadWholeFile(path);
        // Removed at once so that the next case starts with an empty path; a file left behind
        // would hide a "none".
        std::filesystem::remove(path);
        if (text == "the run's own input")
            return "input";
        // Content that fits neither kind is returned in full, so it appears in the failure
        // message.
        return text.find("J0prtmst") != std::string::npos ? "written" : "other: " + text;
    }
    TempFolder folder;
    AsmNode* root = nullptr;
    AsmNode* sub = nullptr;
    std::string work;
};
} // namespace

TEST_F(SubAssTslTest, ChildTakesTheRunsInputOnlyWhereItWorksOnTheWholeStructure)
{
    struct Case
    {
        int mode;
        bool onRoot;
        bool postfixedExport;
        const char* result;
    };
    // The node alone does not decide: on SUB, mode 9 copies the input while mode 3 writes a file,
    // and on ROOT, mode 2 copies while mode 5 writes. Mode 14 is tried with postfixing and TSL
    // export switched on and then gets a written file even for the root. Mode 11 leaves nothing at
    // the path.
    const Case cases[] = {
        {2, true, false, "input"},   {4, true, false, "input"},    {3, false, false, "written"},
        {5, true, false, "written"}, {8, false, false, "written"}, {9, false, false, "input"},
        {13, false, false, "input"}, {15, true, false, "input"},   {14, true, true, "written"},
        {11, true, false, "none"},
    };
    for (const Case& c : cases)
    {
        // Both options are set on every pass, because the "Yes" of the mode 14 case would
        // otherwise carry over into the mode 11 case.
        SetOption("RoxLumenCPPostfixing", c.postfixedExport ? "Yes" : "No");
        SetOption("RoxLumenTslExport", c.postfixedExport ? "Yes" : "No");
        EXPECT_EQ(Provide(c.mode, c.onRoot ? root : sub), c.result) << c.mode;
    }
}

TEST_F(SubAssTslTest, FileLeftFromAnEarlierAttemptIsReplaced)
{
    // The same file that Provide uses, named relative to the folder. If it survived, the result
    // would be "other: stale".
    folder.Write("subassy_workdir___ASM-MD_l1_c1_p1/child.tsl", "stale");
    EXPECT_EQ(Provide(5, sub), "written");
    EXPECT_TRUE(Logged("/child.tsl< already exists, now delete it"));
    EXPECT_TRUE(Logged("Created (sub)assembly TSL file for >SUB.prt< : "));
    EXPECT_TRUE(Logged("[OMIT-IN-DIFF] <subdir>/child.tsl"));
}

TEST_F(SubAssTslTest, InternalStructureFileIsWrittenBesideThePathAndSettingsComeBack)
{
    ZynSpecExport* module = ZynExportFactory::GetInstance().GetExport("TSL");
    ASSERT_NE(module, nullptr);
    // This value and the encoding below are set so that the checks after the call can tell whether
    // they were put back.
    module->SetWriteAsmFile(1);
    gRoxLumen.SetTSLOutEncoding(2);
    const std::string path = folder.File("sub.tsl");
    // Write mode 2 changes the target: for sub.tsl the file appears as
    // roxlumen_internal_asm.sub.tsl in the same folder, and nothing is created at the given path.
    ASSERT_EQ(AbortText([&] { ZynSubAssManager::WriteAsmFile(sub, path, 5, 2); }), "");
    EXPECT_TRUE(std::filesystem::exists(folder.File("roxlumen_internal_asm.sub.tsl")));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(module->GetWriteAsmFile(), 1);
    EXPECT_EQ(gRoxLumen.GetTSLOutEncoding(), 2);
    EXPECT_EQ(ZynTSLEntity::GetSerializationMode(), 0);
    EXPECT_TRUE(Logged("[OMIT-IN-DIFF] " + folder.File("roxlumen_internal_asm.sub.tsl")));
}

TEST_F(SubAssTslTest, UnsupportedRequestsEndTheRun)
{
    const std::string path = folder.File("x.tsl");
    // Write mode 1 is not among the modes refused below, so the abort here comes from the null
    // node.
    EXPECT_NE(AbortText([&] { ZynSubAssManager::WriteAsmFile(nullptr, path, 5, 1); })
                  .find("Internal error XI in ZynSubAssManager::WriteAsmFile"),
              std::string::npos);
    // The values on either side of modes 1 and 2, which the other calls in this file pass.
    for (int writeMode : {0, 3})
        EXPECT_NE(AbortText([&] { ZynSubAssManager::WriteAsmFile(sub, path, 5, writeMode); })
                      .find("ZynSubAssManager::WriteAsmFileis NYI for this write mode"),
                  std::string::npos)
            << writeMode;
}
