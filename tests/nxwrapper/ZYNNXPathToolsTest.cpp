#include "ZYNNXPathTools.h"
#include "ZYNNXSysUtilsState.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{
// The plain form of the rule: separators unified, the base put before a relative path, the whole split into
// parts, "." and empty parts dropped, ".." taking back the part before it.
std::string ReferenceNormalize(std::string text, const std::string& base)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
    if (text.empty() || text[0] != '/')
    {
        text = base + "/" + text;
        for (char& c : text)
            if (c == '\\')
                c = '/';
    }
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= text.size())
    {
        size_t slash = text.find('/', pos);
        if (slash == std::string::npos)
            slash = text.size();
        const std::string part = text.substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    return result.empty() ? "/" : result;
}

class ZYNNXPathToolsTest : public ::testing::Test
{
protected:
    void SetUp() override { mSaved = ZYNNXSysUtilsState::Get().workingBaseDir; }
    void TearDown() override { ZYNNXSysUtilsState::Get().workingBaseDir = mSaved; }
    std::string mSaved;
};

// The working base folder does not take part: the program joins its working folder in front of a name itself.
TEST_F(ZYNNXPathToolsTest, NormalizeCasesOfTheRule)
{
    ZYNNXSysUtilsState::Get().workingBaseDir = "/work/base";
    const std::string current = std::filesystem::current_path().string();
    const std::string parent = std::filesystem::current_path().parent_path().string();
    const struct
    {
        const char* path;
        std::string expected;
    } cases[] = {
        {"/a/b/c.prt", "/a/b/c.prt"},
        {"", current},
        {"c.prt", current + "/c.prt"},
        {"../c.prt", parent + "/c.prt"},
        {"../../../../../../../../../../../../c.prt", "/c.prt"},
        {"\\a\\b\\c.prt", "/a/b/c.prt"},
        {"sub\\..\\c.prt", current + "/c.prt"},
        {"//a//./b/", "/a/b"},
        {"/..", "/"},
        {"/", "/"},
        {"/a/..", "/"},
        {"/a/.../b", "/a/.../b"},
        {"/a/.b/..c", "/a/.b/..c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZYNNXPathTools::Normalize(c.path), c.expected) << c.path;
}

// A relative working folder ("g8" of an input "g8/a.tsl") once became "/g8" and doubled the folder of every
// part the program named as "g8/x.prt".
TEST_F(ZYNNXPathToolsTest, RelativePathsStayBelowTheCurrentFolderWhateverTheBase)
{
    const std::string current = std::filesystem::current_path().string();
    for (const char* base : {"g8", "", "/work/base", "../x"})
    {
        ZYNNXSysUtilsState::Get().workingBaseDir = base;
        EXPECT_EQ(ZYNNXPathTools::Normalize("g8/AS0000001.prt"), current + "/g8/AS0000001.prt") << base;
        EXPECT_EQ(ZYNNXPathTools::Normalize("AS0000001.prt"), current + "/AS0000001.prt") << base;
    }
}

TEST_F(ZYNNXPathToolsTest, FileNameIsWhatFollowsTheLastSeparator)
{
    const struct
    {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/a/b/c.prt", "c.prt"},
        {"a\\b\\c.prt", "c.prt"},
        {"a\\b/c.prt", "c.prt"},
        {"c.prt", "c.prt"},
        {"/a/b/", ""},
        {"", ""},
        {"/", ""},
        {"a/b\\", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZYNNXPathTools::FileName(c.path), c.expected) << c.path;
}

// A bare name joined onto a target directory stays inside it.
TEST_F(ZYNNXPathToolsTest, BareNamesHaveNoDirectoryAndDoNotClimb)
{
    const struct
    {
        const char* name;
        bool bare;
    } cases[] = {
        {"c.prt", true},   {"..c.prt", true},   {"c..prt", true},   {"", false},
        {".", false},      {"..", false},       {"a/c.prt", false}, {"a\\c.prt", false},
        {"/c.prt", false}, {"../c.prt", false}, {"c.prt/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZYNNXPathTools::IsBareName(c.name), c.bare) << c.name;
}

// Random paths of separators, dots and short names against the plain form of the rule, with working base
// folders that are relative, carry backslashes or climb themselves.
TEST_F(ZYNNXPathToolsTest, NormalizeMatchesThePlainRuleOnRandomPaths)
{
    const std::vector<std::string> pieces = {"/",   "\\", ".",  "..", "a", "b.prt",
                                             "...", ".x", "x.", "//", "ä"};
    const std::vector<std::string> bases = {"/work/base", "relative/base", "C:\\work\\..\\x",
                                            "/",          "/a/../..",      "base/"};
    const std::string current = std::filesystem::current_path().string();
    std::mt19937 random(20261215);
    for (int i = 0; i < 20000; ++i)
    {
        const std::string& base = bases[random() % bases.size()];
        ZYNNXSysUtilsState::Get().workingBaseDir = base;
        std::string path;
        const int length = static_cast<int>(random() % 9);
        for (int k = 0; k < length; ++k)
            path += pieces[random() % pieces.size()];
        ASSERT_EQ(ZYNNXPathTools::Normalize(path), ReferenceNormalize(path, current))
            << "path >" << path << "< base >" << base << "<";
    }
}
} // namespace
