/*
 * Checks the closing lines the logger prints at the end of a run and the numbered list of its
 * severe warnings. The tests set options, raise messages on the shared gRoxLumen and compare the
 * captured console text. Where messages come first, the console is emptied before the summary is
 * asked for, so that the checks see the summary alone. The last test plays a child run and then
 * its parent in one process, linked by a record file.
 */
#include "EngineTestSupport.h"

namespace
{
class Summary : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The hint after a run with warnings ends with this path, so it must match the literal in
        // WarningLineWithHint.
        SetOption("LogFile", "/logs/run.log");
    }
    TempFolder dir{"morlex_engine_"};
};

std::string Head(const std::string& name)
{
    return name + " [V391.5]";
}
} // namespace

TEST_F(Summary, SuccessLine)
{
    gRoxLumen.SetCustMode(1);
    gRoxLumen.PrintEndSummary();
    const std::string ruler = "@@ " + std::string(62, '-') + "\n";
    EXPECT_EQ(console.str(), ruler + "@@ INFO    : " + Head("Morlex") + " finished successfully.\n" + ruler);
}

TEST_F(Summary, WarningLineWithHint)
{
    SetOption("RoxLumenRoxProbe", "Only");
    gRoxLumen.Message("w");
    console.str("");
    gRoxLumen.PrintEndSummary();
    EXPECT_TRUE(Contains(console.str(),
                         "@@ WARNING : ROXProbe [V391.5] finished successfully, but with WARNING(s).\n"
                         "@@           Please check the WARNING output\n"
                         "@@           in the console window or the logfile \n"
                         "@@           /logs/run.log\n"));
}

TEST_F(Summary, SevereLineAndNumberedSummary)
{
    for (const char* text : {"one", "two", "three"})
        gRoxLumen.SevereWarning(text);
    gRoxLumen.SevereWarning("four", "detail");
    console.str("");
    gRoxLumen.PrintEndSummary();
    const std::string out = console.str();
    EXPECT_TRUE(
        Contains(out, Head("KOR/TivenNX") + " finished, but severe WARNINGS occurred, see summary below."));
    EXPECT_TRUE(Contains(out, "@@ WARNING!: #[1|4] ["));
    EXPECT_TRUE(Contains(out, "] one\n"));
    // The detail lines up under the text: as many blanks as the numbered head plus one.
    const std::string head = "#[4|4] " + gRoxLumen.GetSevereWarnings().rbegin()->second.mTimeStamp;
    EXPECT_TRUE(
        Contains(out, head + " four\n@@           " + std::string(head.size() + 1, ' ') + "detail\n"));
    // Repeating them records nothing new.
    EXPECT_EQ(gRoxLumen.GetSevereWarnings().size(), 4u);
}

TEST_F(Summary, OneSevereWarningAndWideCounterTags)
{
    gRoxLumen.SevereWarning("only");
    console.str("");
    gRoxLumen.PrintEndSummary();
    EXPECT_TRUE(Contains(console.str(), "finished, but a severe WARNING occurred, see summary below."));

    // Drops the record made above, which would otherwise raise the total to 13. With a two-digit
    // total the running number is padded to the same width, so the first tag reads [ 1|12].
    gRoxLumen.ResetForTests();
    for (int i = 1; i <= 12; ++i)
        gRoxLumen.SevereWarning("w" + std::to_string(i));
    console.str("");
    gRoxLumen.PrintSevereWarningSummary();
    EXPECT_TRUE(Contains(console.str(), "#[ 1|12] ["));
    EXPECT_TRUE(Contains(console.str(), "#[12|12] ["));
}

TEST_F(Summary, ChildRunHandsItsWarningsToTheParent)
{
    const std::string infoFile = dir.File("RoxlSubProcInfo.log");
    SetOption("RoxLumenSubProcLevel", "1");
    SetOption("RoxLumenConsoleLogPrefix", "SUB1");
    SetOption("RoxLumenLogSubProcInfoFile", infoFile);
    gRoxLumen.SevereWarning("child trouble", "line one\nline two");
    console.str("");
    gRoxLumen.PrintSevereWarningSummary();
    EXPECT_TRUE(Contains(console.str(), "] SUB1 child trouble\n"));

    // The parent picks the record up whole.
    gRoxLumen.ResetForTests();
    SetOption("RoxLumenSubProcLevel", "0");
    // The records were cleared above, so the one found now can only come from the child's file.
    // The line break in the detail has to survive the file, and the prefix comes back in its own
    // field, not as part of the message.
    gRoxLumen.GetErrorInfoFromFile();
    ASSERT_EQ(gRoxLumen.GetSevereWarnings().size(), 1u);
    const ZynSevereWarning& record = gRoxLumen.GetSevereWarnings().begin()->second;
    EXPECT_EQ(record.mMessage, "child trouble");
    EXPECT_EQ(record.mDetail, "line one\nline two");
    EXPECT_EQ(record.mConsoleLogPrefix, "SUB1");
}
