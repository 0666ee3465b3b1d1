/*
 * Runs the pre-processing of the global gRoxLumen for combinations of input, output format and
 * options, and checks which TSL modes it settles, which errors it raises and which NX tools it
 * calls. A test names its combination to Run, which sets the options, selects the export and
 * returns the abort text. The result is then read from ZynMDModes, which holds state outside the
 * fixture and has to be reset before another run in the same test. Stub exports stand in for real
 * ones, and a recorder registered with ZynRoadServices notes the tool calls in order.
 */
#include "EngineTestSupport.h"
#include "StubExport.h"
#include "ZynExportFactory.h"
#include "ZynMDModes.h"
#include "ZynMain.h"
#include "ZynRoadServices.h"
#include "ZynSpecExport.h"

namespace
{
class PreProcess : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A mode left over from an earlier run would make the next SetTslMode end as an overwrite
        // error.
        ZynMDModes::ResetForTests();
        // The lambda takes type by value because it is called after the loop has ended. TearDown
        // has to withdraw the same three types.
        for (int type : {26, 14, 25})
            ZynExportFactory::RegisterCreator(type, [type] { return new StubExport(type); });
    }
    void TearDown() override
    {
        // Undone in reverse order of SetUp: first the export a run may have made, then the
        // creators, the modes and the base fixture.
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
        // Set after InFile and OutFormat, so a caller can also replace those two.
        for (const auto& [name, value] : options)
            SetOption(name, value);
        // Selected before PreProcess and outside AbortText, so an error raised here reaches the
        // test itself and is not returned as text.
        ZynSelectExport(format);
        return AbortText([] { gRoxLumen.PreProcess(); });
    }
    // Many tests only name files in this folder. Just the abort and write-back tests put an input
    // there, since the mode is settled from the name without the file being present.
    TempFolder dir{"morlex_preprocess_"};
};

// The NX part tools as the program registers them, recording what the road asks of them.
class RecordingNXTools final : public ZynRoadNXTools
{
public:
    void SetLoadOptions(int tslMode, int tslSubMode) override
    {
        // Each call becomes one string of name and arguments, so a single vector comparison checks
        // calls, values and order together.
        calls.push_back("SetLoadOptions " + std::to_string(tslMode) + " " + std::to_string(tslSubMode));
    }
    void SettleClassificationAndValidation() override
    {
        calls.push_back("SettleClassificationAndValidation");
    }
    void DumpAllKinematics(const std::string& inFile) override
    {
        calls.push_back("DumpAllKinematics " + inFile);
    }
    void AddDesignTablesToGlobalAsm() override { calls.push_back("AddDesignTablesToGlobalAsm"); }
    bool IsAtHome() override
    {
        // The answer is a fixed no, so the tests cover the road as it goes on after a failed home
        // check.
        calls.push_back("IsAtHome");
        return false;
    }
    std::vector<std::string> calls;
};

class PreProcessNXTools : public PreProcess
{
protected:
    void SetUp() override
    {
        PreProcess::SetUp();
        ZynRoadServices::RegisterNXTools(&tools);
    }
    void TearDown() override
    {
        // The services hold the address of a member of this fixture, so it is withdrawn before the
        // fixture is destroyed.
        ZynRoadServices::RegisterNXTools(nullptr);
        PreProcess::TearDown();
    }
    RecordingNXTools tools;
};
} // namespace

// Registered, the NX part tools are asked in the road's order: the home check for the program folder's
// listing, the kinematics of the input, the load options for the settled modes, the classify/validate mode.
TEST_F(PreProcessNXTools, RoadAsksTheRegisteredNXTools)
{
    const std::string input = dir.Path() + "/a.tsl";
    EXPECT_EQ(Run(input, "NX", {{"RoxLumenScanDisallowed", "Only"}}), "");
    // "Only" gives sub mode 1 and also switches the TSL export on, so mode 1 is handed over here,
    // where the child run below, without that option, hands over 4.
    const std::vector<std::string> expected = {"IsAtHome", "DumpAllKinematics " + input, "SetLoadOptions 1 1",
                                               "SettleClassificationAndValidation"};
    EXPECT_EQ(tools.calls, expected);
    EXPECT_FALSE(Contains(file.str(), "not available in this build")) << file.str();

    // The end of the run logs the input's kinematics again, right after the input's listing.
    tools.calls.clear();
    gRoxLumen.SetWorkingDir(dir.Path());
    ZynMainFinishRun(1);
    EXPECT_EQ(tools.calls, std::vector<std::string>{"DumpAllKinematics " + input});
}

// A run that settles no TSL mode (here a STEP input read into NX) keeps the standard load options: the part
// tools would end it as an internal error.
TEST_F(PreProcessNXTools, RunWithoutTslModeKeepsTheStandardLoadOptions)
{
    const std::string input = dir.Path() + "/a.stp";
    EXPECT_EQ(Run(input, "NX"), "");
    EXPECT_EQ(ZynMDModes::GetTslMode(), ZynMDModes::UNKNOWN);
    const std::vector<std::string> expected = {"IsAtHome", "DumpAllKinematics " + input,
                                               "SettleClassificationAndValidation"};
    EXPECT_EQ(tools.calls, expected);
}

// A child run does not list the program folder, so it needs no home check.
TEST_F(PreProcessNXTools, ChildRunSkipsTheHomeCheck)
{
    const std::string input = dir.Path() + "/a.tsl";
    EXPECT_EQ(Run(input, "NX", {{"RoxLumenSubProcLevel", "1"}}), "");
    ASSERT_FALSE(tools.calls.empty());
    EXPECT_EQ(tools.calls.front(), "DumpAllKinematics " + input);
    EXPECT_EQ(tools.calls[1], "SetLoadOptions 4 0");
}

