#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmNodePaths.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynFileTools.h"
#include "ZynSystemTools.h"
#include <functional>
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

// The two nodes have the same kind, file name and names, field by field.
void ExpectSameNames(const AsmNode& made, const AsmNode& after)
{
    EXPECT_EQ(made.GetClassId(), after.GetClassId());
    EXPECT_EQ(made.GetId(), after.GetId());
    EXPECT_EQ(made.GetFilename(), after.GetFilename());
    EXPECT_EQ(made.GetLocalname(), after.GetLocalname());
    EXPECT_EQ(made.GetExternalName(), after.GetExternalName());
    EXPECT_EQ(made.GetExternalPath(), after.GetExternalPath());
    EXPECT_EQ(made.GetExternalNameNew(), after.GetExternalNameNew());
    EXPECT_EQ(made.GetExternalPathNew(), after.GetExternalPathNew());
    EXPECT_EQ(made.GetExternalFullPath(), after.GetExternalFullPath());
    EXPECT_EQ(made.GetExternalFullPathNew(), after.GetExternalFullPathNew());
    EXPECT_EQ(made.GetUniqueExternalFullPath(), after.GetUniqueExternalFullPath());
    EXPECT_EQ(made.GetUniqueExternalFullPathNew(), after.GetUniqueExternalFullPathNew());
}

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

// Where a folder joins alike, the joined unique form is that of the node's full path made from the folder
// and the name; a node whose new texts follow the old ones takes the old unique path for the new one.
TEST_F(AsmNodePathsTest, FoldersThatJoinAlikeGiveTheUniqueFormOfTheFullPath)
{
    UnderBothSwitches(
        [&]
        {
            for (const std::string& folder : kFolders)
            {
                if (!AsmNodePaths::JoinsLikeFullPath(folder))
                    continue;
                for (const std::string& name : kNames)
                {
                    SCOPED_TRACE("folder >" + folder + "< name >" + name + "<");
                    AsmLeafNXPart node("/d/x.prt");
                    node.SetExternalName(name.empty() ? "x" : name, 0);
                    node.SetExternalPath(folder, 0);
                    EXPECT_EQ(AsmNodePaths::UniqueJoined(folder, node.GetExternalName()),
                              node.GetUniqueExternalFullPath());
                }
            }
        });
}

// Setting the four texts in one call leaves the node as the four setters do one after the other: the same
// texts and unique paths, the new ones equal to the old ones or not.
TEST_F(AsmNodePathsTest, SettingAllNamesAtOnceEqualsTheSettersOneByOne)
{
    UnderBothSwitches(
        [&]
        {
            for (const std::string& folder : kFolders)
                for (const std::string& name : kNames)
                    for (const bool same : {true, false})
                    {
                        const std::string given = name.empty() ? "x" : name;
                        const std::string nameNew = same ? given : "n_" + given;
                        const std::string folderNew = same ? folder : folder + "n/";
                        SCOPED_TRACE("folder >" + folder + "< name >" + given + "< same " +
                                     std::to_string(same));
                        AsmLeafNXPart oneByOne("/d/x.prt");
                        oneByOne.SetExternalName(given, 0);
                        oneByOne.SetExternalPath(folder, 0);
                        oneByOne.SetExternalNameNew(nameNew, 0);
                        oneByOne.SetExternalPathNew(folderNew, 0);
                        AsmLeafNXPart atOnce("/d/x.prt");
                        atOnce.SetExternalNames(given, folder, nameNew, folderNew);
                        EXPECT_EQ(atOnce.GetExternalName(), oneByOne.GetExternalName());
                        EXPECT_EQ(atOnce.GetExternalPath(), oneByOne.GetExternalPath());
                        EXPECT_EQ(atOnce.GetExternalNameNew(), oneByOne.GetExternalNameNew());
                        EXPECT_EQ(atOnce.GetExternalPathNew(), oneByOne.GetExternalPathNew());
                        EXPECT_EQ(atOnce.GetUniqueExternalFullPath(), oneByOne.GetUniqueExternalFullPath());
                        EXPECT_EQ(atOnce.GetUniqueExternalFullPathNew(),
                                  oneByOne.GetUniqueExternalFullPathNew());
                        EXPECT_EQ(atOnce.GetUniqueExternalFullPathNew(),
                                  ZynSystemTools::GetUniquePath(atOnce.GetExternalFullPathNew()));
                    }
        });
}

