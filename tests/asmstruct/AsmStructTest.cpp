/*
 * Covers the assembly structure itself: nodes, the links between them, connectors, look-ups,
 * roots, cycle checks, copying, pruning and dumping, together with the utilities that sort nodes
 * into types and count links. Most tests build a small graph in the fixture's own structure;
 * others use the main structure, which is shared by the whole process and therefore cleared in
 * SetUp. Look-ups and roots are kept between requests, so many tests ask, change something and ask
 * again, often against a plain scan of the list. A node taken out with RemoveNode is not deleted
 * by it, which is why tests delete such nodes themselves.
 */
#include "AsmStruct.h"
#include "AsmConnector.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStructGenerator.h"
#include "AsmStructUtils.h"
#include "LogCaptureTest.h"
#include "TestOptionList.h"
#include "ZynError.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace
{
class AsmStructTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        // Nodes left in the shared main structure by an earlier test would change counts, roots
        // and dumps here.
        AsmStruct::GetMainStruct()->Clear();
    }
    // Makes a node of the wanted class and appends it to the fixture's structure. Any class id
    // without a case of its own gives a plain AsmNode.
    AsmNode* Add(const std::string& path, int classId = AsmNode::ASMNODE)
    {
        AsmNode* node = nullptr;
        switch (classId)
        {
        case AsmNode::ASMNODE_NXPROD:
            node = new AsmNodeNXProd(path);
            break;
        case AsmNode::ASMNODE_LEAF_NXPART:
            node = new AsmLeafNXPart(path);
            break;
        default:
            node = new AsmNode(path);
            break;
        }
        structure.AddNode(node);
        return node;
    }
    AsmStruct structure;
};
} // namespace

TEST_F(AsmStructTest, RootsAreFatherlessNodesButDrawingsOnlyInTheirCustomerModes)
{
    AsmNode* drawing = Add("/d/a.CATDrawing");
    EXPECT_EQ(structure.GetRootNode(), nullptr);
    EXPECT_TRUE(Logged("Called GetRootNode() for an assembly with NO root nodes"));
    // In this mode a drawing without a father counts as a root; in mode 1 the same node is passed
    // over.
    gRoxLumen.SetCustMode(6);
    EXPECT_EQ(structure.GetRootNode(), drawing);
    gRoxLumen.SetCustMode(1);
    AsmNode* first = Add("/d/p1.CATProduct");
    AsmNode* second = Add("/d/p2.CATProduct");
    EXPECT_EQ(structure.GetRootNode(), first);
    EXPECT_TRUE(Logged("Was called for an assembly with 2 root nodes"));
    // Asking by an empty marker also returns the drawing, although mode 1 does not count it as a
    // root: one drawing and two products make three.
    EXPECT_EQ(structure.GetRootNodesWithMarker("").size(), 3u);
    // The constructor enters the link at both ends, so second now has a father and stops being a
    // root. Only first is left, and index 1 is out of range.
    new AsmLink(first, second, 1);
    EXPECT_EQ(structure.GetNumRootNodes(), 1);
    EXPECT_THROW(structure.GetRootNode(1), ZynError);
}

TEST_F(AsmStructTest, LookUpsFindTheFirstNodeInListOrderAndFollowRenames)
{
    AsmNode* a = Add("/d/a.prt");
    AsmNode* b = Add("/e/a.prt");
    AsmNode* c = Add("/d/c.prt");
    EXPECT_EQ(structure.GetNodeByExtName("a.prt", 0, 1), a);
    // The last argument decides about letter case: 0 ignores it, 1 asks for an exact match.
    EXPECT_EQ(structure.GetNodeByExtName("A.PRT", 0, 0), a);
    EXPECT_EQ(structure.GetNodeByExtName("A.PRT", 0, 1), nullptr);
    EXPECT_EQ(structure.GetNodeByUniquePath("/e/a.prt"), b);
    EXPECT_EQ(structure.GetNodeById("c.prt"), c);
    // A renamed node is found by its new name only; a removed one not at all.
    a->SetExternalName("z.prt", 0);
    EXPECT_EQ(structure.GetNodeByExtName("a.prt", 0, 1), b);
    EXPECT_EQ(structure.GetNodeByExtName("z.prt", 0, 1), a);
    // Now a, b and c share this id, since renaming a left its id alone. The answer moves to the
    // next in list order once a is removed.
    c->SetId("a.prt");
    EXPECT_EQ(structure.GetNodeById("a.prt"), a);
    structure.RemoveNode(a, 0);
    delete a;
    EXPECT_EQ(structure.GetNodeById("a.prt"), b);
    EXPECT_EQ(structure.GetNodeByExtName("z.prt", 0, 1), nullptr);
    EXPECT_EQ(structure.GetNode(0), b);
    EXPECT_EQ(structure.GetNumNodes(), 2);
    // The artificial prefix finds a node by its new external name.
    b->SetExternalNameNew("new.prt", 0);
    // The text behind the prefix is compared with the new external name. The prefix itself must be
    // in lower case, even in a look-up that otherwise ignores letter case.
    EXPECT_EQ(structure.GetNodeByExtName("zyn_artificial_new_new.prt", 1, 0), b);
    EXPECT_EQ(structure.GetNodeByExtName("ZYN_ARTIFICIAL_NEW_new.prt", 1, 0), nullptr);
    EXPECT_EQ(structure.GetNodeByFileNameAndId("/e/a.prt", "a.prt", "/NULL"), b);
}

