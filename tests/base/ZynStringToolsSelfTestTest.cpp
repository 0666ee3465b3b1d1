/*
 * Runs the self test built into the string tools and provokes failures in its single checks.
 * SelfTest needs its switch set beforehand, and its result is read from the log. A failed check
 * throws ZynError, whose message carries the actual and the expected value.
 */
#include "ZynError.h"
#include "ZynStringToolsTest.h"
#include "ZynSystemTools.h"

using ST = ZynStringTools;

namespace
{
class StrToolsSelfTest : public StringToolsLog
{
};
} // namespace

TEST_F(StrToolsSelfTest, SwitchRunsAllChecksAndEachWritesOneInfoLine)
{
    UseSwitches("VeuillezTesterMoi");
    ASSERT_TRUE(ZynSystemTools::TestSwitchIsSetTo("VeuillezTesterMoi"));
    ASSERT_NO_THROW(ST::SelfTest());
    // The kinds add up: 13 + 11 + 8 = 32. One running number spans them, so matching starts at
    // #14; the fixture's SetUp resets it to let the first check be #1.
    EXPECT_EQ(CountInFile("@@ INFO    : Test "), 32);
    EXPECT_EQ(CountInFile(" OK : ZynReplaceTestSingle\n"), 13);
    EXPECT_EQ(CountInFile(" OK : ZynMatchTestSingle\n"), 11);
    EXPECT_EQ(CountInFile(" OK : ZynMatchPathSingle\n"), 8);
    EXPECT_TRUE(Logged("@@ INFO    : Test   #1 OK : ZynReplaceTestSingle\n"));
    EXPECT_TRUE(Logged("@@ INFO    : Test  #13 OK : ZynReplaceTestSingle\n"));
    EXPECT_TRUE(Logged("@@ INFO    : Test  #14 OK : ZynMatchTestSingle\n"));
    EXPECT_TRUE(Logged("@@ INFO    : Test  #32 OK : ZynMatchPathSingle\n"));
    EXPECT_FALSE(Logged("WARNING"));
}

TEST_F(StrToolsSelfTest, AFailedCheckEndsTheRunWithBothResults)
{
    // If nothing is thrown the message stays empty and the searches below fail.
    std::string message;
    try
    {
        ZynReplaceTestSingle("a.b", ".", "-", "a.b");
    }
    catch (const ZynError& error)
    {
        message = error.GetMessage();
    }
    // The text is checked in two parts so that the source line number between them may change.
    EXPECT_NE(message.find(": Internal error in ZynReplaceTestSingle, line "), std::string::npos) << message;
    EXPECT_TRUE(
        ST::EndsWith(message, " of file >ZynStringTools_SelfTest.cpp< --- \nout = >a-b< \nexp = >a.b<"))
        << message;
    EXPECT_FALSE(Logged("OK : ZynReplaceTestSingle"));
}

TEST_F(StrToolsSelfTest, AFailedMatchCheckShowsTruthTexts)
{
    std::string message;
    try
    {
        ZynMatchTestSingle("AAA", "B", PARTIAL_MATCH, true);
    }
    catch (const ZynError& error)
    {
        message = error.GetMessage();
    }
    EXPECT_NE(message.find("\nout = >FALSE< \nexp = >TRUE<"), std::string::npos) << message;
}
