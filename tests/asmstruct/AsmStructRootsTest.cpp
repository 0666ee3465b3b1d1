/*
 * Checks how the structure finds its root nodes, marks them as original roots, hangs several of
 * them below one artificial top node and takes that node away again. The usual path is
 * MarkOrigRoots, then CreateArtificialRoot, then HandleStandaloneNodes or DeleteArtificialRoot,
 * with edits put between the calls to see that nothing kept from an earlier call is used when it
 * is out of date. Several tests build random structures and compare the result with a plain walk
 * over the node list or with setting each flag in turn. The node list belongs to main, but the
 * artificial root is held statically by AsmStruct, so tests that build more than one structure
 * reset both.
 */
#include "AsmConnector.h"
#include "AsmNodePaths.h"
#include "AsmPrepTestSupport.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <functional>
#include <random>
#include <sstream>

namespace
{
class AsmStructRootsTest : public rootstest::AsmPrepTest
{
protected:
    // Three product roots A, B, C, each with a part below it.
    void ThreeRoots()
    {
        // The list order becomes A, A_part, B, B_part, C, C_part; the order of the roots in the
        // expected results follows from it.
        for (const char* name : {"A", "B", "C"})
        {
            AsmNode* product = Add(std::string(name) + ".prt", PRODUCT);
            Link(product, Add(std::string(name) + "_part.prt"));
        }
    }

    // A fresh structure of count nodes of random kinds, links going from earlier to later nodes (drawings
    // above parts among them).
    std::vector<AsmNode*> RandomNodes(std::mt19937& random, int count)
    {
        // The structure depends only on count and the state of the generator, so a new generator
        // with the same seed builds the same nodes and links again. The tests that compare two
        // runs rely on this.
        main->Clear();
        const Kind kinds[] = {PRODUCT, PART, DRAWING};
        std::vector<AsmNode*> nodes;
        for (int i = 0; i < count; ++i)
        {
            std::string name = "n";
            name += std::to_string(i) + ".prt";
            AsmNode* node = Add(name, kinds[random() % 3]);
            // A node gets up to two father links, each with a chance of one in three, and both may
            // come from the same father. Node 3, for example, draws its fathers from nodes 0 to 2.
            // So the links form no cycle, and node 0 has no father in any structure made here.
            for (int k = 0; k < 2 && i > 0; ++k)
                if (random() % 3 == 0)
                    Link(nodes[random() % i], node);
            nodes.push_back(node);
        }
        return nodes;
    }

    // The flags are copied in the order of the given nodes, so the results of two builds can be
    // compared by position although the node objects differ.
    static std::vector<int> OrigRootFlags(const std::vector<AsmNode*>& nodes)
    {
        std::vector<int> values;
        for (const AsmNode* node : nodes)
            values.push_back(node->GetIsOrigRoot());
        return values;
    }
};
} // namespace

TEST_F(AsmStructRootsTest, OneRootGetsNoArtificialRootButItsOrigRootFlag)
{
    AsmNode* root = Add("A.prt", PRODUCT);
    AsmNode* part = Add("a.prt");
    Link(root, part);
    // With a single root the call adds no node and leaves the artificial root unset, but it still
    // sets the flag of original roots, to 1 for the root and 0 for the part.
    main->CreateArtificialRoot();
    EXPECT_EQ(main->GetNumNodes(), 2);
    EXPECT_EQ(AsmStruct::GetArtificialRoot(), nullptr);
    EXPECT_EQ(root->GetIsOrigRoot(), 1);
    EXPECT_EQ(part->GetIsOrigRoot(), 0);
    EXPECT_FALSE(Logged("root nodes"));
}

