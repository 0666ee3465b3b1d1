/*
 * Exercises packing, listing and unpacking of zip archives, from full round trips down to the
 * parsing of a listing's text. Sound archives are made by the tools themselves, while the unusual
 * ones are put together byte by byte by the helpers below, so that a test can control names, link
 * flags, counts and offsets. The refusal tests check the return code, the logged reason and the
 * folders, since a refused archive must leave nothing behind. The last tests cover the archive
 * objects with their registry and the file factory, both of which are singletons that outlive a
 * single test.
 */
#include "ZynZipTools.h"
#include "FilesTestSupport.h"
#include "ZynError.h"
#include "ZynFileFactory.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynZipFile.h"
#include "ZynZipFileMgr.h"

using ZynZipToolsTest = FilesTest;

namespace
{
// One entry of a stored (uncompressed) zip archive written by the test itself.
struct ZipEntry
{
    std::string name;
    // For a symbolic link this is the path the link points to, as zip keeps it.
    std::string data;
    // Ends up only in the file mode of the central directory; the local header has no field for
    // it.
    bool symlink = false;
};

// Bitwise CRC-32 as zip uses it, stored in both headers so that an unpacker finds the data intact.
// Empty data gives 0, because the start value is simply inverted at the end.
uint32_t Crc32(const std::string& data)
{
    uint32_t crc = 0xFFFFFFFFu;
    // The bytes must be unsigned: a negative char would be sign-extended and disturb the upper 24
    // bits of the sum.
    for (unsigned char byte : data)
    {
        crc ^= byte;
        // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // applied only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends the low 16 bits with the low byte first, the byte order of zip; higher bits are dropped.
// 0x21 becomes the bytes 21 00.
void Put16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// The low half goes first, so 0x04034b50 is written as 50 4b 03 04, which begins with the letters
// PK.
void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Put64(std::string& out, uint64_t value)
{
    Put32(out, static_cast<uint32_t>(value));
    Put32(out, static_cast<uint32_t>(value >> 32));
}

// Reads back what Put32 wrote, starting at the highest byte so that each shift makes room for the
// next lower one. The caller must keep pos + 3 inside the data.
uint32_t Le32Of(const std::string& data, size_t pos)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(data[pos + i]);
    return value;
}

// A stored archive; its end record may claim fewer entries than its directory holds.
std::string StoredZip(const std::vector<ZipEntry>& entries, int claimedCount = -1)
{
    // Both parts grow in the same loop, because each directory entry repeats the checksum and
    // sizes of its local header and needs the place where that header starts.
    std::string local, central;
    for (const auto& entry : entries)
    {
        // Must be taken before anything of this entry is appended, as it is the offset of the
        // local header.
        uint32_t offset = static_cast<uint32_t>(local.size());
        uint32_t crc = Crc32(entry.data);
        uint32_t size = static_cast<uint32_t>(entry.data.size());
        Put32(local, 0x04034b50u);
        // Version needed, flags, method 0 for stored, time and date. The date 0x21 is 1 << 5 | 1,
        // month 1 and day 1 of the first zip year, 1980.
        for (uint32_t v : {10u, 0u, 0u, 0u, 0x21u})
            Put16(local, v);
        Put32(local, crc);
        // Compressed and plain size are the same number, since stored data is not compressed.
        Put32(local, size);
        Put32(local, size);
        Put16(local, static_cast<uint32_t>(entry.name.size()));
        Put16(local, 0);
        local += entry.name + entry.data;

        Put32(central, 0x02014b50u);
        // The high byte 3 names Unix as the creating system; with it a reader takes the upper half
        // of the external attributes as a Unix file mode.
        Put16(central, (3u << 8) | 30u);
        for (uint32_t v : {10u, 0u, 0u, 0u, 0x21u})
            Put16(central, v);
        Put32(central, crc);
        Put32(central, size);
        Put32(central, size);
        Put16(central, static_cast<uint32_t>(entry.name.size()));
        for (uint32_t v : {0u, 0u, 0u, 0u})
            Put16(central, v);
        // The mode sits in the upper 16 bits: 0120777 marks a symbolic link, 0100644 a regular
        // file.
        Put32(central, (entry.symlink ? 0120777u : 0100644u) << 16);
        Put32(central, offset);
        central += entry.name;
    }
    std::string archive = local + central;
    // Only the count can be wrong. The size and offset of the directory written below stay true,
    // so the surplus entries are still physically there.
    const uint32_t count = claimedCount < 0 ? static_cast<uint32_t>(entries.size()) : claimedCount;
    Put32(archive, 0x06054b50u);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, count);
    Put16(archive, count);
    Put32(archive, static_cast<uint32_t>(central.size()));
    Put32(archive, static_cast<uint32_t>(local.size()));
    // No archive comment follows, which makes the end record exactly the last 22 bytes; Zip64 and
    // its test count back from the end on that basis.
    Put16(archive, 0);
    return archive;
}

// The archive of StoredZip in its zip64 form: the end record sends the reader to a zip64 end record at
// recordOffset, which places the directory at directoryOffset (both as the archive claims them).
std::string Zip64(const std::string& stored, uint64_t recordOffset, uint64_t directoryOffset, uint64_t count)
{
    // Cuts off the 22-byte end record and keeps the entries and the directory, after which the
    // zip64 records are appended.
    const std::string body = stored.substr(0, stored.size() - 22);
    // Byte 12 of the end record holds the directory size: 4 bytes of signature and four 16-bit
    // fields come before it.
    const uint32_t directorySize = Le32Of(stored, stored.size() - 22 + 12);
    std::string archive = body;
    Put32(archive, 0x06064b50u);
    // The length of the rest of this record: 56 bytes in total less the 12 of the signature and of
    // this field.
    Put64(archive, 44);
    Put16(archive, 45);
    Put16(archive, 45);
    Put32(archive, 0);
    Put32(archive, 0);
    Put64(archive, count);
    Put64(archive, count);
    Put64(archive, directorySize);
    Put64(archive, directoryOffset);
    Put32(archive, 0x07064b50u);
    Put32(archive, 0);
    Put64(archive, recordOffset);
    Put32(archive, 1);
    Put32(archive, 0x06054b50u);
    Put16(archive, 0);
    Put16(archive, 0);
    // Fields filled with ones tell the reader that the real values are in the zip64 record.
    Put16(archive, 0xFFFF);
    Put16(archive, 0xFFFF);
    Put32(archive, 0xFFFFFFFFu);
    Put32(archive, 0xFFFFFFFFu);
    Put16(archive, 0);
    return archive;
}

// Looks at the path itself instead of following it, so a link whose target is missing still counts
// as present. The link test comes before is_empty, which would follow the link.
bool HasLinkOrEntries(const std::string& directory)
{
    if (!fs::exists(fs::symlink_status(directory)))
        return false;
    return fs::is_symlink(fs::symlink_status(directory)) || !fs::is_empty(directory);
}

// Counts files and folders at every depth but not the directory itself. Links to folders count as
// one entry and are not entered.
size_t CountEntries(const std::string& directory)
{
    size_t count = 0;
    for (auto it = fs::recursive_directory_iterator(directory); it != fs::end(it); ++it)
        ++count;
    return count;
}
} // namespace

