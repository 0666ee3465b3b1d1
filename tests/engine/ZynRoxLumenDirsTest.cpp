/*
 * Checks how gRoxLumen derives its working folder from the input, tells whether a path lies in it
 * or below it, and settles the working base folder of top-level and child runs. The base folder
 * builds on the working folder, so SetWorkingDir has to come before SetWorkingBaseDir. A child
 * with a different base folder also tells the system wrapper where its files go back to, and that
 * wrapper state is kept outside gRoxLumen.
 */
#include "EngineTestSupport.h"
#include "ZYNNXSysUtils.h"
#include "ZYNNXSysUtilsState.h"

namespace
{
class WorkingDirs : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The working folder is logged as a DEBUG line, which the tests look for.
        SetOption("RoxLumenVerbosity", "Trace");
    }
    TempFolder dir{"morlex_engine_"};
};
} // namespace

TEST_F(WorkingDirs, WorkingDirIsTheInputsDirectoryInNormalForm)
{
    const std::string input = dir.Write("top.tsl", "x");
    SetOption("InFile", dir.Path() + "/./sub/../top.tsl");
    gRoxLumen.SetWorkingDir();
    EXPECT_EQ(gRoxLumen.GetWorkingDir(0), dir.Path());
    // The argument 1 asks for the trailing slash.
    EXPECT_EQ(gRoxLumen.GetWorkingDir(1), dir.Path() + "/");
    EXPECT_TRUE(Contains(file.str(), "@@ DEBUG   : Working     dir = " + dir.Path() + "\n"));

    // An input that is itself a folder is taken as the working folder, not its parent.
    SetOption("InFile", dir.Path());
    gRoxLumen.SetWorkingDir();
    EXPECT_EQ(gRoxLumen.GetWorkingDir(0), dir.Path());
}

TEST_F(WorkingDirs, ChildDirectoriesAreShownAsSubdir)
{
    SetOption("InFile", "/runs/subassy_3/top.tsl");
    gRoxLumen.SetWorkingDir();
    // Only the log text is shortened; the stored path stays complete.
    EXPECT_EQ(gRoxLumen.GetWorkingDir(0), "/runs/subassy_3");
    EXPECT_TRUE(Contains(file.str(), "Working     dir = <subdir>\n"));
}

TEST_F(WorkingDirs, InputWithoutDirectoryGivesNoWorkingDir)
{
    SetOption("InFile", "top.tsl");
    gRoxLumen.SetWorkingDir();
    EXPECT_EQ(gRoxLumen.GetWorkingDir(1), "");
}

TEST_F(WorkingDirs, PathTestsComparePathParts)
{
    gRoxLumen.SetWorkingDir("/jobs/a");
    struct Case
    {
        const char* path;
        int inDir;
        int inSubDir;
    };
    // The folder itself counts as inside. "/jobs/ab" begins with the same letters but is another
    // folder, "/jobs/A" differs in case, and a bare file name belongs to neither.
    const Case cases[] = {
        {"/jobs/a/x.prt", 1, 0},         {"/jobs/a", 1, 0},        {"/jobs/A/x.prt", 0, 0},
        {"/jobs/a/sub/x.prt", 0, 1},     {"/jobs/ab/x.prt", 0, 0}, {"x.prt", 0, 0},
        {"/other/jobs/a/b/x.prt", 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(gRoxLumen.IsInWorkingDir(c.path), c.inDir) << c.path;
        EXPECT_EQ(gRoxLumen.IsInWorkingSubDir(c.path), c.inSubDir) << c.path;
        EXPECT_EQ(gRoxLumen.IsInWorkingDirOrSubDir(c.path), c.inDir || c.inSubDir) << c.path;
    }
}

TEST_F(WorkingDirs, WorkingBaseDirOfTopLevelAndChildRuns)
{
    struct Case
    {
        const char* level;
        const char* subProcMode;
        const char* baseDir;
        const char* expected;
        const char* warning;
        const char* handedBackTo; // where the wrapper is told the working folder's files go, "" for nowhere
    };
    // In the third row the child works in /jobs/a with base /jobs/base/: the slash is dropped and
    // files go from /jobs/a to /jobs/base. In the fourth both folders are the same, so nothing is
    // handed back.
    const Case cases[] = {
        {"0", "0", "", "/jobs/a", nullptr, ""},
        {"0", "0", "/jobs/base/", "/jobs/base", "Internal error II in SetWorkingBaseDir", ""},
        {"1", "5", "/jobs/base/", "/jobs/base", nullptr, "/jobs/base"},
        {"1", "2", "/jobs/a/", "/jobs/a", nullptr, ""},
        {"1", "5", "", "/jobs/a", "Internal error I in SetWorkingBaseDir", ""},
        {"1", "15", "", "/jobs/a", nullptr, ""},
    };
    for (const Case& c : cases)
    {
        ResetAllOptions();
        gRoxLumen.ResetForTests();
        console.str("");
        SetOption("RoxLumenSubProcLevel", c.level);
        SetOption("RoxLumenSubProcMode", c.subProcMode);
        if (*c.baseDir)
            SetOption("RoxLumenWorkingBaseDir", c.baseDir);
        // Cleared by hand, or the target from the third row would still be seen in the fourth.
        ZYNNXSysUtils_SetHandBackDir("", "");
        gRoxLumen.SetWorkingDir("/jobs/a");
        gRoxLumen.SetWorkingBaseDir();
        const ZYNNXSysUtilsState& wrapper = ZYNNXSysUtilsState::Get();
        EXPECT_EQ(wrapper.handBackTo, c.handedBackTo) << c.level << " " << c.baseDir;
        EXPECT_EQ(wrapper.handBackFrom, *c.handedBackTo ? "/jobs/a" : "") << c.level << " " << c.baseDir;
        EXPECT_EQ(gRoxLumen.GetWorkingBaseDir(), c.expected) << c.level << " " << c.baseDir;
        // A row without a warning must log no internal error of either kind.
        EXPECT_EQ(Contains(console.str(), "Internal error"), c.warning != nullptr)
            << c.level << " " << c.baseDir;
        if (c.warning)
        {
            EXPECT_TRUE(Contains(console.str(), c.warning));
        }
    }
    // The last row gave no base folder, so this value was written back into the option by
    // SetWorkingBaseDir.
    EXPECT_EQ(ZynOptionList::Get()->GetOption("RoxLumenWorkingBaseDir")->GetValueString(), "/jobs/a");
}
