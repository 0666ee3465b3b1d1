/*
 * Runs the JT stripper and the JT mirror maker as child processes and checks that the user's file
 * survives whatever they do. Most cases start the tools for real, with environment variables that
 * make them fail, hang or write nothing, and then compare content, folder listing and log. Where
 * only the command line or the time-out matters, a hook replaces the call and records what it was
 * given. The hook is shared by all tests, so the fixture clears it before and after each one.
 */
#include "LogCaptureTest.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZYNNXTransform.h"
#include "ZynFileTools.h"
#include "ZynJtBrepStripper.h"
#include "ZynJtMirrorMaker.h"
#include "ZynJtToolRunner.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <filesystem>
#include <gmock/gmock.h>
#include <optional>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
namespace fs = std::filesystem;

// The geometry line is the part the stripper removes, so a stripped file consists of the first two
// lines.
const std::string kJt = "ZYNJT 1\nkind part\ngeometry brep 0 0 0 120 80 40\n";

// The program sits where the built one does, so the default options find the tool stand-ins.
class JtRunner : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        gRoxLumen.SetExecutable(std::string(MORLEX_PROGRAM_DIR) + "/morlex");
        ZynJtToolRunner::SetCallForTests(nullptr);
    }
    void TearDown() override
    {
        // The hooks capture local variables of a test by reference, so none may stay in place once
        // that test is over.
        ZynJtToolRunner::SetCallForTests(nullptr);
        LogCaptureTest::TearDown();
    }

    // The names in the folder, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            names.push_back(entry.path().filename().string());
        // A directory iterator promises no order, and the comparisons need a fixed one.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs the tools with a time-out of one second, so that a hanging tool is killed at once.
    static void ShortTimeouts()
    {
        SetOption("JtBrepStripperTimeoutInSeconds", "1");
        SetOption("JtMirrorMakerTimeoutInSeconds", "1");
    }

    TempFolder dir;
};

using Stripper = JtRunner;
using Mirror = JtRunner;

TEST_F(Stripper, StripsTheFileUnderItsOwnNameAndLeavesNothingBehind)
{
    const std::string jt = dir.Write("wheel.jt", kJt);
    ZynJtBrepStripper::Process(jt);
    EXPECT_EQ(ReadWholeFile(jt), "ZYNJT 1\nkind part\n");
    // A single name in the folder proves that backup and intermediate output are gone, not only
    // that the result is right.
    EXPECT_EQ(Names(), std::vector<std::string>{"wheel.jt"});
    EXPECT_TRUE(Logged("Start    to 'strip' the JtBrep from >wheel.jt<"));
    EXPECT_TRUE(Logged("Successfully finished the subprocess"));
    EXPECT_TRUE(Logged("File size of >wheel.jt< changed from "));
    EXPECT_TRUE(Logged("Finished to 'strip' the JtBrep from >wheel.jt<"));
}

// Whatever the tool does wrong, the user's file is back with its content and no helper file remains.
TEST_F(Stripper, AFailingToolNeverCostsTheUserTheFile)
{
    ShortTimeouts();
    // A failing tool gives return code 1, a hanging one is killed and gives 103, and one without
    // output is noticed only because the file it should have written is absent. Two of them also
    // run with the backup switched off, where the original has to come back all the same.
    const struct
    {
        std::string misbehaviour;
        bool backup;
        std::string logged;
    } cases[] = {
        {"fail", true, "System call fails with return code >1<"},
        {"fail", false, "System call fails with return code >1<"},
        {"nooutput", true, "< does not exist"},
        {"nooutput", false, "< does not exist"},
        {"hang", true, "System call fails with return code >103<"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.misbehaviour + (c.backup ? " with backup" : " without backup"));
        SetTestSwitches(c.backup ? "" : "DontBackupUnstrippedJtFiles");
        ClearLog();
        ScopedEnv env("ZYNNX_STANDIN_JTBREPSTRIPPER", c.misbehaviour);
        const std::string jt = dir.Write("wheel.jt", kJt);
        // The empty text means that the run was not ended: a failed strip costs only the smaller
        // file, and work goes on with the original.
        EXPECT_EQ(AbortText([&] { ZynJtBrepStripper::Process(jt); }), "");
        EXPECT_EQ(ReadWholeFile(jt), kJt);
        EXPECT_EQ(Names(), std::vector<std::string>{"wheel.jt"});
        EXPECT_TRUE(Logged(c.logged));
        EXPECT_TRUE(Logged("Failed to strip >wheel.jt<, use the backup'd original JT file instead"));
    }
}

