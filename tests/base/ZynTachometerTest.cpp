/*
 * Checks the progress file of ZynTachometer: writing its single line, reading it back and showing
 * it in the log. A line holds progress, time and quantity, separated by "||", with the quantity as
 * a row of asterisks. The meter is one shared object that also uses the working directory, the
 * active task and an option, so the fixture sets these up per test and clears them afterwards.
 * Failures are told apart by their results: an unusable file gives 0, 100 and 1, and an unusable
 * line gives 0, 0 and 0.
 */
#include "ZynTachometer.h"
#include "ZynMeasuredTask.h"
#include "ZynMeasuredTaskMgr.h"
#include "ZynSystemToolsTest.h"

class Tachometer : public SystemToolsLog
{
protected:
    void SetUp() override
    {
        SystemToolsLog::SetUp();
        // The last display time is kept beyond a single test, so it is cleared to stop one test
        // from affecting the displays of the next.
        ZynTachometer::ResetLastDisplayTimeForTests();
        // The display writes its own log, TachometerFile.txt, into the working directory, so this
        // has to be the temp folder.
        gRoxLumen.SetWorkingDir(mFolder.Path());
        mFile = mFolder.File("tacho.txt");
        Meter().SetTachometerFile(mFile);
    }
    void TearDown() override
    {
        gRoxLumen.SetWorkingDir("");
        // DisplayLine registers a local task that no longer exists at this point, so the pointer
        // must not stay behind.
        ZynMeasuredTaskMgr::GetInstance()->SetActiveTask(nullptr);
        SetOption("RoxLumenTrackTachometerFile", "");
        SystemToolsLog::TearDown();
    }
    static ZynTachometer& Meter() { return ZynTachometer::GetInstance(); }
    void Write(int progress, int time, int quantity)
    {
        Meter().SetEstimatedOverallProgress(progress);
        Meter().SetEstimatedOverallTime(time);
        Meter().WriteTachometerFile(quantity);
    }
    // Starts with -1, which no test expects back, so a value that was never filled in shows up.
    struct Read
    {
        int progress = -1;
        int time = -1;
        int quantity = -1;
    };
    Read Disassemble()
    {
        Read read;
        Meter().DisassembleTachometerFile(read.progress, read.time, read.quantity);
        return read;
    }

    TempFolder mFolder;
    std::string mFile;
};

TEST_F(Tachometer, WrittenLineAndReadBack)
{
    Write(45, 1200, 3);
    EXPECT_EQ(ReadWholeFile(mFile), "45||1200||***\n");
    const Read read = Disassemble();
    EXPECT_EQ(read.progress, 45);
    EXPECT_EQ(read.time, 1200);
    EXPECT_EQ(read.quantity, 3);
    EXPECT_EQ(Meter().ReadTachometerFileEstimatedOverallProgress(), 45);

    Write(45, 1200, 1);
    EXPECT_EQ(ReadWholeFile(mFile), "45||1200||*\n");
    // The file still says 45, but with a quantity of 1 or 0 the overall progress is read as 0.
    EXPECT_EQ(Meter().ReadTachometerFileEstimatedOverallProgress(), 0);
    Write(45, 1200, 0);
    EXPECT_EQ(ReadWholeFile(mFile), "45||1200||\n");
    EXPECT_EQ(Disassemble().quantity, 0);
    EXPECT_EQ(Meter().ReadTachometerFileEstimatedOverallProgress(), 0);
    EXPECT_EQ(Log(), "");
}

TEST_F(Tachometer, AccessorsAndLine)
{
    Meter().SetEstimatedOverallTime(0);
    // A time of 0 is raised to 1.
    EXPECT_EQ(Meter().GetEstimatedOverallTime(), 1);
    Meter().SetEstimatedOverallProgress(7);
    EXPECT_EQ(Meter().GetEstimatedOverallProgress(), 7);
    EXPECT_EQ(Meter().GetTachometerFile(), mFile);
    EXPECT_EQ(AssembleProgressLine("45", "1200", "***"), "45||1200||***");
}

TEST_F(Tachometer, FilesThatCannotBeRead)
{
    // Nothing has been written yet, so the defaults for an unusable file come back together with a
    // warning.
    Read read = Disassemble();
    EXPECT_EQ(read.progress, 0);
    EXPECT_EQ(read.time, 100);
    EXPECT_EQ(read.quantity, 1);
    EXPECT_TRUE(Logged("ZynTachometer::DisassembleTachometerFile - >" + mFile + "< does not exist"));
    EXPECT_EQ(Meter().ReadTachometerFileEstimatedOverallProgress(), 0);

    struct Case
    {
        const char* content;
        const char* warning;
    };
    // Exactly one line is required; an empty file and a file with two lines are both turned down.
    const Case cases[] = {{"", " has an unexpected number of lines (0)"},
                          {"1||2||*\n3||4||*\n", " has an unexpected number of lines (2)"}};
    for (const Case& c : cases)
    {
        ClearLog();
        mFolder.Write("tacho.txt", c.content);
        read = Disassemble();
        EXPECT_EQ(read.progress, 0);
        EXPECT_EQ(read.time, 100);
        EXPECT_EQ(read.quantity, 1);
        EXPECT_TRUE(Logged("ZynTachometer::DisassembleTachometerFile - " + mFile + c.warning));
    }
    ClearLog();
    // There is one line as required, but it has two fields instead of three, so all three values
    // become 0.
    mFolder.Write("tacho.txt", "45||1200\n");
    read = Disassemble();
    EXPECT_EQ(read.progress, 0);
    EXPECT_EQ(read.time, 0);
    EXPECT_EQ(read.quantity, 0);
    EXPECT_TRUE(Logged("Wrong input >45||1200< for DisAssembleProgressLine"));
}

