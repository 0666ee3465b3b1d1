/*
 * Checks the walks over an assembly below a given node: loading its parts, preparing them, and the
 * run-wide decisions and tag maps that go with it. Build sets up one small graph with a shared
 * leaf and a part that has no file yet, and most walk tests compare the order of visits with it.
 * That order is read from the object manager's loaded parts, from a recorder of run statistics, or
 * from the calls a fake has noted. The manager, the decisions and the component tags outlive a
 * single test, so SetUp resets them before anything is loaded.
 */
#include "PrepTestSupport.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXSysUtils.h"
#include "ZynEngineServices.h"
#include <map>

namespace
{
class RecordedStats : public ZynEngineServices::RunStats
{
public:
    void AddStats(const std::string& file, int value, const std::string&) override
    {
        // Keeps the value and the file name behind the last slash, so 0 for /tmp/t/top.prt is
        // recorded as "0 top.prt" and the temporary folder does not matter. Without a slash rfind
        // gives npos, and npos + 1 is 0, so the whole text is kept.
        records.push_back(std::to_string(value) + " " + file.substr(file.rfind('/') + 1));
    }
    std::vector<std::string> records;
};

class SubTreeTest : public preptest::PrepTest
{
protected:
    void SetUp() override
    {
        preptest::PrepTest::SetUp();
        // Parts still loaded by an earlier test would otherwise show up in Loaded().
        ZYNNXObjectManager::GetInstance().Cleanup();
        // The records are the walk's own: no open or close counts of the library from an engine set up
        // before.
        ZYNNXSysUtils_SetStatsCallbackMethod(nullptr);
        ZynEngineServices::Register(&stats);
        AsmStructUtils::ResetSubTreeDecisionsForTests();
        AsmStructUtils::ForgetComponentTagsForTests();
    }
    void TearDown() override
    {
        // The recorder is a member of this fixture, so its registration is taken back before it is
        // destroyed.
        ZynEngineServices::Register(static_cast<ZynEngineServices::RunStats*>(nullptr));
        ZYNNXObjectManager::GetInstance().Cleanup();
        preptest::PrepTest::TearDown();
    }
    // Writes a minimal part file of the given kind, so that the walk has something real to open,
    // and makes the node for it.
    template <typename Node> Node* PartNode(const std::string& name, const std::string& kind)
    {
        return File<Node>(name,
                          ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"" +
                           kind + "\">\n</ZynNXPart>\n")
                              .c_str());
    }
    // top -> sub -> leaf, top -> leaf, sub -> created (no file yet), top -> jt
    void Build()
    {
        top = PartNode<AsmNodeNXProd>("top.prt", "product");
        sub = PartNode<AsmNodeNXProd>("sub.prt", "product");
        leaf = PartNode<AsmLeafNXPart>("leaf.prt", "part");
        created = File<AsmNodeNXProd>("created.prt");
        // There is no file behind this node; the marker is what lets the walk create the part
        // instead of opening it.
        created->SetMarker("ZYN_NXPART_CREATION_AS_TRANSIENT_ASM", "");
        jt = File<AsmLeafNXJT>("leaf.jt", "jt");
        // The order of these calls is the order of the child links, and the expected visiting
        // orders in the tests depend on it.
        Link(top, sub);
        Link(sub, leaf);
        Link(sub, created);
        Link(top, leaf);
        Link(top, jt);
    }
    // Gives the file names in the manager's own order, which the tests read as the order of
    // loading.
    static std::vector<std::string> Loaded()
    {
        std::vector<std::string> names;
        for (ZYNNXPart* part : ZYNNXObjectManager::GetInstance().LoadedParts())
            names.push_back(part->FullPath().substr(part->FullPath().rfind('/') + 1));
        return names;
    }

    RecordedStats stats;
    // These stay null until a test calls Build; tests that make their own nodes leave them unused.
    AsmNode* top = nullptr;
    AsmNode* sub = nullptr;
    AsmNode* leaf = nullptr;
    AsmNode* created = nullptr;
    AsmNode* jt = nullptr;
};
} // namespace

TEST_F(SubTreeTest, LoadingOpensEachNodeOnceFathersFirstAndCreatesMarkedParts)
{
    Build();
    // From top the walk goes to sub, then to leaf and created below it. The second link to leaf,
    // straight below top, opens nothing more, and the JT node is no part to load. The recorded
    // value is 1 for the part that was created and 0 for those opened.
    AsmStructUtils::LoadSubTree(top, 0, 0, "");
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"top.prt", "sub.prt", "leaf.prt", "created.prt"}));
    EXPECT_EQ(stats.records,
              (std::vector<std::string>{"0 top.prt", "0 sub.prt", "0 leaf.prt", "1 created.prt"}));

    // A second outermost walk visits the nodes again.
    stats.records.clear();
    // The path is looked up without regard to letter case. Four new records although the parts are
    // still loaded show that visited nodes are remembered for one outermost walk only.
    AsmStructUtils::LoadSubTree(folder.File("TOP.prt"), 0, 0);
    EXPECT_EQ(stats.records.size(), 4u);
}

