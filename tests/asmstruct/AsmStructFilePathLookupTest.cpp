#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "TestOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <string>
#include <vector>

namespace
{
// File nodes found by path: a path in unique form is looked up as given, any other one normalised first.
// Both must give the node whose unique path is the normalised query, the first file node in list order.
class AsmStructFilePathLookupTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        structure.Clear();
        geo = Add("/w/assy/geo_1.prt");
        upper = Add("/w/assy/Geo_1.prt");
        Add("rel/part.prt");
        Add("/w/x/../assy/odd.prt");
        // A component listed first with the path of a file node behind it: the file node is the answer.
        // Only the reverse road has components among file nodes.
        SetOption("RoxLumenReverse", "Yes");
        gRoxLumen.ResetForTests();
        gRoxLumen.Init();
        component = Add("/w/assy/geo_2.prt");
        component->SetIsComp(1);
        second = Add("/w/assy/geo_2.prt");
        renamed = Add("/w/assy/old.prt");
        renamed->SetExternalPathNew("/w/new/", 0);
        renamed->SetExternalNameNew("renamed.prt", 0);
    }
    void TearDown() override
    {
        SetTestSwitches("");
        structure.Clear();
        LogCaptureTest::TearDown();
    }

    AsmNode* Add(const std::string& path)
    {
        AsmNode* node = new AsmLeafNXPart(path);
        structure.AddNode(node);
        return node;
    }

    // The answer of a scan of the whole list with the fully normalised query.
    AsmNode* Scanned(const std::string& path, int useNew) const
    {
        const std::string unique = ZynSystemTools::GetUniquePath(path, 0);
        for (AsmNode* node : structure.GetNodes())
            if (node->GetIsComp() == 0 &&
                (useNew ? node->UniqueExternalFullPathNew() : node->UniqueExternalFullPath()) == unique)
                return node;
        return nullptr;
    }

    AsmStruct structure;
    AsmNode* geo = nullptr;
    AsmNode* upper = nullptr;
    AsmNode* component = nullptr;
    AsmNode* second = nullptr;
    AsmNode* renamed = nullptr;
};

// Letter case, both separators, doubled and trailing ones, "." and ".." elements, relative and network
// paths, bare names, old and new names.
const std::vector<std::string> kQueries = {
    "/w/assy/geo_1.prt",
    "/w/assy/Geo_1.prt",
    "/w/assy/GEO_1.prt",
    "/w/assy//geo_1.prt",
    "//w/assy/geo_1.prt",
    "/w/assy/./geo_1.prt",
    "/w/x/../assy/geo_1.prt",
    "\\w\\assy\\geo_1.prt",
    "/w\\assy/geo_1.prt",
    "\\\\w\\assy\\geo_1.prt",
    "/w/assy/geo_1.prt/",
    "/w/assy/geo_1.prt/.",
    "rel/part.prt",
    "./rel/part.prt",
    ".\\rel/part.prt",
    "rel//part.prt",
    "x/../rel/part.prt",
    "/rel/part.prt",
    "part.prt",
    "geo_1.prt",
    "/w/assy/odd.prt",
    "/w/x/../assy/odd.prt",
    "/w/assy/geo_2.prt",
    "/w/assy/old.prt",
    "/w/new/renamed.prt",
    "/w/new//renamed.prt",
    "/w/new/../new/renamed.prt",
    "",
    "/",
    "//",
    ".",
    "..",
    "/..",
    "../w/assy/geo_1.prt",
    "/../w/assy/geo_1.prt",
};
} // namespace

TEST_F(AsmStructFilePathLookupTest, FindsTheNodeOfTheNormalisedPath)
{
    for (const char* switches : {"", "OmitGetUniquePath"})
    {
        SetTestSwitches(switches);
        for (int useNew : {0, 1})
            for (const std::string& query : kQueries)
            {
                SCOPED_TRACE(std::string("switches >") + switches + "< new " + std::to_string(useNew) +
                             " query >" + query + "<");
                EXPECT_EQ(structure.GetFileNodeByPath(query, useNew), Scanned(query, useNew));
            }
    }
}

TEST_F(AsmStructFilePathLookupTest, KeepsCaseSkipsComponentsAndTellsOldFromNewNames)
{
    struct Case
    {
        const char* query;
        int useNew;
        AsmNode* expected;
    };
    const Case cases[] = {
        {"/w/assy/geo_1.prt", 0, geo},        {"/w/assy//geo_1.prt", 0, geo},
        {"\\w\\assy\\geo_1.prt", 0, geo},     {"/w/x/../assy/geo_1.prt", 0, geo},
        {"/w/assy/Geo_1.prt", 0, upper},      {"/w/assy/GEO_1.prt", 0, nullptr},
        {"/w/assy/geo_2.prt", 0, second},     {"/w/assy/old.prt", 0, renamed},
        {"/w/assy/old.prt", 1, nullptr},      {"/w/new/renamed.prt", 1, renamed},
        {"/w/new/./renamed.prt", 1, renamed}, {"/w/new/renamed.prt", 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("query >") + c.query + "< new " + std::to_string(c.useNew));
        EXPECT_EQ(structure.GetFileNodeByPath(c.query, c.useNew), c.expected);
    }
}
