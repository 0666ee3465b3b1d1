// The passes that walk once where the plain rule restarts from the first node after each change are run
// beside a restarting version on random structures; structures and logs must agree.
#include "AsmConnector.h"
#include "AsmPrepTestSupport.h"
#include "ZynLog.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <functional>
#include <random>

namespace
{
// Compare drives the tests: for every seed it builds a structure, runs the restarting version and
// takes a Snapshot as the expected text, then builds the same structure again for the pass under
// test. Snapshot also empties the log, so the lines of one run don't reach the text of the next.
class AsmStructRestartEquivalenceTest : public rootstest::AsmPrepTest
{
protected:
    // About 40 nodes: a few product trees, isolated parts, models and cgr files, connectors and markers.
    void Build(unsigned seed)
    {
        main->Clear();
        // The artificial root is a static pointer kept apart from the node list, so it is reset on
        // its own; the second build of a seed must not start with the top node of the first.
        AsmStruct::SetArtificialRoot(nullptr);
        std::mt19937 random(seed);
        // All choices draw from this one seeded generator, so the number and order of the calls
        // are part of the structure: the same seed gives the same nodes, links and connectors in
        // both builds.
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        std::vector<AsmNode*> nodes;
        // .prt stands here twice and so gets two of the five draws.
        const char* suffixes[] = {".prt", ".prt", ".model", ".cgr", ".CATPart"};
        for (int i = 0; i < 40; ++i)
        {
            const std::string name = "n" + std::to_string(i) + suffixes[pick(5)];
            // Nodes 0, 7, 14, 21, 28 and 35 become products, the others parts.
            AsmNode* node = Add(name, i % 7 == 0 ? PRODUCT : PART);
            if (pick(4) == 0)
                node->SetMarker("MARK", pick(2) ? "" : "v");
            // Fathers come earlier in the list, so the structure has no cycle.
            if (i > 0 && pick(3) > 0)
                Link(nodes[static_cast<size_t>(pick(i))], node, i);
            // Listed only after the linking: the list then holds i nodes, so pick(i) above stays
            // in range and no node becomes its own father.
            nodes.push_back(node);
        }
        // The two ends are drawn independently, so a connector can tie a node to itself and two
        // connectors can join the same pair.
        for (int k = 0; k < 8; ++k)
            main->AddConnector(
                new AsmConnector(nodes[static_cast<size_t>(pick(40))], nodes[static_cast<size_t>(pick(40))]));
    }
    // The structure in list order with each node's children, then the log.
    std::string Snapshot()
    {
        std::string text;
        for (AsmNode* node : main->GetNodes())
        {
            text += node->GetExternalName() + ":";
            for (const std::string& child : ChildNames(node))
                text += " " + child;
            text += "\n";
        }
        text += "connectors " + std::to_string(main->GetNumConnectors()) + "\n";
        // Up to the first error: what the engine writes about an abort depends on the aborts before it.
        std::string log = Log();
        // Without an error line find returns npos, and substr then keeps the whole log.
        log = log.substr(0, log.find("@@ ERROR"));
        ClearLog();
        return text + log;
    }
    void Compare(const std::function<void()>& restarting, const std::function<void()>& pass)
    {
        for (unsigned seed = 1; seed <= 25; ++seed)
        {
            Build(seed);
            ClearLog();
            // The comma operator runs the pass first, drops the abort reason and then takes the
            // snapshot, so the structure is compared in the state an abort left it in as well.
            const std::string expected = (AbortReason(restarting), Snapshot());
            Build(seed);
            ClearLog();
            const std::string actual = (AbortReason(pass), Snapshot());
            // The assertion leaves Compare at the first seed that differs; the seed it prints is
            // enough to build that structure again.
            ASSERT_EQ(actual, expected) << "seed " << seed;
        }
    }
};

// The standalone-node rule as written: every removal starts the walk again.
void RestartingStandaloneNodes(AsmStruct* s)
{
    // Taken once before the walk, so every orphan goes below the same node whatever is removed in
    // between.
    AsmNode* root = s->GetRootNode();
    bool reported = false;
    for (bool again = true; again;)
    {
        again = false;
        // The check of again ends the walk right after a removal, when the nodes behind the
        // removed one have moved up a place; the next walk begins at node 0.
        for (int i = 0; i < s->GetNumNodes() && !again; ++i)
        {
            AsmNode* node = s->GetNode(i);
            if (!node->IsIsolated() || node == root)
                continue;
            // The third argument selects the end at which the node sits: with 1 it is the From
            // end, so the To names are written below, with 2 the other way round.
            auto from = AsmStructUtils::GetConnectors(AsmStruct::GetMainStruct(), node, 1, 0, 0, 0);
            auto to = AsmStructUtils::GetConnectors(AsmStruct::GetMainStruct(), node, 2, 0, 0, 0);
            if (from.empty() && to.empty())
            {
                // The flag lives outside both loops, so the line comes once per call however many
                // orphans and restarts there are.
                if (!reported)
                    gConsoleLog
                        << ZynLog::Error
                        << "@@ INFO    : Found orphan product node(s), trying to fix the product structure."
                        << std::endl;
                reported = true;
                const double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
                const double translation[3] = {0, 0, 0};
                new AsmLink(root, node, rotation, translation, 1.0, 1);
                // No restart here: the new link leaves the node list as it is, so the walk can go
                // on with the next node.
                continue;
            }
            auto write = [](const std::string& line)
            {
                gConsoleLog << ZynLog::Error << line << std::endl;
                gFileLog << ZynLog::Error << line << std::endl;
            };
            write("@@ INFO    : Found standalone node " + node->GetExternalName() + ", association :");
            for (AsmConnector* c : from)
                write("@@       To   : " + c->GetToName());
            for (AsmConnector* c : to)
                write("@@       From : " + c->GetFromName());
            write("@@ INFO    : Node " + node->GetExternalName() + " will not be converted!");
            // Comes last because the lines above still read the node's name and its connectors.
            s->RemoveNode(node, 0);
            again = true;
        }
    }
    // Isolated nodes are linked or removed by now, so another node without a father heads a tree
    // of its own.
    for (AsmNode* node : s->GetNodes())
        if (node->GetNumFatherLinks() == 0 && node != root)
            gRoxLumen.AbortWithCode(261, "Found more than one root product node, this is not supported", 1);
}
} // namespace

