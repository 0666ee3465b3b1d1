#include "ZYNNXPartGraph.h"
#include "NXWrapperTestSupport.h"
#include "ZYNNXPart.h"
#include "ZYNNXPathTools.h"
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

namespace
{
bool FollowComponents(int type)
{
    return type == ZYNNXPartGraph::COMPONENT;
}
bool FollowAll(int)
{
    return true;
}

// The closure as the graph was first walked: the references of a file pushed in reverse onto one stack,
// each file once, each unresolved name once.
std::vector<std::pair<std::string, int>> StackClosure(ZYNNXPartGraph& graph, const std::string& path,
                                                      bool (*follow)(int))
{
    std::vector<std::pair<std::string, int>> out;
    std::set<std::string> seen{path}, unknown;
    std::vector<ZYNNXPartGraph::Reference> stack;
    auto push = [&](const std::string& from)
    {
        const std::vector<ZYNNXPartGraph::Reference> references = graph.Get(from).references;
        for (auto ref = references.rbegin(); ref != references.rend(); ++ref)
            if (follow(ref->type))
                stack.push_back(*ref);
    };
    push(path);
    while (!stack.empty())
    {
        const ZYNNXPartGraph::Reference ref = stack.back();
        stack.pop_back();
        if (ref.path.empty())
        {
            if (unknown.insert(ref.name).second)
                out.emplace_back(ZYNNXPartGraph::EntryText(ref), 0);
            continue;
        }
        if (!seen.insert(ref.path).second)
            continue;
        out.emplace_back(ref.path, graph.BestType(ref.path));
        push(ref.path);
    }
    return out;
}
} // namespace

// The closures, kept or walked, reach the files of the first walk of the graph, in its order and with the
// same types: on random assemblies with shared children, cycles, missing files, references of every kind
// and some parts loaded.
TEST_F(ZYNNXPartGraphTest, WalkGivesTheClosureAndItsTypes)
{
    std::mt19937 random(20);
    for (int round = 0; round < 12; ++round)
    {
        const std::string folder = "walk" + std::to_string(round) + "/";
        const int files = 4 + static_cast<int>(random() % 12);
        const auto name = [&](unsigned n) { return "f" + std::to_string(n % (files + 2)) + ".prt"; };
        for (int f = 0; f < files; ++f)
        {
            std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"" +
                               std::string(random() % 3 ? "part" : "product") + "\">\n";
            const unsigned components = random() % 5;
            for (unsigned c = 0; c < components; ++c)
                text += "  <Component id=\"" + std::to_string(c + 1) + "\" name=\"C" + std::to_string(c) +
                        "\" file=\"" + name(static_cast<unsigned>(random())) + "\"/>\n";
            if (random() % 2)
                text += "  <Reference type=\"" + std::to_string(4 << (random() % 2)) + "\" file=\"" +
                        name(static_cast<unsigned>(random())) + "\"/>\n";
            if (random() % 3 == 0)
                text += "  <WaveLink name=\"W(1)\" icon=\"mirror\" source=\"" +
                        name(static_cast<unsigned>(random())) + "\"/>\n";
            Write(folder + "f" + std::to_string(f) + ".prt", text + "</ZynNXPart>\n");
        }
        for (int f = 0; f < files; ++f)
            if (random() % 4 == 0)
                ZYNNXPart::Open(Path(folder + "f" + std::to_string(f) + ".prt").c_str(), nullptr, 0, 0, 1, "", 0);
        for (bool (*follow)(int) : {FollowComponents, FollowAll})
        {
            SCOPED_TRACE("round " + std::to_string(round));
            const std::string root = Path(folder + "f0.prt");
            ZYNNXPartGraph stacked;
            const std::vector<std::pair<std::string, int>> expected = StackClosure(stacked, root, follow);
            ZYNNXPartGraph kept;
            std::vector<std::pair<std::string, int>> closure;
            for (const ZYNNXPartGraph::Reference* ref : kept.ClosureOf(root, follow))
                closure.emplace_back(ZYNNXPartGraph::EntryText(*ref),
                                     ref->path.empty() ? 0 : kept.BestType(ref->path));
            EXPECT_EQ(closure, expected);
            std::vector<std::pair<std::string, int>> walked;
            ZYNNXPartGraph walker;
            EXPECT_TRUE(walker.Walk(root, follow,
                                    [&](const ZYNNXPartGraph::Reference& ref, int bestType)
                                    { walked.emplace_back(ZYNNXPartGraph::EntryText(ref), bestType); }));
            EXPECT_EQ(walked, expected);
        }
    }
    bool visited = false;
    ZYNNXPartGraph graph;
    EXPECT_FALSE(graph.Walk(Path("none.prt"), FollowAll,
                            [&](const ZYNNXPartGraph::Reference&, int) { visited = true; }));
    EXPECT_FALSE(visited);
}
