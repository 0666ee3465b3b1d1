/*
 * Exercises listing, creating, copying, removing and dumping folders, mostly on small trees built
 * in the fixture's folder, along with path arithmetic that needs no files. Return values are not
 * uniform: CreateDirRec and ContainsPath give 1 for yes or success, while MakeDir, ChangeDir and
 * the removal functions give 0 for success. Several tests change state of the whole process, such
 * as the current directory, environment variables or the installed marker test. Options and test
 * switches decide whether removal deletes anything and whether a large folder is dumped.
 */
#include "ZynFolderTools.h"
#include "FilesTestSupport.h"
#include "ScopedEnv.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include <chrono>

using ZynFolderScan = FilesTest;
using ZynFolderCreate = FilesTest;
using ZynFolderPaths = FilesTest;
using ZynFolderDump = FilesTest;

namespace
{
// Inside an EXPECT macro the commas of a braced list would split it into several macro arguments;
// the parentheses of this call hold the list together.
std::list<std::string> L(std::initializer_list<std::string> items)
{
    return std::list<std::string>(items);
}
} // namespace

TEST_F(ZynFolderScan, PatternsKindsAndOrder)
{
    for (const char* name : {"b.prt", "a.PRT", "a.prt.bak", "c.txt"})
        Write(name, "x");
    fs::create_directory(Path("sub.prt"));
    struct Case
    {
        std::string pattern;
        int kind;
        std::list<std::string> names;
    };
    // A plain pattern matches anywhere and ignores case, so "prt" finds a.PRT and a.prt.bak. A
    // closing "$" ties it to the end of the name and makes case count, so "prt$" finds b.prt but
    // not a.PRT. In "prt$$" the first "$" is literal, and no name here ends in it. Kind 0 takes
    // files and folders, 1 files, 2 folders; 3 gives the files here too. Names sort by character
    // code, capitals first.
    const Case cases[] = {
        {"", 0, {"a.PRT", "a.prt.bak", "b.prt", "c.txt", "sub.prt"}},
        {"$", 1, {"a.PRT", "a.prt.bak", "b.prt", "c.txt"}},
        {"prt$", 1, {"b.prt"}},
        {"prt", 1, {"a.PRT", "a.prt.bak", "b.prt"}},
        {"prt", 2, {"sub.prt"}},
        {"*", 3, {"a.PRT", "a.prt.bak", "b.prt", "c.txt"}},
        {"prt$$", 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZynFolderTools::ScanDir(dir, c.pattern, c.kind, 1), c.names) << c.pattern << " " << c.kind;
    // With 0 as the last argument the entries carry the folder as given plus a delimiter, which is
    // why a folder that already ends in one shows it doubled.
    EXPECT_EQ(ZynFolderTools::ScanDir(dir, "c.t", 1, 0), L({dir + "/c.txt"}));
    EXPECT_EQ(ZynFolderTools::ScanDir(dir + "/", "c.t", 1, 0), L({dir + "//c.txt"}));
    EXPECT_TRUE(ZynFolderTools::ScanDir(Path("missing"), "*", 0, 0).empty());
}

// The counting scan lists what ScanDir lists for entries of every kind while the limit holds, and beyond it
// only counts, unless the whole listing is asked for.
TEST_F(ZynFolderScan, CountingScanAgreesWithTheListing)
{
    // The last two names contain a real "$", which gives the patterns "$prt" and "prt$$" something
    // to match.
    for (const char* name : {"b.prt", "a.PRT", "a.prt.bak", "c.txt", "d$prt", "e.prt$"})
        Write(name, "x");
    fs::create_directory(Path("sub.prt"));
    for (const std::string& base : {dir, dir + "/"})
        for (const char* pattern : {"", "*", "$", "prt", "prt$", "PRT$", ".p?t", "prt$$", "$prt", "none"})
        {
            const std::list<std::string> listed = ZynFolderTools::ScanDir(base, pattern, 0, 0);
            // Tries a limit of zero, one below the count and exactly the count. The min keeps the
            // unsigned subtraction from wrapping round when nothing matches: 0 - 0 instead of 0 -
            // 1.
            for (size_t limit : {size_t{0}, listed.size() - std::min<size_t>(listed.size(), 1), listed.size()})
                for (bool whole : {false, true})
                {
                    // The old entry shows that the output list is cleared even when the scan
                    // merely counts.
                    std::list<std::string> paths{"stale"};
                    EXPECT_EQ(ZynFolderTools::ScanAllUpTo(base, pattern, limit, whole, paths), listed.size())
                        << pattern << " " << limit;
                    // Reaching the limit still lists: 4 matches with a limit of 4 are returned,
                    // with a limit of 3 the list is empty and the result is still 4.
                    const bool listsAll = whole || listed.size() <= limit;
                    EXPECT_EQ(paths, listsAll ? listed : std::list<std::string>()) << pattern << " " << limit;
                }
        }
    std::list<std::string> paths;
    EXPECT_EQ(ZynFolderTools::ScanAllUpTo(Path("missing"), "*", 10, true, paths), 0u);
    EXPECT_TRUE(paths.empty());
}

TEST_F(ZynFolderScan, MarkedNodesAreLeftOutThroughTheInstalledTest)
{
    Write("a.prt", "x");
    Write("b.prt", "x");
    // The installed test decides by name and marker whether an entry is left out; here that holds
    // for a.prt with marker M.
    ZynFolderTools::SetNodeMarkerTest([](const std::string& name, const std::string& marker)
                                      { return name == "a.prt" && marker == "M"; });
    std::list<std::string> markers{"M"};
    EXPECT_EQ(ZynFolderTools::ScanDir(dir, "prt$", 1, 1, &markers), L({"b.prt"}));
    EXPECT_TRUE(Logged("Omitting >a.prt< due to marker >M<"));
    // The markers take effect with the pattern "prt$" above but not with "prt", so a.prt is listed
    // again.
    EXPECT_EQ(ZynFolderTools::ScanDir(dir, "prt", 1, 1, &markers), L({"a.prt", "b.prt"}));
    // The test function is installed outside the fixture object, so it has to be taken out again
    // or later scans would still use it.
    ZynFolderTools::SetNodeMarkerTest(nullptr);
}

TEST_F(ZynFolderScan, SubdirectoriesPreOrderAndFiltered)
{
    fs::create_directories(Path("a/x"));
    fs::create_directories(Path("b"));
    Write("f.txt", "x");
    EXPECT_EQ(ZynFolderTools::GetSubdirectories(dir, 0, 0), L({Path("a"), Path("b")}));
    // The first flag descends into subfolders and the second puts the start folder in front. A
    // folder comes before its own subfolders, and those before its next sibling: a, a/x, b.
    EXPECT_EQ(ZynFolderTools::GetSubdirectories(dir, 1, 1), L({dir, Path("a"), Path("a/x"), Path("b")}));
    // The directory part of a file keeps its delimiter, and the entries below it show it doubled.
    EXPECT_EQ(ZynFolderTools::GetSubdirectories(Path("f.txt"), 0, 1),
              L({dir + "/", dir + "//a", dir + "//b"}));
    ZynMatchCondition notX;
    notX.pattern = "*/x";
    notX.matchType = 5;
    // Negation turns the condition into an exclusion: a/x matches the pattern and drops out, a and
    // b stay.
    notX.negate = 1;
    std::vector<ZynMatchCondition> filter{notX};
    EXPECT_EQ(ZynFolderTools::GetSubdirectories(dir, 1, 0, &filter), L({Path("a"), Path("b")}));
    EXPECT_TRUE(ZynFolderTools::GetSubdirectories(Path("missing"), 1, 0).empty());
    EXPECT_TRUE(Logged("ZynFolderTools::GetSubdirectories - wrong input " + Path("missing")));
    Write("a/big", std::string(1000, 'x'));
    // 1000 + 1 bytes; the missing file counts as 0 and does not spoil the sum.
    EXPECT_EQ(ZynFolderTools::SumFileSizes({Path("a/big"), Path("f.txt"), Path("missing")}), 1001u);
    EXPECT_EQ(ZynFolderTools::SumFileSizes({}), 0u);
}

TEST_F(ZynFolderCreate, CreateAndMakeDir)
{
    EXPECT_EQ(ZynFolderTools::CreateDirRec(Path("n1/n2/n3/")), 1);
    EXPECT_TRUE(fs::is_directory(Path("n1/n2/n3")));
    // A folder that already exists counts as success.
    EXPECT_EQ(ZynFolderTools::CreateDirRec(Path("n1")), 1);
    // A name without a delimiter is refused, and the next check makes sure that nothing appeared
    // in the current directory.
    EXPECT_EQ(ZynFolderTools::CreateDirRec("bare_name_without_delimiter"), 0);
    EXPECT_FALSE(fs::exists("bare_name_without_delimiter"));
    Write("plain", "x");
    // A plain file stands where a parent folder would be needed, so creation fails.
    EXPECT_EQ(ZynFolderTools::CreateDirRec(Path("plain/sub")), 0);

    Write("m/keep.txt", "x");
    EXPECT_EQ(ZynFolderTools::MakeDir(Path("m"), 0), 0);
    EXPECT_TRUE(Has("m/keep.txt"));
    // The second argument decides about existing content: 0 keeps it, 1 leaves the folder present
    // but empty. Both report success.
    EXPECT_EQ(ZynFolderTools::MakeDir(Path("m"), 1), 0);
    EXPECT_FALSE(Has("m/keep.txt"));
    EXPECT_TRUE(fs::is_directory(Path("m")));
    EXPECT_EQ(ZynFolderTools::MakeDir(Path("plain/sub"), 0), 1);
}

TEST_F(ZynFolderCreate, RemovalRespectsTheKeepSettings)
{
    Write("t/a.txt", "x");
    Write("t/s/b.txt", "x");
    SetOption("KeepBatchConversionTmpDir", "Yes");
    // With the keep option set, RemoveDir leaves the whole tree alone and still reports success,
    // so a return of 0 does not prove that the folder is gone.
    EXPECT_EQ(ZynFolderTools::RemoveDir(Path("t")), 0);
    EXPECT_TRUE(Has("t/s/b.txt"));
    // RemoveDirRec heeds the same option differently: it deletes the files at both levels but
    // keeps the folders.
    EXPECT_EQ(ZynFolderTools::RemoveDirRec(Path("t")), 0);
    EXPECT_FALSE(Has("t/a.txt"));
    EXPECT_FALSE(Has("t/s/b.txt"));
    EXPECT_TRUE(fs::is_directory(Path("t/s")));
    SetOption("KeepBatchConversionTmpDir", "No");
    EXPECT_EQ(ZynFolderTools::RemoveDirRec(Path("t")), 0);
    EXPECT_FALSE(Has("t"));
    Write("f", "x");
    // A plain file is refused with 1 and a message.
    EXPECT_EQ(ZynFolderTools::RemoveDirRec(Path("f")), 1);
    EXPECT_TRUE(Logged("Called RemoveDirRec for non-directory >" + Path("f") + "<"));
}

TEST_F(ZynFolderCreate, RemovalDoesNotFollowLinks)
{
    Write("outside/precious.txt", "x");
    Write("t/a.txt", "x");
    // The link sits inside the tree to be removed and points outside it. Removal has to delete the
    // link itself; descending through it would destroy precious.txt.
    fs::create_directory_symlink(Path("outside"), Path("t/link"));
    EXPECT_EQ(ZynFolderTools::RemoveDirRec(Path("t")), 0);
    EXPECT_FALSE(Has("t"));
    // A second tree is needed because RemoveDirRec has used up the first and RemoveDir must pass
    // the same check.
    Write("t2/a.txt", "x");
    fs::create_directory_symlink(Path("outside"), Path("t2/link"));
    ZynFolderTools::RemoveDir(Path("t2"));
    EXPECT_FALSE(Has("t2"));
    EXPECT_EQ(Read("outside/precious.txt"), "x");
}

TEST_F(ZynFolderCreate, KeepEverythingDeletesNothingButCounts)
{
    SetTestSwitches("KeepEverything");
    // The counter runs on from earlier deletions in the process, so its start is unknown here, but
    // 25 steps in a row hit a multiple of 25 exactly once. The names run from f100 to f124 and
    // share the beginning "f1", which the search below relies on.
    for (int i = 0; i < 25; ++i)
        Write("t/f" + std::to_string(100 + i), "x");
    ZynFolderTools::RemoveDirRec(Path("t"));
    // The file is still there although it was counted and may have been announced as deleted.
    EXPECT_TRUE(Has("t/f124"));
    // Every 25th file of the process is announced: one of these 25.
    std::string text = file.str();
    size_t first = text.find("Deleting file >f1");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("Deleting file >f1", first + 1), std::string::npos);
    EXPECT_NE(text.find("<                    from temporary directory", first), std::string::npos);
}

