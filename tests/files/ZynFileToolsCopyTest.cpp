/*
 * Tests the file tools for looking up, copying, moving, renaming, locking and removing files, on
 * real files in a temporary folder. The main concern of the copy and rename tests is that no
 * content gets lost: after refused or failed calls they read back both sides, and after successful
 * ones some also count the folder entries to find leftovers. The last argument of the copy calls
 * chooses between copy, 0, and move, 1. Failures are partly reported through the log and partly
 * thrown as ZynError, and the tests tell the two apart.
 */
#include "FilesTestSupport.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"

using ZynFileToolsFiles = FilesTest;
using ZynFileToolsCopy = FilesTest;
using ZynFileToolsRename = FilesTest;

TEST_F(ZynFileToolsFiles, ExistenceAndDirectoryTests)
{
    Write("a.prt", "x");
    fs::create_directory(Path("sub"));
    EXPECT_EQ(ZynFileTools::Exists(Path("a.prt")), 1);
    EXPECT_EQ(ZynFileTools::Exists(""), 0);
    EXPECT_EQ(ZynFileTools::Exists(Path("missing")), 0);
    // A trailing slash, a doubled one or a backslash must not hide an existing folder.
    for (const std::string& spelling : {Path("sub"), Path("sub/"), Path("sub//"), Path("sub\\")})
    {
        EXPECT_EQ(ZynFileTools::Exists(spelling), 1) << spelling;
        EXPECT_EQ(ZynFolderTools::IsDirectory(spelling), 1) << spelling;
    }
    EXPECT_EQ(ZynFolderTools::IsDirectory(Path("a.prt")), 0);
    EXPECT_EQ(ZynFolderTools::IsDirectory(""), 0);
    EXPECT_EQ(ZynFileTools::DirectoryExists(Path("sub")), 1);
    EXPECT_EQ(ZynFileTools::GetDirectoryPath(Path("sub")), Path("sub/"));
    // An empty directory places no demand on the path, so the answer is 1 even for a file that the
    // test never made.
    EXPECT_EQ(ZynFileTools::ExistsInDirectory("/elsewhere/a.prt", ""), 1);
    EXPECT_EQ(ZynFileTools::ExistsInDirectory("a.prt", Path("sub")), 0);
}

TEST_F(ZynFileToolsFiles, SizesAndTimes)
{
    // 999 and 1000 lie on either side of the point where the dot for thousands begins.
    Write("999", std::string(999, 'x'));
    Write("1000", std::string(1000, 'x'));
    EXPECT_EQ(ZynFileTools::GetFileSizeString(Path("999")), "[999]");
    EXPECT_EQ(ZynFileTools::GetFileSizeString(Path("1000")), "[1.000]");
    EXPECT_EQ(ZynFileTools::GetFileSizeString(Path("missing")), "[0]");
    EXPECT_EQ(ZynFileTools::GetModificationTimeString(Path("missing")), "");
    std::string time = ZynFileTools::GetModificationTimeString(Path("999"));
    // The form YYYY-MM-DD hh:mm:ss has 19 characters. This has to be an ASSERT, because the checks
    // below index into the string.
    ASSERT_EQ(time.size(), 19u) << time;
    EXPECT_EQ(time[4], '-');
    EXPECT_EQ(time[10], ' ');
    EXPECT_EQ(time[13], ':');
}

TEST_F(ZynFileToolsFiles, NonAsciiNamesWork)
{
    const std::string name = "Gehäuse_\xC3\xBC\xE2\x82\xAC.prt";
    Write(name, "data");
    EXPECT_EQ(ZynFileTools::Exists(Path(name)), 1);
    ZynFileTools::ZynCopyFile(Path(name), Path("kopie_" + name));
    EXPECT_EQ(Read("kopie_" + name), "data");
    // Both the file and its copy contain the search text, hence two names.
    auto names = ZynFolderTools::ScanDir(dir, "ä", ZynFolderTools::SCAN_FILES, 1);
    EXPECT_EQ(names.size(), 2u);
}

TEST_F(ZynFileToolsFiles, LocateFileFallsBackToTheReferenceDirectory)
{
    Write("in/model.prt", "x");
    std::string path = "/nowhere/model.prt";
    // The given path does not exist, so its file name is looked for in the folder of the second
    // argument. That second file need not exist; only its folder counts here.
    ZynFileTools::LocateFile(path, Path("in/assembly.tsl"));
    EXPECT_EQ(path, Path("in/model.prt"));
    std::string existing = Path("in/model.prt");
    // A path that already exists is left as it is, and the reference plays no part.
    ZynFileTools::LocateFile(existing, "/x/y");
    EXPECT_EQ(existing, Path("in/model.prt"));
}

