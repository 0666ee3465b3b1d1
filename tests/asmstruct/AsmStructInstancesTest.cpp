/*
 * Exercises the passes that clean up the links between fathers and children: removing identical
 * links, renumbering instance names, repairing relation counts and sorting. Small hand-built
 * graphs pin exact names, counts and log lines. Two randomized tests build the same graph twice
 * from one seed, run the pass on one copy and a slow, literal version on the other, then compare
 * the results. Main() is one structure shared by a test's steps, so loops over several cases clear
 * it and the log before each case.
 */
#include "ComponentTestSupport.h"
#include "LiteralPasses.h"
#include "TestOptionList.h"
#include <algorithm>
#include <map>
#include <memory>
#include <random>

using comptest::Link;

namespace
{
class AsmStructInstancesTest : public comptest::PrepTest
{
protected:
    std::vector<int> Counts(const AsmNode* node)
    {
        std::vector<int> counts;
        for (const AsmLink* link : node->ChildLinks())
            counts.push_back(link->GetRelCount());
        return counts;
    }
    std::vector<std::string> Names(const AsmNode* node)
    {
        std::vector<std::string> names;
        for (const AsmLink* link : node->ChildLinks())
            names.push_back(link->GetInstanceName());
        return names;
    }

    // A random graph whose fathers stand before or after their children in the list, or outside it; link
    // names kept, empty or taken. The nodes in the order they were made.
    static std::vector<AsmNode*> GenerateShuffled(AsmStruct& structure,
                                                  std::vector<std::unique_ptr<AsmNode>>& outside, unsigned seed)
    {
        // The graph depends on the seed alone, so two calls with one seed give graphs that can be
        // compared node by node.
        std::mt19937 random(seed);
        const int count = 3 + static_cast<int>(random() % 10);
        std::vector<AsmNode*> nodes;
        for (int i = 0; i < count; ++i)
        {
            nodes.push_back(new AsmNode("/d/n" + std::to_string(i) + ".prt"));
            // Only three ids for 3 to 12 nodes, so different fathers often share an id and
            // therefore one numbering sequence.
            nodes.back()->SetId("id" + std::to_string(random() % 3));
        }
        // Only the copy is shuffled; the returned vector keeps creation order, which makes
        // positions comparable between two graphs.
        std::vector<AsmNode*> listed = nodes;
        std::shuffle(listed.begin(), listed.end(), random);
        // About one node in five is owned by the caller's vector instead of being added to the
        // structure, though it can still be linked to listed nodes.
        for (AsmNode* node : listed)
            if (random() % 5 == 0)
                outside.emplace_back(node);
            else
                structure.AddNode(node);
        // The name "5" looks like a number but only takes one place in a sequence: beside a kept
        // "5", the next unnamed link of that father id becomes "2", not "6".
        const std::string names[] = {"", "x", "5"};
        for (int k = static_cast<int>(random() % (3 * count)); k > 0; --k)
        {
            const size_t father = random() % count;
            // The offset runs from 1 to count - 1, so a node never becomes its own child. With
            // count 3 and father 2 the child is 0 or 1. Cycles over several nodes remain possible.
            const size_t child = (father + 1 + random() % (count - 1)) % count;
            Link(nodes[father], nodes[child], 1, names[random() % 3]);
        }
        return nodes;
    }

