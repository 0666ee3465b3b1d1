#include "ZYNNXPartGraph.h"
#include "NXWrapperTestSupport.h"
#include "ZYNNXPart.h"
#include "ZYNNXPathTools.h"
#include <string>

using ZYNNXPartGraphTest = NXWrapperTest;

// The type asked alone is the type of the full node, whether the file is loaded, read from disk, a JT
// file, unreadable or missing, and whether or not the graph holds the file already.
TEST_F(ZYNNXPartGraphTest, TypeAloneIsTheTypeOfTheWholeNode)
{
    CopyFixture("deps");
    Write("deps/text.prt", "just text");
    Write("deps/shape.jt", "JT");
    ASSERT_NE(ZYNNXPart::Open(Path("deps/sub.prt").c_str(), nullptr, 0, 0, 1, "", 0), nullptr);
    for (const char* name :
         {"sub.prt", "top.prt", "drawing.prt", "mirror.prt", "kin.sim", "text.prt", "shape.jt", "none.prt"})
    {
        SCOPED_TRACE(name);
        const std::string path = Path(std::string("deps/") + name);
        ZYNNXPartGraph alone;
        const int type = alone.BestType(path);
        ZYNNXPartGraph whole;
        EXPECT_EQ(type, whole.Get(path).bestType);
        EXPECT_EQ(whole.BestType(path), type);
        // Asking the type first leaves the node to be built whole.
        EXPECT_EQ(alone.Get(path).references.size(), whole.Get(path).references.size());
    }
}

// A path that passes as normal is the path normalizing gives; any other is changed by it.
TEST_F(ZYNNXPartGraphTest, NormalPathsAreTheirOwnNormalForm)
{
    const struct
    {
        const char* path;
        bool normal;
    } cases[] = {
        {"/a/b.prt", true},   {"/a", true},          {"/", false},           {"a/b.prt", false},
        {"/a//b.prt", false}, {"/a/./b.prt", false}, {"/a/../b.prt", false}, {"/a/b/", false},
        {"/a\\b.prt", false}, {"/a/.b.prt", true},   {"/a/..b", true},       {"", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ZYNNXPartGraph::IsNormal(c.path), c.normal);
        if (c.normal)
        {
            EXPECT_EQ(ZYNNXPathTools::Normalize(c.path), c.path);
        }
    }
}