// The restore of a failed strip relies on it: copying from a file that is gone leaves the target as it was.
TEST_F(Stripper, ACopyFromAMissingSourceKeepsItsTarget)
{
    const std::string jt = dir.Write("wheel.jt", kJt);
    // Tried in both call forms, without and with the third argument, because neither may empty or
    // remove the target.
    ZynFileTools::ZynCopyFile(dir.File("wheel.jt.backup.jt"), jt);
    ZynFileTools::ZynCopyFile(dir.File("gone.jt"), jt, 1);
    EXPECT_EQ(ReadWholeFile(jt), kJt);
}

TEST_F(Stripper, AMissingToolEndsTheRunWhileTheFileKeepsItsName)
{
    // Other than a tool that fails, a tool that can't be found ends the run, with code 211. This
    // is noticed before the JT file is renamed or copied.
    SetOption("RoxLumenJtBrepStripperRelPath", "nowhere/jtBrepStripper");
    const std::string jt = dir.Write("wheel.jt", kJt);
    EXPECT_THAT(AbortText([&] { ZynJtBrepStripper::Process(jt); }),
                HasSubstr("ZynJtBrepStripper::SetExecutable - >"));
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 211);
    EXPECT_EQ(ReadWholeFile(jt), kJt);
    EXPECT_EQ(Names(), std::vector<std::string>{"wheel.jt"});
}

TEST_F(Stripper, SkippedOrMissingFilesAreLeftAloneWithoutALine)
{
    const std::string jt = dir.Write("wheel.jt", kJt);
    SetOption("RoxLumenJtBrepStripperOptions", "<skip>");
    ZynJtBrepStripper::Process(jt);
    // Options that would strip are set again, so the second call is left out only because its file
    // is missing.
    SetOption("RoxLumenJtBrepStripperOptions", "-f -j -c");
    ZynJtBrepStripper::Process(dir.File("missing.jt"));
    EXPECT_EQ(ReadWholeFile(jt), kJt);
    EXPECT_FALSE(Logged("Start    to 'strip'"));
}