TEST_F(SubTreeTest, BottomUpOpensChildrenFirst)
{
    Build();
    SetTestSwitches("LoadBottomUp");
    // Both children of sub come before sub, and sub before top; the shared leaf is again loaded
    // once, at its first place.
    AsmStructUtils::LoadSubTree(top, 0, 0, "");
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"leaf.prt", "created.prt", "sub.prt", "top.prt"}));
}

TEST_F(SubTreeTest, TheCreationMarkerSelectsNodesButChildrenAreStillWalked)
{
    Build();
    // Only the node with this marker is loaded. The walk must still pass through top and sub,
    // which do not carry it, or it would never reach created.
    AsmStructUtils::LoadSubTree(top, 0, 1, "ZYN_NXPART_CREATION_AS_TRANSIENT_ASM");
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"created.prt"}));
    EXPECT_EQ(stats.records, (std::vector<std::string>{"1 created.prt"}));
}

TEST_F(SubTreeTest, UnknownFilesAreReportedAndNothingIsLoaded)
{
    Build();
    // Neither call may abort on a path without a node: each warns with the bare file name and
    // returns.
    AsmStructUtils::LoadSubTree(folder.File("none.prt"), 0, 1);
    AsmStructUtils::PreProcessClosedSubTree(folder.File("none.prt"));
    EXPECT_TRUE(Loaded().empty());
    EXPECT_EQ(LogLines("WARNING : "),
              (std::vector<std::string>{
                  "AsmStructUtils::LoadSubTree - cannot find node for >none.prt<",
                  "AsmStructUtils::PreProcessClosedSubTree - cannot find node for >none.prt<"}));
}

TEST_F(SubTreeTest, PreProcessingHandlesChildrenBeforeFathersOnce)
{
    AsmStructPrepAccess::Register(&fake);
    Build();
    // The shared leaf is prepared once although it has two fathers, and the JT node is not handed
    // over at all.
    AsmStructUtils::PreProcessClosedSubTree(top);
    EXPECT_EQ(fake.calls,
              (std::vector<std::string>{"PreProcessClosed leaf.prt", "PreProcessClosed created.prt",
                                        "PreProcessClosed sub.prt", "PreProcessClosed top.prt"}));
}

TEST_F(SubTreeTest, TheTwoRunWideDecisionsAreTakenOnce)
{
    AsmStructPrepAccess::Register(&fake);
    File<AsmNodeNXProd>("transient_a.prt");
    File<AsmNodeNXProd>("plain.prt");
    // Without a kinematics archive the answer is 0, and no line about transientification is
    // written.
    EXPECT_EQ(AsmStructUtils::NeedsKinematicLoadAndSave(), 0) << "no kinematics archive";
    EXPECT_TRUE(LogLines("INFO    : ").empty());

    File<AsmNodeNXProd>("transient_b.prt");
    Add(new AsmLeafNXKinArc(folder.File("motion.sim")));
    // The decision taken above is kept for the run, so the new nodes count only after this reset.
    AsmStructUtils::ResetSubTreeDecisionsForTests();
    EXPECT_EQ(AsmStructUtils::NeedsKinematicLoadAndSave(), 2);
    // The fake has noted a single TransientifyAll after both questions: the second is answered
    // from the decision already taken. The two nodes found are transient_a and transient_b;
    // plain.prt does not count.
    EXPECT_EQ(AsmStructUtils::NeedsTransientifications(), 2);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"TransientifyAll 0"}));
    EXPECT_EQ(LogLines("INFO    : "),
              (std::vector<std::string>{"Found 2 nodes which are subject to transientification",
                                        "Pre-load (+save) of kinematics will be necessary (at least one "
                                        "transientification is in place)"}));

    AsmStructUtils::ResetSubTreeDecisionsForTests();
    ClearLog();
    // With this export on, the same nodes and the same archive lead to the opposite answer, so the
    // option outweighs them.
    SetOption("RoxLumenTslExport", "Yes");
    EXPECT_EQ(AsmStructUtils::NeedsKinematicLoadAndSave(), 0);
    EXPECT_EQ(LogLines("INFO    : "),
              (std::vector<std::string>{"Pre-load (+save) of kinematics will not be necessary "
                                        "(no persistification is in place)"}));
}

