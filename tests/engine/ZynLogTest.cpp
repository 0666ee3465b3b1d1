/*
 * Exercises the leveled log stream and the error class. A level manipulator switches the log on or
 * off for what follows, depending on the threshold from SetLevel, and values reach the target
 * stream only while it is on. The error test checks that message, format and return code key can
 * be read back.
 */
#include "ZynLog.h"
#include "ZynError.h"
#include <gtest/gtest.h>
#include <sstream>

TEST(ZynLog, ThresholdDropsHigherLevelsAndAlwaysWrites)
{
    std::ostringstream out;
    ZynLog log;
    log.SetStream(&out);
    log.SetLevel("Warning");
    log << ZynLog::Info << "info" << std::endl;
    log << ZynLog::Warning << "warn" << std::endl;
    log << ZynLog::Always << "always" << std::endl;
    EXPECT_EQ(out.str(), "warn\nalways\n");
}

// Keywords match in any of the cases tried. Debug is not among the known ones and gives 1, the
// same as an empty string.
TEST(ZynLog, SetLevelMatchesKeywordsAndFallsBackToError)
{
    ZynLog log;
    const std::pair<const char*, int> cases[] = {
        {"TRACE", 4}, {"info", 3}, {"Warning", 2}, {"Debug", 1}, {"", 1}};
    for (const auto& [name, level] : cases)
    {
        log.SetLevel(name);
        EXPECT_EQ(log.GetLevel(), level) << name;
    }
}

TEST(ZynLog, ArgumentManipulatorOnlyWhileActive)
{
    std::ostringstream out;
    ZynLog log;
    log.SetStream(&out);
    log.SetLevel("Error");
    // Error is level 1 and Trace 4, so Width(8) is dropped while the log is off. Had it taken
    // effect, the 7 would come out padded to eight characters.
    log << ZynLog::Trace << ZynLog::Width(8) << ZynLog::Always << 7;
    EXPECT_EQ(out.str(), "7");
}

TEST(ZynLog, NullTargetWritesNothing)
{
    ZynLog log;
    log.SetStream(nullptr);
    log << ZynLog::Always << "x" << 5 << std::endl;
    EXPECT_FALSE(log.IsActive());
}

TEST(ZynLog, SignedSixtyFourBitValue)
{
    std::ostringstream out;
    ZynLog log;
    log.SetStream(&out);
    log << ZynLog::Always << static_cast<long long>(-9000000000LL);
    EXPECT_EQ(out.str(), "-9000000000");
}

TEST(ZynError, CarriesMessage)
{
    EXPECT_EQ(ZynError("").GetMessage(), "");
    ZynError copy = ZynError(2, "text", "fmt", 7);
    EXPECT_EQ(copy.GetMessage(), "text");
    EXPECT_EQ(copy.GetFormat(), "fmt");
    EXPECT_EQ(copy.GetReturnCodeKey(), 7);
}
