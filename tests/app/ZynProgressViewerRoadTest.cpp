#include "RunProgram.h"
#include "TempFolder.h"
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace
{
const char* const kProgress = "45||1200||***\n";
// What the harness of a started program writes into its current folder: its output.
const char* const kHarnessOutput = "morlex_output.txt";

struct ViewerCase
{
    const char* form;
    const char* cwd;     // below the scratch folder
    const char* tracked; // the progress file as the user names it
};

// A viewer started with its defaults from a folder that is not the job's, watching the progress file of a
// run in the job's folder: everything it writes lies in the job's folder, beside the progress file.
class ProgressViewerRoad : public ::testing::TestWithParam<ViewerCase>
{
protected:
    TempFolder root{"morlex_viewer_"};
};

TEST_P(ProgressViewerRoad, WritesNothingOutsideTheJobsFolder)
{
    const ViewerCase& c = GetParam();
    root.Write("job/progress.txt", kProgress);
    std::filesystem::create_directories(root.File("here"));
    std::filesystem::create_directories(root.File("tmp"));
    const auto before = ReadFolderEntries(root.Path());
    const std::string tracked =
        std::string(c.tracked) == "absolute" ? root.File("job/progress.txt") : c.tracked;
    const std::string displayLog = root.File("job/TachometerFile.txt");

    StartedProgram viewer(MORLEX_EXE, {"-RoxLumenTrackTachometerFile=" + tracked}, root.File(c.cwd),
                          {{"TMPDIR", root.File("tmp")}, {"ASAN_OPTIONS", "detect_leaks=0"}});
    // The viewer never ends by itself; it is ended once it has shown the progress.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (viewer.Running() && ReadWholeFile(displayLog).find("45% Remaining: 660s") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    const bool wasRunning = viewer.Running();
    viewer.Kill();
    const std::string output = viewer.Output();
    ASSERT_TRUE(wasRunning) << output;
    EXPECT_NE(output.find("Start tracking progress meter file >" + tracked + "<"), std::string::npos)
        << output;
    EXPECT_NE(output.find(" 45% Remaining: 660s "), std::string::npos) << output;

    // The progress file is untouched; the display log and the viewer's own log are the only new files, and
    // both lie beside it. The copy the viewer reads may be caught between its copy and its removal.
    const auto after = ReadFolderEntries(root.Path());
    EXPECT_EQ(after.at("job/progress.txt"), kProgress);
    EXPECT_NE(after.at("job/TachometerFile.txt").find("45% Remaining: 660s"), std::string::npos);
    EXPECT_NE(after.at("job/progress.txt.log").find("Start tracking progress meter file"), std::string::npos);
    for (const auto& [name, bytes] : after)
    {
        const bool harness = name == std::string(c.cwd) + "/" + kHarnessOutput;
        const bool viewers = name == "job/TachometerFile.txt" || name == "job/progress.txt.log" ||
                             name == "job/progress.txt.tmp";
        if (!harness && !viewers)
        {
            EXPECT_TRUE(before.count(name) && before.at(name) == bytes) << c.form << ": " << name;
        }
    }
    for (const auto& [name, bytes] : before)
        EXPECT_TRUE(after.count(name)) << c.form << ": " << name << " is gone";
}

INSTANTIATE_TEST_SUITE_P(Forms, ProgressViewerRoad,
                         ::testing::Values(ViewerCase{"absolute", "here", "absolute"},
                                           ViewerCase{"relative", "here", "../job/progress.txt"},
                                           ViewerCase{"bare", "job", "progress.txt"}),
                         [](const ::testing::TestParamInfo<ViewerCase>& info) { return info.param.form; });
} // namespace