TEST_F(ZynFolderCreate, CopyDirRecCopiesAndMovesTrees)
{
    Write("src/a.txt", "A");
    Write("src/run.log", "L");
    Write("src/sub/b.txt", "B");
    // The returned list holds the target paths, with the files of subfolders included.
    std::list<std::string> copied = ZynFolderTools::CopyDirRec(Path("src"), Path("dst"), "", 0, "*", 0, 0);
    EXPECT_EQ(copied, L({Path("dst/a.txt"), Path("dst/run.log"), Path("dst/sub/b.txt")}));
    EXPECT_EQ(Read("dst/sub/b.txt"), "B");
    EXPECT_TRUE(Has("src/sub/b.txt"));
    // The name run.log does not appear in this message; a general wording stands in for it.
    EXPECT_TRUE(Logged("Start    to copy >a logfile<"));

    // With the last two flags set, the files of the top folder are moved and subfolders are not
    // entered: src/a.txt is gone, src/sub/b.txt stays.
    ZynFolderTools::CopyDirRec(Path("src"), Path("flat"), "", 0, "*", 1, 1);
    EXPECT_EQ(Read("flat/a.txt"), "A");
    EXPECT_FALSE(Has("flat/sub"));
    EXPECT_FALSE(Has("src/a.txt"));
    EXPECT_TRUE(Has("src/sub/b.txt"));
}

