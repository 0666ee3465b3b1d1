/*
 * Checks the life of a temporary directory that is named at construction, made by Create and
 * removed by the destructor. Most tests therefore put the object in an inner block, save its path,
 * and look at the disk after the block ends. Unique names end in the process id and a counter
 * shared by the objects of the process, so exact names can be foretold only relative to a probe
 * object. The option KeepBatchConversionTmpDir and the test switch KeepEverything change what is
 * cleaned or removed, and must be set before the object they should affect.
 */
#include "ZynTmpDir.h"
#include "ZynSystemToolsTest.h"
#include <unistd.h>

class TmpDir : public SystemToolsLog
{
protected:
    void TearDown() override
    {
        // A test here may have set the option to Yes, which would let later tests leave their
        // directories behind, so it goes back to No before the base class tears down.
        SetOption("KeepBatchConversionTmpDir", "No");
        SystemToolsLog::TearDown();
    }
    static std::string Suffix(int counter)
    {
        return "_" + std::to_string(getpid()) + "_" + std::to_string(counter);
    }
    // The counter of the next object, read from a unique one made for that.
    static int NextCounter()
    {
        // The probe uses up one counter value itself, hence the + 1. With the name probe_<pid>_7
        // the text after the last underscore is 7 and the next object gets 8. Create is never
        // called on the probe, so nothing is made under the root folder.
        ZynTmpDir probe("probe", "/", 1);
        return std::stoi(probe.GetName().substr(probe.GetName().rfind('_') + 1)) + 1;
    }
};

TEST_F(TmpDir, UniqueNamesCountPerProcess)
{
    TempFolder folder;
    const int next = NextCounter();
    ZynTmpDir first("RenameTmpDir", folder.Path(), 1);
    ZynTmpDir plain("RenameTmpDir", folder.Path(), 0);
    ZynTmpDir second("RenameTmpDir", folder.Path(), 1);
    EXPECT_EQ(first.GetName(), "RenameTmpDir" + Suffix(next));
    EXPECT_EQ(plain.GetName(), "RenameTmpDir");
    // The object with the plain name also uses up a counter value, though its name doesn't show
    // it: first has next, plain has next + 1, second has next + 2.
    EXPECT_EQ(second.GetName(), "RenameTmpDir" + Suffix(next + 2));
    EXPECT_EQ(first.GetParentDir(), folder.Path());
    EXPECT_EQ(first.GetPath(), folder.Path() + "/RenameTmpDir" + Suffix(next));
}

TEST_F(TmpDir, CreatedAndRemovedWithTheObject)
{
    TempFolder folder;
    std::string path;
    {
        ZynTmpDir dir("work", folder.Path(), 1);
        EXPECT_EQ(dir.Create(), 0);
        path = dir.GetPath();
        EXPECT_TRUE(std::filesystem::is_directory(path));
        std::filesystem::create_directories(path + "/sub/deeper");
        std::ofstream(path + "/sub/deeper/f.txt") << "x";
    }
    // The destructor removes nested folders and files too, not just an empty directory, and logs
    // nothing when that works.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Log(), "");
}

TEST_F(TmpDir, AnExistingDirectoryIsCleanedUnlessKept)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.File("fixed"));
    folder.Write("fixed/old.txt", "x");
    // With Yes, neither Create nor the destructor touches what is in the directory, so old.txt
    // outlives the block and is still there for the second half of the test.
    SetOption("KeepBatchConversionTmpDir", "Yes");
    {
        ZynTmpDir dir("fixed", folder.Path(), 0);
        EXPECT_EQ(dir.Create(), 0);
        EXPECT_TRUE(std::filesystem::exists(folder.File("fixed/old.txt")));
    }
    EXPECT_TRUE(std::filesystem::exists(folder.File("fixed/old.txt")));
    SetOption("KeepBatchConversionTmpDir", "No");
    {
        ZynTmpDir dir("fixed", folder.Path(), 0);
        EXPECT_EQ(dir.Create(), 0);
        // With No, Create accepts the existing directory but empties it. From then on the object
        // treats it as its own, so the destructor removes it although it was there before.
        EXPECT_TRUE(std::filesystem::is_empty(folder.File("fixed")));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.File("fixed")));
}

TEST_F(TmpDir, KeepEverythingKeepsTheDirectory)
{
    TempFolder folder;
    SetTestSwitches("KeepEverything");
    std::string path;
    {
        ZynTmpDir dir("kept", folder.Path(), 1);
        EXPECT_EQ(dir.Create(), 0);
        path = dir.GetPath();
        std::ofstream(path + "/f.txt") << "x";
    }
    EXPECT_TRUE(std::filesystem::exists(path + "/f.txt"));
}

