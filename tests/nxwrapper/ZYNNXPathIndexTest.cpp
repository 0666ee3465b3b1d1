#include "ZYNNXPathIndex.h"
#include "NXWrapperTestSupport.h"
#include "ZYNNXPart.h"
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Stand-ins for parts: the index only keeps and compares their addresses.
ZYNNXPart* FakePart(int n)
{
    static char parts[64];
    return reinterpret_cast<ZYNNXPart*>(&parts[n % 64]);
}

// Paths that differ only in letter case, separators, a trailing character or a prefix, so that a probe
// which took a hash match or a near-equal text for the path would show.
std::vector<std::string> NearPaths(int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
    {
        const std::string n = std::to_string(i);
        for (const std::string& path : {"/w/asm/geo_" + n + ".prt", "/w/asm/GEO_" + n + ".prt",
                                        "\\w\\asm\\geo_" + n + ".prt", "/w/asm/geo_" + n + ".prt.jt",
                                        "/w/asm/geo_" + n + ".pr", "/w/asm/geo_" + n + ".jt"})
            paths.push_back(path);
    }
    paths.push_back("");
    return paths;
}
} // namespace

// Random sets, overwrites, take-outs, erasures by part and clears, checked against a plain map after each
// step, over enough paths that the table grows and probe runs get long.
TEST(ZYNNXPathIndexTest, AnswersAsAMapOfThePathsDoes)
{
    const std::vector<std::string> paths = NearPaths(700);
    std::mt19937 random(21);
    auto pick = [&](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
    ZYNNXPathIndex index;
    std::unordered_map<std::string, ZYNNXPart*> expected;
    for (int step = 0; step < 12000; ++step)
    {
        const std::string& path = paths[pick(paths.size())];
        const size_t action = pick(1000);
        if (action < 800)
        {
            ZYNNXPart* part = FakePart(static_cast<int>(pick(64)));
            index.Set(path, part);
            expected[path] = part;
        }
        else if (action < 900)
        {
            index.Set(path, nullptr);
            expected.erase(path);
        }
        else if (action < 999)
        {
            const ZYNNXPart* part = FakePart(static_cast<int>(pick(64)));
            index.Erase(part);
            std::erase_if(expected, [part](const auto& entry) { return entry.second == part; });
        }
        else
        {
            index.Clear();
            expected.clear();
        }
        ASSERT_EQ(index.Size(), expected.size()) << "step " << step;
        if (step % 97 == 0 || step > 11900)
            for (const std::string& probe : paths)
            {
                auto it = expected.find(probe);
                ASSERT_EQ(index.Find(probe), it == expected.end() ? nullptr : it->second)
                    << "step " << step << " path >" << probe << "<";
            }
    }
}

class ZYNNXPathIndexManagerTest : public NXWrapperTest
{
};

// The object manager's look-up of loaded parts: every spelling that normalises to a registered path or
// alias, and nothing else; a part taken out leaves the others' paths.
TEST_F(ZYNNXPathIndexManagerTest, LoadedPartsByPathAndAlias)
{
    ZYNNXObjectManager& manager = ZYNNXObjectManager::GetInstance();
    ZYNNXPart* part = ZYNNXPart::Open(Write("sub/geo.prt", PartText("part")).c_str(), nullptr, 0, 0, 1, "", 0);
    ZYNNXPart* wrapper =
        ZYNNXPart::Open(Write("engine.jt", "ZYNJT 1\nkind assembly\n").c_str(), nullptr, 0, 0, 1, "", 8);
    ASSERT_NE(part, nullptr);
    ASSERT_NE(wrapper, nullptr);
    struct Case
    {
        std::string path;
        ZYNNXPart* expected;
    };
    const Case cases[] = {
        {Path("sub/geo.prt"), part},
        {Path("sub/./geo.prt"), part},
        {Path("sub/../sub//geo.prt"), part},
        {std::string(Path("sub")) + "\\geo.prt", part},
        {Path("sub/GEO.prt"), nullptr},
        {Path("SUB/geo.prt"), nullptr},
        {Path("sub/geo.prt.jt"), nullptr},
        {Path("sub/geo.pr"), nullptr},
        {Path("engine.jt"), wrapper},
        {Path("engine_jt.prt"), wrapper},
        {Path("ENGINE.jt"), nullptr},
        {Path("engine.JT"), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager.GetC(c.path.c_str(), ZYN_NXOBJECT_CLASSID_PART), c.expected) << c.path;

    manager.UnregisterPart(wrapper);
    EXPECT_EQ(manager.GetC(Path("engine.jt").c_str(), ZYN_NXOBJECT_CLASSID_PART), nullptr);
    EXPECT_EQ(manager.GetC(Path("engine_jt.prt").c_str(), ZYN_NXOBJECT_CLASSID_PART), nullptr);
    EXPECT_EQ(manager.GetC(Path("sub/geo.prt").c_str(), ZYN_NXOBJECT_CLASSID_PART), part);
    manager.CloseAllParts();
    EXPECT_EQ(manager.GetC(Path("sub/geo.prt").c_str(), ZYN_NXOBJECT_CLASSID_PART), nullptr);
}