TEST_F(ZynFolderCreate, CopyToDirListAbortsOnAMissingSource)
{
    Write("src/a.txt", "A");
    EXPECT_EQ(ZynFolderTools::CopyToDirList(Path("src"), Path("dst"), "lbl", 0, {"a.txt"}, 0),
              L({Path("dst/a.txt")}));
    // In the log the label replaces the source folder.
    EXPECT_TRUE(Logged(">lbl/a.txt<"));
    // A missing source file is not skipped: it is logged and the call ends with ZynError.
    EXPECT_THROW(ZynFolderTools::CopyToDirList(Path("src"), Path("dst"), "", 0, {"gone.txt"}, 1), ZynError);
    EXPECT_TRUE(Logged("srcfile >" + Path("src/gone.txt") + "< does not exist"));
}

TEST_F(ZynFolderCreate, CdaLibraryDirectory)
{
    // Both variables point to the test's folder, so the library folder does not end up in the real
    // temporary directory. The guards restore the old values at the end of the test.
    ScopedEnv tmpdir("TMPDIR", dir);
    ScopedEnv tempVariable("TEMP", dir);
    std::string temp, lib;
    EXPECT_EQ(ZynFolderTools::GetCDALibDir(temp, lib), 0);
    EXPECT_EQ(ZynFileTools::GetDirectoryPath(lib), temp + "/");
    // The variable holds the folder's bare name, not its path.
    EXPECT_EQ(std::string(::getenv("ZYN_CDA_LIB")), ZynFileTools::GetFileName(lib));
    EXPECT_EQ(ZynFileTools::GetFileName(lib).rfind("cdalib_", 0), 0u);
    // Neither this call nor the removal below takes a path; both have to arrive at the folder that
    // GetCDALibDir reported.
    ZynFolderTools::CreateCDALibDir();
    EXPECT_TRUE(fs::is_directory(lib));
    ZynFolderTools::RemoveCDALibDir();
    EXPECT_FALSE(fs::exists(lib));
}