TEST_F(Tachometer, DisplayLine)
{
    Write(45, 1200, 3);
    Meter().DisplayTachometerFile(0);
    // At 45% of 1200 seconds, 55% remain: 1200 * 55 / 100 = 660. The bar has one character per
    // percent, 45 done and 55 open.
    const std::string text = " 45% Remaining: 660s " + std::string(45, '#') + std::string(55, '_') +
                             "   [45||1200||***] [<no active task>]";
    EXPECT_TRUE(Logged("@@ INFO    : " + text + "\n")) << Log();
    // The display log in the working directory, one line for the first display.
    const std::string log = ReadWholeFile(mFolder.File("TachometerFile.txt"));
    EXPECT_EQ(log.substr(0, 1), "[");
    // Positions 1 to 8 hold the time, which changes from run to run, so the comparison starts at
    // the closing bracket. Comparing the whole rest also proves that there is just one line.
    EXPECT_EQ(log.substr(9), "] " + text + "\n");

    ClearLog();
    ZynMeasuredTask task("Export parts");
    ZynMeasuredTaskMgr::GetInstance()->SetActiveTask(&task);
    Write(5, 100, 3);
    // The argument 40 is higher than the 5 in the file, and this drop adds the DECREASG.PRGRS.
    // part with the 40.
    Meter().DisplayTachometerFile(40);
    EXPECT_TRUE(Logged("  5% Remaining:  95s #####" + std::string(95, '_') +
                       "   [5||100||***] [Export parts] [DECREASG.PRGRS. 40]"))
        << Log();

    ClearLog();
    SetOption("RoxLumenTrackTachometerFile", mFile);
    ZynTachometer::DisplayTachometerFile(mFile, 0);
    // The line feed directly after the bracket tells this raw line from the normal display, where
    // the task name follows.
    EXPECT_TRUE(Logged("[5||100||***]\n")) << Log();
}

TEST_F(Tachometer, NumbersOutsideTheIntRange)
{
    struct Case
    {
        const char* line;
        int progress;
        int time;
        bool wrong;
    };
    // One field outside the int range spoils the whole line: the good 45 in the second row is lost
    // too. The limits themselves are accepted. Blanks and a plus sign before a number are skipped,
    // and so are letters after it.
    const Case cases[] = {
        {"99999999999||1200||*", 0, 0, true},
        {"45||-99999999999||*", 0, 0, true},
        {"2147483648||1||*", 0, 0, true},
        {"-2147483648||2147483647||*", -2147483647 - 1, 2147483647, false},
        {" +45xyz||  -7||*", 45, -7, false},
    };
    for (const Case& c : cases)
    {
        ClearLog();
        mFolder.Write("tacho.txt", std::string(c.line) + "\n");
        const Read read = Disassemble();
        EXPECT_EQ(read.progress, c.progress) << c.line;
        EXPECT_EQ(read.time, c.time) << c.line;
        EXPECT_EQ(Logged("Wrong input >" + std::string(c.line) + "< for DisAssembleProgressLine"), c.wrong)
            << c.line;
    }
    // The elapsed time of two large fields lies beyond the int range; the remaining time is still exact.
    ClearLog();
    mFolder.Write("tacho.txt", "200||2000000000||*\n");
    ZynTachometer::DisplayTachometerFile(mFile, 0);
    // At 200% the elapsed time would be 4000000000, above the int limit of 2147483647. The
    // remaining time is 2000000000 * (100 - 200) / 100 = -2000000000, and the bar stops at 100
    // characters.
    EXPECT_TRUE(Logged("200% Remaining: -2000000000s " + std::string(100, '#') + "   [200||2000000000||*]"))
        << Log();
}

TEST_F(Tachometer, DisplayOfAMissingFile)
{
    ZynTachometer::DisplayTachometerFile(mFolder.File("none.txt"), 0);
    EXPECT_TRUE(Logged(">" + mFolder.File("none.txt") + "< does not exist"));
    // Without a readable file nothing is shown, so the display log must not be created either.
    EXPECT_FALSE(std::filesystem::exists(mFolder.File("TachometerFile.txt")));
    ZynTachometer::TrackTachometerFile("");
}
