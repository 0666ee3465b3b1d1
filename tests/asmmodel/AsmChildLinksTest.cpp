// The count of lists that hold a link follows every way a list takes its first link or loses its last: links
// added, taken out one by one or all at once, lists copied and assigned, nodes copied without their links,
// and lists destroyed with their node or on their own.
#include "AsmChildLinks.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "LogCaptureTest.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
class AsmChildLinksTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
    }
};

// Lists of the test, held by nodes or on their own; the count of those with links, read plainly.
struct Lists
{
    std::vector<std::unique_ptr<AsmNode>> nodes;
    std::vector<std::unique_ptr<AsmChildLinks>> alone;
    // Counts from the lists' own contents and not from the counter under test, so the two can
    // disagree when an edit misses a first or last link.
    int64_t WithLinks() const
    {
        return std::count_if(nodes.begin(), nodes.end(),
                             [](const auto& node) { return node->GetNumChildLinks() > 0; }) +
               std::count_if(alone.begin(), alone.end(), [](const auto& list) { return !list->empty(); });
    }
};
} // namespace

// Makes 3000 random edits on lists in nodes and lists on their own, and after each one compares
// the class's counter with a fresh count. The fixed seed repeats the same edits in every run, so
// the step named in a failure can be reached again.
TEST_F(AsmChildLinksTest, CountOfListsWithLinksFollowsRandomEdits)
{
    // The counter covers the whole process, so the test compares differences from this start; the
    // signed type lets a count that falls too low show as a negative number.
    const int64_t before = static_cast<int64_t>(AsmChildLinks::CountListsWithLinks());
    std::mt19937 random(41);
    std::vector<std::unique_ptr<AsmNode>> children;
    for (int i = 0; i < 6; ++i)
        children.push_back(std::make_unique<AsmNode>("/d/c" + std::to_string(i) + ".prt"));
    // Links that no list owns, for the lists on their own.
    std::vector<std::unique_ptr<AsmLink>> loose;
    for (int i = 0; i < 6; ++i)
        loose.push_back(std::make_unique<AsmLink>(nullptr, children[i].get(), 0));
    {
        // The children and the loose links are declared outside this block, so they outlive the
        // lists that point to them.
        Lists lists;
        for (int step = 0; step < 3000; ++step)
        {
            const int what = static_cast<int>(random() % 11);
            AsmNode* child = children[random() % children.size()].get();
            AsmNode* node = lists.nodes.empty() ? nullptr : lists.nodes[random() % lists.nodes.size()].get();
            // Lists and links are drawn with repetition, so a list on its own may get the same
            // link twice, be told to erase one it does not hold, or be assigned to itself.
            AsmChildLinks* list =
                lists.alone.empty() ? nullptr : lists.alone[random() % lists.alone.size()].get();
            // With no node yet, any draw makes one, so the branches below can rely on node. Draws
            // may also fall through: a 2 on a node without links makes a new list if none stands
            // alone, and otherwise clears or destroys one, as a 10 does.
            if (what == 0 || !node)
                lists.nodes.push_back(std::make_unique<AsmNode>("/d/n" + std::to_string(step) + ".prt"));
            else if (what == 1)
                new AsmLink(node, child, 1);
            else if (what == 2 && node->GetNumChildLinks() > 0)
            {
                AsmLink* link = node->GetChildLink(static_cast<int>(random() % node->GetNumChildLinks()));
                // The link is known at both ends, so the child must let go of it as well as the
                // node.
                link->GetChild()->RemoveFatherLink(link, 1);
                node->RemoveChildLink(link, 0);
            }
            else if (what == 3)
                node->RemoveChildLinksIf(
                    [&](AsmLink* link)
                    {
                        // Drawn once and kept, because the same answer decides whether the child
                        // lets go of the link and whether the node removes it.
                        const bool taken = random() % 2 == 0;
                        if (taken)
                            link->GetChild()->RemoveFatherLink(link, 1);
                        return taken;
                    },
                    0);
            else if (what == 4)
                lists.nodes.push_back(std::unique_ptr<AsmNode>(new AsmNode(*node, false)));
            else if (what == 5)
            {
                auto it = std::find_if(lists.nodes.begin(), lists.nodes.end(),
                                       [node](const auto& kept) { return kept.get() == node; });
                // The node's links end with it while the children live on, so each child drops its
                // father link first.
                for (AsmLink* link : node->ChildLinks())
                    link->GetChild()->RemoveFatherLink(link, 1);
                lists.nodes.erase(it);
            }
            else if (what == 6 || !list)
                lists.alone.push_back(random() % 2 || !list ? std::make_unique<AsmChildLinks>()
                                                            : std::make_unique<AsmChildLinks>(*list));
            else if (what == 7)
                list->PushBack(loose[random() % loose.size()].get());
            else if (what == 8)
                list->EraseFirst(loose[random() % loose.size()].get());
            else if (what == 9)
                *list = *lists.alone[random() % lists.alone.size()];
            else if (random() % 2)
                list->Clear();
            else
                lists.alone.erase(lists.alone.begin() + static_cast<long>(random() % lists.alone.size()));
            ASSERT_EQ(static_cast<int64_t>(AsmChildLinks::CountListsWithLinks()) - before, lists.WithLinks())
                << "step " << step << ", edit " << what;
        }
    }
    // The block ended with links still in its lists, so this holds only if destroying a filled
    // list lowers the count too.
    EXPECT_EQ(static_cast<int64_t>(AsmChildLinks::CountListsWithLinks()), before);
}