// A node given its external names as it is made, then its id, equals one made from its path alone and given
// its id and then the names, field by field: for paths of every form, ids equal to the path's last part or
// not, names equal to it or not, new names equal to the old ones or not, and with the name changes traced.
// So does a node given its id with the names as it is made, and stays equal through later changes of its id
// and names.
TEST_F(AsmNodePathsTest, NodeGivenItsNamesAsItIsMadeEqualsOneGivenThemAfter)
{
    const std::vector<std::string> fullPaths = {"/d/x.prt", "x.prt", "/d/sub/../x.prt", "d\\x.prt",
                                                "/d/x/",    "/",     "./x.prt",         "/d/\xc3\xbc.prt"};
    for (const char* switches : {"", "OmitGetUniquePath", "AsmNode::SetExternalName"})
    {
        SetTestSwitches(switches);
        for (const std::string& fullPath : fullPaths)
            for (const std::string& folder : {std::string("/d/"), std::string("./d"), std::string()})
                for (const std::string& name : {std::string("x.prt"), std::string("a\\b.prt"), std::string("y")})
                    for (const bool sameNew : {true, false})
                        for (const bool idOfPath : {true, false})
                        {
                            SCOPED_TRACE(std::string("switches >") + switches + "< path >" + fullPath +
                                         "< folder >" + folder + "< name >" + name + "< same new " +
                                         std::to_string(sameNew) + " id of path " + std::to_string(idOfPath));
                            const std::string nameNew = sameNew ? name : "n_" + name;
                            const std::string id = idOfPath ? ZynFileTools::GetPathTail(fullPath) : "ID-7";
                            AsmLeafNXPart after(fullPath);
                            after.SetId(id);
                            after.SetExternalNames(name, folder, nameNew, folder);
                            AsmLeafNXPart made(fullPath, {name, folder, nameNew, folder});
                            made.SetId(id);
                            ExpectSameNames(made, after);
                            AsmLeafNXPart withId(fullPath, {name, folder, nameNew, folder, &id});
                            ExpectSameNames(withId, after);
                            for (AsmNode* node : {static_cast<AsmNode*>(&withId), static_cast<AsmNode*>(&after)})
                            {
                                node->SetId("ID-9");
                                node->SetExternalName("z.prt", 0);
                            }
                            ExpectSameNames(withId, after);
                            for (AsmNode* node : {static_cast<AsmNode*>(&withId), static_cast<AsmNode*>(&after)})
                                node->SetId(name);
                            ExpectSameNames(withId, after);
                        }
    }
    SetTestSwitches("");
}

// A node whose full path is its file name takes the unique form of that path, whether the file name is in
// that form already or not, and keeps it when the file name changes after.
TEST_F(AsmNodePathsTest, AFullPathThatIsTheFileNameGivesItsUniqueForm)
{
    const struct
    {
        const char* fileName;
        const char* folder;
        const char* name;
    } cases[] = {{"/d/x.prt", "/d/", "x.prt"},   {"/d/x.prt", "/d", "x.prt"},     {"/d/x.prt", "/d//", "x.prt"},
                 {"/d/./x.prt", "/d/.", "x.prt"}, {"/d//x.prt", "/d//", "x.prt"}, {"x.prt", "", "x.prt"},
                 {"a\\x.prt", "a\\", "x.prt"},    {"/x.prt", "/", "x.prt"},       {"./x.prt", "./", "x.prt"},
                 {"/e/x.prt", "/d/", "x.prt"}};
    UnderBothSwitches(
        [&]
        {
            for (const auto& c : cases)
            {
                SCOPED_TRACE(std::string("file >") + c.fileName + "< folder >" + c.folder + "< name >" + c.name +
                             "<");
                AsmNode node(c.fileName, c.name);
                node.SetExternalNames(c.name, c.folder, c.name, c.folder);
                const std::string unique = ZynSystemTools::GetUniquePath(node.GetExternalFullPath());
                EXPECT_EQ(node.GetUniqueExternalFullPath(), unique);
                EXPECT_EQ(node.GetUniqueExternalFullPathNew(),
                          ZynSystemTools::GetUniquePath(node.GetExternalFullPathNew()));
                node.SetFilename("/other/y.prt");
                EXPECT_EQ(node.GetUniqueExternalFullPath(), unique);
            }
        });
}

// A node made with new names equal to its names (the import's common case) equals one made from its path
// alone and given the names after, field by field, for every folder and
// name of the tables, and a node with an empty name warns of it as the setter does.
TEST_F(AsmNodePathsTest, NodeMadeWithTheSameNewNamesEqualsOneGivenThemAfter)
{
    const std::vector<std::string> fullPaths = {"/d/x.prt", "x.prt", "d\\x.prt", "/d/\xc3\xbc.CATPart",
                                                "./x.prt"};
    UnderBothSwitches(
        [&]
        {
            for (const std::string& fullPath : fullPaths)
                for (const std::string& folder : kFolders)
                    for (const std::string& name : kNames)
                    {
                        SCOPED_TRACE("path >" + fullPath + "< folder >" + folder + "< name >" + name + "<");
                        AsmLeafNXPart after(fullPath);
                        after.SetExternalNames(name, folder, name, folder);
                        ClearLog();
                        AsmLeafNXPart made(fullPath, {name, folder, name, folder});
                        EXPECT_EQ(Logged("Setting empty new extname"), name.empty());
                        ExpectSameNames(made, after);
                    }
        });
}