TEST_F(AsmStructRootsTest, SeveralRootsGoBelowOneTopNodeThatIsRemovedAgain)
{
    gRoxLumen.SetWorkingDir("/work/run");
    ThreeRoots();
    main->CreateArtificialRoot();
    AsmNode* top = AsmStruct::GetArtificialRoot();
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(Logged("Internal assembly struct does have 3 root nodes"));
    EXPECT_EQ(top->GetClassId(), AsmNode::ASMNODE_NXPROD);
    EXPECT_EQ(top->GetExternalName(), "ARR00000000.prt");
    EXPECT_EQ(top->GetExternalPath(), "/work/run/");
    EXPECT_EQ(top->GetExternalNameNew(), "ARR00000000.prt");
    EXPECT_EQ(top->GetProductIdentifier(), "ARR00000000");
    EXPECT_EQ(top->GetId(), "Artificial_top_node-ID");
    EXPECT_EQ(top->GetProductLabel(), "dummy top node");
    EXPECT_EQ(top->GetProductRevision(), "ARR00000000 - NO revision");
    EXPECT_EQ(top->GetFilename(), "/work/run/ARR00000000");
    EXPECT_EQ(top->GetMetaDataEncoding(), 1);
    EXPECT_EQ(top->IsArtificialRoot(), 1);
    EXPECT_EQ(ChildNames(top), (std::vector<std::string>{"A.prt", "B.prt", "C.prt"}));
    // The first link carries the top node's own identifier as its instance name, the link after it
    // a fixed text.
    EXPECT_EQ(top->GetChildLink(0)->GetInstanceName(), "ARR00000000");
    EXPECT_EQ(top->GetChildLink(1)->GetInstanceName(), "Dummy link");
    EXPECT_EQ(top->GetChildLink(2)->GetRelCount(), 1);
    EXPECT_EQ(main->HasArtificialRoot(), 1);
    EXPECT_FALSE(Logged("but more than one roots"));
    EXPECT_EQ(Names(main->GetNonArtificialRootNodes()),
              (std::vector<std::string>{"A.prt", "B.prt", "C.prt"}));
    // A, B and C keep their flag as original roots below the top node, which is how they are found
    // here although GetRootNodes now gives the top node alone.
    EXPECT_EQ(Names(main->GetOriginalRootNodes()), (std::vector<std::string>{"A.prt", "B.prt", "C.prt"}));
    EXPECT_EQ(Names(main->GetRootNodes()), (std::vector<std::string>{"ARR00000000.prt"}));

    // A second call hangs a new root below the existing top node.
    AsmNode* late = Add("D.prt", PRODUCT);
    main->CreateArtificialRoot();
    EXPECT_EQ(AsmStruct::GetArtificialRoot(), top);
    EXPECT_EQ(late->GetFatherLink(0)->GetFather(), top);
    EXPECT_EQ(late->GetIsOrigRoot(), 0) << "flags stay once the top node is there";

    // The children lose their father with the top node and are roots again, in list order; D is
    // among them although it was hung there by the second call.
    main->DeleteArtificialRoot();
    EXPECT_EQ(AsmStruct::GetArtificialRoot(), nullptr);
    EXPECT_EQ(Names(main->GetRootNodes()), (std::vector<std::string>{"A.prt", "B.prt", "C.prt", "D.prt"}));
    EXPECT_TRUE(Logged("An artificial root is present, deleting..."));
}

// After a root marking the top node takes the roots the marking found, unless a link changed since: then
// those the structure has now, in list order either way.
TEST_F(AsmStructRootsTest, TheTopNodeTakesTheRootsAsTheyAreAfterAnEditSinceTheMarking)
{
    for (const bool edit : {false, true})
    {
        SCOPED_TRACE(edit);
        main->Clear();
        // Otherwise the top node of the first pass would still count as present in the second.
        AsmStruct::SetArtificialRoot(nullptr);
        ThreeRoots();
        main->MarkOrigRoots();
        // A gets a father after the marking had found A, B and C as roots. Were those three used
        // as they are, A would hang below both C and the top node.
        if (edit)
            Link(main->GetNodeByExtName("C.prt", 0, 1), main->GetNodeByExtName("A.prt", 0, 1));
        main->CreateArtificialRoot();
        AsmNode* top = AsmStruct::GetArtificialRoot();
        ASSERT_NE(top, nullptr);
        const std::vector<std::string> expected =
            edit ? std::vector<std::string>{"B.prt", "C.prt"} : std::vector<std::string>{"A.prt", "B.prt", "C.prt"};
        EXPECT_EQ(ChildNames(top), expected);
        EXPECT_EQ(Names(main->GetRootNodes()), (std::vector<std::string>{"ARR00000000.prt"}));
    }
}