    // The renumbering as written out: every link below a listed node loses its name first; then each listed
    // node in list order numbers its father links without a name, one sequence per father id beside the
    // names left.
    static void RenumberLiterally(AsmStruct& structure)
    {
        // Emptying must finish for all nodes before numbering starts; in a single loop, a father
        // listed after its child would wipe the numbers just given.
        for (AsmNode* node : structure.GetNodes())
            for (AsmLink* link : node->ChildLinks())
                link->SetInstanceName("");
        for (AsmNode* child : structure.GetNodes())
        {
            // Counts all father links, whatever their father's id. A lone unnamed link gets "1"
            // directly, and a lone link that kept its name is left alone.
            const bool several = child->GetNumFatherLinks() > 1;
            std::map<std::string, int> named;
            // Kept names are counted before any number is handed out, so they take their places
            // even when they stand behind the unnamed links.
            if (several)
                for (const AsmLink* link : child->FatherLinks())
                    if (!link->GetInstanceName().empty())
                        ++named[link->GetFather()->GetId()];
            for (AsmLink* link : child->FatherLinks())
                if (link->GetInstanceName().empty())
                    link->SetInstanceName(several ? std::to_string(++named[link->GetFather()->GetId()]) : "1");
        }
    }

    // Flattens the names into one string for comparison. The bar closes each node, so a name that
    // moved to a neighbouring node shows up as a difference.
    static std::string LinkNames(const std::vector<AsmNode*>& nodes)
    {
        std::string text;
        for (const AsmNode* node : nodes)
        {
            for (const AsmLink* link : node->ChildLinks())
                text += " " + link->GetInstanceName();
            text += " |";
        }
        return text;
    }

    // A random structure: later nodes below earlier ones, external names shared by several nodes, placements
    // that are equal, nearly equal within the tolerance, or not equal.
    static void Generate(AsmStruct& structure, unsigned seed)
    {
        std::mt19937 random(seed);
        const int count = 4 + static_cast<int>(random() % 10);
        std::vector<AsmNode*> nodes;
        for (int i = 0; i < count; ++i)
        {
            // Up to 13 nodes share five paths, which makes repeated external names certain once
            // there are more than five nodes.
            AsmNode* node = Add(structure, "/d/n" + std::to_string(random() % 5) + ".prt");
            node->SetId("id" + std::to_string(random() % 3));
            nodes.push_back(node);
        }
        // The neighbours in each pair lie 1e-8, 1.5e-7 and 3e-7 apart, so the placement comparison
        // is tried at several distances and not only on exact matches.
        const double places[] = {0, 1e-8, 1, 1 + 1.5e-7, 2, 2 + 3e-7};
        // The last node gets no children: for it, count - i - 1 would be 0 and the modulo below
        // undefined. Children always have a higher index, so the graph has no cycles.
        for (int i = 0; i + 1 < count; ++i)
            for (int k = static_cast<int>(random() % 6); k > 0; --k)
            {
                const int child = i + 1 + static_cast<int>(random() % (count - i - 1));
                // Relation counts run from -1 to 3, which covers invalid, zero and repeated
                // values.
                Link(nodes[i], nodes[child], static_cast<int>(random() % 5) - 1,
                     "i" + std::to_string(random() % 4), places[random() % 6]);
            }
    }
};
} // namespace

TEST_F(AsmStructInstancesTest, SortingPutsTheLinksOfOneChildTogetherInAscendingRelationCount)
{
    AsmNode* father = Add("/d/p.prt");
    AsmNode* a = Add("/d/a.prt");
    AsmNode* b = Add("/d/b.prt");
    // The links to a are deliberately separated by the one to b, so grouping by child and ordering
    // by count are both needed to reach a1, a3, toB.
    AsmLink* a3 = Link(father, a, 3, "", 1);
    AsmLink* toB = Link(father, b, 1, "", 2);
    AsmLink* a1 = Link(father, a, 1, "", 3);
    AsmNode* other = Add("/d/q.prt");
    AsmLink* three = Link(other, a, 3, "", 1);
    AsmLink* one = Link(other, a, 1, "", 2);
    AsmLink* two = Link(other, a, 2, "", 3);
    Main().ScanForRoxLumenInstances(true);
    EXPECT_EQ(father->ChildLinks(), (std::vector<AsmLink*>{a1, a3, toB}));
    EXPECT_EQ(other->ChildLinks(), (std::vector<AsmLink*>{one, two, three}));
}

