#include "ZynRelocator.h"
#include "FilesTestSupport.h"
#include "ZynFileTools.h"

using ZynRelocatorTest = FilesTest;

TEST_F(ZynRelocatorTest, WorksInALocalCopyAndBringsTheResultsBack)
{
    Write("in/model.tsl", "tsl");
    Write("in/run.log", "old log");
    Write("in/sub/deep.txt", "deep");
    fs::create_directory(Path("local"));
    SetOption("InFile", Path("in/model.tsl"));
    SetOption("OutFile", Path("in/result.stp"));
    SetOption("RoxLumenWorkLocallyIn", Path("local"));
    SetOption("RoxLumenWorkLocally", "Always");
    {
        ZynRelocator relocator;
        ASSERT_EQ(relocator.IsActive(), 1);
        std::string local = relocator.GetDirectory();
        EXPECT_EQ(fs::path(local).parent_path(), fs::path(Path("local")));
        EXPECT_EQ(ZynOptionList::Get()->GetOption("OutFile")->GetValueString(), local + "/result.stp");
        EXPECT_EQ(Read("local/" + ZynFileTools::GetFileName(local) + "/model.tsl"), "tsl");
        EXPECT_FALSE(fs::exists(local + "/run.log"));
        EXPECT_FALSE(fs::exists(local + "/sub"));
        std::ofstream(local + "/result.stp") << "result";
    }
    EXPECT_EQ(ZynOptionList::Get()->GetOption("OutFile")->GetValueString(), Path("in/result.stp"));
    EXPECT_EQ(Read("in/result.stp"), "result");
    EXPECT_EQ(Read("in/run.log"), "old log");
    EXPECT_EQ(Read("in/sub/deep.txt"), "deep");
    EXPECT_TRUE(fs::is_empty(Path("local")));
}

// The child run of the local work leaves its log and option file in the local directory, registered for
// deletion: they do not come back beside the user's input. A registered file the user had comes back.
TEST_F(ZynRelocatorTest, FilesTheRunMadeForItselfStayBehind)
{
    Write("in/model.tsl", "tsl");
    Write("in/old.prt", "old");
    fs::create_directory(Path("local"));
    SetOption("InFile", Path("in/model.tsl"));
    SetOption("RoxLumenWorkLocallyIn", Path("local"));
    SetOption("RoxLumenWorkLocally", "Always");
    {
        ZynRelocator relocator;
        ASSERT_EQ(relocator.IsActive(), 1);
        const std::string local = relocator.GetDirectory();
        for (const char* name : {"4711_0x0_1.tsl.log", "4711_0x0_1.tsl.opt", "old.prt"})
        {
            std::ofstream(local + "/" + name) << "run";
            gRoxLumen.AddDeleteCandidate(local + "/" + name, "DELETE_EVENTUALLY");
        }
        std::ofstream(local + "/model.tsl.result.log") << "result";
    }
    EXPECT_FALSE(fs::exists(Path("in/4711_0x0_1.tsl.log")));
    EXPECT_FALSE(fs::exists(Path("in/4711_0x0_1.tsl.opt")));
    EXPECT_EQ(Read("in/old.prt"), "run");
    EXPECT_EQ(Read("in/model.tsl.result.log"), "result");
    EXPECT_TRUE(fs::is_empty(Path("local")));
}

// What the job removed from the local copy goes from the input directory too, as it would have without the
// copy; what the user changed there meanwhile, what the job only moved into a folder of the copy and the
// logs the copy never held stay.
TEST_F(ZynRelocatorTest, FilesTheJobRemovedGoFromTheInputDirectory)
{
    struct Case
    {
        const char* name;
        bool removedByJob;
        bool changedByUser;
        bool movedBelow;
        bool staysInInput;
    };
    const Case cases[] = {
        {"old.prt", true, false, false, false},    {"kept.prt", false, false, false, true},
        {"edited.prt", true, true, false, true},   {"moved.prt", true, false, true, true},
        {"earlier.log", true, false, false, true},
    };
    Write("in/model.tsl", "tsl");
    for (const Case& c : cases)
        Write(std::string("in/") + c.name, "before");
    fs::create_directory(Path("local"));
    SetOption("InFile", Path("in/model.tsl"));
    SetOption("RoxLumenWorkLocallyIn", Path("local"));
    SetOption("RoxLumenWorkLocally", "Always");
    {
        ZynRelocator relocator;
        ASSERT_EQ(relocator.IsActive(), 1);
        EXPECT_EQ(relocator.GetInputDirectory(), Path("in"));
        const std::string local = relocator.GetDirectory();
        for (const Case& c : cases)
        {
            const std::string copy = local + "/" + c.name;
            if (c.movedBelow)
            {
                fs::create_directory(local + "/sub");
                fs::rename(copy, local + "/sub/" + c.name);
            }
            else if (c.removedByJob)
                fs::remove(copy);
            if (c.changedByUser)
                Write(std::string("in/") + c.name, "changed meanwhile");
        }
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Has(std::string("in/") + c.name), c.staysInInput);
    }
    EXPECT_EQ(Read("in/edited.prt"), "changed meanwhile");
    EXPECT_EQ(Read("in/kept.prt"), "before");
    EXPECT_EQ(Read("in/model.tsl"), "tsl");
    EXPECT_TRUE(Logged("Deleting >" + Path("in/old.prt") +
                       "<, which the job removed from the local working "
                       "directory"));
    EXPECT_TRUE(Logged("Keeping >" + Path("in/edited.prt") +
                       "<, which the job removed from the local working "
                       "directory"));
    EXPECT_TRUE(fs::is_empty(Path("local")));
}

// A local working directory named relatively becomes an absolute one: the redirected options are read by
// runs that compare them with their absolute working directory. An input named bare lies in the current
// folder and is redirected as well.
TEST_F(ZynRelocatorTest, RelativeNamesAreAnchoredAtTheCurrentFolder)
{
    Write("in/model.tsl", "tsl");
    fs::create_directory(Path("local"));
    const fs::path before = fs::current_path();
    fs::current_path(Path("in"));
    SetOption("InFile", "model.tsl");
    SetOption("RoxLumenWorkLocallyIn", "../local");
    SetOption("RoxLumenWorkLocally", "Always");
    {
        ZynRelocator relocator;
        ASSERT_EQ(relocator.IsActive(), 1);
        EXPECT_EQ(fs::path(relocator.GetDirectory()).parent_path(), fs::path(Path("local")));
        EXPECT_EQ(ZynOptionList::Text("InFile"), relocator.GetDirectory() + "/model.tsl");
    }
    fs::current_path(before);
    EXPECT_EQ(ZynOptionList::Text("InFile"), Path("in/model.tsl"));
    EXPECT_EQ(Read("in/model.tsl"), "tsl");
    EXPECT_TRUE(fs::is_empty(Path("local")));
}

TEST_F(ZynRelocatorTest, StaysInactiveWhenNotAskedOrLocal)
{
    Write("in/model.tsl", "tsl");
    SetOption("InFile", Path("in/model.tsl"));
    SetOption("RoxLumenWorkLocally", "No");
    {
        ZynRelocator relocator;
        EXPECT_EQ(relocator.IsActive(), 0);
        EXPECT_EQ(relocator.GetDirectory(), "<UNSET WORK DIR>");
    }
    SetOption("RoxLumenWorkLocally", "Smart");
    ZynRelocator smart;
    EXPECT_EQ(smart.IsActive(), 0);
    EXPECT_TRUE(Logged("ZynRelocator: input directory >" + Path("in") +
                       "< appears to be 'local', no need for "
                       "relocation"));
}