// The roots kept once the top node is made are those a sweep of the list finds, under either root rule.
// The roots kept once the top node is made, and those kept by the check of the top node in a second call
// after further nodes without a father (drawings by name among them) or none.
TEST_F(AsmStructRootsTest, TheRootsKeptOnceTheTopNodeIsMadeAreThoseASweepFinds)
{
    for (unsigned seed = 1; seed <= 10; ++seed)
        for (const int mode : {1, 6})
        {
            // The mode has one digit, so the number names both values: 36 is seed 3 in mode 6.
            SCOPED_TRACE(seed * 10 + mode);
            std::mt19937 random(seed);
            AsmStruct::SetArtificialRoot(nullptr);
            RandomNodes(random, 20);
            gRoxLumen.SetCustMode(mode);
            // This is the reference: nodes without a father in list order, where outside mode 6 a
            // node whose name ends in CATDrawing is left out. RandomNodes names its nodes .prt, so
            // the two rules differ only for the late nodes.
            auto swept = [this, mode]
            {
                std::vector<AsmNode*> roots;
                for (AsmNode* node : main->GetNodes())
                    if (node->GetNumFatherLinks() == 0 &&
                        (mode == 6 || !ZynStringTools::EndsWith(node->ExternalName(), "CATDrawing", false)))
                        roots.push_back(node);
                return roots;
            };
            main->CreateArtificialRoot();
            EXPECT_EQ(main->GetRootNodes(), swept());
            // Node 0 has no father, so there is at least one root before the call. A single one
            // stays as it is, several go below the top node, and either way one is left.
            EXPECT_EQ(swept().size(), 1u);
            // Adds none, one or two nodes without a father, so the second call is also tried on an
            // unchanged structure.
            for (int k = static_cast<int>(random() % 3); k > 0; --k)
                Add("late" + std::to_string(k) + (random() % 2 ? ".CATDrawing" : ".prt"), PLAIN);
            main->CreateArtificialRoot();
            EXPECT_EQ(main->GetRootNodes(), swept());
        }
}

TEST_F(AsmStructRootsTest, RootsAreBundledInGroupsOfTheOptionsSize)
{
    // Five roots in bundles of two give bundles of 2, 2 and 1, with the suffixes _0 to _2, and the
    // top node gets the three bundles as children instead of the roots.
    SetOption("RoxLumenPerRootBundle", "2");
    for (const char* name : {"R1", "R2", "R3", "R4", "R5"})
        Add(std::string(name) + ".prt", PRODUCT);
    main->CreateArtificialRoot();
    AsmNode* top = AsmStruct::GetArtificialRoot();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(ChildNames(top),
              (std::vector<std::string>{"ARR00000000_0.prt", "ARR00000000_1.prt", "ARR00000000_2.prt"}));
    const std::vector<std::vector<std::string>> groups{
        {"R1.prt", "R2.prt"}, {"R3.prt", "R4.prt"}, {"R5.prt"}};
    for (int k = 0; k < 3; ++k)
    {
        AsmNode* bundle = top->GetChildLink(k)->GetChild();
        EXPECT_EQ(ChildNames(bundle), groups[k]);
        // A bundle is an artificial product but not the artificial root; it is flagged as an
        // original root in place of the roots below it being the top node's children.
        EXPECT_EQ(bundle->IsArtificialRoot(), 0);
        EXPECT_EQ(bundle->GetIsOrigRoot(), 1);
        EXPECT_EQ(bundle->GetProductIdentifier(), "ARR00000000_" + std::to_string(k));
    }
    EXPECT_EQ(subAss.dummyProducts,
              (std::vector<std::string>{"ARR00000000_0", "ARR00000000_1", "ARR00000000_2"}));
    EXPECT_TRUE(Logged("Creating artificial roots for each set of [2] of them"));

    // Fewer roots than a bundle: no bundle.
    main->Clear();
    AsmStruct::SetArtificialRoot(nullptr);
    // Six is more than the five roots, so they hang directly below the top node.
    SetOption("RoxLumenPerRootBundle", "6");
    for (const char* name : {"S1", "S2", "S3", "S4", "S5"})
        Add(std::string(name) + ".prt", PRODUCT);
    main->CreateArtificialRoot();
    EXPECT_EQ(AsmStruct::GetArtificialRoot()->GetNumChildLinks(), 5);
}

TEST_F(AsmStructRootsTest, AnExistingTopNodeNameGivesTheNewOneASuffixAndADeleteCandidate)
{
    gRoxLumen.SetWorkingDir("/work/run");
    // The name differs from the top node's file name in letter case only, which already counts as
    // taken.
    AsmNode* first = Add("arr00000000.prt", PRODUCT);
    Add("B.prt", PRODUCT);
    main->CreateArtificialRoot();
    AsmNode* top = AsmStruct::GetArtificialRoot();
    // The suffix is the address of this node, which here is both the one with the clashing name
    // and the first root. Identifier, file name and id all carry it.
    const std::string id = "ARR00000000_" + first->GetAddressString();
    EXPECT_EQ(top->GetProductIdentifier(), id);
    EXPECT_EQ(top->GetExternalName(), id + ".prt");
    EXPECT_EQ(top->GetId(), "Artificial_top_node-ID_" + first->GetAddressString());
    // The suffixed file is noted for deletion under its full path, working folder included.
    const auto& candidates = gRoxLumen.GetDeleteCandidates();
    ASSERT_EQ(candidates.count("/work/run/" + id + ".prt"), 1u);
    EXPECT_EQ(candidates.at("/work/run/" + id + ".prt"), "DELETE_EVENTUALLY");
}