TEST_F(AsmStructInstancesTest, WithoutSortingOrASingleLinkTheOrderStays)
{
    AsmNode* father = Add("/d/p.prt");
    AsmNode* a = Add("/d/a.prt");
    AsmNode* b = Add("/d/b.prt");
    AsmNode* c = Add("/d/c.prt");
    AsmLink* a3 = Link(father, a, 3, "", 1);
    AsmLink* toB = Link(father, b, 1, "", 2);
    AsmLink* a1 = Link(father, a, 1, "", 3);
    AsmLink* single = Link(b, c, 4);
    Main().ScanForRoxLumenInstances(false);
    EXPECT_EQ(father->ChildLinks(), (std::vector<AsmLink*>{a3, toB, a1}));
    EXPECT_EQ(b->ChildLinks(), std::vector<AsmLink*>{single});
}

TEST_F(AsmStructInstancesTest, RelationCountsAreNumberedReportedAndRepairedPerMode)
{
    // Each row gives the counts before and after one mode. Mode 1 replaces zeros and duplicates by
    // the instance numbers, so 2, 2 becomes 1, 2. Mode -2 turns zeros into -1 but leaves
    // duplicates, mode -1 sets the duplicated counts to -1, and mode 0 leaves 3, 0 as it is. Zero
    // counts are reported only when tracing is on, duplicates also without it.
    const struct
    {
        std::vector<int> counts;
        int mode;
        bool traced;
        std::vector<int> expected;
        int zeroReports;
        int duplicateReports;
    } cases[] = {
        {{0, 0}, 1, false, {1, 2}, 0, 0},    {{0, 0}, 1, true, {1, 2}, 2, 0},
        {{0, 0}, -2, false, {-1, -1}, 0, 0}, {{2, 2}, 1, false, {1, 2}, 0, 1},
        {{2, 2}, -2, false, {2, 2}, 0, 1},   {{2, 2}, -1, false, {-1, -1}, 0, 1},
        {{1, 5}, 1, false, {1, 5}, 0, 0},    {{3, 0}, 0, false, {3, 0}, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.counts) + " mode " + std::to_string(c.mode));
        Main().Clear();
        ClearLog();
        SetTestSwitches(c.traced ? "AsmStruct::ProcessInstanceCounters" : "");
        AsmNode* father = Add("/d/p.prt");
        AsmNode* child = Add("/d/c.prt");
        for (int count : c.counts)
            Link(father, child, count, "old", count);
        Main().ProcessInstanceCounters(true, c.mode);
        // The names are renumbered in every mode; the mode affects only the relation counts.
        EXPECT_EQ(Names(father), (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(Counts(father), c.expected);
        EXPECT_EQ(CountInFile("< is zero, invalid or empty"), c.zeroReports);
        EXPECT_EQ(CountInFile("< is duplicated"), c.duplicateReports);
        EXPECT_EQ(
            Logged("At least one relation count (j0RelCt) = >2< between >p.prt< and >c.prt< is duplicated"),
            c.duplicateReports > 0);
        // The message belongs to mode -1 alone, and here only the row 2, 2 uses that mode.
        EXPECT_EQ(Logged("Completely ignore j0RelCts for this child node"), c.mode == -1 && c.counts[0] > 0);
    }
}

TEST_F(AsmStructInstancesTest, FathersOfOneIdShareOneInstanceSequenceAndComponentsAreNamedByProduct)
{
    AsmNode* first = Add("/d/p.prt");
    AsmNode* second = Add("/e/p.prt");
    AsmNode* third = Add("/d/q.prt");
    AsmNode* child = Add("/d/c.prt");
    child->SetProductIdentifier("C-1");
    // As a component, the child appears in the log under its product identifier instead of its
    // file name, which the last check relies on.
    child->SetIsComp(1);
    AsmLink* l1 = Link(first, child, 1, "x");
    AsmLink* l2 = Link(third, child, 1, "x");
    AsmLink* l3 = Link(second, child, 1, "x");
    AsmLink* l4 = Link(first, child, 1, "x");
    Main().ProcessInstanceCounters(true, 1);
    EXPECT_EQ(l1->GetInstanceName(), "1");
    EXPECT_EQ(l2->GetInstanceName(), "1");
    EXPECT_EQ(l3->GetInstanceName(), "2"); // same id as the first father
    EXPECT_EQ(l4->GetInstanceName(), "3");
    EXPECT_EQ(l4->GetRelCount(), 3); // count 1 repeated from the first father: its links take their numbers
    EXPECT_EQ(l2->GetRelCount(), 1);
    EXPECT_TRUE(Logged("between >p.prt< and >[COMP:C-1]< is duplicated"));
}

// Renumbering empties the names of the links below listed nodes only: a link from a node outside the list
// keeps its name and takes its place in the sequence, a link to a node outside the list ends without one.
TEST_F(AsmStructInstancesTest, RenumberingEmptiesOnlyTheLinksBelowListedNodes)
{
    AsmNode* father = Add("/d/p.prt");
    AsmNode* child = Add("/d/c.prt");
    // These two nodes are linked but never added to the structure, so a pass that walks the node
    // list does not visit them.
    AsmNode outsideFather("/d/p.prt");
    AsmNode outsideChild("/d/o.prt");
    AsmLink* listed = Link(father, child, 1, "x");
    AsmLink* fromOutside = Link(&outsideFather, child, 2, "7");
    AsmLink* toOutside = Link(father, &outsideChild, 1, "y");
    Main().ProcessInstanceCounters(true, 1);
    EXPECT_EQ(listed->GetInstanceName(), "2"); // the kept name of the same father id counts first
    EXPECT_EQ(fromOutside->GetInstanceName(), "7");
    EXPECT_EQ(toOutside->GetInstanceName(), "");
}

TEST_F(AsmStructInstancesTest, RenumberingNamesAsEmptyingEveryLinkBelowAListedNodeFirst)
{
    for (unsigned seed = 1; seed <= 300; ++seed)
    {
        SCOPED_TRACE(seed);
        AsmStruct numbered;
        AsmStruct literal;
        // Holds the unlisted nodes of both graphs and has to live until the comparison, because
        // LinkNames reads those nodes too.
        std::vector<std::unique_ptr<AsmNode>> outside;
        const std::vector<AsmNode*> numberedNodes = GenerateShuffled(numbered, outside, seed);
        const std::vector<AsmNode*> literalNodes = GenerateShuffled(literal, outside, seed);
        // Mode 0 keeps relation count repair out of the way, as the literal version handles names
        // only.
        numbered.ProcessInstanceCounters(true, 0);
        RenumberLiterally(literal);
        ASSERT_EQ(LinkNames(numberedNodes), LinkNames(literalNodes));
    }
}

TEST_F(AsmStructInstancesTest, IdenticalLinksGoOnlyWhenDuplicateLinksAreNotAllowed)
{
    for (const bool allowed : {true, false})
    {
        Main().Clear();
        ClearLog();
        SetOption("AllowDuplLinks", allowed ? "Yes" : "No");
        AsmNode* father = Add("/d/p.prt");
        AsmNode* child = Add("/d/c.prt");
        AsmLink* first = Link(father, child, 1, "a", 5);
        // Differs from the first link by 5e-8 in placement and also in name, and still counts as
        // identical; the link at 6 does not.
        Link(father, child, 1, "b", 5 + 5e-8);
        Link(father, child, 1, "c", 6);
        Main().ScanForDuplInstances();
        EXPECT_EQ(father->GetNumChildLinks(), allowed ? 3 : 2);
        EXPECT_EQ(child->GetFatherLink(0), first);
        EXPECT_EQ(
            Logged("Node >p.prt< has two identical child links >a</>b<, removing the second one (as per "
                   "-AllowDuplLinks=No)"),
            !allowed);
    }
}

TEST_F(AsmStructInstancesTest, AReverseRunOnlyRemovesDuplicates)
{
    SetOption("AllowDuplLinks", "No");
    SetOption("RoxLumenReverse", "Yes");
    // gRoxLumen is global and takes up the reverse option in Init(), so the options must be set
    // before it is reset and initialized again.
    gRoxLumen.ResetForTests();
    gRoxLumen.Init();
    ASSERT_TRUE(gRoxLumen.IsReverse());
    AsmNode* father = Add("/d/p.prt");
    AsmNode* child = Add("/d/c.prt");
    Link(father, child, 0, "kept", 5);
    Link(father, child, 0, "twin", 5);
    AsmLink* other = Link(father, Add("/d/o.prt"), 0, "", 1);
    Main().ScanForRoxLumenInstances(true);
    // The twin is gone, yet the names stay "kept" and empty and the counts stay 0: a numbering run
    // would have changed them.
    EXPECT_EQ(Names(father), (std::vector<std::string>{"kept", ""}));
    EXPECT_EQ(other->GetRelCount(), 0);
}

TEST_F(AsmStructInstancesTest, SingularizeFathersKeepsTheFirstFatherAndReportsEachRemoval)
{
    AsmNode* child = Add("/d/c.prt");
    AsmNode* first = Add("/d/f1.prt");
    AsmNode* second = Add("/d/f2.prt");
    AsmNode* third = Add("/d/f3.prt");
    AsmLink* kept = Link(first, child);
    Link(second, child);
    Link(third, child);
    Main().SingularizeFathers(child);
    EXPECT_EQ(child->FatherLinks(), std::vector<AsmLink*>{kept});
    EXPECT_EQ(second->GetNumChildLinks() + third->GetNumChildLinks(), 0);
    // The log order shows that fathers are removed from the end of the list, f3 before f2, until
    // only the first is left.
    EXPECT_EQ(LogLines("AsmStruct::SingularizeFathers - remove the link to the father >"),
              (std::vector<std::string>{"f3.prt<", "f2.prt<"}));
    EXPECT_TRUE(Main().Contains(child));
}

TEST_F(AsmStructInstancesTest, ThePassTreatsRandomStructuresAsTheScanRestartedAfterEveryRemoval)
{
    // Without this option duplicates would stay and the removal under test would never happen.
    SetOption("AllowDuplLinks", "No");
    for (unsigned seed = 1; seed <= 300; ++seed)
    {
        SCOPED_TRACE(seed);
        AsmStruct fast;
        AsmStruct restarted;
        Generate(fast, seed);
        Generate(restarted, seed);
        ClearLog();
        fast.ScanForRoxLumenInstances(true);
        // The log text has to be copied before ClearLog(), since the second run writes to the same
        // capture.
        const std::string fastLog = file.str();
        ClearLog();
        // Spells out the steps expected from the single call above, in the same order: remove
        // duplicates, number with mode 1, then sort.
        literal::ScanForDuplInstances(restarted);
        restarted.ProcessInstanceCounters(true, 1);
        for (AsmNode* node : restarted.GetNodes())
        {
            // A copy is needed because the loop below empties the node's own list before the links
            // are added back in sorted order.
            std::vector<AsmLink*> links = node->ChildLinks();
            if (links.size() < 2)
                continue;
            literal::SortChildLinks(links);
            // Detaches the links one by one from the front; the same link objects are attached
            // again right after, so they must survive the removal.
            while (node->GetNumChildLinks() > 0)
                node->RemoveChildLink(0, 1);
            for (AsmLink* link : links)
                node->AddChildLink(link);
        }
        ASSERT_EQ(comptest::Describe(fast), comptest::Describe(restarted));
        // Equal structures are not enough: both ways must also report the same messages in the
        // same order.
        ASSERT_EQ(fastLog, file.str());
    }
}
