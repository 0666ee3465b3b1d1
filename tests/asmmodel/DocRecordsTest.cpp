/*
 * These tests call the static AsmNode writers that add folder records to a STEP model, then read
 * the result back from an in-memory fake. The writers receive bare instance ids, so each test
 * first creates definitions or representations in the fake and passes their ids on. The checks
 * then follow references from one instance to the next, which proves how the records are linked as
 * well as how many there are.
 */
#include "AsmNode.h"
#include "NodeStepFake.h"
#include <gtest/gtest.h>

namespace
{
class DocRecordsTest : public ::testing::Test
{
protected:
    NodeStepFake step;
    uint64_t Rep(const std::string& name) { return step.CreateShapeRepresentation(name, 0); }
    uint64_t Definition() { return step.CreateProductDefinition(3, 0, "F", "F", "", "", "", 1, nullptr); }
};
} // namespace

TEST_F(DocRecordsTest, AnEquivalenceTiesTheNodesDefinitionToTheFoldersFormation)
{
    const uint64_t node = Definition();
    const uint64_t folder = Definition();
    AsmNode::WriteDocumentEquivalence(node, folder);
    const std::vector<uint64_t> equivalences = step.All("document_product_equivalence");
    ASSERT_EQ(equivalences.size(), 1u);
    NodeStepFake::Instance& equivalence = step.At(equivalences[0]);
    EXPECT_EQ(equivalence.texts["name"], "equivalence");
    // The reference goes to the folder's formation, one step behind the definition id that was
    // passed in.
    EXPECT_EQ(equivalence.refs["related_product"], step.At(folder).refs["formation"]);
    NodeStepFake::Instance& document = step.At(equivalence.refs["relating_document"]);
    EXPECT_EQ(document.texts["id"], "/NULL");
    EXPECT_EQ(step.At(document.refs["kind"]).texts["product_data_type"],
              "configuration controlled document version");
    // The node side is found backwards, by asking which document reference lists the node among
    // its items. It must lead to the same document as the equivalence, otherwise node and folder
    // would not be tied.
    const std::vector<uint64_t> references = step.Referring("applied_document_reference", "items", node);
    ASSERT_EQ(references.size(), 1u);
    EXPECT_EQ(step.At(references[0]).refs["assigned_document"], equivalence.refs["relating_document"]);

    AsmNode::WriteDocumentEquivalence(node, folder); // nothing is looked up: a second set
    EXPECT_EQ(step.Count("document_product_equivalence"), 2u);
}

TEST_F(DocRecordsTest, RecordsForAFolderThatWasNotMadeAreLeftOut)
{
    const uint64_t node = Definition();
    // An id of 0 stands for an instance that was not made. Either end being 0 must suppress the
    // whole set, so not even the document is left behind.
    AsmNode::WriteDocumentEquivalence(node, 0);
    AsmNode::WriteDocumentEquivalence(0, node);
    AsmNode::WriteMasterToFolderTransformation(Rep("n"), 0);
    EXPECT_EQ(step.Count("document"), 0u);
    EXPECT_EQ(step.Count("item_defined_transformation"), 0u);
}

TEST_F(DocRecordsTest, TheFoldersIdentityIsReusedAndTheNodeGetsANewOneEachTime)
{
    const uint64_t node = Rep("node");
    const uint64_t primary = Rep("primary");
    const uint64_t secondary = Rep("secondary");
    const uint64_t existing = step.CreateIdentityPlacement();
    // Only the primary representation holds an identity beforehand, so the two calls below cover
    // both the reuse and the creation of one.
    step.AppendToAggrAttr(primary, "items", existing);
    AsmNode::WriteMasterToFolderTransformation(node, primary);
    AsmNode::WriteMasterToFolderTransformation(node, secondary);

    const std::vector<uint64_t> relationships = step.All("representation_relationship_with_transformation");
    ASSERT_EQ(relationships.size(), 2u);
    NodeStepFake::Instance& first = step.At(relationships[0]);
    EXPECT_TRUE(step.IsKindOf(relationships[0], "shape_representation_relationship"));
    EXPECT_EQ(first.texts["description"], "master to folder trafo");
    EXPECT_EQ(first.refs["rep_1"], primary);
    EXPECT_EQ(first.refs["rep_2"], node);
    NodeStepFake::Instance& transformation = step.At(first.refs["transformation_operator"]);
    EXPECT_EQ(transformation.refs["transform_item_1"], existing);
    EXPECT_EQ(step.At(primary).aggregates["items"].size(), 1u);
    EXPECT_EQ(step.At(secondary).aggregates["items"].size(), 1u); // made there once
    // The node's list grows with each call: two transformations give two items, and the first
    // call's transformation uses the first of them.
    const std::vector<uint64_t>& nodeItems = step.At(node).aggregates["items"];
    ASSERT_EQ(nodeItems.size(), 2u);
    EXPECT_EQ(transformation.refs["transform_item_2"], nodeItems[0]);
    NodeStepFake::Instance& placed = step.At(nodeItems[0]);
    EXPECT_EQ(placed.texts["name"], "identity");
    EXPECT_EQ(step.At(placed.refs["location"]).texts["name"], ".ori");
    EXPECT_EQ(step.At(placed.refs["axis"]).texts["name"], ".axisZ");
    EXPECT_EQ(step.At(placed.refs["ref_direction"]).values, (std::array<double, 3>{1, 0, 0}));
}