// The top node's names take a suffix exactly where a sweep finds a listed node named as its file in some
// letter case, whichever way that node took its name, on random structures that start with nothing noted.
TEST_F(AsmStructRootsTest, TheTopNodeTakesASuffixWhereASweepFindsANodeNamedAsItsFile)
{
    gRoxLumen.SetWorkingDir("/work/run");
    // Only the first two equal the top node's file name when letter case is ignored. The others
    // differ in a digit, by a character in front, in the extension, or in the first byte: C1 is
    // the 41 of "A" with the top bit set and must not be folded onto it.
    const std::vector<std::string> names = {"ARR00000000.prt", "arr00000000.PRT", "ARR00000001.prt",
                                            "xARR00000000.prt", "ARR00000000.jt", "\xc1RR00000000.prt"};
    int suffixed = 0;
    for (unsigned seed = 1; seed <= 60; ++seed)
    {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        main->Clear();
        AsmStruct::SetArtificialRoot(nullptr);
        // Gives 2 to 13 nodes.
        std::vector<AsmNode*> nodes = RandomNodes(random, 2 + static_cast<int>(random() % 12));
        const std::string& name = names[random() % names.size()];
        AsmNode* named = nodes[random() % nodes.size()];
        // The name arrives by the single setter, by the setter of all names, with a newly added
        // node, or not at all; a note of the clash taken in just one of these places would miss
        // the others.
        switch (random() % 4)
        {
        case 0:
            named->SetExternalName(name, 0);
            break;
        case 1:
            named->SetExternalNames(name, "/data/", name, "/data/");
            break;
        case 2:
            Add(name, PRODUCT);
            break;
        default:
            break;
        }
        const std::vector<AsmNode*>& listed = main->GetNodes();
        // The sweep has to run before the call, since the new top node may itself be listed as
        // ARR00000000.prt and would then be found.
        const bool sweep =
            std::any_of(listed.begin(), listed.end(), [](const AsmNode* node)
                        { return ZynStringTools::EqualsNoCase(node->GetExternalName(), "ARR00000000.prt"); });
        main->CreateArtificialRoot();
        const AsmNode* top = AsmStruct::GetArtificialRoot();
        // A structure with a single root gets no top node, so there is no name to compare.
        if (!top)
            continue;
        EXPECT_EQ(top->GetProductIdentifier() != "ARR00000000", sweep);
        suffixed += sweep ? 1 : 0;
    }
    // Makes sure that at least one seed produced a clash; otherwise the comparison above could
    // hold without a suffix ever being made.
    EXPECT_GT(suffixed, 0);
}

TEST_F(AsmStructRootsTest, UuidVariantAndBundleIndexNameTheTopNode)
{
    AsmNode* child = Add("A.prt", PRODUCT);
    // The second argument selects the UUID name here, and the index 4 is appended to identifier,
    // file name and label. The call appends the node to the list but does not make it the
    // artificial root.
    AsmNode* top = main->CreateArtificialTopNode(child, 1, 4);
    EXPECT_EQ(top->GetProductIdentifier(), "UUID0000000_4");
    EXPECT_EQ(top->GetExternalName(), "UUID0000000_4.prt");
    EXPECT_EQ(top->GetProductLabel(), "dummy top node_4");
    EXPECT_EQ(AsmStruct::GetArtificialRoot(), nullptr);
    EXPECT_EQ(main->GetNode(main->GetNumNodes() - 1), top);
}

