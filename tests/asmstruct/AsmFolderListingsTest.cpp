#include "AsmFolderListings.h"
#include "TempFolder.h"
#include "ZynFileTools.h"
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Every answer from the listings is the answer of a stat of the path, to whether it exists and whether it is
// a folder: on files, folders, links, letter case, missing folders and names a listing does not hold.
TEST(AsmFolderListingsTest, AnswersAsAStatOfEachPath)
{
    TempFolder folder;
    folder.Write("part.prt", "x");
    folder.Write("Mixed.PRT", "x");
    folder.Write("sub/inner.prt", "x");
    folder.Write("plain", "x");
    folder.Write("\xc3\xa4nderung.prt", "x");
    ASSERT_EQ(::symlink(folder.File("part.prt").c_str(), folder.File("link.prt").c_str()), 0);
    ASSERT_EQ(::symlink(folder.File("gone.prt").c_str(), folder.File("dangling.prt").c_str()), 0);
    ASSERT_EQ(::symlink(folder.File("sub").c_str(), folder.File("sublink").c_str()), 0);
    const std::string& base = folder.Path();
    const std::vector<std::string> paths{
        base + "/part.prt",          base + "/PART.PRT",          base + "/mixed.prt",
        base + "/Mixed.PRT",         base + "/missing.prt",       base + "/sub",
        base + "/sub/",              base + "/sub/inner.prt",     base + "/sub/../part.prt",
        base + "/sub//inner.prt",    base + "/link.prt",          base + "/dangling.prt",
        base + "/sublink/inner.prt", base + "/sublink/none.prt",  base + "/nofolder/part.prt",
        base + "/plain/part.prt",    base + "/.",                 base + "/sub/..",
        base + "/\xc3\xa4nderung.prt", base + "/\xc3\x84NDERUNG.prt", base + "/part.prt.",
        base + "/part.prt\\",       base + "//part.prt",         base + "/sub/inner.prt//",
        base + "/nofolder/..",       base + "/nofolder/x.",       base + "/nofolder/\xc3\xa4.prt",
        base + "/plain/..",          "/",                         "",
        "relative_missing.prt"};
    AsmFolderListings listings;
    // Twice: the second round answers from the listings already made.
    for (int round = 0; round < 2; ++round)
        for (const std::string& path : paths)
        {
            EXPECT_EQ(listings.Exists(path), ZynFileTools::Exists(path) != 0) << path;
            EXPECT_EQ(listings.IsDirectory(path), ZynFileTools::IsDirectory(path) != 0) << path;
            // Asked by its parts, split at the last '/', the path gets the same answer or none.
            const size_t slash = path.rfind('/');
            if (slash == std::string::npos)
                continue;
            const std::string folderPart = slash == 0 ? "/" : path.substr(0, slash);
            if (const std::optional<bool> listed = listings.ExistsByListing(folderPart, path.substr(slash + 1)))
            {
                EXPECT_EQ(*listed, ZynFileTools::Exists(path) != 0) << path;
            }
        }
    // Parts that do not split a path as its last '/' does are left to the whole path.
    EXPECT_FALSE(listings.ExistsByListing(base, "sub/inner.prt"));
    EXPECT_FALSE(listings.ExistsByListing(base, "part.prt\\"));
    EXPECT_FALSE(listings.ExistsByListing("", "part.prt"));
    EXPECT_FALSE(listings.ExistsByListing(base, ""));
    EXPECT_EQ(listings.ExistsByListing(base, "part.prt"), std::optional<bool>(true));
    EXPECT_EQ(listings.ExistsByListing(base, "missing.prt"), std::optional<bool>(false));
}

// A name listed only in other letter case is left to a stat (a file system that ignores case holds it); a
// name that differs otherwise, even in a letter's neighbour or its length, is absent from the listing.
TEST(AsmFolderListingsTest, ANameInOtherLetterCaseIsLeftToAStat)
{
    TempFolder folder;
    folder.Write("Mixed.PRT", "x");
    folder.Write("part_0123456789_long_name.prt", "x");
    // Beside the letters: '@' and '[' lie 32 below '`' and '{'.
    folder.Write("at@sign[1].prt", "x");
    folder.Write("\xc3\xa4nderung.prt", "x");
    const std::string& base = folder.Path();
    struct Case
    {
        const char* name;
        std::optional<bool> listed;
    };
    const Case cases[] = {
        {"Mixed.PRT", true},
        {"mixed.prt", std::nullopt},
        {"MIXED.PRT", std::nullopt},
        {"mIXED.pRT", std::nullopt},
        {"Mixed.PRS", false},
        {"Mixed.PR", false},
        {"Mixed.PRTX", false},
        {"Mixed@PRT", false},
        {"PART_0123456789_LONG_NAME.PRT", std::nullopt},
        {"part_0123456789_long_name.prx", false},
        {"PART_0123456789_LONG_NAME.PR", false},
        {"part_0123456789-long_name.prt", false},
        {"AT@SIGN[1].PRT", std::nullopt},
        {"at`sign[1].prt", false},
        {"at@sign{1].prt", false},
        {"\xc3\x84nderung.prt", std::nullopt},
        {"xnderung.prt", false},
    };
    AsmFolderListings listings;
    for (const Case& c : cases)
        EXPECT_EQ(listings.ExistsByListing(base, c.name), c.listed) << c.name;
}

// A folder that can be listed but not searched lists names that a stat cannot reach.
TEST(AsmFolderListingsTest, AFolderWithoutSearchPermissionAnswersAsAStat)
{
    TempFolder folder;
    folder.Write("locked/part.prt", "x");
    folder.Write("locked/sub/part.prt", "x");
    const std::string locked = folder.File("locked");
    ASSERT_EQ(::chmod(locked.c_str(), S_IRUSR | S_IWUSR), 0);
    AsmFolderListings listings;
    EXPECT_EQ(listings.Exists(locked + "/part.prt"), ZynFileTools::Exists(locked + "/part.prt") != 0);
    EXPECT_EQ(listings.Exists(locked + "/other.prt"), ZynFileTools::Exists(locked + "/other.prt") != 0);
    EXPECT_EQ(listings.IsDirectory(locked + "/sub"), ZynFileTools::IsDirectory(locked + "/sub") != 0);
    ::chmod(locked.c_str(), S_IRWXU);
}
} // namespace
