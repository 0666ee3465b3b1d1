/*
 * Pins down how the sub-process mode steers the program: which steps apply, what the modes are
 * called, which of them may be set from outside and how they enter directory names. The tests set
 * the mode as an option and then ask ZynSubAssManager, which reads it back. Refused values end in
 * an abort, whose text AbortText returns for comparison.
 */
#include "LogCaptureTest.h"
#include "TestOptionList.h"
#include "ZynSubAssManager.h"
#include "ZynSystemTools.h"
#include <array>
#include <gmock/gmock.h>

namespace
{
using ::testing::HasSubstr;

class SubAssModesTest : public LogCaptureTest
{
};

// One row for a mode: the option text, the number it must be read as, and a 1 or 0 for each step.
// In the row for mode 7, for example, steps 0, 3 and 5 apply.
struct ModeCase
{
    const char* mode; // "" = option not given
    int expectedMode;
    std::array<int, 6> applies; // steps 0 to 5
};

TEST_F(SubAssModesTest, CurrentModeRequiresFollowsTheSubProcessMode)
{
    // The row without an option has to stay first: an option set by one round remains set for the
    // next. It yields mode 1, whereas an explicit 0 yields mode 0, with the same steps.
    const ModeCase cases[] = {
        {"", 1, {1, 1, 1, 1, 1, 1}},  {"1", 1, {1, 1, 1, 1, 1, 1}},   {"5", 5, {1, 1, 1, 1, 1, 1}},
        {"6", 6, {1, 0, 1, 1, 1, 1}}, {"7", 7, {1, 0, 0, 1, 0, 1}},   {"8", 8, {1, 1, 1, 1, 1, 1}},
        {"9", 9, {0, 0, 0, 0, 0, 1}}, {"10", 10, {0, 0, 0, 0, 0, 1}}, {"15", 15, {1, 1, 1, 1, 1, 1}},
        {"0", 0, {1, 1, 1, 1, 1, 1}},
    };
    for (const ModeCase& c : cases)
    {
        SCOPED_TRACE(std::string("mode ") + c.mode);
        if (*c.mode)
            SetOption("RoxLumenSubProcMode", c.mode);
        EXPECT_EQ(ZynSubAssManager::GetSubProcMode(), c.expectedMode);
        for (int step = 0; step < 6; ++step)
            EXPECT_EQ(ZynSubAssManager::CurrentModeRequires(step), c.applies[step]) << "step " << step;
    }
}

TEST_F(SubAssModesTest, TestSwitchMakesEveryStepApply)
{
    SetOption("RoxLumenSubProcMode", "9");
    SetTestSwitches("CurrentModeRequires");
    // Mode 9 by itself answers 0 for steps 0 to 4 and 1 for step 5, so the switch can be seen at
    // work on these five.
    for (int step = 0; step < 5; ++step)
        EXPECT_EQ(ZynSubAssManager::CurrentModeRequires(step), 1);
}

TEST_F(SubAssModesTest, ModeNamesAndUnknownModes)
{
    SetOption("RoxLumenSubProcMode", "1");
    EXPECT_EQ(ZynSubAssManager::GetCurrentModeShortDesc(), "MAIN");
    EXPECT_EQ(ZynSubAssManager::GetCurrentModeLongDesc(), "MAIN PROCESS");
    EXPECT_EQ(ZynSubAssManager::GetModeShortDesc(14), "PRD-CRTN");
    EXPECT_EQ(ZynSubAssManager::GetModeLongDesc(5), "STRUCTURE UPDATE + META DATA UPDATE");
    EXPECT_EQ(ZynSubAssManager::GetModeShortDesc(15), "W-LOC");
    // The values just outside the range 1 to 15, and a negative one, abort instead of giving an
    // empty name.
    for (int mode : {0, 16, -1})
        EXPECT_THAT(AbortText([&] { ZynSubAssManager::GetModeShortDesc(mode); }),
                    HasSubstr(": Internal error XII in ZynSubAssManager::GetModeDescs"));
    // An option file that holds the default 0 names no mode.
    SetOption("RoxLumenSubProcMode", "0");
    EXPECT_NE(AbortText([] { ZynSubAssManager::GetCurrentModeShortDesc(); }), "");
}

TEST_F(SubAssModesTest, ExternalSubAssModeAcceptsOnlyTheNarrowJobs)
{
    EXPECT_EQ(ZynSubAssManager::GetExternalSubAssMode(), 0);
    for (int mode : {0, 1, 2, 5, 14})
        EXPECT_THAT(AbortText([&] { ZynSubAssManager::SetExternalSubAssMode(mode); }),
                    HasSubstr(": Externally setting this subassmode is NYI"));
    // A refused mode leaves the earlier value in place.
    EXPECT_EQ(ZynSubAssManager::GetExternalSubAssMode(), 0);
    for (int mode : {6, 13})
    {
        ZynSubAssManager::SetExternalSubAssMode(mode);
        EXPECT_EQ(ZynSubAssManager::GetExternalSubAssMode(), mode);
    }
}

// The name is put together from the given start, the short mode name, the level plus one, the
// sub-process count and the given identifier. With level 1 and count 3 this gives _l2_c3. An empty
// folder adds no delimiter in front.
TEST_F(SubAssModesTest, SubProcDirNames)
{
    const std::string delim = ZynSystemTools::PathDelimStr();
    EXPECT_EQ(ZynSubAssManager::MakeSubProcDirName(5, "", "subassy_cmn_rdir_", "4711"),
              "subassy_cmn_rdir__ASM-MD_l1_c0_p4711");
    SetOption("RoxLumenSubProcLevel", "1");
    ZynSubAssManager::GetState().mSubProcCount = 3;
    EXPECT_EQ(ZynSubAssManager::MakeSubProcDirName(8, "/tmp/job", "subassy_workdir__", "12"),
              "/tmp/job" + delim + "subassy_workdir___RFC_l2_c3_p12");
}

TEST_F(SubAssModesTest, ClassificationNames)
{
    EXPECT_EQ(ZynSubAssManager::GetClassificationName(CLASSIF_BY_SIZE), "CLASSIF_BY_SIZE");
    EXPECT_EQ(ZynSubAssManager::GetClassificationName(CLASSIF_ERROR), "CLASSIF_ERROR");
    // An unknown classification gets a substitute text and no abort, unlike an unknown mode.
    EXPECT_EQ(ZynSubAssManager::GetClassificationName(7), "<unknown classification>");
}
} // namespace
