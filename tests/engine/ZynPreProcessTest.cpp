#include "EngineTestSupport.h"
#include "StubExport.h"
#include "ZynExportFactory.h"
#include "ZynMDModes.h"
#include "ZynSpecExport.h"

namespace
{
class PreProcess : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ZynMDModes::ResetForTests();
        for (int type : {26, 14, 25})
            ZynExportFactory::RegisterCreator(type, [type] { return new StubExport(type); });
    }
    void TearDown() override
    {
        ZynExportFactory::DeleteInstance();
        for (int type : {26, 14, 25})
            ZynExportFactory::RegisterCreator(type, nullptr);
        ZynMDModes::ResetForTests();
        EngineTest::TearDown();
    }
    // Runs the pre-processing for an input, an output format and further options; the abort text or "".
    std::string Run(const std::string& input, const std::string& format,
                    const std::vector<std::pair<std::string, std::string>>& options = {})
    {
        SetOption("InFile", input);
        SetOption("OutFormat", format);
        for (const auto& [name, value] : options)
            SetOption(name, value);
        ZynSelectExport(format);
        return AbortText([] { gRoxLumen.PreProcess(); });
    }
    TempFolder dir{"morlex_preprocess_"};
};
} // namespace

TEST_F(PreProcess, TslModeFollowsInputOutputAndOptions)
{
    const struct
    {
        const char* input;
        const char* format;
        std::vector<std::pair<std::string, std::string>> options;
        int mode;
    } cases[] = {
        {"a.tsl", "NX", {{"RoxLumenTslExport", "Yes"}}, ZynMDModes::EXPORT_REPAIR},
        {"a.tsl", "NX", {}, ZynMDModes::IMPORT_REPAIR},
        {"A.TSL", "NX", {}, ZynMDModes::UNKNOWN},
        {"a.prt", "NX", {{"RoxLumenWriteTslFile", "b.tsl"}}, ZynMDModes::IMPORT_REPAIR},
        {"a.plmxml", "NX", {}, ZynMDModes::IMPORT_REPAIR},
        {"a.prt", "TSL", {}, ZynMDModes::IMPORT_CREATE},
        {"a.tsl", "PLMXML", {}, ZynMDModes::IMPORT_CREATE_PLMXML},
    };
    for (const auto& c : cases)
    {
        ZynMDModes::ResetForTests();
        ResetAllOptions();
        EXPECT_EQ(Run(dir.Path() + "/" + c.input, c.format, c.options), "") << c.input << " " << c.format;
        EXPECT_EQ(ZynMDModes::GetTslMode(), c.mode) << c.input << " " << c.format;
    }
    EXPECT_EQ(gRoxLumen.GetTSLOutEncoding(), 1);
}

TEST_F(PreProcess, DisallowedScanSwitchesTslExportOnUnlessGiven)
{
    EXPECT_EQ(Run(dir.Path() + "/a.tsl", "TSL", {{"RoxLumenScanDisallowed", "Only"}}), "");
    EXPECT_EQ(ZynMDModes::GetTslSubMode(), 1);
    EXPECT_TRUE(ZynOptionList::Bool("RoxLumenTslExport"));
    EXPECT_EQ(ZynMDModes::GetTslMode(), ZynMDModes::IMPORT_CREATE);

    ResetAllOptions();
    ZynMDModes::ResetForTests();
    ZynExportFactory::DeleteInstance();
    EXPECT_EQ(
        Run(dir.Path() + "/a.tsl", "NX", {{"RoxLumenScanDisallowed", "Only"}, {"RoxLumenTslExport", "No"}}),
        "");
    EXPECT_FALSE(ZynOptionList::Bool("RoxLumenTslExport"));
    EXPECT_EQ(ZynMDModes::GetTslMode(), ZynMDModes::IMPORT_REPAIR);
}

TEST_F(PreProcess, FolderWriteMode)
{
    for (const auto& [value, mode] :
         std::vector<std::pair<std::string, int>>{{"ReadWrite", 1}, {"Write", 1}, {"Read", 2}, {"No", 2}})
    {
        ZynMDModes::ResetForTests();
        EXPECT_EQ(Run(dir.Path() + "/a.prt", "NX", {{"RoxLumenUseTslFolder", value}}), "");
        EXPECT_EQ(ZynMDModes::GetTslFolderWriteMode(), mode) << value;
    }
}

TEST_F(PreProcess, Aborts)
{
    const std::string input = dir.Write("in/a.tsl", "x");
    std::string text = Run(input, "NX", {{"RoxLumenWriteTslFile", dir.Path() + "/in/./a.tsl"}});
    EXPECT_TRUE(Contains(text, "-RoxLumenWriteTslFile must differ from input tsl file")) << text;
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 211);

    ResetAllOptions();
    ZynMDModes::ResetForTests();
    text = Run(input, "NX", {{"RoxLumenPatchTslFile", "Yes"}});
    EXPECT_TRUE(Contains(text, "Tsl file has not yet been read in patch mode")) << text;
    EXPECT_EQ(ZynMDModes::GetTslMode(), ZynMDModes::IMPORT_PATCH);

    // One run has one TSL mode.
    ResetAllOptions();
    ZynMDModes::ResetForTests();
    text = Run(input, "PLMXML", {{"RoxLumenJTInstantiation", "JtAsWrapperOnly"}});
    EXPECT_TRUE(Contains(text, "Internal error in ZynMDManager::SetTslMode, mode gets overwritten")) << text;
}

TEST_F(PreProcess, PostProcessingAbortsOutsideItsModes)
{
    EXPECT_TRUE(Contains(AbortText([] { gRoxLumen.PatchTSLFile(); }),
                         "Internal error in ZynRoxLumen::PatchTSLFile()"));
    EXPECT_TRUE(
        Contains(AbortText([] { gRoxLumen.PostProcessReverse(); }), "Internal error in PostProcessReverse"));
    EXPECT_TRUE(Contains(AbortText([] { gRoxLumen.GetRootPart(); }), "Root part is not set"));
    EXPECT_EQ(AbortText([] { gRoxLumen.ProcessWriteTSLFile(0); }), "");
}

TEST_F(PreProcess, WriteBackCopiesTheInput)
{
    const std::string input = dir.Write("in/a.tsl", "<tsl/>\n");
    SetOption("InFile", input);
    SetOption("RoxLumenWriteTslFile", dir.Path() + "/b.tsl");
    gRoxLumen.ProcessWriteTSLFile(1);
    EXPECT_EQ(ReadWholeFile(dir.Path() + "/b.tsl"), "<tsl/>\n");
    EXPECT_TRUE(std::filesystem::exists(input));
}

TEST_F(PreProcess, MemoryMaximaOnlyWithTaskLogging)
{
    gRoxLumen.RecordSubProcMemoryUsage(500);
    EXPECT_EQ(gRoxLumen.GetMaxSubProcMemoryUsage(), -1);
    SetTestSwitches("DoTaskLogging");
    gRoxLumen.RecordSubProcMemoryUsage(500);
    gRoxLumen.RecordSubProcMemoryUsage(300);
    EXPECT_EQ(gRoxLumen.GetMaxSubProcMemoryUsage(), 500);
}
