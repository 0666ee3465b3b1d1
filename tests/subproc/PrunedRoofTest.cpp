#include "RoofTestSupport.h"
#include <memory>
#include <set>

namespace
{
// The external names of a structure's nodes and its links as "father>child".
struct Shape
{
    std::set<std::string> nodes;
    std::multiset<std::string> links;
};

Shape ShapeOf(const AsmStruct& structure)
{
    Shape shape;
    for (const AsmNode* node : structure.GetNodes())
    {
        shape.nodes.insert(node->GetExternalName());
        for (const AsmLink* link : node->ChildLinks())
            shape.links.insert(node->GetExternalName() + ">" + link->GetChild()->GetExternalName());
    }
    return shape;
}

class PrunedRoofTest : public SubAssStructTest
{
protected:
    // Prunes a copy of the main structure; the copy's shape, the main structure's shape must not change.
    Shape PruneCopy(int expectedResult = 0)
    {
        AsmStruct* main = AsmStruct::GetMainStruct();
        const Shape before = ShapeOf(*main);
        std::unique_ptr<AsmStruct> copy(main->CopyStruct(main));
        EXPECT_EQ(ZynSubAssManager::CreatePrunedRoofAsm(copy.get()), expectedResult);
        const Shape after = ShapeOf(*main);
        EXPECT_EQ(after.nodes, before.nodes);
        EXPECT_EQ(after.links, before.links);
        return ShapeOf(*copy);
    }
};
} // namespace

TEST_F(PrunedRoofTest, RoofKeepsWhatTheRootReachesThroughUnclassifiedNodes)
{
    AsmNode* top = Product("TOP.prt");
    AsmNode* open = Product("OPEN.prt");
    AsmNode* cla = Product("CLA.prt");
    AsmNode* clb = Product("CLB.prt");
    AsmNode* empty = Product("EMPTY.prt");
    AsmNode* shared = Part("SHARED.prt");
    AsmNode* twice = Part("TWICE.prt");
    AsmNode* inner = Product("INNER.prt");
    AsmNode* deep = Part("DEEP.prt");
    Use(top, open);
    Use(top, cla);
    Use(top, clb);
    Use(top, empty);
    Use(open, shared);
    Use(cla, shared); // also reached through OPEN: stays, with its link to CLA
    Use(cla, twice);  // only below two classified nodes: goes
    Use(clb, twice);
    Use(cla, inner); // a classified node below a classified one goes with its sub-tree
    Use(inner, deep);
    for (AsmNode* node : {cla, clb, empty, inner})
        node->SetNodeClassification(CLASSIF_BY_TYPE);
    for (AsmNode* node : {twice, inner, deep})
        node->SetRootVisible(0);

    const Shape roof = PruneCopy();
    EXPECT_EQ(roof.nodes, (std::set<std::string>{"TOP.prt", "OPEN.prt", "CLA.prt", "CLB.prt", "EMPTY.prt",
                                                 "SHARED.prt"}));
    EXPECT_EQ(roof.links,
              (std::multiset<std::string>{"TOP.prt>OPEN.prt", "TOP.prt>CLA.prt", "TOP.prt>CLB.prt",
                                          "TOP.prt>EMPTY.prt", "OPEN.prt>SHARED.prt", "CLA.prt>SHARED.prt"}));
    // Each classified node was pruned once, the childless one included.
    EXPECT_EQ(ZynSubAssManager::GetState().mPrunedClassifiedNodes.size(), 3u);
}

TEST_F(PrunedRoofTest, StructureWithoutClassifiedNodesComesBackUnchanged)
{
    AsmNode* top = Product("TOP.prt");
    AsmNode* sub = Product("SUB.prt");
    Use(top, sub);
    Use(sub, Part("LEAF.prt"));
    const Shape roof = PruneCopy();
    EXPECT_EQ(roof.nodes.size(), 3u);
    EXPECT_EQ(roof.links.size(), 2u);
}

TEST_F(PrunedRoofTest, MultiRootMainStructureIsRefusedAndTheCopyKept)
{
    AsmNode* first = Product("A.prt");
    Product("B.prt");
    AsmNode* classified = Product("C.prt");
    Use(first, classified);
    Use(classified, Part("D.prt"));
    classified->SetNodeClassification(CLASSIF_BY_SIZE);
    const Shape copy = PruneCopy(1);
    EXPECT_EQ(copy.nodes.size(), 4u);
    EXPECT_TRUE(Logged("Called ZynSubAssManager::CreatePrunedRoofAsm with a multi-root asm"));
    EXPECT_EQ(gRoxLumen.GetRunStatus(), 1);
}
