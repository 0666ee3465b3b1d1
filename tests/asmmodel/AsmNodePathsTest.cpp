#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmNodePaths.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynFileTools.h"
#include "ZynSystemTools.h"
#include <string>
#include <vector>

namespace
{
// Paths the unique form takes apart: relative and absolute, separators of both kinds, doubled and trailing
// ones, "." and ".." elements, network paths, letter case and blanks.
const std::vector<std::string> kPaths = {
    "",
    "a",
    ".",
    "..",
    "...",
    "a/b",
    "/a/b",
    "/data/assy/part_000001_component_name.prt",
    "/D/Assy/X.PRT",
    "a b/c d.prt",
    "/a//b",
    "//a/b",
    "a/b/",
    "/a/b/",
    "/",
    "//",
    "./a",
    ".\\a",
    "./a//b",
    "./",
    ".//a",
    "../a",
    "../../a",
    "a/../b",
    "a/b/..",
    "/../a",
    "a/./b",
    "/a/.hidden/b",
    "..a/b.",
    "a\\b",
    "/a\\b",
    "C:\\d\\x.prt",
    "\\\\srv\\share\\x.prt",
    "\\\\srv/share//x/../y",
    "\\/a",
};

const std::vector<std::string> kFolders = {
    "", "/", "//", "/d", "/d/", "/d//", "d", "d/", "./", "./d/", ".//", ".\\d/", "../d/", "/d/../e/", "\\d\\",
    "\\/", "\\\\srv\\d/", "C:\\d\\", "/D/Assy/"};

const std::vector<std::string> kNames = {"x.prt", "/NULL", "/x", "a/b.prt", "", "..", "./y", "\\y", "X Y.PRT"};

class AsmNodePathsTest : public LogCaptureTest
{
protected:
    // Every case under both settings of the switch that hands paths back as given.
    template <typename Check> void UnderBothSwitches(Check check)
    {
        for (const char* switches : {"", "OmitGetUniquePath"})
        {
            SCOPED_TRACE(std::string("switches: ") + switches);
            SetTestSwitches(switches);
            check();
        }
        SetTestSwitches("");
    }
};
} // namespace

TEST_F(AsmNodePathsTest, UniqueFormsAreThoseOfTheFullNormalisation)
{
    UnderBothSwitches(
        [&]
        {
            for (const std::string& path : kPaths)
            {
                SCOPED_TRACE("path >" + path + "<");
                EXPECT_EQ(AsmNodePaths::Unique(path), ZynSystemTools::GetUniquePath(path));
                if (AsmNodePaths::IsUnique(path))
                {
                    EXPECT_EQ(ZynSystemTools::GetUniquePath(path), path);
                }
            }
            for (const std::string& folder : kFolders)
                for (const std::string& name : kNames)
                {
                    SCOPED_TRACE("folder >" + folder + "< name >" + name + "<");
                    const std::string joined = folder.empty() ? name : folder + "/" + name;
                    EXPECT_EQ(AsmNodePaths::UniqueJoined(folder, name), ZynSystemTools::GetUniquePath(joined));
                }
        });
}

// The parts of a full path, found in one scan, are those the file tools give one by one, for folders that
// exist (with and without their separator, in other letter case) and for missing ones.
TEST_F(AsmNodePathsTest, SplitGivesTheFileToolsPartsOfAFullPath)
{
    TempFolder folder;
    folder.Write("Sub/file.prt", "x");
    std::vector<std::string> paths = kPaths;
    for (const std::string name :
         {"Sub", "Sub/", "Sub//", "sub", "SUB/", "Sub/file.prt", "Sub//file.prt", "Sub/missing.prt", "missing/x.prt"})
        paths.push_back(folder.File(name));
    paths.push_back(folder.Path());
    paths.push_back("\\x");
    paths.push_back("x/");
    paths.push_back("x//");
    for (const std::string& path : paths)
    {
        SCOPED_TRACE("path >" + path + "<");
        const AsmNodePaths::Parts parts = AsmNodePaths::Split(path);
        EXPECT_EQ(parts.tail, ZynFileTools::GetPathTail(path));
        EXPECT_EQ(parts.fileName, ZynFileTools::GetFileName(path));
        EXPECT_EQ(parts.folder, ZynFileTools::GetDirectoryPath(path));
        EXPECT_EQ(AsmNodePaths::Folder(path), parts.folder);
        AsmLeafNXPart node(path);
        EXPECT_EQ(node.GetId(), parts.tail);
        EXPECT_EQ(node.GetLocalname(), parts.tail);
        EXPECT_EQ(node.GetExternalName(), parts.fileName);
        EXPECT_EQ(node.GetExternalPath(), parts.folder);
        EXPECT_EQ(node.GetFilename(), path);
    }
}

// While a folder check is in use, it alone answers whether a path is a folder; the one it replaced answers
// again once it is gone.
TEST_F(AsmNodePathsTest, AFolderCheckInUseAnswersInPlaceOfTheFileSystem)
{
    TempFolder folder;
    const std::string existing = folder.Write("sub/file.prt", "x").substr(0, folder.Path().size() + 4);
    std::vector<std::string> asked;
    {
        const AsmNodePaths::FolderCheckInUse outer(
            [&asked](const std::string& path)
            {
                asked.push_back("outer " + path);
                return true;
            });
        EXPECT_EQ(AsmNodePaths::Folder("/no/such/x"), "/no/such/x/");
        {
            const AsmNodePaths::FolderCheckInUse inner(
                [&asked](const std::string& path)
                {
                    asked.push_back("inner " + path);
                    return false;
                });
            EXPECT_EQ(AsmNodePaths::Split(existing).folder, folder.Path() + "/");
        }
        EXPECT_EQ(AsmNodePaths::Folder("/no/such/y"), "/no/such/y/");
    }
    EXPECT_EQ(AsmNodePaths::Folder("/no/such/x"), "/no/such/");
    EXPECT_EQ(AsmNodePaths::Folder(existing), existing + "/");
    EXPECT_EQ(asked, (std::vector<std::string>{"outer /no/such/x", "inner " + existing, "outer /no/such/y"}));
}

