#include "../nxparts/NXPartsTestSupport.h"
#include "ZynRoxLumenUtils.h"
#include <fstream>

class RoxLumenLinkStatusTest : public NXPartsTest
{
protected:
    void OpenParts(int count)
    {
        for (int i = 1; i <= count; ++i)
            OpenNew("p" + std::to_string(i) + ".prt", "part");
    }
};

TEST_F(RoxLumenLinkStatusTest, ProgressLinesForEveryTenthPart)
{
    OpenParts(25);
    ZynRoxLumenUtils::CheckAllLinkStatus("After post-processing");
    EXPECT_TRUE(Logged("Start    checking link status 'After post-processing'"));
    EXPECT_TRUE(Logged("[10|25] Checking link status for >p10.prt<"));
    EXPECT_TRUE(Logged("[20|25] Checking link status for >p20.prt<"));
    EXPECT_EQ(CountInFile("Checking link status for >"), 2);
    EXPECT_TRUE(Logged("Finished checking link status 'After post-processing'"));
}

TEST_F(RoxLumenLinkStatusTest, SwitchesAndCustomerModeDecideWhatRuns)
{
    OpenNew("d.prt", "drawing");
    const std::string drawingCheck = "Start    checking drawing link status for >d.prt<";
    // Customer mode other than 1: the pass logs, but checks nothing.
    ZynRoxLumenUtils::CheckAllLinkStatus("L");
    EXPECT_TRUE(Logged("Start    checking link status 'L'"));
    EXPECT_FALSE(Logged(drawingCheck));

    SetTestSwitches("EnforceCheckForLinkStatus OmitCheckForLinkStatus");
    ClearLog();
    ZynRoxLumenUtils::CheckAllLinkStatus("L");
    EXPECT_TRUE(Logged(drawingCheck));

    SetTestSwitches("OmitCheckForLinkStatus");
    ClearLog();
    ZynRoxLumenUtils::CheckAllLinkStatus("L");
    ZynRoxLumenUtils::CheckLinkStatus(nullptr, "L");
    EXPECT_FALSE(Logged("checking link status"));
}

TEST_F(RoxLumenLinkStatusTest, UnloadableFilesTellTheReasonAndShowSmallForeignFiles)
{
    struct Case
    {
        const char* name;
        size_t size;
        bool copied;
    };
    const Case cases[] = {{"small.prt", 4999, true}, {"large.prt", 5000, false}};
    for (const Case& c : cases)
    {
        const std::string path = Write(c.name, std::string(c.size - 1, 'x') + "\n");
        EXPECT_EQ(ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, nullptr, 0), nullptr);
        ClearLog();
        ZynRoxLumenUtils::ReportUnloadableFile(path);
        EXPECT_TRUE(Logged(std::string(c.name) + " cannot be loaded, NX tells us: \"")) << c.name;
        EXPECT_EQ(Logged("[CONTENTS OF UNLOADABLE FILE]"), c.copied) << c.name;
    }
    // A file the session never failed to load is not reported.
    ClearLog();
    ZynRoxLumenUtils::ReportUnloadableFile(Path("never.prt"));
    EXPECT_FALSE(Logged("cannot be loaded"));
}