TEST_F(ZynFileToolsCopy, RemoveFileRemovesReadOnlyFilesAndLeavesMissingOnesAlone)
{
    Write("ro.prt", "x");
    MakeReadOnly("ro.prt");
    ZynFileTools::RemoveFile(Path("ro.prt"));
    EXPECT_FALSE(Has("ro.prt"));
    ZynFileTools::RemoveFile(Path("missing.prt"));
    // Removing a file that is not there counts as done and must not log a failure.
    EXPECT_FALSE(Logged("could not be removed"));
}

TEST_F(ZynFileToolsCopy, KeepEverythingKeepsFiles)
{
    // With this switch files are not deleted, which also changes what a move does.
    SetTestSwitches("KeepEverything");
    Write("a.prt", "x");
    ZynFileTools::RemoveFile(Path("a.prt"));
    EXPECT_TRUE(Has("a.prt"));
    // A move copies and leaves its source.
    ZynFileTools::ZynCopyFile(Path("a.prt"), Path("b.prt"), 1);
    EXPECT_EQ(Read("a.prt"), "x");
    EXPECT_EQ(Read("b.prt"), "x");
}

TEST_F(ZynFileToolsCopy, CopyReplacesAnExistingReadOnlyTarget)
{
    Write("src.prt", "new");
    Write("tgt.prt", "old");
    MakeReadOnly("tgt.prt");
    ZynFileTools::ZynCopyFile(Path("src.prt"), Path("tgt.prt"));
    EXPECT_EQ(Read("tgt.prt"), "new");
    EXPECT_EQ(Read("src.prt"), "new");
    // Nothing is left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(ZynFileToolsCopy, CopyOntoTheSameFileDoesNothing)
{
    Write("sub/x.prt", "keep me");
    // Three spellings of the source itself. A copy that cleared its target first would destroy the
    // only content, and a move would then remove the source as well, so both forms are tried.
    for (const std::string& other : {dir + "/sub/./x.prt", dir + "//sub/../sub/x.prt", dir + "\\sub\\x.prt"})
    {
        ZynFileTools::ZynCopyFile(Path("sub/x.prt"), other, 0);
        ZynFileTools::ZynCopyFile(Path("sub/x.prt"), other, 1);
        EXPECT_EQ(Read("sub/x.prt"), "keep me") << other;
    }
    // A relative spelling of the same file.
    fs::current_path(dir);
    // The relative name resolves only because the working directory of the process was just set to
    // the test folder.
    ZynFileTools::ZynCopyFile("sub/x.prt", Path("sub/x.prt"), 1);
    EXPECT_EQ(Read("sub/x.prt"), "keep me");
}

TEST_F(ZynFileToolsCopy, FailedCopiesAndMovesLoseNothing)
{
    Write("src.prt", "source");
    Write("tgt.prt", "target");
    Write("plain", "a file, not a folder");
    // Missing source: the existing target stays.
    ZynFileTools::ZynCopyFile(Path("missing.prt"), Path("tgt.prt"));
    EXPECT_EQ(Read("tgt.prt"), "target");
    EXPECT_TRUE(Logged("WARNING!"));
    // Target folder missing, and a target below a plain file: the source stays.
    for (const std::string& target : {Path("nodir/tgt.prt"), Path("plain/tgt.prt")})
    {
        ZynFileTools::ZynCopyFile(Path("src.prt"), target, 1);
        EXPECT_EQ(Read("src.prt"), "source") << target;
        EXPECT_TRUE(Logged(">" + target + "< does not exist after move of >"));
    }
}

TEST_F(ZynFileToolsCopy, MoveReplacesTheTargetAndRemovesTheSource)
{
    Write("src.prt", "source");
    Write("sub/tgt.prt", "target");
    ZynFileTools::ZynCopyFile(Path("src.prt"), Path("sub/tgt.prt"), 1);
    EXPECT_FALSE(Has("src.prt"));
    EXPECT_EQ(Read("sub/tgt.prt"), "source");
    // Both names are relative to the logger's working directory, which the fixture sets to the
    // test folder.
    ZynFileTools::ZynCopyFileInWorkDir("sub/tgt.prt", "back.prt", 0);
    EXPECT_EQ(Read("back.prt"), "source");
}

TEST_F(ZynFileToolsCopy, CopyFilesSwapsNamesWithinOneDirectory)
{
    Write("a.prt", "A");
    Write("b.prt", "B");
    // Moving the entries one after the other would overwrite b.prt with A before B was read. The
    // result must be a true swap. Only the file name of a target counts: /elsewhere/a.prt ends up
    // as a.prt in the folder of the sources.
    ZynFileTools::CopyFiles({{Path("a.prt"), Path("b.prt")}, {Path("b.prt"), "/elsewhere/a.prt"}}, 1);
    EXPECT_EQ(Read("a.prt"), "B");
    EXPECT_EQ(Read("b.prt"), "A");
    // Still two entries, so no intermediate file of the swap remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);

    ZynFileTools::CopyFiles({{Path("a.prt"), "c.prt"}}, 0);
    EXPECT_EQ(Read("a.prt"), "B");
    EXPECT_EQ(Read("c.prt"), "B");
    // An empty list is allowed and must not throw.
    ZynFileTools::CopyFiles({}, 0);
}

TEST_F(ZynFileToolsCopy, CopyFilesChecksEveryEntryBeforeMovingAny)
{
    Write("a.prt", "A");
    Write("sub/b.prt", "B");
    // The sources lie in two different folders, which is refused. The first entry would be fine by
    // itself, so its untouched file shows that the check comes before any move.
    EXPECT_THROW(ZynFileTools::CopyFiles({{Path("a.prt"), "x.prt"}, {Path("sub/b.prt"), "y.prt"}}, 1),
                 ZynError);
    EXPECT_EQ(Read("a.prt"), "A");
    EXPECT_EQ(Read("sub/b.prt"), "B");
    EXPECT_FALSE(Has("x.prt"));
    // A source without a folder in its path is refused too.
    EXPECT_THROW(ZynFileTools::CopyFiles({{"a.prt", "x.prt"}}, 1), ZynError);
}

TEST_F(ZynFileToolsRename, LetterCaseRenameOfAFile)
{
    Write("bracket.prt", "x");
    ZynFileTools::RenameFile(dir, "bracket.prt", "Bracket.prt");
    EXPECT_EQ(Read("Bracket.prt"), "x");
    EXPECT_FALSE(Has("bracket.prt"));
    // A name with this ending must not remain after a rename that changes only the letter case.
    EXPECT_FALSE(Has("bracket.prt_tmp_rename_postfix"));
    EXPECT_TRUE(Logged("Renaming >bracket.prt< to >Bracket.prt<"));
}

TEST_F(ZynFileToolsRename, NothingHappensForEqualMissingOrEmptyNames)
{
    Write("a.prt", "x");
    // With equal names even the log must stay as it was, whereas a missing source or an empty
    // target is reported there.
    std::string before = Log();
    ZynFileTools::RenameFile(dir, "a.prt", "a.prt");
    EXPECT_EQ(Log(), before);
    ZynFileTools::RenameFile(dir, "missing.prt", "b.prt");
    EXPECT_TRUE(Logged(Path("missing.prt") + " does not exist"));
    ZynFileTools::RenameFile(dir, "a.prt", "");
    EXPECT_TRUE(Logged("ZynFileTools::RenameFile - target name is empty"));
    EXPECT_EQ(Read("a.prt"), "x");
}

TEST_F(ZynFileToolsRename, DirectoryRenameNeverEmptiesAnExistingDirectory)
{
    Write("old/a.prt", "A");
    Write("old/deep/b.prt", "B");
    Write("taken/keep.prt", "K");
    // The target folder already exists, so nothing is moved or merged and both folders keep their
    // files.
    ZynFileTools::RenameFile(dir, "old", "taken");
    EXPECT_EQ(Read("taken/keep.prt"), "K");
    EXPECT_EQ(Read("old/a.prt"), "A");
    ZynFileTools::RenameFile(dir, "old", "new");
    EXPECT_EQ(Read("new/a.prt"), "A");
    EXPECT_EQ(Read("new/deep/b.prt"), "B");
    // A change of letter case alone is no clash with an existing folder and goes through, with the
    // deeper levels intact.
    ZynFileTools::RenameFile(dir, "new", "NEW");
    EXPECT_EQ(Read("NEW/deep/b.prt"), "B");
}

TEST_F(ZynFileToolsFiles, CaseAwareLookUps)
{
    Write("bracket.prt", "x");
    std::string physical;
    EXPECT_EQ(ZynFileTools::FileHasCaseConflict(Path("bracket.prt"), physical), 0);
    EXPECT_EQ(physical, Path("bracket.prt"));
    // The result is 1 only if the name on disk differs in letter case. The second argument
    // receives the name as it is on disk, or the path as given if there is no such file, as with
    // other.prt below.
    EXPECT_EQ(ZynFileTools::FileHasCaseConflict(Path("BRACKET.prt"), physical), 1);
    EXPECT_EQ(physical, Path("bracket.prt"));
    EXPECT_TRUE(
        Logged("Filename casing conflict: >bracket.prt< is present on the file system, but I expected "
               ">BRACKET.prt<"));
    EXPECT_EQ(ZynFileTools::GetPhysicalFileName(Path("BRACKET.prt")), "bracket.prt");
    EXPECT_EQ(ZynFileTools::GetPhysicalPath(Path("Bracket.PRT")), Path("bracket.prt"));
    EXPECT_EQ(ZynFileTools::GetPhysicalPath(Path("other.prt")), Path("other.prt"));
    EXPECT_EQ(ZynFileTools::FileHasCaseConflict(Path("other.prt"), physical), 0);
    EXPECT_EQ(physical, Path("other.prt"));
}

TEST_F(ZynFileToolsFiles, ReadOnlyFlagAndLocks)
{
    Write("ro.txt", "x");
    EXPECT_EQ(ZynFileTools::IsReadOnly(Path("ro.txt")), 0);
    MakeReadOnly("ro.txt");
    EXPECT_EQ(ZynFileTools::IsReadOnly(Path("ro.txt")), 1);
    ZynFileTools::UnsetReadOnly(Path("ro.txt"));
    EXPECT_EQ(ZynFileTools::IsReadOnly(Path("ro.txt")), 0);
    EXPECT_EQ(ZynFileTools::IsReadOnly(Path("missing")), 0);
    EXPECT_TRUE(Logged("does not exist"));

    // Mode 5 is not accepted, and the refusal must come before a file is created.
    EXPECT_EQ(ZynFileTools::OpenFileHandle(Path("new.bin"), 5), -1);
    EXPECT_FALSE(Has("new.bin"));
    int first = ZynFileTools::OpenFileHandle(Path("lock.bin"), 1);
    int second = ZynFileTools::OpenFileHandle(Path("lock.bin"), 3);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // The range locked through the second handle overlaps this one, so it is refused with 3 until
    // the first is released. Both handles belong to one process, so the locks have to be tied to
    // the handle: classic POSIX record locks belong to the process and would not collide here.
    EXPECT_EQ(ZynFileTools::LockFileRange(first, 0, 10), 0);
    EXPECT_EQ(ZynFileTools::LockFileRange(second, 5, 10), 3);
    EXPECT_EQ(ZynFileTools::UnlockFileRange(first, 0, 10), 0);
    EXPECT_EQ(ZynFileTools::LockFileRange(second, 5, 10), 0);
    // Closing reports success by a non-zero value, the opposite of the lock calls above, where 0
    // means success.
    EXPECT_NE(ZynFileTools::CloseFileHandle(first), 0);
    EXPECT_NE(ZynFileTools::CloseFileHandle(second), 0);
}

TEST_F(ZynFileToolsFiles, SettingsFileTrust)
{
    Write("own.txt", "x");
    // The mode is replaced as a whole, so the umask has no influence. The next step adds a single
    // bit, and the changed answer is therefore due to that bit alone.
    fs::permissions(Path("own.txt"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(ZynFileTools::IsTrustedSettingsFile(Path("own.txt")));
    fs::permissions(Path("own.txt"), fs::perms::others_write, fs::perm_options::add);
    EXPECT_FALSE(ZynFileTools::IsTrustedSettingsFile(Path("own.txt")));
    fs::create_symlink(Path("own.txt"), Path("link.txt"));
    EXPECT_FALSE(ZynFileTools::IsTrustedSettingsFile(Path("link.txt")));
    EXPECT_FALSE(ZynFileTools::IsTrustedSettingsFile(Path("missing")));
}