// Each kind of look-up may be asked first at any time: nodes added and renamed before and after it agree.
TEST_F(AsmStructTest, LookUpKindsAskedLateSeeEveryEarlierAddAndRename)
{
    AsmNode* a = Add("/d/a.prt");
    AsmNode* b = Add("/d/b.prt");
    // Asks by id before any look-up by name, so the name look-up further down has to cope with a
    // node added and one renamed in the meantime.
    EXPECT_EQ(structure.GetNodeById("b.prt"), b);
    AsmNode* c = Add("/d/c.prt");
    b->SetExternalName("c.prt", 0);
    // First look-up by name: b now carries c's name and stands before c.
    EXPECT_EQ(structure.GetNodeByExtName("c.prt", 0, 1), b);
    EXPECT_EQ(structure.GetNodeByExtName("C.PRT", 0, 0), b);
    // The renamed b still has its old id, so the id c.prt belongs to c alone.
    EXPECT_EQ(structure.GetNodeById("c.prt"), c);
    AsmNode* d = Add("/e/d.prt");
    // Now a and d share an id and a stands first, while the external name d.prt still leads to d.
    a->SetId("d.prt");
    EXPECT_EQ(structure.GetNodeById("d.prt"), a);
    EXPECT_EQ(structure.GetNodeByExtName("d.prt", 0, 1), d);
    EXPECT_EQ(structure.GetNodeByUniquePath("/e/d.prt"), d);
    d->SetExternalNameNew("n.prt", 0);
    // Found through the new name, and without regard to letter case; the current name is still
    // d.prt.
    EXPECT_EQ(structure.GetNodeByExtName("N.prt", 1, 0), d);
    structure.RemoveNode(b, 0);
    delete b;
    EXPECT_EQ(structure.GetNodeByExtName("c.prt", 0, 1), c);
    // A node that leaves the list and comes back stands behind the nodes listed meanwhile.
    structure.RemoveNode(c, 1);
    AsmNode* f = Add("/f/c.prt");
    // Coming back appends c at the end, so f, added while c was away, is now the first with this
    // name and id.
    structure.AddNode(c);
    EXPECT_EQ(structure.GetNodeByExtName("c.prt", 0, 1), f);
    EXPECT_EQ(structure.GetNodeById("c.prt"), f);
    structure.RemoveNode(f, 0);
    delete f;
    EXPECT_EQ(structure.GetNodeByExtName("c.prt", 0, 1), c);
    // After a clear, every kind starts again from the nodes added since.
    structure.Clear();
    // This node repeats a path used before the clear; an entry left from then would lead to a
    // deleted node.
    AsmNode* e = Add("/d/b.prt");
    EXPECT_EQ(structure.GetNodeById("b.prt"), e);
    EXPECT_EQ(structure.GetNodeByExtName("b.prt", 0, 1), e);
    EXPECT_EQ(structure.GetNodeByUniquePath("/d/a.prt"), nullptr);
}

// The look-ups keep the places nodes had when they were indexed; whatever removals, renames, returns and
// closings-up of the list happen, the answer is the first listed node with the key, as a scan finds it.
TEST_F(AsmStructTest, LookUpsAgreeWithAScanThroughRemovalsRenamesAndClosingUp)
{
    const std::vector<std::string> ids = {"a", "b", "c", "d", "e"};
    // The nodes belong to this vector for the whole test. The structure is told not to own them,
    // as they go in and out of its list and must be deleted once only.
    std::vector<std::unique_ptr<AsmNode>> owned;
    for (int i = 0; i < 60; ++i)
    {
        owned.push_back(std::make_unique<AsmNode>("/d/n" + std::to_string(i) + ".prt"));
        // Sixty nodes share five ids, so each id starts with twelve candidates and a removal or
        // rename often changes which one is first.
        owned.back()->SetId(ids[i % ids.size()]);
        structure.AddNode(owned.back().get());
    }
    structure.SetNotOwning(true);
    auto scan = [this](const std::string& id) -> AsmNode*
    {
        for (AsmNode* node : structure.GetNodes())
            if (node->Id() == id)
                return node;
        return nullptr;
    };
    unsigned state = 7;
    // A small generator with a fixed start, so a failing step can be repeated. Dividing by 65536
    // uses the upper bits, because the low bits of such a generator repeat after short periods.
    auto next = [&state](unsigned bound) { return (state = state * 1103515245u + 12345u) / 65536u % bound; };
    for (int step = 0; step < 400; ++step)
    {
        AsmNode* node = owned[next(static_cast<unsigned>(owned.size()))].get();
        switch (next(4))
        {
        // Removing and adding are guarded by Contains, so a node is listed at most once here;
        // lists with duplicates have a test of their own.
        case 0:
            if (structure.Contains(node))
                structure.RemoveNode(node, 1);
            break;
        case 1:
            if (!structure.Contains(node))
                structure.AddNode(node);
            break;
        case 2:
            node->SetId(ids[next(static_cast<unsigned>(ids.size()))]);
            break;
        default:
            if (structure.GetNumNodes() > 0)
                structure.GetNode(0); // closes the list up
            break;
        }
        // Asked before the scan, which closes the list up.
        std::vector<AsmNode*> found;
        for (const std::string& id : ids)
            found.push_back(structure.GetNodeById(id));
        for (size_t i = 0; i < ids.size(); ++i)
            ASSERT_EQ(found[i], scan(ids[i])) << "step " << step << ", id " << ids[i];
    }
}

