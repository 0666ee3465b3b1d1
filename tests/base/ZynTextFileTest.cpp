/*
 * Checks when the lines given to ZynTextFile really reach the disk and how its errors are logged.
 * Lines collect in memory and are written in groups of ten, and the destructor writes the rest.
 * The inner blocks therefore matter: they end the life of the file object, and what is checked
 * after them includes that last write.
 */
#include "ZynTextFile.h"
#include "ZynSystemToolsTest.h"

using TextFile = SystemToolsLog;

namespace
{
// Both ends are included; with first above last the text is empty.
std::string Lines(int first, int last)
{
    std::string text;
    for (int line = first; line <= last; ++line)
        text += "line " + std::to_string(line) + "\n";
    return text;
}
} // namespace

TEST_F(TextFile, LinesReachTheFileInGroupsOfTen)
{
    TempFolder folder;
    const std::string path = folder.File("out.txt");
    {
        ZynTextFile file(path, 1);
        for (int line = 1; line <= 9; ++line)
            file.WriteLn("line " + std::to_string(line));
        // Nine lines are still held back, and the tenth sends the whole group out.
        EXPECT_EQ(ReadWholeFile(path), "");
        file.WriteLn("line 10");
        EXPECT_EQ(ReadWholeFile(path), Lines(1, 10));
        for (int line = 11; line <= 25; ++line)
            file.WriteLn("line " + std::to_string(line));
        // Of 25 lines two full groups are on disk; the last five follow when the object is
        // destroyed.
        EXPECT_EQ(ReadWholeFile(path), Lines(1, 20));
    }
    EXPECT_EQ(ReadWholeFile(path), Lines(1, 25));
    EXPECT_EQ(Log(), "");
}

TEST_F(TextFile, OldContentIsGoneAtOnce)
{
    TempFolder folder;
    const std::string path = folder.Write("out.txt", "old\n");
    {
        ZynTextFile file(path, 1);
        // Opening alone empties the file, before any line is written.
        EXPECT_EQ(ReadWholeFile(path), "");
    }
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ReadWholeFile(path), "");
    folder.Write("out.txt", "old\n");
    {
        ZynTextFile file(path, 0);
        file.WriteLn("new");
    }
    EXPECT_EQ(ReadWholeFile(path), "new\n");
}

TEST_F(TextFile, DetailedLog)
{
    TempFolder folder;
    const std::string path = folder.File("out.txt");
    SetTestSwitches("ZynTextFile");
    {
        ZynTextFile file(path, 1);
        EXPECT_TRUE(Logged("Opening  " + path));
        file.WriteLn("a");
        EXPECT_TRUE(Logged("WriteLn    >a<"));
        // WriteLn has only stored the line so far. The flush and the inner write are logged when
        // the block ends.
        EXPECT_FALSE(Logged("Flushing"));
    }
    EXPECT_TRUE(Logged("Flushing " + path));
    EXPECT_TRUE(Logged("WriteLnInt >a<"));
    EXPECT_TRUE(Logged("Closing  " + path));
}

TEST_F(TextFile, AFileThatCannotBeOpenedIsReportedOnce)
{
    TempFolder folder;
    const std::string path = folder.File("missing/out.txt");
    {
        ZynTextFile file(path, 1);
        // Twelve lines pass the group limit, so output is due at the tenth line and again at the
        // end, yet just the one message about opening may appear.
        for (int line = 1; line <= 12; ++line)
            file.WriteLn("x");
    }
    EXPECT_EQ(CountInFile("Cannot open >" + path + "<"), 1);
    EXPECT_FALSE(Logged("Cannot write"));
}

TEST_F(TextFile, AFailedWriteIsReported)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    {
        // This Linux device can be opened, but every write to it fails as on a full disk.
        ZynTextFile file("/dev/full", 0);
        file.WriteLn("lost");
    }
    // Checked after the block, so that a write left to the destructor is counted as well.
    EXPECT_EQ(CountInFile("Cannot write to >/dev/full<"), 1);
}