TEST_F(ZynZipToolsTest, RoundTripPackListUnpackCompare)
{
    // The names cover what a command line or a listing could misread: a blank, a leading dash and
    // a letter outside ASCII, here in UTF-8.
    const std::map<std::string, std::string> files = {{"a.txt", "alpha\n"},
                                                      {"sub/b.sim", std::string(70000, 'b')},
                                                      {"with blank.txt", "blank"},
                                                      {"-dash.txt", "dash"},
                                                      {"\xC3\xA4rger.txt", "umlaut"}};
    for (const auto& [name, content] : files)
        Write("src/" + name, content);
    fs::create_directory(Path("out"));
    ASSERT_EQ(ZynZipTools::Zip(Path("out/pack.zip"), Path("src")), 0);
    ASSERT_TRUE(Has("out/pack.zip"));
    EXPECT_TRUE(Logged("Successfully finished >"));

    std::map<std::string, std::string> listed;
    EXPECT_EQ(ZynZipTools::Read(Path("out/pack.zip"), &listed), 0);
    // Sizes come back as text: "alpha" and its line end make 6 bytes. The folder is an entry of
    // its own, with a trailing slash and size 0.
    EXPECT_EQ(listed["a.txt"], "6");
    EXPECT_EQ(listed["sub/b.sim"], "70000");
    EXPECT_EQ(listed["sub/"], "0");
    EXPECT_EQ(listed["-dash.txt"], "4");
    EXPECT_EQ(listed.count("with blank.txt"), 1u);
    EXPECT_TRUE(Logged("[ZIP CONTENTS]"));
    // The listing file of the working directory is gone again.
    EXPECT_EQ(CountEntries(dir), CountEntries(Path("src")) + 1 + 2);

    ASSERT_EQ(ZynZipTools::Unzip(Path("out/pack.zip"), Path("unpacked")), 0);
    for (const auto& [name, content] : files)
        EXPECT_EQ(Read("unpacked/" + name), content) << name;

    // The keys name the entries wanted, and the others are left in the archive; the values may be
    // empty.
    std::map<std::string, std::string> expected{{"a.txt", ""}, {"sub/b.sim", ""}};
    ASSERT_EQ(ZynZipTools::Unzip(Path("out/pack.zip"), Path("only"), &expected), 0);
    EXPECT_TRUE(Has("only/sub/b.sim"));
    EXPECT_FALSE(Has("only/with blank.txt"));
    // One wanted name that the archive lacks turns the result into 1.
    expected["missing.txt"] = "";
    EXPECT_EQ(ZynZipTools::Unzip(Path("out/pack.zip"), Path("only2"), &expected), 1);
    EXPECT_TRUE(Logged("does not exist after extraction of >"));

    // Into the working directory itself, where the private folder lies too: only the entries stay.
    const size_t before = CountEntries(dir);
    ASSERT_EQ(ZynZipTools::Unzip(Path("out/pack.zip"), dir), 0);
    EXPECT_EQ(Read("sub/b.sim"), files.at("sub/b.sim"));
    // Five files and the folder sub are added, hence the + 1.
    EXPECT_EQ(CountEntries(dir), before + files.size() + 1);
}

