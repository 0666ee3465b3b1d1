/*
 * Checks how the module of an outer output format is selected by name and finished at the end of a
 * run. The fixture registers recording modules with the export factory and puts a recording STEP
 * session in place, both before a format is selected. Selecting, getting and finishing then run
 * through the global functions, and both recorders append to one shared list, which a test
 * compares with the expected calls.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "ZynExportFactory.h"
#include "ZynGlobalFunctions.h"
#include "ZynSpecExport.h"
#include "ZynSubordinateExport.h"
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace
{
// An export module that records how the run finishes it.
class RecordingExport : public ZynSpecExport
{
public:
    explicit RecordingExport(int type) : mType(type) {}
    int GetType() override { return mType; }
    std::string MakeLegalName(const std::string& name) override { return name; }
    void SaveOutput(AsmNode*) override {}
    void WriteAllFiles() override {}
    void Prepare() override {}
    int OutOpen(AsmNode* root, const std::string& fileName) override
    {
        calls.push_back(std::string(root ? "node" : "no node") + " [" + fileName + "]");
        return 1;
    }
    void OutAddRefBegin(AsmLink*) override {}
    void OutAddRefEnd(AsmLink*) override {}

    // Static because the factory creates the modules, so a test has no recorder of its own to ask.
    // The STEP session writes here too, which makes a call to the wrong one of the two visible.
    static inline std::vector<std::string> calls;

private:
    int mType;
};

// The STEP session as far as the end of the run asks it.
class RecordingStepSession : public ZynStepSessionAccess
{
public:
    void StartSession() override {}
    void CloseCurrentModel() override {}
    void WriteOutputModels(bool onlyFlagged) override
    {
        RecordingExport::calls.push_back(std::string("WriteOutputModels ") +
                                         (onlyFlagged ? "flagged" : "all"));
    }
};

class SubordinateExport : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        SetStepSessionAccess(&session);
        RecordingExport::calls.clear();
        // The inner lambda captures the type by value, since the factory calls it after the loop
        // variable is gone.
        for (int type : {14, 5})
            ZynExportFactory::RegisterCreator(type, [type] { return new RecordingExport(type); });
    }
    void TearDown() override
    {
        // The session is a member of the fixture and dies with it, so the global pointer must be
        // taken back first.
        SetStepSessionAccess(nullptr);
        LogCaptureTest::TearDown();
    }

    RecordingStepSession session;
};
} // namespace

TEST_F(SubordinateExport, OuterFormatsAndTheirFinish)
{
    struct Case
    {
        const char* format;
        int type;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"PLMXML", 14, {"no node []"}},
        // The STEP module is not opened again: the STEP session writes its flagged output models.
        {"STEP-AP214", 5, {"WriteOutputModels flagged"}},
    };
    for (const Case& c : cases)
    {
        RecordingExport::calls.clear();
        ZynSelectSubordinateExport(c.format);
        ASSERT_NE(ZynGetSubordinateExport(), nullptr) << c.format;
        EXPECT_EQ(ZynGetSubordinateExport()->GetType(), c.type);
        // The selected module is the very object the factory returns for the name, not a second
        // one.
        EXPECT_EQ(ZynGetSubordinateExport(), ZynExportFactory::GetInstance().GetExport(c.format));
        ZynFinishSubordinateExport();
        EXPECT_EQ(RecordingExport::calls, c.calls) << c.format;
    }
}

TEST_F(SubordinateExport, WithoutOuterFormatNothingIsFinished)
{
    EXPECT_EQ(ZynGetSubordinateExport(), nullptr);
    // Finishing must accept that there is no module, and it must not ask the STEP session either,
    // as that would leave an entry in the list.
    ZynFinishSubordinateExport();
    EXPECT_TRUE(RecordingExport::calls.empty());
}

TEST_F(SubordinateExport, UnknownFormatStopsTheRun)
{
    const std::string error = AbortText([] { ZynSelectSubordinateExport("VRML"); });
    const std::string block = "@@ Output format not supported - execution stopped.\n"
                              "@@ Reason: This module does not support the chosen output format.\n"
                              "@@ --------------------------------------------------------------";
    EXPECT_EQ(error, block);
    EXPECT_THAT(Log(), HasSubstr(block));
    // A refused format leaves no module selected.
    EXPECT_EQ(ZynGetSubordinateExport(), nullptr);
}
