/*
 * Checks temporary files that are placed in the working directory of gRoxLumen and filled line by
 * line. The constructor only settles the name, the first appended line makes the file, and the
 * destructor deletes it unless the second argument is 1. The fixture points the working directory
 * at a fresh folder, which has to be done before an object is built.
 */
#include "ZynTmpFile.h"
#include "ZynSystemToolsTest.h"
#include <unistd.h>

class TmpFile : public SystemToolsLog
{
protected:
    void SetUp() override
    {
        SystemToolsLog::SetUp();
        gRoxLumen.SetWorkingDir(mFolder.Path());
    }
    void TearDown() override
    {
        // The global working directory is cleared so that it doesn't go on naming a folder that is
        // deleted along with the fixture.
        gRoxLumen.SetWorkingDir("");
        SystemToolsLog::TearDown();
    }
    TempFolder mFolder;
};

TEST_F(TmpFile, NamesCountPerProcess)
{
    ZynTmpFile first("x.txt", 0);
    ZynTmpFile second("x.txt", 0);
    const std::string pid = std::to_string(getpid());
    const std::string firstName = first.GetName();
    // Skips the process id and its underscore; stoi then stops at the next underscore, so
    // 123_7_x.txt yields 7.
    const int counter = std::stoi(firstName.substr(pid.size() + 1));
    EXPECT_EQ(firstName, pid + "_" + std::to_string(counter) + "_x.txt");
    EXPECT_EQ(second.GetName(), pid + "_" + std::to_string(counter + 1) + "_x.txt");
    EXPECT_EQ(first.GetPath(), mFolder.Path() + "/" + firstName);
    EXPECT_FALSE(std::filesystem::exists(first.GetPath()));
}

TEST_F(TmpFile, LinesAndRemoval)
{
    std::string removed;
    std::string kept;
    {
        ZynTmpFile file("list.txt", 0);
        EXPECT_EQ(file.AppendLine("one"), 0);
        EXPECT_EQ(file.AppendLine("two"), 0);
        EXPECT_EQ(ReadWholeFile(file.GetPath()), "one\ntwo\n");
        removed = file.GetPath();
        ZynTmpFile keep("keep.txt", 1);
        keep.AppendLine("k");
        kept = keep.GetPath();
        // No line is ever appended here, so there is no file to delete. The empty log checked
        // below shows that the destructor doesn't complain about that.
        ZynTmpFile unused("unused.txt", 0);
    }
    EXPECT_FALSE(std::filesystem::exists(removed));
    EXPECT_EQ(ReadWholeFile(kept), "k\n");
    EXPECT_EQ(Log(), "");
}

TEST_F(TmpFile, ALineThatCannotBeWritten)
{
    gRoxLumen.SetWorkingDir(mFolder.File("missing"));
    ZynTmpFile file("x.txt", 0);
    EXPECT_EQ(file.AppendLine("one"), 1);
    EXPECT_TRUE(Logged("Cannot append a line to >" + file.GetPath() + "<"));
}

TEST_F(TmpFile, WithoutWorkingDirectoryTheNameIsRelative)
{
    gRoxLumen.SetWorkingDir("");
    ZynTmpFile file("x.txt", 0);
    EXPECT_EQ(file.GetPath(), file.GetName());
}