TEST_F(ZynZipToolsTest, CraftedArchivesAreRefusedBeforeAnythingIsWritten)
{
    // Names that climb out with "..", also in mid-path or with a backslash, an absolute name and a
    // link. Each archive also holds an ordinary file, which must not be written either.
    const std::vector<std::vector<ZipEntry>> archives = {
        {{"good.txt", "fine"}, {"../x", "escaped"}},      {{"good.txt", "fine"}, {"/abs", "absolute"}},
        {{"good.txt", "fine"}, {"a/../../x", "escaped"}}, {{"good.txt", "fine"}, {"..\\x", "escaped"}},
        {{"link", "/etc", true}, {"good.txt", "fine"}},
    };
    int n = 0;
    for (const auto& entries : archives)
    {
        std::string name = "crafted" + std::to_string(++n) + ".zip";
        Write(name, StoredZip(entries));
        fs::create_directories(Path("target/inner"));
        EXPECT_EQ(ZynZipTools::Unzip(Path(name), Path("target/inner")), 1) << name;
        // The one entry is the folder inner. A "../x" that got through would land beside it and
        // raise the count.
        EXPECT_EQ(CountEntries(Path("target")), 1u) << name;
        EXPECT_FALSE(Has("x")) << name;
        EXPECT_FALSE(fs::exists("/abs"));
    }
    EXPECT_TRUE(Logged("Input error: the archive >"));
    // Expected entry names are checked the same way.
    Write("ok.zip", StoredZip({{"good.txt", "fine"}}));
    std::map<std::string, std::string> expected{{"../good.txt", ""}};
    EXPECT_EQ(ZynZipTools::Unzip(Path("ok.zip"), Path("target/inner"), &expected), 1);
    // A sound archive of the same writer is extracted.
    EXPECT_EQ(ZynZipTools::Unzip(Path("ok.zip"), Path("target/inner")), 0);
    EXPECT_EQ(Read("target/inner/good.txt"), "fine");
}