TEST_F(ZynFolderPaths, ContainmentComparesWholeElements)
{
    EXPECT_EQ(ZynFolderTools::ContainsPath("/w/a", "/w/a/x"), 1);
    EXPECT_EQ(ZynFolderTools::ContainsPath("/w/a", "/w/a"), 1);
    // Doubled delimiters and ".." are resolved before comparing: "/w//a/x/../y" becomes /w/a/y,
    // which lies in /w/a.
    EXPECT_EQ(ZynFolderTools::ContainsPath("/w/a/", "/w//a/x/../y"), 1);
    // "/w/a" is a textual prefix of "/w/ab" but not a parent of it.
    EXPECT_EQ(ZynFolderTools::ContainsPath("/w/a", "/w/ab"), 0);
    EXPECT_EQ(ZynFolderTools::ContainsPath("/W", "/w/x"), 0);
    EXPECT_EQ(ZynFolderTools::ContainsPath("", "/w"), 0);
}

TEST_F(ZynFolderPaths, GoUpAndRelativePaths)
{
    // The folder nearest the file is dropped and the file name kept: c goes, f.prt moves up into
    // b.
    EXPECT_EQ(ZynFolderTools::GoUpInPath("/a/b/c/f.prt", 1, ""), "/a/b/f.prt");
    EXPECT_EQ(ZynFolderTools::GoUpInPath("/a/b/c/", 1, ""), "/a/b/");
    EXPECT_EQ(ZynFolderTools::GoUpInPath("a/b/f.prt", 1, ""), "a/f.prt");
    EXPECT_EQ(ZynFolderTools::GoUpInPath("C:\\a\\b\\c\\f.prt", 1, ""), "C:\\a\\b\\f.prt");
    EXPECT_EQ(ZynFolderTools::GoUpInPath("C:\\a\\f.prt", 1, ""), "C:\\f.prt");
    // There is one folder below the drive, so two steps are impossible; the result is empty and
    // the reason is logged.
    EXPECT_EQ(ZynFolderTools::GoUpInPath("C:\\a\\f.prt", 2, ""), "");
    EXPECT_TRUE(Logged("Cannot step up 2 levels in path >C:\\a\\f.prt<"));
    // The third argument is a text that does not occur in this path, and the path comes back
    // unchanged.
    EXPECT_EQ(ZynFolderTools::GoUpInPath("/a/b/f.prt", 1, "subassy_workdir__"), "/a/b/f.prt");
    // A path that mixes both delimiters gives an empty result, as does a bare file name with no
    // folder to leave.
    EXPECT_EQ(ZynFolderTools::GoUpInPath("/a\\b/f.prt", 1, ""), "");
    EXPECT_EQ(ZynFolderTools::GoUpInPath("f.prt", 1, ""), "");

    // The result leads from the second path to the first. For /w/b/c seen from /w/d/e, two steps
    // up reach /w and b/c goes down again, giving "../../b/c/".
    EXPECT_EQ(ZynFolderTools::GetRelativePath("/w/sub/x", "/w"), "./sub/x/");
    EXPECT_EQ(ZynFolderTools::GetRelativePath("/w", "/w/sub/x"), "../../");
    EXPECT_EQ(ZynFolderTools::GetRelativePath("/w/b/c", "/w/d/e"), "../../b/c/");
    // Whole elements are compared; as plain text asm1 would pass for the beginning of asm10.
    EXPECT_EQ(ZynFolderTools::GetRelativePath("/w/asm1", "/w/asm10"), "../asm1/");
    EXPECT_EQ(ZynFolderTools::GetRelativePath("/w/x", "/w/x/"), "./");
    // No relative path leads from one drive to another, so the result is empty.
    EXPECT_EQ(ZynFolderTools::GetRelativePath("C:\\x", "D:\\x"), "");
    EXPECT_EQ(ZynFolderTools::GetRelativePath("", "/x"), "");
}

