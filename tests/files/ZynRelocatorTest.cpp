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