// A link that already stands in the target folder is never followed: an entry below it, or the entry's
// own name, would write elsewhere. Nothing of such an archive is moved in.
TEST_F(ZynZipToolsTest, LinksAlreadyInTheTargetAreNotFollowed)
{
    Write("elsewhere/keep.txt", "kept");
    Write("in.zip", StoredZip({{"a.txt", "first"}, {"lnk/evil.txt", "escaped"}}));
    Write("named.zip", StoredZip({{"a.txt", "first"}, {"evil.txt", "escaped"}}));
    struct Case
    {
        const char* archive;
        const char* link;
    };
    // In the first archive a folder of the entry's name is a link, in the second the file name
    // itself is one.
    const Case cases[] = {{"in.zip", "lnk"}, {"named.zip", "evil.txt"}};
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.archive);
        const std::string target = "target" + std::to_string(++n);
        fs::create_directories(Path(target));
        // The second target does not exist yet, so writing through the link would create it and
        // the check on elsewhere would notice.
        const std::string pointsTo =
            std::string(c.link) == "lnk" ? Path("elsewhere") : Path("elsewhere/evil.txt");
        fs::create_symlink(pointsTo, Path(target + "/" + c.link));
        EXPECT_EQ(ZynZipTools::Unzip(Path(c.archive), Path(target)), 1);
        EXPECT_FALSE(Has("elsewhere/evil.txt"));
        EXPECT_FALSE(Has(target + "/a.txt")) << "nothing moves once one entry is refused";
        EXPECT_EQ(CountEntries(Path("elsewhere")), 1u);
        EXPECT_TRUE(Logged("is a symbolic link"));
    }
}

TEST_F(ZynZipToolsTest, EntryNamesFromTheCentralDirectory)
{
    Write("c.zip", StoredZip({{"dir/", ""}, {"dir/a.sim", "0123456789"}, {"l", "t", true}}));
    std::vector<std::string> names;
    std::vector<bool> links;
    ASSERT_TRUE(ZynZipTools::ListEntryNames(Path("c.zip"), names, links));
    EXPECT_EQ(names, (std::vector<std::string>{"dir/", "dir/a.sim", "l"}));
    // The flags run parallel to the names, in directory order; only the third entry is a link.
    EXPECT_EQ(links, (std::vector<bool>{false, false, true}));
    Write("not.zip", "this is no archive at all, only text");
    EXPECT_FALSE(ZynZipTools::ListEntryNames(Path("not.zip"), names, links));
    EXPECT_EQ(ZynZipTools::Unzip(Path("not.zip"), Path("t")), 1);
    // An unreadable archive is refused before the target folder is created.
    EXPECT_FALSE(Has("t"));
    EXPECT_EQ(ZynZipTools::Unzip(Path("missing.zip"), Path("t")), 1);
    EXPECT_TRUE(Logged("ZynZipTools::Unzip - " + Path("missing.zip") + " - does not exists, cannot unpack"));
}