TEST_F(ZynFolderPaths, InAndOutFileDirectories)
{
    fs::current_path(dir);
    SetOption("OutFile", "result.stp");
    // Compared with current_path instead of dir, because the system may report the folder with
    // links resolved.
    EXPECT_EQ(ZynFolderTools::GetOutFileDir(), fs::current_path().string() + "/");
    SetOption("OutFile", "C:\\out\\result.stp");
    // Backslashes become slashes here, whereas GetFileDir in the next test leaves them as they
    // are.
    EXPECT_EQ(ZynFolderTools::GetOutFileDir(), "C:/out/");
    SetOption("InFile", dir + "/");
    // An InFile that is itself a folder is taken whole and given a delimiter, even if it already
    // ends in one.
    EXPECT_EQ(ZynFolderTools::GetInFileDir(), dir + "//");
    SetOption("InFile", "/in/model.stp");
    EXPECT_EQ(ZynFolderTools::GetInFileDir(), "/in/");
    EXPECT_EQ(ZynFolderTools::GetDrive("C:\\x"), "C:");
    // A network path has no drive letter and yields this placeholder text, not an empty string.
    EXPECT_EQ(ZynFolderTools::GetDrive("\\\\server\\share"), "<unknown drive>");
    EXPECT_EQ(ZynFolderTools::IsLocalPath(dir), 1);
    EXPECT_EQ(ZynFolderTools::ChangeDir(Path("missing")), 1);
    EXPECT_EQ(ZynFolderTools::ChangeDir(Path("")), 0);
}