// Closing up the list moves each node's place along: a node listed twice keeps its first place, empty entries
// stay, and a node listed again after its removal gets its place back.
TEST_F(AsmStructTest, ClosingUpKeepsEveryNodesFirstPlace)
{
    std::vector<std::unique_ptr<AsmNode>> owned;
    auto make = [&owned](const std::string& name)
    {
        owned.push_back(std::make_unique<AsmNode>("/d/" + name + ".prt"));
        return owned.back().get();
    };
    AsmNode* x = make("x");
    AsmNode* b = make("b");
    AsmNode* a = make("a");
    AsmNode* y = make("y");
    AsmNode* c = make("c");
    structure.SetNotOwning(true);
    // The list starts as x, null, b, a, y, a, c. The cast is needed because a braced list needs
    // one common element type.
    for (AsmNode* node : {x, static_cast<AsmNode*>(nullptr), b, a, y, a, c})
        structure.AddNode(node);
    using List = std::vector<AsmNode*>;
    structure.RemoveNode(b, 1);
    EXPECT_EQ(structure.GetNodes(), (List{x, nullptr, a, y, a, c}));
    // The removal takes the first of a's two entries; y stays. The second entry is known again once the
    // list closes up.
    structure.RemoveNode(a, 1);
    // Asked before GetNodes on purpose: the answer changes from no to yes only when the list
    // closes up and finds the second entry of a.
    EXPECT_FALSE(structure.Contains(a));
    EXPECT_EQ(structure.GetNodes(), (List{x, nullptr, y, a, c}));
    EXPECT_TRUE(structure.Contains(a));
    structure.RemoveNode(x, 1);
    // The null entry has moved to the front. It is a listed entry like the others and is still
    // there when the last node has gone.
    EXPECT_EQ(structure.GetNodes(), (List{nullptr, y, a, c}));
    EXPECT_EQ(structure.GetNodeByExtName("a.prt", 0, 1), a);
    structure.RemoveNode(a, 1);
    structure.RemoveNode(y, 1);
    EXPECT_EQ(structure.GetNodes(), (List{nullptr, c}));
    structure.RemoveNode(c, 1);
    EXPECT_EQ(structure.GetNodes(), (List{nullptr}));
    EXPECT_FALSE(structure.Contains(c));
}

TEST_F(AsmStructTest, FileLookUpsSkipComponentsAndProductIdsMayIgnoreBlanks)
{
    gRoxLumen.SetCustMode(0);
    AsmStruct::GetMainStruct();
    AsmNode* part = Add("/d/p.CATPart");
    part->SetProductIdentifier("A B C");
    // With 1 the blanks in the stored identifier are ignored, so "A B C" answers to "ABC"; with 0
    // the two differ.
    EXPECT_EQ(structure.GetNodeByProductId("ABC", ASMNODE_TYPE_CATPART, 1), part);
    EXPECT_EQ(structure.GetNodeByProductId("ABC", ASMNODE_TYPE_CATPART, 0), nullptr);
    // The identifier matches exactly, but the node is no product, so the wanted type rules it out.
    EXPECT_EQ(structure.GetNodeByProductId("A B C", ASMNODE_TYPE_CATPRODUCT, 0), nullptr);
    EXPECT_EQ(structure.GetFileNodeByExtName("p.CATPart", 0), part);
}

TEST_F(AsmStructTest, CycleCheckFindsCyclesFromEveryStartAndRemembersThem)
{
    AsmNode* root = Add("/d/r.prt");
    AsmNode* left = Add("/d/l.prt");
    AsmNode* right = Add("/d/rr.prt");
    AsmNode* shared = Add("/d/s.prt");
    new AsmLink(root, left, 1);
    new AsmLink(root, right, 1);
    new AsmLink(left, shared, 1);
    new AsmLink(right, shared, 1);
    // The shared node is reached twice, through left and through right, but never from itself.
    // Meeting a node again is a cycle only on the node's own path.
    EXPECT_FALSE(structure.IsCyclic(root)); // a diamond is no cycle
    AsmNode* loopA = Add("/d/a.prt");
    AsmNode* loopB = Add("/d/b.prt");
    new AsmLink(loopA, loopB, 1);
    AsmLink* back = new AsmLink(loopB, loopA, 1);
    // The loop is in the same structure but not below root, so the answer depends on the starting
    // node.
    EXPECT_FALSE(structure.IsCyclic(root));
    EXPECT_TRUE(structure.IsCyclic(loopA));
    EXPECT_TRUE(Logged("fatal error: cyclic assembly"));
    EXPECT_TRUE(structure.IsCyclicFlagSet());
    // Cuts the loop at both ends. The first call must leave the link alive, since the second one
    // still needs it.
    loopA->RemoveFatherLink(back, 1);
    loopB->RemoveChildLink(back, 0);
}

TEST_F(AsmStructTest, MainStructureCycleWithoutRootIsFoundToo)
{
    AsmStruct* main = AsmStruct::GetMainStruct();
    AsmNode* root = new AsmNode("/d/r.prt");
    AsmNode* a = new AsmNode("/d/a.prt");
    AsmNode* b = new AsmNode("/d/b.prt");
    for (AsmNode* node : {root, a, b})
        main->AddNode(node);
    new AsmLink(a, b, 1);
    new AsmLink(b, a, 1);
    // Both nodes of the loop have fathers, so neither is a root, and the real root does not lead
    // to them. A search from the roots alone would miss this cycle.
    EXPECT_TRUE(main->IsCyclic(nullptr));
}

TEST_F(AsmStructTest, RemoveNodeDeletesItsLinksAndConnectors)
{
    AsmStruct* main = AsmStruct::GetMainStruct();
    AsmNode* father = new AsmNode("/d/f.prt");
    AsmNode* child = new AsmNode("/d/c.prt");
    AsmNode* other = new AsmNode("/d/o.prt");
    for (AsmNode* node : {father, child, other})
        main->AddNode(node);
    new AsmLink(father, child, 1);
    new AsmLink(father, child, 1);
    new AsmLink(father, other, 1);
    main->AddConnector(new AsmConnector(child, other));
    // Three links leave father, two of them to child. Removing child takes those two out of
    // father's list along with the connector at child, and leaves the link to other.
    main->RemoveNode(child, 0);
    EXPECT_EQ(father->GetNumChildLinks(), 1);
    EXPECT_EQ(child->GetNumFatherLinks(), 0);
    EXPECT_EQ(main->GetNumConnectors(), 0);
    EXPECT_EQ(main->GetNumNodes(), 2);
    delete child;
    main->RemoveNode(child, 0);
    EXPECT_TRUE(Logged("fatal error: try to delete non-existing node"));

    AsmNode* kept = new AsmNode("/d/k.prt");
    main->AddNode(kept);
    AsmLink* keptLink = new AsmLink(father, kept, 1);
    // With 1 the node leaves the list but keeps its links at both ends, so they have to be taken
    // off by hand before the node is deleted.
    main->RemoveNode(kept, 1);
    EXPECT_EQ(kept->GetFatherLink(0), keptLink);
    kept->RemoveFatherLink(keptLink, 1);
    father->RemoveChildLink(keptLink, 0);
    delete kept;
}