TEST_F(SubTreeTest, TheTagMapDumpListsOccurrenceTagsInOrder)
{
    AsmNode* father = Add(new AsmNodeNXProd("/w/f.prt"));
    AsmNode* child = Add(new AsmLeafNXPart("/w/c.prt"));
    AsmLink* first = Link(father, child);
    AsmLink* second = Link(father, child);
    first->SetInstanceName("FIRST");
    second->SetInstanceName("SECOND");
    AsmStructUtils::SetLinkFromLocalOccComponent(20, second);
    AsmStructUtils::SetLinkFromLocalOccComponent(10, first);
    // This tag goes into the other map. The dump covers occurrence tags only, so just two lines
    // are expected, with 10 before 20 although 20 was set first.
    AsmStructUtils::SetLinkFromLocalInstComponent(5, first);
    AsmStructUtils::DumpLocalComponentTagMap();
    const std::vector<std::string> lines = LogLines("INFO    : ");
    ASSERT_EQ(lines.size(), 2u);
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(lines[0].rfind("TAGMAP[10] = [", 0), 0u);
    EXPECT_EQ(lines[1].rfind("TAGMAP[20] = [", 0), 0u);
}

// A tag recorded again for another link says so in each map; the same link again says nothing.
TEST_F(SubTreeTest, ATagTakenByAnotherLinkIsReported)
{
    AsmNode* father = Add(new AsmNodeNXProd("/w/f.prt"));
    AsmNode* child = Add(new AsmLeafNXPart("/w/c.prt"));
    AsmLink* first = Link(father, child);
    AsmLink* second = Link(father, child);
    second->SetInstanceName("SECOND");
    // Both setters have the same signature, so one loop can run the same steps on each map and
    // expect that map's name in the message.
    for (auto [set, map] :
         {std::pair{&AsmStructUtils::SetLinkFromLocalOccComponent, "s_LocalOccComponentTagMap"},
          std::pair{&AsmStructUtils::SetLinkFromLocalInstComponent, "s_LocalInstComponentTagMap"}})
    {
        // Drops the message of the map before, which would fail the check that setting the same
        // link again is silent.
        ClearLog();
        set(7, first);
        set(7, first);
        EXPECT_FALSE(Logged("Resetting")) << map;
        set(7, second);
        EXPECT_TRUE(Logged(std::string("Resetting ") + map + " for >7< and link [SECOND|" +
                           second->GetAddressString() + "]"))
            << map << Log();
    }
    EXPECT_EQ(AsmStructUtils::GetLinkFromLocalOccComponent(7), second);
    EXPECT_EQ(AsmStructUtils::GetLinkFromLocalInstComponent(7), second);
}

// Tags set in any order, some set again: each look-up gives the link last set for its tag (as a map of tags
// would), an unknown tag gives none, and the dump lists the tags in rising order.
TEST_F(SubTreeTest, TheTagMapsAnswerAsATreeOfTheLastLinkPerTag)
{
    AsmNode* father = Add(new AsmNodeNXProd("/w/f.prt"));
    AsmNode* child = Add(new AsmLeafNXPart("/w/c.prt"));
    std::vector<AsmLink*> links;
    for (int i = 0; i < 6; ++i)
    {
        links.push_back(Link(father, child));
        links.back()->SetInstanceName("L" + std::to_string(i));
    }
    // The fixed seed repeats the same steps in every run.
    std::mt19937 random(20);
    // Plain ordered maps serve as the model: assigning to a tag replaces its link, just as the
    // tested maps should.
    std::map<int, AsmLink*> occurrences;
    std::map<int, AsmLink*> instances;
    for (int step = 0; step < 400; ++step)
    {
        // Mostly rising tags, as the library hands them out, with earlier ones set again in between.
        const int tag = step % 3 == 0 ? static_cast<int>(random() % 200) : 200 + step;
        AsmLink* link = links[random() % links.size()];
        // The same tag can land in both maps with different links, so a mix-up between the maps
        // would be noticed.
        if (random() % 2)
        {
            AsmStructUtils::SetLinkFromLocalOccComponent(tag, link);
            occurrences[tag] = link;
        }
        else
        {
            AsmStructUtils::SetLinkFromLocalInstComponent(tag, link);
            instances[tag] = link;
        }
    }
    // The highest tag ever set is 598, from step 398, so the range also asks for tags on both
    // sides that were never set.
    for (int tag = -1; tag < 700; ++tag)
    {
        const auto occurrence = occurrences.find(tag);
        const auto instance = instances.find(tag);
        EXPECT_EQ(AsmStructUtils::GetLinkFromLocalOccComponent(tag),
                  occurrence == occurrences.end() ? nullptr : occurrence->second)
            << tag;
        EXPECT_EQ(AsmStructUtils::GetLinkFromLocalInstComponent(tag),
                  instance == instances.end() ? nullptr : instance->second)
            << tag;
    }
    // The model is walked in rising tag order, and only its occurrence half is expected in the
    // dump.
    AsmStructUtils::DumpLocalComponentTagMap();
    std::vector<std::string> expected;
    for (const auto& [tag, link] : occurrences)
        expected.push_back("TAGMAP[" + std::to_string(tag) + "] = [" + link->GetAssembledInstanceName(0, 0) +
                           "]");
    EXPECT_EQ(LogLines("INFO    : "), expected);
}