TEST_F(AsmStructRootsTest, AStructureWithoutRootsEndsTheRunUnlessTheSubModeOrSwitchAllowsIt)
{
    struct Case
    {
        int subMode;
        const char* switches;
        bool aborts;
    };
    for (const Case& c : {Case{0, "", true}, Case{1, "", false}, Case{0, "ScanAllSubDirs", false}})
    {
        main->Clear();
        services.subMode = c.subMode;
        SetTestSwitches(c.switches);
        AsmNode* a = Add("A.prt", PRODUCT);
        AsmNode* b = Add("B.prt", PRODUCT);
        // The two links form a cycle: each node has the other as father, so the structure has
        // nodes but no root.
        Link(a, b);
        Link(b, a);
        const std::string error = AbortReason([&] { main->CreateArtificialRoot(); });
        if (c.aborts)
        {
            EXPECT_EQ(error, "Internal assembly struct does not have a root node");
            EXPECT_EQ(gRoxLumen.GetAbortCode(), 260);
        }
        else
            EXPECT_EQ(error, "") << c.subMode << c.switches;
        // The switches outlive the case, and ScanAllSubDirs would allow a missing root in whatever
        // runs next.
        SetTestSwitches("");
        EXPECT_EQ(AsmStruct::GetArtificialRoot(), nullptr);
    }
}

TEST_F(AsmStructRootsTest, AChildRunTakesItsReadTopNodeAsTheArtificialRoot)
{
    // In this mode the structure is expected to contain a top node already, written by another
    // run; the marking recognises it instead of a new one being made.
    SetOption("RoxLumenSubProcMode", "6");
    AsmNode* top = Add("ARR00000000.prt", PRODUCT, "ARR00000000");
    AsmNode* a = Add("A.prt", PRODUCT);
    AsmNode* part = Add("p.prt");
    Link(top, a);
    Link(a, part);
    // The part has a father, so an ordinary marking would set this flag to 0. The 1 shows below
    // that here only the top node and its children are handled.
    part->SetOrigRoot(1);
    main->MarkOrigRoots();
    EXPECT_EQ(AsmStruct::GetArtificialRoot(), top);
    EXPECT_EQ(top->IsArtificialRoot(), 1);
    // The flag goes to the child of the top node and not to the top node, although that is the
    // only node without a father.
    EXPECT_EQ(a->GetIsOrigRoot(), 1);
    EXPECT_EQ(top->GetIsOrigRoot(), 0);
    EXPECT_EQ(part->GetIsOrigRoot(), 1) << "other flags are not touched";
}

TEST_F(AsmStructRootsTest, AReadTopNodeIsDeletedByItsName)
{
    AsmNode* top = Add("ARR00000000.prt", PRODUCT);
    AsmNode* a = Add("A.prt", PRODUCT);
    Link(top, a);
    // The artificial root was not set by a call in this test, so the node is found by its name
    // ARR00000000.prt. Its link goes with it and leaves A without a father; a second call finds
    // nothing and only logs that.
    main->DeleteArtificialRoot();
    EXPECT_EQ(NodeNames(), (std::vector<std::string>{"A.prt"}));
    EXPECT_EQ(a->GetNumFatherLinks(), 0);

    main->DeleteArtificialRoot();
    EXPECT_TRUE(Logged("No artificial root is present..."));
}

TEST_F(AsmStructRootsTest, AnInconsistentArtificialRootIsReportedButStillAnswered)
{
    ThreeRoots();
    main->CreateArtificialRoot();
    // Z is listed after the top node, so there are two roots, but the top node is still the first
    // of them. That is why only the first of the two messages is expected.
    Add("Z.prt", PRODUCT);
    // Drops what the creation of the top node logged, so the checks below see the lines of
    // HasArtificialRoot alone.
    ClearLog();
    EXPECT_EQ(main->HasArtificialRoot(), 1);
    EXPECT_TRUE(Logged("Internal AsmStruct has an artificial root, but more than one roots"));
    EXPECT_FALSE(Logged("but it is not really the root"));

    // A root listed before the top node: the top node is not really the root.
    AsmNode* top = AsmStruct::GetArtificialRoot();
    AsmNode* a = main->GetNodes().front();
    // The link is taken off at both ends: A has no father any more and the top node no longer
    // lists it. A is first in the list and so becomes the first root, ahead of the top node.
    AsmLink* up = a->GetFatherLink(0);
    a->RemoveFatherLink(up, 1);
    top->RemoveChildLink(up, 0);
    ClearLog();
    EXPECT_EQ(main->HasArtificialRoot(), 1);
    EXPECT_TRUE(Logged("but it is not really the root"));
    // No root at all: both are reported.
    Link(top, a);
    Link(top, main->GetNodeByExtName("Z.prt", 0, 1));
    // With the top node below A and A below the top node, and Z hung there too, every node has a
    // father. The root list is empty, which is neither one root nor a list that begins with the
    // top node.
    Link(a, top);
    ClearLog();
    EXPECT_EQ(main->HasArtificialRoot(), 1);
    EXPECT_TRUE(Logged("but more than one roots"));
    EXPECT_TRUE(Logged("but it is not really the root"));

    main->Clear();
    AsmStruct::SetArtificialRoot(nullptr);
    // The structure is empty, so there is no root to mark; the call reports this and leaves the
    // artificial root unset.
    main->MarkArtificialRoot();
    EXPECT_TRUE(Logged("MarkArtificialRoot - root is NULL"));
    EXPECT_EQ(AsmStruct::GetArtificialRoot(), nullptr);
}