TEST_F(ZynZipToolsTest, EntriesHiddenFromTheDirectoryNeverReachTheTarget)
{
    // The end record claims one entry; the unzip program still finds the second.
    const std::string outside = Path("outside");
    Write("link.zip", StoredZip({{"good.txt", "fine"}, {"evil", outside, true}}, 1));
    Write("extra.zip", StoredZip({{"good.txt", "fine"}, {"smuggled.txt", "extra"}}, 1));
    struct Case
    {
        const char* archive;
        std::map<std::string, std::string> expected;
        const char* reason;
    };
    // Asking for the link by name does not help: the second case is refused for the same reason as
    // the first.
    const Case cases[] = {
        {"link.zip", {}, "which is a symbolic link; nothing is extracted"},
        {"link.zip", {{"good.txt", ""}, {"evil", ""}}, "which is a symbolic link; nothing is extracted"},
        {"extra.zip", {}, "which is not listed in the archive's directory; nothing is extracted"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // Without this, a reason logged by an earlier case would satisfy the check of a later one.
        ClearLog();
        const std::string target = "target" + std::to_string(++n);
        EXPECT_EQ(ZynZipTools::Unzip(Path(c.archive), Path(target), &c.expected), 1) << c.archive;
        EXPECT_TRUE(Logged(c.reason)) << Log();
        EXPECT_FALSE(HasLinkOrEntries(Path(target))) << c.archive;
        // The link's target is never created, so a plain exists would follow the link and report
        // nothing even if it were there.
        EXPECT_FALSE(fs::exists(fs::symlink_status(Path(target + "/evil"))));
    }
    // The private folder is gone again.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find("tmp_unzip_staging"), std::string::npos);
}

TEST_F(ZynZipToolsTest, Zip64RecordsThatPointOutsideTheArchive)
{
    const std::string stored = StoredZip({{"dir/a.sim", "0123456789"}, {"b.txt", "b"}});
    // The zip64 record starts where the end record was cut off. Here the stored archive has 213
    // bytes, which puts the record at 191 and the directory, 106 bytes long, at 85.
    const uint64_t record = stored.size() - 22;
    const uint64_t directory = Le32Of(stored, stored.size() - 22 + 16);
    struct Case
    {
        uint64_t record, directory, count;
        bool readable;
    };
    // Besides the sound first case, the values lie near the top of 64 bits so that a sum wraps
    // round: UINT64_MAX - 15 plus the 56 bytes of the record gives 40, which looks like a place
    // inside the file. UINT64_MAX - 45 plus the 46 fixed bytes of a directory entry gives 0.
    // Directory offset record + 1 falls into the zip64 record itself, and the last case claims far
    // more entries than there are.
    const Case cases[] = {
        {record, directory, 2, true},           {UINT64_MAX - 15, directory, 2, false},
        {UINT64_MAX, directory, 2, false},      {record, UINT64_MAX - 20, 2, false},
        {record, UINT64_MAX - 45, 2, false},    {record, record + 1, 2, false},
        {record, directory, UINT64_MAX, false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        const std::string name = "z64_" + std::to_string(++n) + ".zip";
        Write(name, Zip64(stored, c.record, c.directory, c.count));
        std::vector<std::string> names;
        std::vector<bool> links;
        EXPECT_EQ(ZynZipTools::ListEntryNames(Path(name), names, links), c.readable) << name;
        if (c.readable)
        {
            EXPECT_EQ(names, (std::vector<std::string>{"dir/a.sim", "b.txt"}));
        }
        else
        {
            EXPECT_EQ(ZynZipTools::Unzip(Path(name), Path("t" + std::to_string(n))), 1) << name;
        }
    }
}

TEST_F(ZynZipToolsTest, ZipDirectoryFormFailures)
{
    Write("src/a.txt", "a");
    Write("old.zip", "stale");
    ZynZipTools::Zip(Path("old.zip"), Path("src"));
    EXPECT_TRUE(Logged("ZynZipTools::Zip - " + Path("old.zip") + " - exists, deleting"));
    std::vector<std::string> names;
    std::vector<bool> links;
    // The file held plain text before, so a readable directory shows that it was replaced and not
    // added to.
    EXPECT_TRUE(ZynZipTools::ListEntryNames(Path("old.zip"), names, links));
    // A missing folder for the archive is fatal: the call throws and leaves abort code 213 behind.
    EXPECT_THROW(ZynZipTools::Zip(Path("nodir/x.zip"), Path("src")), ZynError);
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 213);
    // The current directory is the one it was before.
    std::string before = fs::current_path().string();
    ZynZipTools::Zip(Path("again.zip"), Path("src"));
    EXPECT_EQ(fs::current_path().string(), before);
}

TEST_F(ZynZipToolsTest, FileFormPacksSideBySideLaterNameWins)
{
    Write("one/same.txt", "first");
    Write("two/same.txt", "second");
    Write("two/other.txt", "other");
    // Entries are stored under their bare file names, so the two same.txt collide. The one from
    // folder two is later both in this list and in sort order.
    ZynZipTools::Zip(Path("files.zip"),
                     {{Path("one/same.txt"), ""}, {Path("two/same.txt"), ""}, {Path("two/other.txt"), ""}});
    ASSERT_EQ(ZynZipTools::Unzip(Path("files.zip"), Path("x")), 0);
    EXPECT_EQ(Read("x/same.txt"), "second");
    EXPECT_EQ(Read("x/other.txt"), "other");
    // Three sources give two files, and the folders one and two are not recreated.
    EXPECT_EQ(CountEntries(Path("x")), 2u);
}

TEST_F(ZynZipToolsTest, ParseListing)
{
    Write("listing.txt", "Archive:  k.zip\n"
                         "  Length      Date    Time    Name\n"
                         "---------  ---------- -----   ----\n"
                         "        0  2024-01-01 12:00   dir/\n"
                         "       12  2024-01-01 12:00   dir/a.txt\n"
                         "        5  2024-01-01 12:00   a/b/c.txt\n"
                         "        7  2024-01-01 12:00   d/e.txt\n"
                         "        3  2024-01-01 12:00   noext\n"
                         "        3  2024-01-01 12:00   two  blanks.txt\n"
                         "---------                     -------\n"
                         "       27                     5 files\n");
    // The old entry must vanish, as the map is emptied before it is filled.
    std::map<std::string, std::string> entries{{"stale", "1"}};
    EXPECT_EQ(ZynZipTools::ParseZipContents(Path("listing.txt"), &entries), 0);
    std::map<std::string, std::string> expected{{"dir/", "0"},      {"dir/a.txt", "12"},
                                                {"a/b/c.txt", "5"}, {"d/e.txt", "7"},
                                                {"d/", "0"},        {"two  blanks.txt", "3"}};
    // The folder d/ is supplied with size 0 although the listing has no line for it, while no
    // folder is supplied for a/b/c.txt. The name noext is dropped.
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(Logged("Suspicious line >        3  2024-01-01 12:00   noext< will be omitted"));
    EXPECT_TRUE(Logged("Suspicious line >---------  ---------- -----   ----<"));
    Write("empty.txt", "");
    // An empty listing is reported as 1, and the entries of the previous call are gone all the
    // same.
    EXPECT_EQ(ZynZipTools::ParseZipContents(Path("empty.txt"), &entries), 1);
    EXPECT_TRUE(entries.empty());
}

TEST_F(ZynZipToolsTest, ParseListingOfUnzip600)
{
    std::map<std::string, std::string> entries;
    EXPECT_EQ(ZynZipTools::ParseZipContents(MORLEX_FIXTURES_DIR "/files/unzip_listing.txt", &entries), 0);
    EXPECT_EQ(entries,
              (std::map<std::string, std::string>{{"a.txt", "6"}, {"sub/", "0"}, {"sub/b.sim", "70000"}}));
}

TEST_F(ZynZipToolsTest, NamesAreReadFromTheirColumn)
{
    // Written by the unzip program for names with blanks in them, at their start and at their end.
    std::map<std::string, std::string> entries;
    EXPECT_EQ(ZynZipTools::ParseZipContents(MORLEX_FIXTURES_DIR "/files/unzip_listing_blanks.txt", &entries),
              0);
    EXPECT_EQ(entries, (std::map<std::string, std::string>{{"  lead.txt", "2"},
                                                           {"d  ir/", "0"},
                                                           {"d  ir/f.txt", "2"},
                                                           {"trail.txt  ", "2"},
                                                           {"two  blanks.txt", "2"}}));
    // None of the size 2 lines may be rejected because of the blanks in its name.
    EXPECT_FALSE(Logged("Suspicious line >        2"));

    // A size wider than its column moves the rest of the line; the name keeps its blanks.
    Write("wide.txt", "---------  ---------- -----   ----\n"
                      "12345678901  2024-01-01 12:00     x  y.bin\n"
                      "        1  2024-01-01 12:00   a.txt\n");
    EXPECT_EQ(ZynZipTools::ParseZipContents(Path("wide.txt"), &entries), 0);
    // The size has 11 digits against a ruler of 9, so the line is shifted by 2. Of the five blanks
    // after the time three separate the columns and two belong to the name.
    EXPECT_EQ(entries, (std::map<std::string, std::string>{{"  x  y.bin", "12345678901"}, {"a.txt", "1"}}));

    // Without a ruler the name starts after the blanks that follow the time.
    Write("noruler.txt", "        4  2024-01-01 12:00   some  name.txt  \n");
    EXPECT_EQ(ZynZipTools::ParseZipContents(Path("noruler.txt"), &entries), 0);
    // The two blanks at the end stay part of the name.
    EXPECT_EQ(entries, (std::map<std::string, std::string>{{"some  name.txt  ", "4"}}));
}

TEST_F(ZynZipToolsTest, ArchiveObjectsAndRegistry)
{
    Write("k/dir/a.sim", "0123456789");
    Write("k/b.txt", "");
    ZynZipTools::Zip(Path("kin.zip"), Path("k"));
    ZynZipFile* archive = ZynZipFileMgr::GetInstance().GetZipFile("/some/where/kin.zip");
    // The registry goes by file name, so both spellings of the path yield the same object.
    EXPECT_EQ(archive, ZynZipFileMgr::GetInstance().GetZipFile("kin.zip"));
    EXPECT_EQ(archive->GetPath(), Path("kin.zip"));
    EXPECT_EQ(archive->GetFiles(1, ".sim"), (std::map<std::string, std::string>{{"dir/a.sim", "10"}}));
    EXPECT_EQ(archive->GetFiles(1, ""),
              (std::map<std::string, std::string>{{"b.txt", "0"}, {"dir/a.sim", "10"}}));
    EXPECT_TRUE(Logged("Suspicious '0' entry >b.txt<"));
    // The ending is compared with regard to case; an empty ending, as above, lets all files
    // through but no folders.
    EXPECT_EQ(archive->GetFiles(1, ".SIM").size(), 0u);
    EXPECT_EQ(archive->GetDirectories(1), (std::map<std::string, std::string>{{"dir", "0"}}));
    EXPECT_EQ(archive->GetSingleDirectory(1), "dir");
    // With 0 the folder is given as a full path beside the archive, with 1 by its name inside the
    // archive.
    EXPECT_EQ(archive->GetSingleDirectory(0), Path("dir"));
    // Contains wants the name as the archive lists it, with the slash that GetDirectories removes.
    EXPECT_TRUE(archive->Contains("dir/"));
    EXPECT_FALSE(archive->Contains("dir"));

    ZynZipFile fresh(Path("new.zip"));
    EXPECT_EQ(fresh.AddFile(Path("k/b.txt")), 0);
    // The same file spelled differently: the call succeeds, but the contents below still have one
    // entry.
    EXPECT_EQ(fresh.AddFile(Path("k/./b.txt")), 0);
    EXPECT_EQ(fresh.AddFile(Path("missing")), 1);
    EXPECT_EQ(fresh.GetContents(3, 1, "").size(), 1u);
    EXPECT_EQ(fresh.Zip(), 0);
    EXPECT_TRUE(Has("new.zip"));
}

TEST_F(ZynZipToolsTest, FileFactoryCreatesRecordsAndPacks)
{
    ZynFileFactory& factory = ZynFileFactory::GetInstance();
    // The factory is shared by the whole process, so records of other tests would change the
    // number of files reported at the end.
    factory.ResetForTests();
    ZYN_FILE_CHARACTERISTICS tbsv;
    tbsv.category = 2;
    tbsv.subcategory = 10;
    tbsv.description = "TBSV XML file";
    tbsv.textContents = "<tbsv/>";
    // Folder a does not exist, so this works only because the path is shortened to t1.xml before
    // the file is opened.
    EXPECT_EQ(factory.CreateFile(Path("a/../t1.xml"), tbsv), 0);
    // A line end is added to the text.
    EXPECT_EQ(Read("t1.xml"), "<tbsv/>\n");
    EXPECT_TRUE(Logged("Creating text file >t1.xml< (TBSV XML file)"));
    // An existing file gives 1 and a missing folder 2; in both cases nothing is recorded.
    EXPECT_EQ(factory.CreateFile(Path("t1.xml"), tbsv), 1);
    EXPECT_EQ(factory.CreateFile(Path("nodir/t2.xml"), tbsv), 2);
    ZYN_FILE_CHARACTERISTICS other;
    // Characteristics left at their defaults describe no file the factory can create, and this
    // throws instead of returning a code.
    EXPECT_THROW(factory.CreateFile(Path("t3.bin"), other), ZynError);

    factory.ZipCreatedFiles(nullptr, "created.zip");
    EXPECT_FALSE(Has("created.zip"));
    // Packing happens only in this mode; the same call just before left no archive. The log then
    // reports (1), as t1.xml was the only file created.
    gRoxLumen.SetCustMode(1);
    factory.ZipCreatedFiles(nullptr, "created.zip");
    EXPECT_TRUE(Has("created.zip"));
    EXPECT_TRUE(Logged("Finished  to zip all (1) newly created file(s) to >created.zip<"));
    EXPECT_TRUE(Logged("Description    = >TBSV XML file<"));
}