TEST_F(AsmStructTest, RemoveLinkTakesTheChildWithItsLastFather)
{
    AsmStruct::GetMainStruct();
    AsmNode* a = Add("/d/a.prt");
    AsmNode* b = Add("/d/b.prt");
    AsmNode* part = Add("/d/p.prt");
    AsmLink* first = new AsmLink(a, part, 1);
    AsmLink* second = new AsmLink(b, part, 1);
    // The result says whether the child went as well: 0 while b is still a father of the part, 1
    // when the last link goes. The part is then out of the list but not deleted.
    EXPECT_EQ(structure.RemoveLink(first, 0), 0);
    EXPECT_TRUE(structure.Contains(part));
    EXPECT_EQ(structure.RemoveLink(second, 0), 1);
    EXPECT_FALSE(structure.Contains(part));
    delete part;
}

TEST_F(AsmStructTest, CopyStructKeepsSharedSubAssembliesShared)
{
    AsmStruct::GetMainStruct();
    AsmNode* root = Add("/d/r.prt", AsmNode::ASMNODE_NXPROD);
    AsmNode* sub = Add("/d/s.prt", AsmNode::ASMNODE_NXPROD);
    AsmNode* part = Add("/d/p.prt", AsmNode::ASMNODE_LEAF_NXPART);
    new AsmLink(root, sub, 1);
    new AsmLink(root, sub, 1);
    new AsmLink(sub, part, 1);
    std::unique_ptr<AsmStruct> copy(structure.CopyStruct(&structure));
    ASSERT_EQ(copy->GetNumNodes(), 3);
    EXPECT_EQ(copy->GetNode(1)->GetNumFatherLinks(), 2);
    EXPECT_EQ(copy->GetNode(1)->GetNumChildLinks(), 1);
    // Two links lead from the root to the sub-assembly, and each occurrence brings its one part
    // link: 2 + 2 * 1 = 4. The copy needs only three nodes for this; copying per occurrence would
    // give more.
    EXPECT_EQ(AsmStructUtils::GetLinkCount(copy->GetNode(0)), 4);
    EXPECT_NE(copy->GetNode(2), part);
    // The copy keeps the class of its source node and does not fall back to a plain one.
    EXPECT_EQ(copy->GetNode(2)->GetClassId(), AsmNode::ASMNODE_LEAF_NXPART);
}

// The copy mirrors the source node for node: the same list order, each node's child links in the same order
// to the copies of the same children with the same placements, and the same fathers.
TEST_F(AsmStructTest, CopyStructMirrorsAGeneratedStructureNodeForNode)
{
    asmgen::Generate(structure, 1200);
    new AsmLink(structure.GetNode(40), structure.GetNode(7), 1); // a second father that lies below its child
    std::unique_ptr<AsmStruct> copy(structure.CopyStruct(&structure));
    const std::vector<AsmNode*>& source = structure.GetNodes();
    const std::vector<AsmNode*>& copied = copy->GetNodes();
    ASSERT_EQ(copied.size(), source.size());
    // Copies have other addresses than their sources, so nodes are compared by their place in the
    // two lists.
    std::map<const AsmNode*, size_t> sourcePlace, copyPlace;
    for (size_t i = 0; i < source.size(); ++i)
    {
        sourcePlace[source[i]] = i;
        copyPlace[copied[i]] = i;
    }
    // A multiset, because a father linked twice to the same child has to count twice, while the
    // order of the father links is left open.
    auto fatherPlaces = [](const AsmNode* node, const std::map<const AsmNode*, size_t>& places)
    {
        std::multiset<size_t> fathers;
        for (const AsmLink* link : node->FatherLinks())
            fathers.insert(places.at(link->GetFather()));
        return fathers;
    };
    for (size_t i = 0; i < source.size(); ++i)
    {
        SCOPED_TRACE(source[i]->GetId());
        EXPECT_NE(copied[i], source[i]);
        EXPECT_EQ(copied[i]->GetId(), source[i]->GetId());
        EXPECT_EQ(copied[i]->GetClassId(), source[i]->GetClassId());
        ASSERT_EQ(copied[i]->GetNumChildLinks(), source[i]->GetNumChildLinks());
        for (int j = 0; j < source[i]->GetNumChildLinks(); ++j)
        {
            const AsmLink* original = source[i]->GetChildLink(j);
            const AsmLink* link = copied[i]->GetChildLink(j);
            EXPECT_EQ(link->GetFather(), copied[i]);
            // The look-up with at throws for a child that is not in the copied list, so a link
            // leading back into the source cannot pass unnoticed.
            EXPECT_EQ(copyPlace.at(link->GetChild()), sourcePlace.at(original->GetChild()));
            EXPECT_EQ(link->Compare(original, 1), 0);
            EXPECT_EQ(link->GetInstanceName(), original->GetInstanceName());
        }
        EXPECT_EQ(fatherPlaces(copied[i], copyPlace), fatherPlaces(source[i], sourcePlace));
    }
    EXPECT_EQ(AsmStructUtils::GetLinkCount(copy.get()), AsmStructUtils::GetLinkCount(&structure));
}