TEST_F(AsmStructRootsTest, HiddenSecondLevelRootsOfAPlainStructureWarn)
{
    AsmNode* a = Add("A.prt", PRODUCT);
    Link(a, Add("p.prt"));
    // Without an artificial root the second level below A is just its part. The call answers with
    // it all the same and adds a warning to the log.
    EXPECT_EQ(Names(main->GetHiddenSecondLevelRootNodes()), (std::vector<std::string>{"p.prt"}));
    EXPECT_TRUE(Logged("[DBGWARNING] Called GetHiddenSecondLevelRootNodes for a non-artificial struct"));
    EXPECT_EQ(Names(main->GetNonArtificialRootNodes()), (std::vector<std::string>{"A.prt"}));
}

TEST_F(AsmStructRootsTest, StandaloneNodesAreHungBelowTheRootOrDroppedWithTheirConnectors)
{
    AsmNode* root = Add("A.prt", PRODUCT);
    Link(root, Add("p.prt"));
    AsmNode* lone1 = Add("lone1.prt");
    AsmNode* tied = Add("tied.prt");
    AsmNode* lone2 = Add("lone2.prt");
    // tied has no father link, just like the two lone nodes, but the connector ties it to another
    // node. That decides its fate: it is dropped and the connector with it, while the lone nodes
    // are hung below the root.
    auto* connector = new AsmConnector(root, tied);
    main->AddConnector(connector);
    main->HandleStandaloneNodes();
    EXPECT_EQ(CountInFile("Found orphan product node(s)"), 0) << "the orphan line goes to the console only";
    // The first occurrence of the long text equals the last one of its beginning, so the line was
    // written once. Were both missing they would be equal too, which the next check rules out.
    EXPECT_EQ(console.str().find("Found orphan product node(s), trying to fix the product structure."),
              console.str().rfind("Found orphan product node(s)"));
    EXPECT_TRUE(Logged("Found orphan product node(s), trying to fix the product structure."));
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"p.prt", "lone1.prt", "lone2.prt"}));
    // A node hung below the root by this pass gets an identity link, so its position does not
    // change.
    EXPECT_EQ(lone1->GetFatherLink(0)->IsIdentity(), 1);
    EXPECT_EQ(lone2->GetNumFatherLinks(), 1);
    EXPECT_FALSE(main->Contains(tied));
    EXPECT_EQ(main->GetNumConnectors(), 0);
    EXPECT_EQ(CountInFile("@@ INFO    : Found standalone node tied.prt, association :"), 1);
    EXPECT_EQ(CountInFile("@@       From : "), 1);
    EXPECT_EQ(CountInFile("@@ INFO    : Node tied.prt will not be converted!"), 1);
}

// Right after the top node was made the standalone pass finds nothing; a node added or a father link
// dropped since must still be found as in a structure that never had the top node made.
TEST_F(AsmStructRootsTest, StandaloneNodesLeftAfterTheTopNodeAreStillFound)
{
    struct Case
    {
        const char* edit;
        // Runs between the creation of the top node and the standalone pass, which is where a
        // result kept from the creation would go out of date.
        std::function<void(AsmNode* top)> apply;
        std::vector<std::string> children;
        std::string abort;
    };
    // The lone node is hung below the top node as fourth child. Child link 1 belongs to B, so
    // dropping it leaves B with its part as a second product tree beside the top node, which ends
    // the run.
    const std::vector<Case> cases = {
        {"none", [](AsmNode*) {}, {"A.prt", "B.prt", "C.prt"}, ""},
        {"lone node added", [&](AsmNode*) { Add("lone.prt"); }, {"A.prt", "B.prt", "C.prt", "lone.prt"}, ""},
        // The run ends there: what the links look like after is not asked.
        {"top link dropped", [&](AsmNode* top) { main->RemoveLink(top->GetChildLink(1), 0); }, {},
         "Found more than one root product node, this is not supported"},
    };
    for (const Case& c : cases)
    {
        main->Clear();
        AsmStruct::SetArtificialRoot(nullptr);
        ClearLog();
        ThreeRoots();
        main->CreateArtificialRoot();
        AsmNode* top = AsmStruct::GetArtificialRoot();
        ASSERT_NE(top, nullptr) << c.edit;
        c.apply(top);
        EXPECT_EQ(AbortReason([&] { main->HandleStandaloneNodes(); }), c.abort) << c.edit;
        if (!c.abort.empty())
            continue;
        EXPECT_EQ(ChildNames(top), c.children) << c.edit;
        // A node hung twice, or one left without a father, would show here even if the children of
        // the top node look right.
        for (AsmNode* node : main->GetNodes())
            EXPECT_EQ(node->GetNumFatherLinks(), node == top ? 0 : 1)
                << c.edit << " " << node->GetExternalName();
    }
}