// A file named without a folder lies in the current directory, as the input file does.
TEST_F(ZynFolderPaths, FolderOfAFile)
{
    fs::current_path(dir);
    // This folder has to exist for the last row: "sub" is then its own folder, while a bare name
    // that is no folder falls back to the current directory.
    fs::create_directory(Path("sub"));
    const std::string here = fs::current_path().string() + "/";
    const std::pair<std::string, std::string> cases[] = {
        {"model.tsl", here},
        {"in/model.tsl", "in/"},
        {"/in/model.tsl", "/in/"},
        {"C:\\in\\model.tsl", "C:\\in\\"},
        {dir + "/model.tsl", dir + "/"},
        {"sub", "sub/"},
    };
    for (const auto& [path, folderOfFile] : cases)
        EXPECT_EQ(ZynFolderTools::GetFileDir(path), folderOfFile) << path;
    SetOption("InFile", "model.tsl");
    EXPECT_EQ(ZynFolderTools::GetFileDir("model.tsl"), ZynFolderTools::GetInFileDir());
}

TEST_F(ZynFolderDump, GroupLinesAndReverseListing)
{
    Write("a.prt", std::string(1000, 'x'));
    Write("b_jt.prt", "x");
    Write("c.CATPart", "x");
    Write("d.asm", "x");
    // The return value is the first name in ascending order; the log runs backwards, so the same
    // name stands last there.
    EXPECT_EQ(ZynFolderTools::DumpDirectory(dir, "*", 0, 1), "a.prt");
    std::string text = Log();
    size_t c = text.find("] c.CATPart"), b = text.find("] b_jt.prt"), a = text.find("] a.prt");
    ASSERT_NE(a, std::string::npos) << text;
    EXPECT_LT(c, b);
    EXPECT_LT(b, a);
    // The file b_jt.prt is counted in a group of its own, not under prt, so both groups show one
    // file.
    size_t catPart = text.find("  1 CATPart    "), prt = text.find("  1 prt        "),
           jt = text.find("  1 _jt.prt    ");
    ASSERT_NE(jt, std::string::npos) << text;
    EXPECT_LT(catPart, prt);
    EXPECT_LT(prt, jt);
    EXPECT_TRUE(Logged("  with [      1.000] Bytes"));
    // 1000 + 3 * 1 bytes, written with a dot as thousands separator.
    EXPECT_TRUE(Logged("[      1.003] Bytes TOTAL"));
    EXPECT_TRUE(Logged("[      1.000] a.prt"));
}