// The command the log shows and the words the tool gets, by options and configuration file.
TEST_F(Stripper, ConfigurationFileGoesBehindDashC)
{
    const std::string cfg = dir.Write("jt.config", "# none\n");
    const std::string jt = dir.Write("wheel.jt", kJt);
    const std::string out = dir.File("out.jt");
    std::vector<std::string> seen;
    // Nothing is started here; the hook keeps the words and reports success with 0.
    ZynJtToolRunner::SetCallForTests(
        [&](const std::vector<std::string>& arguments)
        {
            seen = arguments;
            return 0;
        });
    // A closing -c gets the configuration file behind it. Without a file the -c is dropped as
    // well, since it would otherwise take -i as its value, and without a -c the file is ignored.
    // The shown text keeps the extra blanks this leaves, whereas the words handed to the tool have
    // none.
    const struct
    {
        std::string options, cfg, shown;
        std::vector<std::string> words;
    } cases[] = {
        {"-f -j -c", cfg, "-f -j -c " + cfg + "  -i ", {"-f", "-j", "-c", cfg}},
        {"-f -j -c", "", "-f -j   -i ", {"-f", "-j"}},
        {"-f -j", cfg, "-f -j -i ", {"-f", "-j"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options + " / " + c.cfg);
        ZynJtBrepStripper runner;
        runner.SetOptions(c.options);
        runner.SetExecutable(jt); // any file that exists
        // The row without a file passes a path that does not exist, which the setter turns into an
        // empty name.
        runner.SetJtkCfgFile(c.cfg.empty() ? dir.File("missing.config") : c.cfg);
        runner.SetInFile(jt);
        runner.SetOutFile(out);
        ClearLog();
        runner.Run();
        EXPECT_THAT(Log(), HasSubstr("Now starting >" + jt + " " + c.shown + jt + " -o " + out + "<"));
        std::vector<std::string> expected{jt};
        expected.insert(expected.end(), c.words.begin(), c.words.end());
        // Input and output always follow the options as separate words, so a path with blanks
        // would stay in one piece.
        expected.insert(expected.end(), {"-i", jt, "-o", out});
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(Stripper, MissingConfigurationIsASevereWarning)
{
    ZynJtBrepStripper runner;
    runner.SetJtkCfgFile(dir.File("missing.config"));
    // The path is dropped and the run goes on, in contrast to a missing tool.
    EXPECT_EQ(runner.GetJtkCfgFile(), "");
    EXPECT_TRUE(
        Logged("ZynJtBrepStripper::SetJtkCfgFile - >" + dir.File("missing.config") + "< does not exist"));
}

// The tools run under their own time-out unless the user gave one; the option is as before afterwards.
TEST_F(JtRunner, OwnTimeoutHoldsOnlyForTheCall)
{
    int during = -1;
    ZynJtToolRunner::SetCallForTests(
        [&](const std::vector<std::string>&)
        {
            // Read in the middle of the call, because the tool's own value stands in the general
            // option only that long.
            during = ZynOptionList::Int("SubProcessTimeoutInSeconds");
            return 0;
        });
    ZynOption* option = ZynOptionList::Find("SubProcessTimeoutInSeconds");
    ASSERT_NE(option, nullptr);
    // Makes the option count as not given by the user, the state in which the tool's own time-out
    // may take its place.
    option->ResetSpecified();
    ZynJtToolRunner::RunTimed({"tool"}, "JtBrepStripperTimeoutInSeconds");
    EXPECT_EQ(during, 300);
    ZynJtToolRunner::RunTimed({"tool"}, "JtMirrorMakerTimeoutInSeconds");
    EXPECT_EQ(during, 600);
    // Value and specified flag both have to be put back. If the flag stayed set after the first
    // call, its 300 would look like the user's wish and the mirror maker would run with 300
    // instead of 600.
    EXPECT_EQ(ZynOptionList::Int("SubProcessTimeoutInSeconds"), 0);
    EXPECT_FALSE(option->IsSpecified());

    // Setting the option marks it as given, so 60 wins over the 600 of the mirror maker.
    SetOption("SubProcessTimeoutInSeconds", "60");
    ASSERT_TRUE(option->IsSpecified());
    ZynJtToolRunner::RunTimed({"tool"}, "JtMirrorMakerTimeoutInSeconds");
    EXPECT_EQ(during, 60);
    EXPECT_EQ(ZynOptionList::Int("SubProcessTimeoutInSeconds"), 60);
    EXPECT_TRUE(option->IsSpecified());
}

TEST_F(Mirror, WritesTheMirroredCopyBesideTheFile)
{
    const std::string jt = dir.Write("wheel.jt", kJt);
    // An old copy has to go before the tool starts; if it stayed, a tool that writes nothing would
    // seem to have succeeded.
    dir.Write("wheel_VEK_MIRRORED.jt", "stale");
    const std::string mirrored = ZynJtMirrorMaker::Process(jt);
    EXPECT_EQ(mirrored, dir.File("wheel_VEK_MIRRORED.jt"));
    EXPECT_THAT(ReadWholeFile(mirrored), HasSubstr("mirror 1"));
    EXPECT_EQ(ReadWholeFile(jt), kJt);
    EXPECT_TRUE(Logged("< does exist, removing it..."));
    EXPECT_TRUE(Logged("File size of original >wheel.jt<"));
    EXPECT_TRUE(Logged("Finished to mirror the JT file >wheel.jt<"));
}

TEST_F(Mirror, AFailedMirrorAnswersNothingAndLeavesNoCopy)
{
    ShortTimeouts();
    for (const std::string misbehaviour : {"fail", "nooutput", "hang"})
    {
        SCOPED_TRACE(misbehaviour);
        ClearLog();
        ScopedEnv env("ZYNNX_STANDIN_JTMIRROR", misbehaviour);
        const std::string jt = dir.Write("wheel.jt", kJt);
        // A failed mirror is reported by the empty name, and the caller goes on without a copy.
        EXPECT_EQ(ZynJtMirrorMaker::Process(jt), "");
        EXPECT_EQ(ReadWholeFile(jt), kJt);
        EXPECT_EQ(Names(), std::vector<std::string>{"wheel.jt"});
        EXPECT_TRUE(Logged("Failed to mirror >wheel.jt<"));
    }
    // The log was cleared at the start of each round, so this line belongs to the hanging tool of
    // the last one.
    EXPECT_TRUE(Logged("System call fails with return code >103<"));
}

TEST_F(Mirror, SwitchedOffOrMissingFiles)
{
    const std::string jt = dir.Write("wheel.jt", kJt);
    SetOption("RoxLumenJtMirrorMakerOptions", "<skip>");
    EXPECT_EQ(ZynJtMirrorMaker::Process(jt), "");
    EXPECT_FALSE(Logged("Start    to mirror"));
    // A blank text means no extra options and switches the tool on again; only the skip word turns
    // it off.
    SetOption("RoxLumenJtMirrorMakerOptions", " ");
    // The mirror maker ends the run when its input is missing, where the stripper passes over such
    // a file.
    EXPECT_THAT(AbortText([&] { ZynJtMirrorMaker::Process(dir.File("gone.jt")); }),
                HasSubstr("ZynJtMirrorMaker::SetInFile - >"));
    SetOption("RoxLumenJtMirrorMakerRelPath", "nowhere/jtmirror");
    // Clears the abort of the step before, so that the code 211 can come only from the missing
    // tool.
    gRoxLumen.ResetForTests();
    AbortText([&] { ZynJtMirrorMaker::Process(jt); });
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 211);
    ZynJtMirrorMaker runner;
    runner.SetExecutable(jt);
    runner.SetInFile(jt);
    // A runner used directly has no matrix until one is set, and it refuses to start without it.
    EXPECT_THAT(AbortText([&] { runner.Run(); }), HasSubstr("empty matrix"));
    // The setter already refuses a target in a folder that does not exist, before any tool is
    // started.
    EXPECT_THAT(AbortText([&] { runner.SetOutFile(dir.File("no/dir/x.jt")); }),
                HasSubstr("ZynJtMirrorMaker::SetOutFile - >"));
}

TEST(JtMirrorNames, DefaultNameAndMatrix)
{
    // The suffix goes before the last ending, so a.b.jt keeps its inner dot. A folder in the input
    // is dropped from the answer, which is a bare name.
    for (const auto& [in, out] :
         std::vector<std::pair<std::string, std::string>>{{"wheel.jt", "wheel_VEK_MIRRORED.jt"},
                                                          {"a.b.jt", "a.b_VEK_MIRRORED.jt"},
                                                          {"/data/parts/wheel.jt", "wheel_VEK_MIRRORED.jt"}})
        EXPECT_EQ(ZynJtMirrorMaker::GetDefaultMirrorName(in), out) << in;
    ZynJtMirrorMaker xy;
    xy.SetMirrorXY();
    // The default is the mirror at the XY plane, compared here in the text form that the runner
    // holds.
    EXPECT_EQ(ZynJtMirrorMaker::GetDefaultMirrorMatrixAsStr(), xy.GetMatrix());
    const ZYNNXTransform matrix = ZynJtMirrorMaker::GetDefaultMirrorMatrix();
    // Indices count from 0, so this is the factor for z: the point (1, 2, 3) goes to (1, 2, -3).
    EXPECT_EQ(matrix.Get(2, 2), -1.0);
    EXPECT_EQ(matrix.Get(1, 1), 1.0);
}
} // namespace