TEST_F(AsmStructRootsTest, ASecondProductTreeEndsTheRun)
{
    // Each product has a part below it, so neither is a lone node that could be hung below the
    // other.
    AsmNode* a = Add("A.prt", PRODUCT);
    Link(a, Add("a.prt"));
    AsmNode* b = Add("B.prt", PRODUCT);
    Link(b, Add("b.prt"));
    EXPECT_EQ(AbortReason([&] { main->HandleStandaloneNodes(); }),
              "Found more than one root product node, this is not supported");
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 261);
}

// The orig-root marking skips the nodes whose flag would not change; it must leave every flag and every
// message as setting the flag on each node in list order does, drawings passing theirs to their masters.
TEST_F(AsmStructRootsTest, OrigRootMarkingMatchesSettingEveryNodeInTurn)
{
    // Links go from earlier to later nodes, drawings above parts among them; some flags are set before.
    auto build = [&](unsigned seed)
    {
        std::mt19937 random(seed);
        std::vector<AsmNode*> nodes = RandomNodes(random, 30);
        for (AsmNode* node : nodes)
            if (const int preset = static_cast<int>(random() % 4); preset > 0)
                node->SetOrigRoot(preset - 1);
        // The presets may log lines of their own, which must not be compared.
        ClearLog();
        return nodes;
    };
    // The log is compared both without and with the test switch named after the setter, because a
    // skipped node could also show as a missing line.
    for (const char* switches : {"", "AsmNode::SetOrigRoot"})
        for (unsigned seed = 1; seed <= 60; ++seed)
        {
            SetTestSwitches(switches);
            std::vector<AsmNode*> nodes = build(seed);
            // The order of this loop counts: a drawing passes its flag on to its master, and a
            // master listed later then sets its own value over it.
            for (AsmNode* node : nodes)
                node->SetOrigRoot(node->GetNumFatherLinks() == 0 ? 1 : 0);
            // Flags and log are copied before the second build, which clears the structure and the
            // log.
            const std::vector<int> expected = OrigRootFlags(nodes);
            const std::string expectedLog = Log();

            nodes = build(seed);
            main->MarkOrigRoots();
            EXPECT_EQ(OrigRootFlags(nodes), expected) << switches << " seed " << seed;
            EXPECT_EQ(Log(), expectedLog) << switches << " seed " << seed;
        }
    SetTestSwitches("");
}

