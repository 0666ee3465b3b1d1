/*
 * Runs the NX road fixture with task measuring on and off, and once with the monitor log, to check
 * progress figures, task table and where each kind of output goes. Forward first copies the
 * fixture into the folder it is given, then starts the program there. The tests own the folders,
 * so they can still inspect the files after the run.
 */
#include "RunProgram.h"
#include "ShownProgress.h"
#include "TempFolder.h"
#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <regex>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
// The main road of the NX road fixture (a car, an axle, a shared wheel and a rim) in a folder of its own.
class MeasuredRun : public ::testing::Test
{
protected:
    std::string Prepare(const TempFolder& folder)
    {
        for (const char* name : {"assembly.tsl", "CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
            folder.Write(name, ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/nxroad/" + name));
        return folder.Path();
    }
    RunResult Forward(const TempFolder& folder, std::vector<std::string> more)
    {
        const std::string dir = Prepare(folder);
        std::vector<std::string> arguments = {"-InFile=" + dir + "/assembly.tsl",
                                              "-OutFormat=NX",
                                              "-RoxLumenVerbosity=Info",
                                              "-RoxLumenGotoSleepMode=No",
                                              "-RoxLumenWriteTslFile=" + dir + "/out.tsl",
                                              "-RoxLumenWriteTachometerFile=" + dir + "/tacho.txt"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunProgram(MORLEX_EXE, arguments, dir, {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    // Searches subfolders too and compares only the end of the name, so a calibration file with
    // any prefix is found.
    static bool HasCalibrationFile(const TempFolder& folder)
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
            if (entry.path().filename().string().ends_with("CalibrationFile.txt"))
                return true;
        return false;
    }
};
} // namespace

TEST_F(MeasuredRun, ProgressNeverGoesDownAndTheTaskTableEndsTheRun)
{
    TempFolder plain;
    const RunResult without = Forward(plain, {});
    // A second folder keeps the two runs apart; both ask for tacho.txt, and only the measured one
    // may write it.
    TempFolder measured;
    // The manager's switch shows every figure written.
    const RunResult with =
        Forward(measured, {"-RoxLumenDoMeasureTasks=Yes", "-RoxLumenGenericTestSwitch=ZynMeasuredTaskMgr"});
    EXPECT_EQ(with.exitCode, without.exitCode) << with.output;
    EXPECT_EQ(with.exitCode, 0) << with.output;

    const std::vector<int> figures = ShownProgress(with.output);
    // Must stop the test on failure, since front and back on an empty vector are undefined.
    ASSERT_GE(figures.size(), 3u) << with.output;
    // Messages refresh the file from the start; the calibration's two seconds may carry the figure past 1 %.
    EXPECT_LE(figures.front(), 1);
    EXPECT_EQ(figures.back(), 100);
    // Equal neighbours pass, as a figure may be shown twice: 0, 1, 1, 100 is fine, 0, 5, 4, 100 is
    // not.
    EXPECT_TRUE(std::is_sorted(figures.begin(), figures.end())) << ::testing::PrintToString(figures);
    EXPECT_THAT(ReadWholeFile(measured.File("tacho.txt")), ::testing::StartsWith("100||"));
    EXPECT_FALSE(std::filesystem::exists(plain.File("tacho.txt")));

    // The last table comes after the parts were saved and holds the finished export steps.
    const size_t saved = with.output.find("Start    saving all modified NX files");
    const size_t lastTable = with.output.rfind("[MEASURED TASK] | ZynMain/OrigEstimate = ");
    // Both positions need this check before they are compared: npos is the largest size_t, so a
    // missing table would otherwise count as coming after the save.
    ASSERT_NE(saved, std::string::npos);
    ASSERT_NE(lastTable, std::string::npos);
    EXPECT_GT(lastTable, saved);
    // Searches backwards from the estimate line for the nearest column header, so the text starts
    // at the last table and earlier ones cannot satisfy the checks below. It runs on to the end of
    // the output.
    const std::string table = with.output.substr(with.output.rfind("msecs |  secs | estd  |", lastTable));
    EXPECT_THAT(table, HasSubstr("| ZynMain "));
    EXPECT_THAT(table,
                ::testing::ContainsRegex(R"(\| ZynNXExport::WriteAllFiles +\| +[0-9]+ \| .*\[Finalized\])"));
    EXPECT_THAT(table, ::testing::ContainsRegex(R"(\| ZynTSLImport::ReadFile +\| .*\[Finalized\])"));
    EXPECT_THAT(with.output, HasSubstr("[MEASURED TASK] Start    to calibrate the task measurement manager"));
    // Calibration has run, as the message above shows, yet it must leave no file in the user's
    // folder.
    EXPECT_FALSE(HasCalibrationFile(measured));
    // Measuring off: no task line at all.
    EXPECT_THAT(without.output, Not(HasSubstr("[MEASURED TASK]")));
}

TEST_F(MeasuredRun, MonitorLogGoesToItsOwnFileOnly)
{
    TempFolder folder;
    const std::string log = folder.File("run.log");
    const RunResult run = Forward(folder, {"-ZynMonitor=MonitorLog", "-LogFile=" + log});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string monitor = ReadWholeFile(log + ".monitor");
    // The number in brackets is left open, so the check does not hang on one fixed value.
    EXPECT_THAT(monitor, ::testing::ContainsRegex(R"(  1-> >ZYNNXPart_Save\.cpp::Save \[[0-9]+\]<)"));
    EXPECT_THAT(monitor, HasSubstr("Start    dumping the run-time statistics"));
    // The closing rule must be the very last line, which shows that the statistics were written to
    // their end.
    EXPECT_THAT(monitor, ::testing::EndsWith("@@ " + std::string(62, '-') + "\n"));
    EXPECT_THAT(run.output, Not(HasSubstr("[MONITOR]")));
    EXPECT_THAT(ReadWholeFile(log), Not(HasSubstr("[MONITOR]")));
    // Call trace lines, like the one matched above, carry this arrow instead of the monitor tag,
    // so they need a check of their own.
    EXPECT_THAT(ReadWholeFile(log), Not(HasSubstr("-> >")));
}