// The copy's nodes take their places in its list without the search an added node makes: the copy must
// still know, find and remove each of them as if they had been added one by one.
TEST_F(AsmStructTest, ACopysNodesAreKnownFoundAndRemovedAsAddedOnes)
{
    asmgen::Generate(structure, 1200);
    std::unique_ptr<AsmStruct> copy(structure.CopyStruct(&structure));
    // A copy of the list, since the loop removes nodes while it walks over them.
    const std::vector<AsmNode*> nodes = copy->GetNodes();
    std::vector<AsmNode*> kept;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        EXPECT_TRUE(copy->Contains(nodes[i]));
        EXPECT_FALSE(structure.Contains(nodes[i]));
        // Places 1, 8, 15 and so on are removed, so gaps arise along the whole list and the nodes
        // behind them move up.
        if (i % 7 != 1)
        {
            kept.push_back(nodes[i]);
            continue;
        }
        copy->RemoveNode(nodes[i], 0);
        delete nodes[i];
    }
    EXPECT_EQ(copy->GetNodes(), kept);
    for (AsmNode* node : kept)
    {
        EXPECT_TRUE(copy->Contains(node));
        // Holds because the first node found must be the node itself, which needs ids and external
        // names that do not repeat in the generated structure.
        EXPECT_EQ(copy->GetNodeById(node->GetId()), node);
        EXPECT_EQ(copy->GetNodeByExtName(node->GetExternalName(), 0, 1), node);
    }
}

TEST_F(AsmStructTest, CopyStructRefusesALinkToANodeOutsideTheStructure)
{
    AsmNode* root = Add("/d/r.prt", AsmNode::ASMNODE_NXPROD);
    auto outside = std::make_unique<AsmLeafNXPart>("/d/outside.prt");
    new AsmLink(root, outside.get(), 1);
    // The unique_ptr would take over the copy if none of this threw, so a failing test does not
    // leak it.
    EXPECT_THROW(std::unique_ptr<AsmStruct>(structure.CopyStruct(&structure)), ZynError);
    // The outside node is destroyed at the end of this test, before the fixture's structure, so
    // the link comes off both ends while both nodes still exist.
    outside->RemoveFatherLink(root->GetChildLink(0), 1);
    root->RemoveChildLink(0, 0);
}

TEST_F(AsmStructTest, ReplaceSubTreePutsACopyWhereTheLeafWas)
{
    AsmStruct* main = AsmStruct::GetMainStruct();
    AsmNode* root = new AsmNode("/d/r.prt");
    AsmNode* leaf = new AsmNode("/d/leaf.prt");
    main->AddNode(root);
    main->AddNode(leaf);
    AsmLink* link = new AsmLink(root, leaf, 1);
    link->SetInstanceName("inst");
    // This structure keeps its own two nodes; the main one receives copies, so each can delete
    // what it holds.
    AsmStruct insert;
    AsmNode* top = new AsmNode("/x/top.prt");
    AsmNode* below = new AsmNode("/x/below.prt");
    insert.AddNode(top);
    insert.AddNode(below);
    new AsmLink(top, below, 1);
    AsmNode* placed = main->ReplaceSubTree(leaf, &insert);
    ASSERT_NE(placed, nullptr);
    EXPECT_NE(placed, top);
    EXPECT_EQ(placed->GetExternalName(), "top.prt");
    ASSERT_EQ(root->GetNumChildLinks(), 1);
    EXPECT_EQ(root->GetChildLink(0)->GetChild(), placed);
    // The instance name was set on the link to the leaf and has to survive, as the place in the
    // assembly stays the same and only the node below it changes.
    EXPECT_EQ(root->GetChildLink(0)->GetInstanceName(), "inst");
    // The root and the copies of top and below; the replaced leaf has left the list and is deleted
    // by the test.
    EXPECT_EQ(main->GetNumNodes(), 3);
    EXPECT_EQ(main->ReplaceSubTree(root, &insert), nullptr); // not a leaf
    delete leaf;
}

TEST_F(AsmStructTest, PruneKeepsRootVisibleChildrenWhenAsked)
{
    AsmStruct::GetMainStruct();
    AsmNode* root = Add("/d/r.prt");
    AsmNode* visible = Add("/d/v.prt");
    AsmNode* hidden = Add("/d/h.prt");
    AsmNode* deep = Add("/d/deep.prt");
    hidden->SetRootVisible(0);
    deep->SetRootVisible(0);
    new AsmLink(root, visible, 1);
    new AsmLink(root, hidden, 1);
    new AsmLink(visible, deep, 1);
    // The visible child directly below the root stays, but what hangs below it is pruned all the
    // same. The pruned nodes are only taken out of the list, so the test deletes them.
    structure.PruneSubTree(root, 1, 1);
    EXPECT_TRUE(structure.Contains(visible));
    EXPECT_FALSE(structure.Contains(hidden));
    EXPECT_FALSE(structure.Contains(deep));
    EXPECT_EQ(visible->GetNumChildLinks(), 0);
    delete hidden;
    delete deep;
}

TEST_F(AsmStructTest, NodeTypesFollowSuffixClassAndStoredType)
{
    AsmStruct::GetMainStruct();
    // One row gives a node's external name, stored type and class, then the types it must have and
    // the types it must not have. A suffix in other letter case counts for nothing here:
    // x.catproduct gets the same types as a name without a suffix.
    struct Case
    {
        const char* name;
        const char* stored;
        int classId;
        std::vector<int> is;
        std::vector<int> isNot;
    } cases[] = {
        {"x.catproduct", "", 1000, {17, 43}, {7}},
        {"a.CATProduct", "", 1000, {2, 6, 7, 8}, {9, 17}},
        {"a.b", "JT", 1000, {24, 25, 26, 19, 40}, {21}},
        {"noext", "", 1000, {17, 43}, {5, 7, 10, 16}},
        {"p.model", "", 1000, {5, 13, 15, 3}, {14, 11}},
        {"q.prt", "GEO-PRT", 1013, {21, 22, 27, 42, 20}, {23}},
        {"k.zip", "", 1015, {28}, {41}},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<AsmNode> node;
        if (c.classId == AsmNode::ASMNODE_NXPROD)
            node = std::make_unique<AsmNodeNXProd>("/d/" + std::string(c.name));
        else if (c.classId == AsmNode::ASMNODE_LEAF_NX_KIN_ARC)
            node = std::make_unique<AsmLeafNXKinArc>("/d/" + std::string(c.name));
        else
            node = std::make_unique<AsmNode>("x", "");
        // The name is set after construction so that the suffix, the class and the stored type can
        // be combined freely.
        node->SetExternalName(c.name, 0);
        node->SetZynNodeType(c.stored);
        for (int type : c.is)
            EXPECT_EQ(AsmStructUtils::NodeIsA(node.get(), static_cast<asmnode_type>(type)), 1)
                << c.name << " " << type;
        for (int type : c.isNot)
            EXPECT_EQ(AsmStructUtils::NodeIsA(node.get(), static_cast<asmnode_type>(type)), 0)
                << c.name << " " << type;
    }
    AsmNode node("x", "");
    EXPECT_EQ(AsmStructUtils::NodeIsA(&node, ASMNODE_TYPE_NONE), 0);
    // A number the function has no rule for throws instead of answering no, so a new type without
    // a rule is noticed.
    EXPECT_THROW(AsmStructUtils::NodeIsA(&node, static_cast<asmnode_type>(30)), ZynError);
    EXPECT_EQ(AsmStructUtils::NodeIsA(&node, "CATProduct", false), 0);
    node.SetExternalName("x.catproduct", 0);
    // The variant that takes a suffix ignores letter case when its last argument is false, unlike
    // the numbered types above.
    EXPECT_EQ(AsmStructUtils::NodeIsA(&node, "CATProduct", false), 1);
    EXPECT_EQ(AsmStructUtils::NodeIsA(&node, std::vector<asmnode_type>{}), 0);
}

