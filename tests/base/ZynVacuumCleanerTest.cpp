/*
 * Checks a guard object that notes the files of a directory when it is built and deletes the ones
 * added since when it goes out of scope. The inner blocks mark its lifetime, and disk and log are
 * examined afterwards. If cleaning is switched off or the path is no directory at construction,
 * the object stays inactive to the end.
 */
#include "ZynVacuumCleaner.h"
#include "ZynSystemToolsTest.h"

using VacuumCleaner = SystemToolsLog;

TEST_F(VacuumCleaner, NewFilesAreRemoved)
{
    TempFolder folder;
    folder.Write("a", "a");
    folder.Write("b", "b");
    {
        ZynVacuumCleaner cleaner(folder.Path());
        EXPECT_EQ(cleaner.GetDirectory(), folder.Path());
        // A file that was there at the start and is gone at the end isn't an error, but it is
        // logged as suspicious.
        std::filesystem::remove(folder.File("b"));
        folder.Write("c", "c");
        folder.Write("d", "d");
        // New subfolders aren't cleaned: the folder and the file in it outlive the guard.
        std::filesystem::create_directory(folder.File("sub"));
        folder.Write("sub/e", "e");
    }
    EXPECT_TRUE(std::filesystem::exists(folder.File("a")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("c")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("d")));
    EXPECT_TRUE(std::filesystem::exists(folder.File("sub/e")));
    EXPECT_TRUE(Logged("Deleting >" + folder.File("c") + "<"));
    EXPECT_TRUE(Logged("Deleting >" + folder.File("d") + "<"));
    EXPECT_TRUE(Logged("Suspicious flow in ZynVacuumCleaner, itor = >" + folder.File("b") + "<"));
    // A file that was there before and still exists isn't mentioned in the log at all.
    EXPECT_FALSE(Logged(folder.File("a") + "<"));
}

TEST_F(VacuumCleaner, SwitchedOff)
{
    TempFolder folder;
    SetTestSwitches("OmitVacuumCleaning");
    {
        ZynVacuumCleaner cleaner(folder.Path());
        folder.Write("new", "x");
    }
    EXPECT_TRUE(std::filesystem::exists(folder.File("new")));
    EXPECT_EQ(Log(), "");
}

TEST_F(VacuumCleaner, InactiveOnAMissingDirectoryOrAFile)
{
    TempFolder folder;
    {
        ZynVacuumCleaner cleaner(folder.File("later"));
        EXPECT_EQ(cleaner.GetDirectory(), "");
        // The folder appears only after the guard has been built, so it isn't cleaned although it
        // exists by the time the guard ends.
        std::filesystem::create_directory(folder.File("later"));
        folder.Write("later/new", "x");
    }
    // A count of 1 means that the constructor reports the problem and the destructor doesn't
    // repeat it.
    EXPECT_EQ(CountInFile("Cannot clean to non-existing >" + folder.File("later") + "<"), 1);
    EXPECT_TRUE(std::filesystem::exists(folder.File("later/new")));
    const std::string file = folder.Write("file", "x");
    {
        ZynVacuumCleaner cleaner(file);
    }
    EXPECT_TRUE(Logged("Cannot clean non-directory path >" + file + "<"));
    EXPECT_TRUE(std::filesystem::exists(file));
}
