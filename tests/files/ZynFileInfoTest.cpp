/*
 * Checks how ZynFileInfo splits a path, which is done on the text alone for files that need not
 * exist, and what it reports about a real, a read-only and a missing file.
 */
#include "ZynFileInfo.h"
#include "FilesTestSupport.h"

using ZynFileInfoTest = FilesTest;

TEST_F(ZynFileInfoTest, PartsOfThePathText)
{
    struct Case
    {
        std::string input, stored, name, extension, base, dirPath;
    };
    const Case cases[] = {
        {"/d/x.tar.gz", "/d/x.tar.gz", "x.tar.gz", "gz", "x.tar", "/d"},
        {"/d/.profile", "/d/.profile", ".profile", "profile", ".profile", "/d"},
        {"/d/sub//", "/d/sub", "sub", "", "sub", "/d"},
        {"C:\\d\\\\", "C:\\d", "d", "", "d", "C:"},
        {"/d/sub/\\", "/d/sub/", "", "", "", "/d/sub"},
        {"\\", "", "", "", "", ""},
        {"a.b/c", "a.b/c", "c", "", "c", "a.b"},
        {"name.", "name.", "name.", "", "name", ""},
        {"x.txt", "x.txt", "x.txt", "txt", "x", ""},
    };
    for (const auto& c : cases)
    {
        ZynFileInfo info(c.input);
        SCOPED_TRACE(c.input);
        EXPECT_EQ(info.FilePath(), c.stored);
        EXPECT_EQ(info.FileName(), c.name);
        EXPECT_EQ(info.FileExtension(), c.extension);
        EXPECT_EQ(info.BaseName(), c.base);
        EXPECT_EQ(info.DirPath(), c.dirPath);
    }
}

TEST_F(ZynFileInfoTest, StatusOfTheFile)
{
    Write("f.txt", std::string(1234, 'x'));
    // This replaces the whole mode, so no write bit is left.
    fs::permissions(Path("f.txt"), fs::perms::owner_read | fs::perms::owner_exec);
    ZynFileInfo file(Path("f.txt"));
    EXPECT_TRUE(file.Exists());
    EXPECT_TRUE(file.IsFile());
    EXPECT_FALSE(file.IsDir());
    EXPECT_TRUE(file.IsReadable());
    EXPECT_FALSE(file.IsWriteable());
    EXPECT_TRUE(file.IsExecutable());
    EXPECT_EQ(file.Size(), 1234u);
    EXPECT_GT(file.LastModified().GetSeconds(), 0);
    EXPECT_EQ(ZynFileInfo(dir + "/").DirPath(), dir);
    EXPECT_TRUE(ZynFileInfo(dir + "/").IsDir());

    // A missing file gives zeros and false, not an exception.
    ZynFileInfo missing(Path("missing"));
    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(missing.IsReadable());
    EXPECT_EQ(missing.Size(), 0u);
    EXPECT_EQ(missing.LastModified().GetSeconds(), 0);
    EXPECT_EQ(missing.Created().GetSeconds(), 0);
}