// A path that ends in one separator after a name is its own folder part, a folder on disk or not: only the
// other paths are asked about, and every path, on real folders and missing ones, gets the folder part the
// file tools give.
TEST_F(AsmNodePathsTest, OnlyPathsWhoseFolderPartTheAnswerDecidesAreAsked)
{
    TempFolder folder;
    folder.Write("Sub/file.prt", "x");
    struct Case
    {
        std::string path;
        bool asked;
    };
    const std::vector<Case> cases = {
        {folder.File("Sub"), true},
        {folder.File("Sub/"), false},
        {folder.File("Sub//"), true},
        {folder.File("Sub\\"), false},
        {folder.File("Sub/file.prt"), true},
        {folder.File("missing/"), false},
        {folder.File("missing"), true},
        {"/", true},
        {"", true},
        {"x/", false},
        {"x//", true},
        {"/no/such/y/", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("path >" + c.path + "<");
        const std::string expected = ZynFileTools::GetDirectoryPath(c.path);
        EXPECT_EQ(AsmNodePaths::Folder(c.path), expected);
        EXPECT_EQ(AsmLeafNXPart(c.path).GetExternalPath(), expected);
        bool asked = false;
        const AsmNodePaths::FolderCheckInUse check(
            [&asked](const std::string& path)
            {
                asked = true;
                return ZynFileTools::IsDirectory(path) != 0;
            });
        EXPECT_EQ(AsmNodePaths::Folder(c.path), expected);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(AsmNodePathsTest, RecognisesOnlyPlainPathsAsUnique)
{
    EXPECT_TRUE(AsmNodePaths::IsUnique("/data/assy/part.prt"));
    EXPECT_TRUE(AsmNodePaths::IsUnique("assy/part.prt"));
    EXPECT_TRUE(AsmNodePaths::IsUnique("part.prt"));
    EXPECT_FALSE(AsmNodePaths::IsUnique("/data//part.prt"));
    EXPECT_FALSE(AsmNodePaths::IsUnique("/data/assy/"));
    EXPECT_FALSE(AsmNodePaths::IsUnique("./part.prt"));
    EXPECT_FALSE(AsmNodePaths::IsUnique("a/../part.prt"));
    EXPECT_FALSE(AsmNodePaths::IsUnique("a\\part.prt"));
}

// The node keeps the unique forms of its full path and of its new full path through construction and every
// name and path setter.
TEST_F(AsmNodePathsTest, NodeKeepsTheUniqueFormsOfItsPathsThroughTheSetters)
{
    TempFolder folder;
    const std::string existingFolder = folder.Write("sub/file.prt", "x").substr(0, folder.Path().size() + 4);
    std::vector<std::string> fullPaths = kPaths;
    fullPaths.push_back(existingFolder);       // a folder: the node's path is the folder itself
    fullPaths.push_back(existingFolder + "/"); // the same with its separator
    fullPaths.push_back(folder.Path() + "/missing/x.prt");
    UnderBothSwitches(
        [&]
        {
            auto expectConsistent = [](const AsmNode& node)
            {
                EXPECT_EQ(node.GetUniqueExternalFullPath(),
                          ZynSystemTools::GetUniquePath(node.GetExternalFullPath()));
                EXPECT_EQ(node.GetUniqueExternalFullPathNew(),
                          ZynSystemTools::GetUniquePath(node.GetExternalFullPathNew()));
            };
            for (const std::string& path : fullPaths)
            {
                SCOPED_TRACE("full path >" + path + "<");
                AsmLeafNXPart node(path);
                expectConsistent(node);
                for (const std::string& folderName : kFolders)
                {
                    SCOPED_TRACE("folder >" + folderName + "<");
                    node.SetExternalPath(folderName, 0);
                    expectConsistent(node);
                    node.SetExternalPathNew(folderName + "n/", 0);
                    expectConsistent(node);
                }
                for (const std::string& name : kNames)
                {
                    SCOPED_TRACE("name >" + name + "<");
                    node.SetExternalName(name.empty() ? "x" : name, 0);
                    expectConsistent(node);
                    node.SetExternalNameNew(name.empty() ? "y" : name, 0);
                    expectConsistent(node);
                }
            }
        });
}

TEST_F(AsmNodePathsTest, NodeNamesTakeTheUniqueFormOfTheGivenName)
{
    UnderBothSwitches(
        [&]
        {
            for (const std::string& name : kPaths)
            {
                if (name.empty())
                    continue; // an empty new name is warned about; both setters keep it as given
                SCOPED_TRACE("name >" + name + "<");
                AsmLeafNXPart node("/d/x.prt");
                node.SetExternalName(name, 0);
                node.SetExternalNameNew(name, 0);
                const std::string expected = name == "/NULL" ? name : ZynSystemTools::GetUniquePath(name);
                EXPECT_EQ(node.GetExternalName(), expected);
                EXPECT_EQ(node.GetExternalNameNew(), expected);
            }
        });
}