TEST_F(TmpDir, MissingParent)
{
    TempFolder folder;
    {
        ZynTmpDir dir("work", folder.File("missing"), 1);
        // Create returns 1 on failure and doesn't make the parent, in contrast to folders that are
        // part of the name itself, which it does make.
        EXPECT_EQ(dir.Create(), 1);
    }
    EXPECT_TRUE(Logged(">" + folder.File("missing") + "< does not exist, cannot create temporary directory"));
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

TEST_F(TmpDir, MissingFoldersOfTheNameAreCreated)
{
    TempFolder folder;
    const std::string names[] = {"sub/work", "a/b/c/work"};
    // Both naming modes have to cope with slashes in the name. The path is read from the object
    // because the unique mode appends its suffix to the last part, as in
    // a/b/c/work_<pid>_<counter>.
    for (int unique : {0, 1})
        for (const std::string& name : names)
        {
            std::string path;
            {
                ZynTmpDir dir(name, folder.Path(), unique);
                EXPECT_EQ(dir.Create(), 0) << name;
                path = dir.GetPath();
                EXPECT_TRUE(std::filesystem::is_directory(path)) << name;
            }
            EXPECT_FALSE(std::filesystem::exists(path)) << name;
        }
    EXPECT_EQ(Log(), "");
}

TEST_F(TmpDir, OnlyWhatTheObjectMadeIsRemoved)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.File("theirs"));
    folder.Write("theirs/keep.txt", "x");
    {
        // Never created: the directory of that name belongs to someone else.
        ZynTmpDir dir("theirs", folder.Path(), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(folder.File("theirs/keep.txt")));
    {
        // Without a name the object would stand for the parent folder itself.
        ZynTmpDir dir("", folder.Path(), 0);
        // An empty name is refused with 1. If it were accepted, the path would be the parent
        // folder, and the destructor would delete theirs/keep.txt with it.
        EXPECT_EQ(dir.Create(), 1);
    }
    EXPECT_TRUE(std::filesystem::exists(folder.File("theirs/keep.txt")));
    EXPECT_TRUE(Logged("cannot be created"));
}

TEST_F(TmpDir, ATakenUniqueNameIsLeftAlone)
{
    TempFolder folder;
    const int next = NextCounter();
    // This occupies exactly the name that the next unique object will be given, so Create has to
    // move on to another one.
    const std::string taken = folder.File("work" + Suffix(next));
    std::filesystem::create_directory(taken);
    std::ofstream(taken + "/theirs.txt") << "x";
    {
        ZynTmpDir dir("work", folder.Path(), 1);
        EXPECT_EQ(dir.Create(), 0);
        // Create may change the name, so a path read before the call can be out of date. The path
        // has to be fetched after Create.
        EXPECT_NE(dir.GetPath(), taken);
        EXPECT_TRUE(std::filesystem::is_directory(dir.GetPath()));
    }
    EXPECT_TRUE(std::filesystem::exists(taken + "/theirs.txt"));
}

TEST_F(TmpDir, LinksAreNotFollowedWhenRemoving)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.File("outside"));
    folder.Write("outside/precious.txt", "x");
    {
        ZynTmpDir dir("work", folder.Path(), 1);
        ASSERT_EQ(dir.Create(), 0);
        // One link points to a folder and one to a file, both outside the temporary directory.
        // Removal has to delete the links themselves; a recursion that went through them would
        // delete precious.txt.
        std::filesystem::create_directory_symlink(folder.File("outside"), dir.GetPath() + "/link");
        std::filesystem::create_symlink(folder.File("outside/precious.txt"), dir.GetPath() + "/filelink");
    }
    EXPECT_TRUE(std::filesystem::exists(folder.File("outside/precious.txt")));
}

TEST_F(TmpDir, ContentsAndCopies)
{
    TempFolder folder;
    ZynTmpDir dir("work", folder.Path(), 1);
    ASSERT_EQ(dir.Create(), 0);
    std::map<std::string, std::string> contents;
    dir.GetContents(contents, nullptr, 0);
    EXPECT_TRUE(contents.empty());

    std::ofstream(dir.GetPath() + "/a.txt") << "a";
    std::ofstream(dir.GetPath() + "/b.txt") << "b";
    dir.GetContents(contents, nullptr, 0);
    // Without full paths the keys are bare file names, and the value of an entry is a string
    // holding the single character with code 1.
    EXPECT_EQ(contents, (std::map<std::string, std::string>{{"a.txt", "\x01"}, {"b.txt", "\x01"}}));
    // Entries are skipped by key alone: the value here is the digit "1", not the character with
    // code 1, and a.txt is still left out. A size of 1 also shows that the map is emptied on each
    // call, since a.txt was in it before.
    const std::map<std::string, std::string> skip = {{"a.txt", "1"}};
    dir.GetContents(contents, &skip, 0);
    EXPECT_EQ(contents.size(), 1u);
    EXPECT_EQ(contents.begin()->first, "b.txt");
    // The last argument 1 asks for full paths as keys. The map is sorted, so a.txt comes first.
    dir.GetContents(contents, nullptr, 1);
    EXPECT_EQ(contents.begin()->first, dir.GetPath() + "/a.txt");

    dir.CopyContents(folder.File("missing"), 0);
    EXPECT_TRUE(Logged("ZynTmpDir::CopyContents >" + folder.File("missing") + "< does not exist"));
    std::filesystem::create_directory(folder.File("target"));
    dir.CopyContents(folder.File("target"), 0);
    EXPECT_EQ(ReadWholeFile(folder.File("target/a.txt")), "a");
    EXPECT_TRUE(std::filesystem::exists(dir.GetPath() + "/a.txt"));
    // The second argument 1 turns the copy into a move: the files reach the target and leave the
    // temporary directory. With 0, as above, the sources stay.
    dir.CopyContents(folder.File("target"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.GetPath() + "/b.txt"));
    EXPECT_EQ(ReadWholeFile(folder.File("target/b.txt")), "b");
}