// The import marks the roots and then creates the top node: the second setting is left out when nothing
// changed in between. Two settings, with an edit between them, leave the flags and the log of setting every
// node in turn twice.
TEST_F(AsmStructRootsTest, ASecondOrigRootMarkingSeesEveryEditSinceTheFirst)
{
    auto build = [&](unsigned seed)
    {
        std::mt19937 random(seed);
        std::vector<AsmNode*> nodes = RandomNodes(random, 20);
        ClearLog();
        return nodes;
    };
    // The lines the settings wrote, without those of the top node's creation.
    auto settingLog = [&]
    {
        std::string kept;
        std::istringstream lines(Log());
        for (std::string line; std::getline(lines, line);)
            if (line.find("root node") == std::string::npos)
                kept += line + "\n";
        return kept;
    };
    auto settingInTurn = [](const std::vector<AsmNode*>& nodes)
    {
        for (AsmNode* node : nodes)
            node->SetOrigRoot(node->GetNumFatherLinks() == 0 ? 1 : 0);
    };
    // Each edit takes the nodes and leaves them as they are listed afterwards.
    using Edit = std::function<void(std::vector<AsmNode*>&)>;
    // The edits work on positions in the list and draw no random numbers, so each does the same to
    // both builds of a seed.
    const std::vector<std::pair<std::string, Edit>> edits = {
        {"none", [](std::vector<AsmNode*>&) {}},
        {"link from a drawing", [&](std::vector<AsmNode*>& nodes) { Link(nodes[2], nodes[0]); }},
        {"link to a root", [&](std::vector<AsmNode*>& nodes) { Link(nodes[19], nodes[0]); }},
        {"node added",
         [&](std::vector<AsmNode*>& nodes)
         {
             nodes.push_back(Add("late.prt", PRODUCT));
             Link(nodes.back(), nodes[1]);
         }},
        {"fatherless node added", [&](std::vector<AsmNode*>& nodes) { nodes.push_back(Add("alone.prt")); }},
        {"last father link removed",
         [&](std::vector<AsmNode*>& nodes)
         {
             // Takes the first node with exactly one father link, which turns it into a root; a
             // structure without such a node stays unchanged.
             for (AsmNode* node : nodes)
                 if (node->GetNumFatherLinks() == 1)
                 {
                     // The node stays listed (RemoveLink would remove it with its last father link).
                     AsmLink* link = node->GetFatherLink(0);
                     node->RemoveFatherLink(link, 1);
                     link->GetFather()->RemoveChildLink(link, 0);
                     break;
                 }
         }},
        {"node removed",
         [&](std::vector<AsmNode*>& nodes)
         {
             main->RemoveNode(nodes[0], 0);
             // The caller compares flags through this vector, so it must no longer hold the node
             // taken from the list.
             nodes.erase(nodes.begin());
         }},
        {"drawing added above a part",
         [&](std::vector<AsmNode*>& nodes)
         {
             nodes.push_back(Add("late.drw.prt", DRAWING));
             Link(nodes.back(), nodes[19]);
         }},
    };
    for (const char* switches : {"", "AsmNode::SetOrigRoot"})
        for (const auto& [name, edit] : edits)
            for (unsigned seed = 1; seed <= 25; ++seed)
            {
                SetTestSwitches(switches);
                std::vector<AsmNode*> nodes = build(seed);
                // The reference run: set every flag, edit, set every flag again. The second half
                // replaces the two settings by MarkOrigRoots and by the marking inside
                // CreateArtificialRoot, with the same edit between them.
                settingInTurn(nodes);
                edit(nodes);
                settingInTurn(nodes);
                const std::vector<int> expected = OrigRootFlags(nodes);
                const std::string expectedLog = settingLog();

                nodes = build(seed);
                main->MarkOrigRoots();
                edit(nodes);
                main->CreateArtificialRoot();
                // The top node is not among the nodes compared.
                EXPECT_EQ(OrigRootFlags(nodes), expected) << name << " " << switches << " seed " << seed;
                EXPECT_EQ(settingLog(), expectedLog) << name << " " << switches << " seed " << seed;
                // The top node must not carry over to the next seed, where CreateArtificialRoot
                // would keep the flags as they are instead of marking again.
                AsmStruct::SetArtificialRoot(nullptr);
            }
    SetTestSwitches("");
}

// A second call checks the top node and counts the nodes without a father in one walk: a drawing without a
// father is counted and linked below the top node, but it is a root beside the top node only in the drawing
// modes.
TEST_F(AsmStructRootsTest, ASecondCallChecksTheTopNodeWithTheDrawingModesRootRule)
{
    for (const int mode : {0, 6})
    {
        main->Clear();
        AsmStruct::SetArtificialRoot(nullptr);
        // The top node is made in mode 0 in both passes, so they start alike and the mode set
        // further down affects the second call only.
        gRoxLumen.SetCustMode(0);
        ThreeRoots();
        main->CreateArtificialRoot();
        AsmNode* top = AsmStruct::GetArtificialRoot();
        ASSERT_NE(top, nullptr);
        AsmNode* drawing = Add("d.CATDrawing", PLAIN);
        gRoxLumen.SetCustMode(mode);
        ClearLog();
        main->CreateArtificialRoot();
        EXPECT_EQ(Logged("but more than one roots"), mode == 6) << mode;
        EXPECT_FALSE(Logged("but it is not really the root")) << mode;
        // The count takes the top node and the drawing, by father links alone, and so is 2 in both
        // modes. Only the check of the top node applies the root rule, which is why its message
        // depends on the mode.
        EXPECT_TRUE(Logged("Internal assembly struct does have 2 root nodes")) << mode;
        ASSERT_EQ(drawing->GetNumFatherLinks(), 1) << mode;
        EXPECT_EQ(drawing->GetFatherLink(0)->GetFather(), top) << mode;
    }
    // The last pass leaves mode 6 in the shared run object.
    gRoxLumen.SetCustMode(0);
}