TEST_F(PreProcess, TslModeFollowsInputOutputAndOptions)
{
    // One row per rule. The extension is compared with its case, so "A.TSL" settles no mode. A
    // part written to NX gets the repair mode through RoxLumenWriteTslFile, and for a TSL input
    // the output format alone decides between the repair, create and PLMXML modes unless the
    // export option is set.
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
        // Without this the second row would try to set a mode over the one from the first row and
        // abort.
        ZynMDModes::ResetForTests();
        ResetAllOptions();
        EXPECT_EQ(Run(dir.Path() + "/" + c.input, c.format, c.options), "") << c.input << " " << c.format;
        EXPECT_EQ(ZynMDModes::GetTslMode(), c.mode) << c.input << " " << c.format;
    }
    EXPECT_EQ(gRoxLumen.GetTSLOutEncoding(), 1);
}

TEST_F(PreProcess, DisallowedScanSwitchesTslExportOnUnlessGiven)
{
    // The scan option turns RoxLumenTslExport on by itself, yet the mode stays IMPORT_CREATE
    // because the output is TSL.
    EXPECT_EQ(Run(dir.Path() + "/a.tsl", "TSL", {{"RoxLumenScanDisallowed", "Only"}}), "");
    EXPECT_EQ(ZynMDModes::GetTslSubMode(), 1);
    EXPECT_TRUE(ZynOptionList::Bool("RoxLumenTslExport"));
    EXPECT_EQ(ZynMDModes::GetTslMode(), ZynMDModes::IMPORT_CREATE);

    // Options, modes and the export instance are all cleared so that the second half behaves like
    // a new run.
    ResetAllOptions();
    ZynMDModes::ResetForTests();
    ZynExportFactory::DeleteInstance();
    EXPECT_EQ(
        Run(dir.Path() + "/a.tsl", "NX", {{"RoxLumenScanDisallowed", "Only"}, {"RoxLumenTslExport", "No"}}),
        "");
    // An explicit "No" wins over the scan option, and the mode falls back to the plain repair
    // import.
    EXPECT_FALSE(ZynOptionList::Bool("RoxLumenTslExport"));
    EXPECT_EQ(ZynMDModes::GetTslMode(), ZynMDModes::IMPORT_REPAIR);
}

TEST_F(PreProcess, FolderWriteMode)
{
    // The two values that include writing give mode 1, the other two give mode 2.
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
    // The same file as the input, spelled with an extra "/./". It differs as text and is still
    // refused, so the paths have to be compared in normal form.
    std::string text = Run(input, "NX", {{"RoxLumenWriteTslFile", dir.Path() + "/in/./a.tsl"}});
    EXPECT_TRUE(Contains(text, "-RoxLumenWriteTslFile must differ from input tsl file")) << text;
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 211);

    ResetAllOptions();
    ZynMDModes::ResetForTests();
    text = Run(input, "NX", {{"RoxLumenPatchTslFile", "Yes"}});
    EXPECT_TRUE(Contains(text, "Tsl file has not yet been read in patch mode")) << text;
    // The mode is already settled when the abort comes, so it can still be read afterwards.
    EXPECT_EQ(ZynMDModes::GetTslMode(), ZynMDModes::IMPORT_PATCH);

    // One run has one TSL mode.
    ResetAllOptions();
    ZynMDModes::ResetForTests();
    // JT wrapping combined with PLMXML output asks for a second mode in the same run, which raises
    // the overwrite error.
    text = Run(input, "PLMXML", {{"RoxLumenJTInstantiation", "JtAsWrapperOnly"}});
    EXPECT_TRUE(Contains(text, "Internal error in ZynMDManager::SetTslMode, mode gets overwritten")) << text;

    // JT wrapping of a TSL input keeps its own mode, with or without the TSL export.
    for (const char* tslExport : {"No", "Yes"})
    {
        ResetAllOptions();
        ZynMDModes::ResetForTests();
        EXPECT_EQ(Run(input, "NX",
                      {{"RoxLumenJTInstantiation", "JtAsWrapperOnly"}, {"RoxLumenTslExport", tslExport}}),
                  "")
            << tslExport;
        EXPECT_EQ(ZynMDModes::GetTslMode(), ZynMDModes::EXPORT_REPAIR) << tslExport;
        EXPECT_EQ(ZynMDModes::GetTslSubMode(), 2) << tslExport;
    }
}

TEST_F(PreProcess, PostProcessingAbortsOutsideItsModes)
{
    // No run has settled a mode or a root part here, so these three calls end as errors, while
    // ProcessWriteTSLFile with 0 returns quietly.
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
    // The write-back is a copy, not a move: the input must still be there.
    EXPECT_TRUE(std::filesystem::exists(input));
}

TEST_F(PreProcess, MemoryMaximaOnlyWithTaskLogging)
{
    // Without the DoTaskLogging switch the value is dropped and the maximum stays at its start
    // value of -1.
    gRoxLumen.RecordSubProcMemoryUsage(500);
    EXPECT_EQ(gRoxLumen.GetMaxSubProcMemoryUsage(), -1);
    SetTestSwitches("DoTaskLogging");
    gRoxLumen.RecordSubProcMemoryUsage(500);
    // A smaller value after 500 must not lower the maximum.
    gRoxLumen.RecordSubProcMemoryUsage(300);
    EXPECT_EQ(gRoxLumen.GetMaxSubProcMemoryUsage(), 500);
}