TEST_F(AsmStructTest, V4DrawingsNeedTheirFileEntity)
{
    AsmStruct::GetMainStruct();
    gRoxLumen.SetCustMode(1);
    // Declared before the node that will point to it, so it is destroyed after that node.
    ZynTSLEntity file("j0CTMd2D", TSL_ENTITY_SOURCE_INFILE);
    file.SetAttrVal("J0dataitemproctype", "j0DRAW", 2);
    AsmNode node("x", "");
    node.SetExternalName("part.model", 0);
    // Without a file entity the suffix alone makes it a V4 part. Once an entity marked as a
    // drawing is attached, the same name gives a drawing and no longer a part.
    EXPECT_EQ(AsmStructUtils::NodeIsA(&node, ASMNODE_TYPE_V4_PART), 1);
    node.SetTslFileEntity(&file, 0);
    for (asmnode_type type : {ASMNODE_TYPE_V4_MODEL, ASMNODE_TYPE_DRAWING, ASMNODE_TYPE_V4_DRAWING})
        EXPECT_EQ(AsmStructUtils::NodeIsA(&node, type), 1) << type;
    EXPECT_EQ(AsmStructUtils::NodeIsA(&node, ASMNODE_TYPE_V4_PART), 0);
}

TEST_F(AsmStructTest, ChildNameCacheAnswersUntilALinkChanges)
{
    AsmStruct::GetMainStruct();
    AsmNode father("f", ""), component("c", ""), part("p", "");
    component.SetExternalName("a.CATPart", 0);
    gRoxLumen.SetCustMode(0);
    AsmLink* link = new AsmLink(&father, &component, 1);
    // The letter case has to match here, so A.CATPart does not find a.CATPart.
    EXPECT_EQ(AsmStructUtils::HasChildWithName(father, "A.CATPart", 1, 0, 0), 0);
    EXPECT_EQ(AsmStructUtils::HasChildWithName(father, "a.CATPart", 1, 0, 0), 1);
    part.SetExternalName("b.CATPart", 0);
    // This no is the answer that must not be kept: the same question is asked again after the part
    // has been linked, and then has to give 1.
    EXPECT_EQ(AsmStructUtils::HasChildWithName(father, "b.CATPart", 1, 1, 0), 0);
    AsmStructUtils::AddAsLeaf(part, father); // father is no product: the part goes below its fathers
    // The node is no product by its name and has no fathers to pass the part on to, so nothing is
    // added.
    EXPECT_EQ(father.GetNumChildLinks(), 1);
    father.SetExternalName("f.CATProduct", 0);
    AsmStructUtils::AddAsLeaf(part, father);
    EXPECT_EQ(AsmStructUtils::HasChildWithName(father, "b.CATPart", 1, 1, 0), 1);
    EXPECT_EQ(father.GetChildLink(1)->GetInstanceName(), "dummy instname");
    // The nodes live on the stack and the children are destroyed before the father, so their links
    // are taken off them first.
    component.RemoveFatherLink(link, 1);
    part.RemoveFatherLink(father.GetChildLink(1), 1);
}