TEST_F(AsmStructRestartEquivalenceTest, StandaloneNodesAsWithRestarts)
{
    Compare([&] { RestartingStandaloneNodes(main); }, [&] { main->HandleStandaloneNodes(); });
}

TEST_F(AsmStructRestartEquivalenceTest, MarkedNodesAsWithRestarts)
{
    Compare(
        [&]
        {
            for (bool again = true; again;)
            {
                again = false;
                for (int i = 0; i < main->GetNumNodes() && !again; ++i)
                    if (main->GetNode(i)->HasMarker("MARK"))
                    {
                        gRoxLumen.DebugMessage("", "Delete node >" + main->GetNode(i)->GetExternalName() +
                                                       "< being marked as MARK");
                        main->RemoveNode(main->GetNode(i), 0);
                        again = true;
                    }
            }
        },
        [&] { AsmStructUtils::DeleteMarkedNodes(main, "MARK"); });
}

TEST_F(AsmStructRestartEquivalenceTest, StandaloneModelsAsWithRestarts)
{
    Compare(
        [&]
        {
            // A walk creates at most one father, so its number makes the name unique:
            // 1___TMP____FATHER.CATProduct, then 2___TMP____FATHER.CATProduct and so on. A
            // single-pass version has to count the fathers it creates to get the same names.
            int walk = 0;
            for (bool again = true; again;)
            {
                again = false;
                ++walk;
                for (int i = 0; i < main->GetNumNodes() && !again; ++i)
                {
                    AsmNode* node = main->GetNode(i);
                    const std::string& name = node->ExternalName();
                    // A created father has no father either, but its name ends in CATProduct, so
                    // later walks pass over it.
                    if (node->GetNumFatherLinks() > 0 || !(ZynStringTools::EndsWith(name, "model", false) ||
                                                           ZynStringTools::EndsWith(name, "cgr", false)))
                        continue;
                    const std::string fatherName = std::to_string(walk) + "___TMP____FATHER.CATProduct";
                    gRoxLumen.DebugMessage("", "Detected a standalone model/cgr node >" + name +
                                                   "<, create an art.father " + fatherName);
                    auto* father = new AsmNode(*node, false);
                    // The father is built from the model node, so its id and both external names
                    // are replaced before it is listed.
                    father->SetId(fatherName);
                    father->SetExternalName(fatherName, 0);
                    father->SetExternalNameNew(fatherName, 0);
                    gRoxLumen.AddDeleteCandidate(ZynSystemTools::GetUniquePath("/" + fatherName),
                                                 "DELETE_EVENTUALLY");
                    new AsmLink(father, node, 1);
                    main->AddNode(father);
                    again = true;
                }
            }
        },
        [&] { AsmStructUtils::HandleStandaloneModels(main); });
}

TEST_F(AsmStructRestartEquivalenceTest, ArtificialRootAsWithRestarts)
{
    Compare(
        [&]
        {
            // Must come before the linking, since afterwards the roots have the top node as their
            // father and would no longer count as roots.
            main->MarkOrigRoots();
            const int roots = main->GetNumRootNodes();
            // Node 0 never gets a father in Build, so there is at least one root; a single one
            // needs no top node.
            if (roots < 2)
                return;
            gRoxLumen.InfoMessage("Internal assembly struct does have " + std::to_string(roots) +
                                      " root nodes",
                                  "Creating an artificial root node atop of them");
            for (bool again = true; again;)
            {
                again = false;
                for (int i = 0; i < main->GetNumNodes() && !again; ++i)
                {
                    AsmNode* node = main->GetNode(i);
                    // The top node has no father itself and would be linked below itself without
                    // this exception.
                    if (node->GetNumFatherLinks() > 0 || node == AsmStruct::GetArtificialRoot())
                        continue;
                    // The first root found brings the top node into being above it; each later one
                    // only gets a link below it.
                    if (!AsmStruct::GetArtificialRoot())
                        AsmStruct::SetArtificialRoot(main->CreateArtificialTopNode(node, 0, -1));
                    else
                    {
                        auto* link = new AsmLink(AsmStruct::GetArtificialRoot(), node, 1);
                        link->SetRelCount(1);
                        link->SetInstanceName("Dummy link");
                    }
                    again = true;
                }
            }
        },
        [&] { main->CreateArtificialRoot(); });
}
