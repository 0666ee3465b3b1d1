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