TEST_F(AsmStructTest, CompareChildrenExplainsTheFirstDifference)
{
    AsmNode left("l", ""), right("r", ""), x("x", ""), y("y", "");
    const double turn[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double moved[3] = {1, 0, 0}, still[3] = {0, 0, 0};
    std::vector<AsmLink*> links = {
        new AsmLink(&left, &x, turn, still, 1.0, 1), new AsmLink(&left, &x, turn, still, 1.0, 1),
        new AsmLink(&right, &x, turn, still, 1.0, 1), new AsmLink(&right, &y, turn, still, 1.0, 1)};
    std::string message;
    // The right side has x and y where the left has x twice, and still there is no difference:
    // children are matched by placement, not by node.
    EXPECT_EQ(AsmStructUtils::CompareChildren(&left, &right, message), 0);
    EXPECT_EQ(message, "");
    // One right link is now shifted by 1 along the first axis. Two left links at the origin face a
    // single right link there, so one of them finds no partner.
    right.GetChildLink(0)->SetTransformation(turn, moved, nullptr);
    EXPECT_EQ(AsmStructUtils::CompareChildren(&left, &right, message), 1);
    EXPECT_NE(message.find("< has no transformation-matching equivalent in node >"), std::string::npos);
    EXPECT_THROW(AsmStructUtils::CompareChildren(&left, nullptr, message), ZynError);
    // Frees both child nodes of their father links before the stack nodes are destroyed.
    for (AsmLink* link : links)
        link->GetChild()->RemoveFatherLink(link, 1);
}

TEST_F(AsmStructTest, LinkCountCountsEveryOccurrence)
{
    AsmNode* product = Add("/d/p.prt");
    AsmNode* sub = Add("/d/s.prt");
    for (int i = 0; i < 3; ++i)
        new AsmLink(sub, Add("/d/c" + std::to_string(i) + ".prt"), 1);
    new AsmLink(product, sub, 1);
    new AsmLink(product, sub, 1);
    // Two links to the sub-assembly plus its three children in each of the two occurrences: 2 + 2
    // * 3 = 8.
    EXPECT_EQ(AsmStructUtils::GetLinkCount(product), 8);
    AsmStruct empty;
    empty.AddNode(new AsmNode("/a"));
    empty.AddNode(new AsmNode("/b"));
    // Roots are not reached through a link, so two loose nodes count nothing.
    EXPECT_EQ(AsmStructUtils::GetLinkCount(&empty), 0);
}

// A cycle below a second root passes the import's cycle check, which looks below the first root only. The
// count and the dump then end: a node met again on its own path adds no occurrences and is not dumped below
// itself again.
TEST_F(AsmStructTest, LinkCountAndDumpEndOnACycle)
{
    // The dump writes its lines at this level.
    SetOption("RoxLumenVerbosity", "Info");
    AsmStruct* main = AsmStruct::GetMainStruct();
    auto add = [main](const std::string& path)
    {
        AsmNode* node = new AsmNodeNXProd(path);
        main->AddNode(node);
        return node;
    };
    AsmNode* first = add("/d/first.prt");
    new AsmLink(first, add("/d/leaf.prt"), 1);
    AsmNode* second = add("/d/second.prt");
    AsmNode* a = add("/d/cycle_a.prt");
    AsmNode* b = add("/d/cycle_b.prt");
    new AsmLink(second, a, 1);
    new AsmLink(a, b, 1);
    new AsmLink(b, a, 1);
    // From a the links to b and back to a count, and there the count stops, as a is already on the
    // path. Starting from b gives the same by symmetry.
    EXPECT_EQ(AsmStructUtils::GetLinkCount(a), 2);
    EXPECT_EQ(AsmStructUtils::GetLinkCount(b), 2);
    // The first root has one link. The second has its link to a and the two of the loop, which
    // makes three.
    EXPECT_EQ(AsmStructUtils::GetLinkCount(main), 1 + 3);
    ClearLog();
    main->Dump(1);
    EXPECT_TRUE(Logged("Assembly has [4] occurrences (in root ctxt)"));
    EXPECT_EQ(CountInFile(" AsmStruct Root ["), 2);
    // Below the second root: a, then b, then the link back to a, whose node is not dumped again.
    EXPECT_EQ(CountInFile("cycle_a.prt"), CountInFile("cycle_b.prt"));
    EXPECT_GT(CountInFile("cycle_a.prt"), 0);
}

TEST_F(AsmStructTest, DumpIsSkippedForLargeStructuresUnlessEnforced)
{
    SetOption("RoxLumenVerbosity", "Info");
    AsmStruct* main = AsmStruct::GetMainStruct();
    asmgen::Generate(*main, 600);
    ClearLog();
    main->Dump(1);
    EXPECT_TRUE(Logged("occurrences (in root ctxt)"));
    EXPECT_TRUE(Logged("This is fairly big"));
    // The size is still reported, but the header and the nodes are left out.
    EXPECT_FALSE(Logged(" AsmStruct #nodes      = "));
    // Both switches are set at once, and the one that forbids dumping wins: not even the size is
    // logged.
    SetTestSwitches("NeverDumpAsm,EnforceDumpAsm");
    ClearLog();
    main->Dump(1);
    EXPECT_EQ(Log(), "");
}

TEST_F(AsmStructTest, EmptyStructureDumpShowsTheHeaderOnly)
{
    SetOption("RoxLumenVerbosity", "Info");
    AsmStruct::GetMainStruct()->Dump(1);
    // The line end in the pattern pins the whole number.
    EXPECT_EQ(CountInFile(" AsmStruct #root nodes = 0\n"), 1);
    EXPECT_EQ(CountInFile(" AsmStruct #nodes      = 0\n"), 1);
    EXPECT_FALSE(Logged("#connectors"));
}

TEST_F(AsmStructTest, ClearDeletesNodesAndTheConnectorsAtTheirEnds)
{
    AsmNode* a = Add("/d/a.prt");
    AsmNode* b = Add("/d/b.prt");
    AsmNode* c = Add("/d/c.prt");
    structure.AddConnector(new AsmConnector(a, b));
    structure.AddConnector(new AsmConnector(c, a));
    // A connector between nodes the structure does not list stays.
    AsmNode outsideFrom("/d/x.prt");
    AsmNode outsideTo("/d/y.prt");
    AsmConnector* outside = new AsmConnector(&outsideFrom, &outsideTo);
    structure.AddConnector(outside);
    structure.AddConnector(new AsmConnector(&outsideFrom, b));
    structure.SetNotOwning(true);
    // A connector goes as soon as one of its ends was in the list. Three of the four have such an
    // end, the last through b only, and the one between the two outside nodes stays.
    structure.Clear();
    EXPECT_EQ(structure.GetNumNodes(), 0);
    ASSERT_EQ(structure.GetNumConnectors(), 1);
    EXPECT_EQ(structure.GetConnector(0), outside);
    EXPECT_EQ(structure.GetNodeById("a.prt"), nullptr);
}

// Walks over a copy of the list trust every node of their copy while no node has left the list.
TEST_F(AsmStructTest, DeparturesCountEveryNodeThatLeavesTheList)
{
    AsmNode* a = Add("/d/a.prt");
    Add("/d/b.prt");
    const uint64_t start = structure.GetDepartures();
    Add("/d/c.prt");
    structure.GetNodes();
    // Adding a node and reading the list do not count as departures.
    EXPECT_EQ(structure.GetDepartures(), start);
    structure.RemoveNode(a, 1);
    EXPECT_EQ(structure.GetDepartures(), start + 1);
    structure.GetNodes();
    EXPECT_EQ(structure.GetDepartures(), start + 1);
    structure.Clear();
    // One departure from the removal and two from the clear, which still found b and c in the
    // list.
    EXPECT_EQ(structure.GetDepartures(), start + 3);
}

// The roots are kept between requests: every kind of edit that can change them must be seen by the next one.
TEST_F(AsmStructTest, KeptRootsFollowEveryEditThatChangesThem)
{
    // Works out the roots from scratch by a scan of the whole list, without using anything the
    // structure keeps. In modes 6 and 8 drawings count as roots too.
    const auto swept = [this]
    {
        const bool drawingsAreRoots = gRoxLumen.GetCustMode() == 6 || gRoxLumen.GetCustMode() == 8;
        std::vector<AsmNode*> roots;
        for (AsmNode* node : structure.GetNodes())
            if (node && node->GetNumFatherLinks() == 0 &&
                (drawingsAreRoots || !ZynStringTools::EndsWith(node->ExternalName(), "CATDrawing", false)))
                roots.push_back(node);
        return roots;
    };
    AsmNode* top = Add("/d/top.prt");
    AsmNode* sub = Add("/d/sub.prt");
    AsmNode* part = Add("/d/part.prt");
    AsmNode* loose = Add("/d/loose.prt");
    new AsmLink(top, sub, 1);
    new AsmLink(sub, part, 1);
    // Filled by one edit and removed by the next, so it has to outlive both; the lambdas capture
    // it by reference.
    AsmNode* replacement = nullptr;
    // The edits build on each other and must run in this order. At the start top and loose are the
    // roots; the first edit leaves only loose, the second brings top back.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"a link makes the first root a child", [&] { new AsmLink(loose, top, 1); }},
        {"the link leaves both ends again",
         [&]
         {
             top->RemoveFatherLink(top->GetFatherLink(0), 1);
             loose->RemoveChildLink(0, 0);
         }},
        {"a father is removed by index",
         [&]
         {
             // The part loses its only father and becomes a root, which a later edit relies on
             // when it removes the part as one.
             part->RemoveFather(0, 1);
             sub->RemoveChildLink(0, 0);
         }},
        {"a root is renamed to a drawing", [&] { top->SetExternalName("top.CATDrawing", 0); }},
        {"the drawing mode takes drawings as roots", [&] { gRoxLumen.SetCustMode(6); }},
        {"and leaves them again", [&] { gRoxLumen.SetCustMode(1); }},
        {"an id that the name follows is changed", [&] { loose->SetId("loose.CATDrawing"); }},
        {"a root is removed",
         [&]
         {
             structure.RemoveNode(part, 0);
             delete part;
         }},
        {"a node is added", [&] { replacement = Add("/d/new.prt"); }},
        {"a root is removed and a node added in one go",
         [&]
         {
             // One node goes and one comes, so the list is as long as before; comparing lengths
             // alone would not show this change.
             structure.RemoveNode(replacement, 0);
             delete replacement;
             Add("/d/other.prt");
         }},
        {"the list is cleared", [&] { structure.Clear(); }},
        {"a node is added to the empty list", [&] { Add("/d/again.prt"); }},
    };
    for (const auto& [what, edit] : edits)
    {
        SCOPED_TRACE(what);
        // Makes the structure work out and keep its roots before the edit. Without this call the
        // next request could start afresh and nothing kept would be tested.
        structure.GetRootNodes();
        edit();
        EXPECT_EQ(structure.GetRootNodes(), swept());
        EXPECT_EQ(structure.GetNumRootNodes(), static_cast<int>(swept().size()));
        EXPECT_EQ(structure.HasRootNode(), swept().empty() ? 0 : 1);
        // After the clear there are no roots, and front() must not be called on an empty vector.
        if (!swept().empty())
        {
            EXPECT_EQ(structure.GetRootNode(), swept().front());
            EXPECT_EQ(structure.GetFirstRootNode(), swept().front());
        }
    }
    // The mode is global and would otherwise carry over to whatever runs next.
    gRoxLumen.SetCustMode(1);
}