// No folder is the current one (the working folder of a bare input name): its files are listed with their
// sizes and names, not looked up at the root.
TEST_F(ZynFolderDump, EmptyFolderDumpsTheCurrentOne)
{
    Write("a.prt", std::string(1000, 'x'));
    Write("assembly.tsl", "xy");
    fs::current_path(dir);
    EXPECT_EQ(ZynFolderTools::DumpDirectory("", "*", 0, 1), "a.prt");
    EXPECT_TRUE(Logged("[      1.000] a.prt")) << Log();
    EXPECT_TRUE(Logged("[          2] assembly.tsl")) << Log();
    EXPECT_TRUE(Logged("  1 prt          with [      1.000] Bytes")) << Log();
}

TEST_F(ZynFolderDump, LatestFileByModificationTime)
{
    Write("old.txt", "x");
    Write("new.txt", "x");
    Write("mid.txt", "x");
    auto now = fs::file_time_type::clock::now();
    // The times are set explicitly, since files written in quick succession may get equal ones.
    // The newest file is neither the first nor the last in name order.
    fs::last_write_time(Path("old.txt"), now - std::chrono::hours(2));
    fs::last_write_time(Path("mid.txt"), now - std::chrono::hours(1));
    fs::last_write_time(Path("new.txt"), now);
    EXPECT_EQ(ZynFolderTools::GetLatestFile(dir, ""), Path("new.txt"));
    // The pattern narrows the choice before the times are compared; old.txt is the one name with
    // an "o", so it wins although it is the oldest.
    EXPECT_EQ(ZynFolderTools::GetLatestFile(dir, "o"), Path("old.txt"));
    EXPECT_EQ(ZynFolderTools::GetLatestFile(dir, "zzz"), "");
}

// Time order lists the oldest first and, among equal times, the later listed name first.
TEST_F(ZynFolderDump, TimeOrderBreaksTiesByLaterListing)
{
    const auto now = fs::file_time_type::clock::now();
    const std::pair<const char*, int> files[] = {{"a.txt", 1}, {"b.txt", 2}, {"c.txt", 1}, {"d.txt", 2}};
    for (const auto& [name, hoursAgo] : files)
    {
        Write(name, "x");
        fs::last_write_time(Path(name), now - std::chrono::hours(hoursAgo));
    }
    // The files of two hours ago come first, d before b, then those of one hour ago, c before a.
    // The result is again the name shown last.
    EXPECT_EQ(ZynFolderTools::DumpDirectory(dir, "*", 0, 1, 1, 0, 0), "a.txt");
    const std::string text = Log();
    const size_t d = text.find("] d.txt"), b = text.find("] b.txt"), c = text.find("] c.txt"),
                 a = text.find("] a.txt");
    ASSERT_NE(a, std::string::npos) << text;
    EXPECT_LT(d, b);
    EXPECT_LT(b, c);
    EXPECT_LT(c, a);
}

TEST_F(ZynFolderDump, LargeDirectoriesAreRefusedUnlessForced)
{
    // One file more than the limit of 2500, named 0.txt to 2500.txt.
    for (int i = 0; i < 2501; ++i)
        std::ofstream(Path(std::to_string(i) + ".txt"));
    // A refused dump returns an empty name, and the log gives the actual count.
    EXPECT_EQ(ZynFolderTools::DumpDirectory(dir, "*", 0, 0), "");
    EXPECT_TRUE(Logged(" contains more than 2500 files (2501), do not dump it"));
    SetTestSwitches("EnforceDirDump");
    EXPECT_NE(ZynFolderTools::DumpDirectory(dir, "*", 0, 0), "");
    // A forced dump lists every entry, the first name shown last.
    EXPECT_EQ(ZynFolderTools::DumpDirectory(dir, "*", 0, 0), "0.txt");
    EXPECT_TRUE(Logged("2500.txt"));
}
