/*
 * Checks the short path functions on a system where a path has no separate 8.3 form, so the
 * expected result is the path itself. ZynGetShortPathName looks up a whole path, while
 * ZynGetShortPathPath handles the directory and puts the file name back. Since the returned text
 * is often the same whichever way was taken, the tests tell the cases apart by the trace lines and
 * warnings in the log.
 */
#include "ZynStringToolsTest.h"
#include "ZynSystemTools.h"
#include <filesystem>

namespace fs = std::filesystem;
using ST = ZynStringTools;

namespace
{
// A fresh folder with a blank in its name.
class ShortPathNames : public StringToolsLog
{
protected:
    void SetUp() override
    {
        // The base class is set up first; mFolder already exists here because members are built
        // before SetUp runs.
        StringToolsLog::SetUp();
        fs::create_directories(PathOf("My Dir"));
    }
    std::string PathOf(const std::string& name) const { return mFolder.File(name); }
    TempFolder mFolder{"zst short "};
};
} // namespace

TEST_F(ShortPathNames, PathsWithoutBlanksStayWhenOnlyBlanksCount)
{
    UseSwitches("GetShortPathName");
    // With flag 1 a path without blanks is returned before any lookup, so this missing file causes
    // no warning.
    EXPECT_EQ(ST::ZynGetShortPathName("/no/such/tools/run.exe", 1), "/no/such/tools/run.exe");
    EXPECT_TRUE(Logged("ret orig  = >/no/such/tools/run.exe<"));
    EXPECT_TRUE(Logged("ret final = >/no/such/tools/run.exe<"));
    EXPECT_FALSE(Logged("WARNING"));
    // Without the flag the path is looked up like any other.
    EXPECT_EQ(ST::ZynGetShortPathName("/no/such/tools/run.exe", 0), "/no/such/tools/run.exe");
    EXPECT_TRUE(
        Logged("@@ WARNING : Path name >/no/such/tools/run.exe< does not exist, cannot convert to DOS 8.3 "
               "naming convention\n"));
}

TEST_F(ShortPathNames, AnExistingPathIsItsOwnShortForm)
{
    UseSwitches("GetShortPathName");
    const std::string dir = PathOf("My Dir");
    EXPECT_EQ(ST::ZynGetShortPathName(dir, 1), dir);
    // This trace text has two blanks before the equals sign, unlike the "ret final = " line of the
    // path that is returned early.
    EXPECT_TRUE(Logged("ret final  = >" + dir + "<"));
    EXPECT_FALSE(Logged("WARNING"));
}

TEST_F(ShortPathNames, MissingPathWithBlankWarnsAndStays)
{
    // The temporary folder's own name holds a blank, so flag 1 does not skip the lookup.
    const std::string missing = PathOf("no such file.txt");
    EXPECT_EQ(ST::ZynGetShortPathName(missing, 1), missing);
    EXPECT_EQ(CountInFile("@@ WARNING : Path name >" + missing + "< does not exist"), 1);
    EXPECT_FALSE(Logged("DEBUG")); // no switch, no trace lines
}

TEST_F(ShortPathNames, ShortPathPathConvertsTheDirectoryAndKeepsTheFileName)
{
    const std::string dir = PathOf("My Dir");
    const std::string file = dir + ZynSystemTools::PathDelimStr() + "new file.txt";
    // The file does not exist, but its directory does. The missing WARNING below shows that just
    // the directory part is looked up.
    EXPECT_EQ(ST::ZynGetShortPathPath(file, 1), file);
    EXPECT_EQ(ST::ZynGetShortPathPath(dir, 1), dir);
    // A trailing delimiter is dropped from the result.
    EXPECT_EQ(ST::ZynGetShortPathPath(dir + ZynSystemTools::PathDelimStr(), 1), dir);
    EXPECT_FALSE(Logged("WARNING"));
    EXPECT_EQ(ST::ZynGetShortPathPath("/tmp/plain/new file.txt", 1), "/tmp/plain/new file.txt");
}