// Removing a node takes every link that its child knows out of both ends, also from a father of thousands of
// children; a link its child does not know stays with the father, in its place.
TEST_F(AsmStructTest, RemovingAFatherOfManyChildrenFreesEveryChildAndKeepsUnknownLinks)
{
    AsmNode* top = Add("/d/top.prt");
    AsmNode* other = Add("/d/other.prt");
    std::vector<AsmNode*> children;
    std::vector<AsmLink*> unknown;
    for (int i = 0; i < 3000; ++i)
    {
        AsmNode* child = Add("/d/c" + std::to_string(i) + ".prt");
        children.push_back(child);
        AsmLink* link = new AsmLink(top, child, 1);
        // Children 7, 1007 and 2007 forget their link while top still lists it. These three are
        // the links that must stay with top, in this order.
        if (i % 1000 == 7)
        {
            child->RemoveFatherLink(link, 1);
            unknown.push_back(link);
        }
        if (i % 500 == 3)
            new AsmLink(top, child, 1); // a second occurrence below the same father
    }
    // This child now has three father links, two from top and one from other. Only the last may be
    // left after the removal.
    new AsmLink(other, children[3], 1);
    structure.RemoveNode(top, 0);
    // Compares the whole list, so both the links that stayed and their order are checked.
    EXPECT_EQ(top->ChildLinks(), unknown);
    for (AsmNode* child : children)
        EXPECT_EQ(child->GetNumFatherLinks(), child == children[3] ? 1 : 0);
    EXPECT_EQ(children[3]->GetFatherLink(0)->GetFather(), other);
    EXPECT_FALSE(structure.Contains(top));
    delete top;
}
