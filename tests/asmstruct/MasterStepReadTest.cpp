// The master structure read from a STEP model: a small in-memory model stands in for the STEP layer, so the
// passes that orient, place and name the links are checked without the toolkit.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStepAccess.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "ZynError.h"
#include "ZynRoxLumen.h"

#include <algorithm>
#include <map>
#include <set>

namespace
{
// One entry of the model, its attributes sorted by the sort of value and keyed by attribute name.
// Kinds are matched as exact strings, so an instance has to list its supertypes itself: a
// shape_representation is found as a representation only if both names are given.
struct Instance
{
    std::set<std::string> kinds;
    std::map<std::string, std::string> texts;
    std::map<std::string, uint64_t> refs;
    std::map<std::string, std::vector<uint64_t>> lists;
};

// Instances in model order with their kinds and attributes; frames stand for what the placements and
// operators read.
class FakeStepModel : public AsmStepAccess
{
public:
    // Stores the instance under a new handle and returns that handle, which later instances use in
    // their refs and lists. An instance therefore has to be added before others can point to it,
    // unless the reference is put in afterwards through At.
    uint64_t Add(std::set<std::string> kinds, std::map<std::string, std::string> texts = {},
                 std::map<std::string, uint64_t> refs = {},
                 std::map<std::string, std::vector<uint64_t>> lists = {})
    {
        // The counter sits in the upper 32 bits, so handles rise in the order of creation, the map
        // iterates in that order, and GetInstanceName gets the number back by shifting: the first
        // instance is #1. No handle is 0.
        const uint64_t handle = ++mLast << 32 | 0x10000;
        mInstances[handle] = {std::move(kinds), std::move(texts), std::move(refs), std::move(lists)};
        return handle;
    }
    // Gives the stored instance itself, so tests can extend its lists after it was added. An
    // unknown handle throws.
    Instance& At(uint64_t handle) { return mInstances.at(handle); }
    // The counter runs on, so handles from before the call never name a new instance. Whatever a
    // test still needs, such as the context, has to be added again.
    void Clear()
    {
        mInstances.clear();
        frames.clear();
    }
    // Keyed by the handle of a placement or an operator. Tests set the frame directly instead of
    // building the points and directions it would be read from.
    std::map<uint64_t, AsmStepFrame> frames;

    // Fixed answers: for these models no product has a format representation or geometry of its
    // own.
    uint64_t GetDataFormatRep(uint64_t*, const char*) override { return 0; }
    int GetProdDefGeometryCount(uint64_t) override { return 0; }
    std::string GetInstanceName(uint64_t handle) override { return "#" + std::to_string(handle >> 32); }
    void DumpProdDef(uint64_t) override {}
    void CreateDocumentRelationship(const std::string&, const std::string&, const std::string&) override {}

    std::vector<uint64_t> GetExtent(const std::string& type) override
    {
        std::vector<uint64_t> found;
        for (const auto& [handle, instance] : mInstances)
            if (instance.kinds.count(type))
                found.push_back(handle);
        return found;
    }
    // Searches backwards for the instances of a type that point to the target. The aggregate flag
    // decides whether the attribute is looked up among the lists or the single references. An
    // instance without the attribute is simply no user, and one that lists the target twice is
    // still reported once.
    std::vector<uint64_t> UsedIn(uint64_t target, const std::string& type, const std::string& attribute,
                                 bool aggregate) override
    {
        std::vector<uint64_t> found;
        for (const auto& [handle, instance] : mInstances)
        {
            if (!instance.kinds.count(type))
                continue;
            const auto ref = instance.refs.find(attribute);
            const auto list = instance.lists.find(attribute);
            const bool uses = aggregate ? list != instance.lists.end() &&
                                              std::count(list->second.begin(), list->second.end(), target)
                                        : ref != instance.refs.end() && ref->second == target;
            if (uses)
                found.push_back(handle);
        }
        return found;
    }
    uint64_t GetInstAttr(uint64_t handle, const std::string& attribute) override
    {
        const Instance& instance = mInstances.at(handle);
        const auto ref = instance.refs.find(attribute);
        // A missing reference is an error and not handle 0, so a model lacking an attribute that
        // the read asks for shows up as a ZynError naming the instance.
        if (ref == instance.refs.end())
            throw ZynError("referencing attribute '" + attribute + "' not present for instance " +
                           GetInstanceName(handle));
        return ref->second;
    }
    std::string GetStringAttr(uint64_t handle, const std::string& attribute) override
    {
        const Instance& instance = mInstances.at(handle);
        const auto text = instance.texts.find(attribute);
        if (text != instance.texts.end())
            return text->second;
        // Only a name may be absent. A name stored as an empty text was already returned above, so
        // the two cases stay distinct.
        if (attribute == "name")
            return "#unknown";
        throw ZynError("STRING attribute '" + attribute + "' not present for instance " +
                       GetInstanceName(handle));
    }
    std::vector<uint64_t> GetAggrAttr(uint64_t handle, const std::string& attribute) override
    {
        const Instance& instance = mInstances.at(handle);
        const auto list = instance.lists.find(attribute);
        if (list == instance.lists.end())
            throw ZynError("AGGREGATE '" + attribute + "' not present for instance " +
                           GetInstanceName(handle));
        return list->second;
    }
    bool IsKindOf(uint64_t handle, const std::string& type) override
    {
        // Handle 0 is of no kind. It is tested first because the lookup would throw for it.
        return handle != 0 && mInstances.at(handle).kinds.count(type) > 0;
    }
    // The first argument plays no part here. A placement or operator without an entry in frames
    // makes the lookup throw, so every one that the read asks about needs its frame set.
    AsmStepFrame ReadOperatorFrame(uint64_t, uint64_t op) override { return frames.at(op); }
    AsmStepFrame ReadPlacementFrame(uint64_t, uint64_t placement) override { return frames.at(placement); }

private:
    uint64_t mLast = 0;
    std::map<uint64_t, Instance> mInstances;
};

// The handles of one product that other instances refer to: usages point to the definition,
// further representations to the shape, and placements go into the items of the representation.
struct Product
{
    uint64_t definition = 0;
    uint64_t shape = 0;
    uint64_t representation = 0;
};

// Each turn takes (x, y) of every axis to (-y, x). One turn makes (1,0,0) into (0,1,0) and (0,1,0)
// into (-1,0,0), which are the first two rows of kQuarterTurn. The origin is not turned.
AsmStepFrame Frame(double x, double y, double z, int quarterTurnsAboutZ = 0)
{
    AsmStepFrame frame;
    frame.origin[0] = x;
    frame.origin[1] = y;
    frame.origin[2] = z;
    for (int turn = 0; turn < quarterTurnsAboutZ; ++turn)
        for (auto& axis : frame.axes)
        {
            // Kept aside because the next line overwrites the value that the second component
            // needs.
            const double oldX = axis[0];
            axis[0] = -axis[1];
            axis[1] = oldX;
        }
    return frame;
}

// Builds a STEP model from products and usages, has the main structure read it, and compares the
// nodes and links that result. The main structure and the registered access outlive a test, so
// both are reset around each one.
class MasterStepReadTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        main = AsmStruct::GetMainStruct();
        main->Clear();
        // Node names end in this counter, so the names a test expects depend on starting from a
        // known value.
        AsmStruct::ResetStepNodeCounter();
        AsmStepAccess::Register(&model);
        SetOption("OutFile", "/out/asm.stp");
        SetOption("AllowDuplLinks", "Yes");
        // Every representation refers to this context, so it has to exist before the first product
        // is added.
        context = model.Add({"representation_context"}, {{"context_type", "3D"}});
    }
    void TearDown() override
    {
        // The model is a member of the fixture and goes away with it, so the registration must not
        // outlast the test.
        AsmStepAccess::Register(nullptr);
        main->Clear();
        LogCaptureTest::TearDown();
    }

    // Builds the chain from product to formation to definition, and a shape for the definition.
    // The last instance ties that shape to the representation, which is how a representation leads
    // back to its product.
    Product AddProduct(const std::string& id, const std::string& revision = "A")
    {
        Product product;
        const uint64_t item = model.Add({"product"}, {{"id", id}, {"name", id + " label"}});
        const uint64_t formation =
            model.Add({"product_definition_formation"}, {{"id", revision}}, {{"of_product", item}});
        product.definition =
            model.Add({"product_definition"}, {{"id", "design"}}, {{"formation", formation}});
        product.shape = model.Add({"product_definition_shape", "property_definition"}, {{"name", ""}},
                                  {{"definition", product.definition}});
        // The items list is empty but present: reading a missing aggregate throws, and AddUsage
        // appends its placements to it.
        product.representation = model.Add({"shape_representation", "representation"}, {{"name", id}},
                                           {{"context_of_items", context}}, {{"items", {}}});
        model.Add({"shape_definition_representation", "property_definition_representation"}, {},
                  {{"definition", product.shape}, {"used_representation", product.representation}});
        return product;
    }

    // One usage with its placement pair: the child's placement lands on the father's.
    uint64_t AddUsage(const Product& father, const Product& child, const std::string& id,
                      AsmStepFrame childFrame, AsmStepFrame fatherFrame, bool reversed = false,
                      bool withCdsr = true)
    {
        // The occurrence always names the father as relating and the child as related, also when
        // the relationship below is written the other way round. That makes it the reference for
        // the direction.
        const uint64_t occurrence =
            model.Add({"next_assembly_usage_occurrence", "product_definition_relationship"}, {{"id", id}},
                      {{"relating_product_definition", father.definition},
                       {"related_product_definition", child.definition}});
        const uint64_t a = model.Add({"axis2_placement_3d"});
        const uint64_t b = model.Add({"axis2_placement_3d"});
        model.frames[a] = childFrame;
        model.frames[b] = fatherFrame;
        // Each placement belongs to the representation of its own product. The reversed flag does
        // not change this, only the order in which the transformation and the relationship name
        // the two sides.
        model.At(child.representation).lists["items"].push_back(a);
        model.At(father.representation).lists["items"].push_back(b);
        const uint64_t transformation =
            model.Add({"item_defined_transformation"}, {},
                      {{"transform_item_1", reversed ? b : a}, {"transform_item_2", reversed ? a : b}});
        // Representations and transform items are swapped together, so rep_1 always goes with
        // transform_item_1.
        const uint64_t relationship =
            model.Add({"representation_relationship", "representation_relationship_with_transformation"}, {},
                      {{"rep_1", reversed ? father.representation : child.representation},
                       {"rep_2", reversed ? child.representation : father.representation},
                       {"transformation_operator", transformation}});
        // This pair of instances is the only connection between the relationship and its
        // occurrence. Without it the relationship does not lead to the usage id or to the father
        // and child named there.
        if (withCdsr)
        {
            const uint64_t shape = model.Add({"product_definition_shape", "property_definition"},
                                             {{"name", ""}}, {{"definition", occurrence}});
            model.Add({"context_dependent_shape_representation"}, {},
                      {{"representation_relation", relationship}, {"represented_product_relation", shape}});
        }
        return relationship;
    }

    AsmNode* NodeOf(const Product& product) { return main->GetNodeByStepInstance(product.definition); }

    // Compares with a small tolerance, because the placement may come out of a calculation with
    // two frames. The scale has to be 1 in every case.
    static void ExpectPlacement(const AsmLink* link, const double translation[3], const double rotation[3][3])
    {
        double r[3][3];
        double t[3];
        double scale = 0;
        link->GetTransformation(r, t, scale);
        EXPECT_DOUBLE_EQ(scale, 1.0);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(t[i], translation[i], 1e-12) << "translation " << i;
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(r[i][j], rotation[i][j], 1e-12) << "rotation " << i << j;
        }
    }

    FakeStepModel model;
    AsmStruct* main = nullptr;
    uint64_t context = 0;
};

// The expected rotations hold the turned axes as rows: in kQuarterTurn the first row is where the
// x axis goes.
const double kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const double kQuarterTurn[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
} // namespace

// BOLT is used twice below SUB but gives one node with two father links, so three products make
// three nodes. The usages differ in their placements, and each link has to keep its own.
TEST_F(MasterStepReadTest, EveryUsageBecomesALinkAtItsPlacementAndASharedPartOneNode)
{
    const Product root = AddProduct("ROOT");
    const Product sub = AddProduct("SUB");
    const Product bolt = AddProduct("BOLT");
    AddUsage(root, sub, "sub.1", Frame(0, 0, 0), Frame(100, 0, 0));
    AddUsage(sub, bolt, "bolt.1", Frame(0, 0, 0), Frame(0, 10, 0, 1));
    AddUsage(sub, bolt, "bolt.2", Frame(1, 0, 0), Frame(0, 20, 5));
    main->ReadMasterStructureFromStep("in.stp");

    ASSERT_EQ(main->GetNumNodes(), 3);
    ASSERT_EQ(main->GetRootNode(), NodeOf(root));
    ASSERT_EQ(NodeOf(sub)->GetNumChildLinks(), 2);
    EXPECT_EQ(NodeOf(bolt)->GetNumFatherLinks(), 2);
    const double toSub[3] = {100, 0, 0};
    ExpectPlacement(NodeOf(root)->GetChildLink(0), toSub, kIdentity);
    // The links are looked up by instance name, so the test does not depend on their order. The
    // size check shows that both names arrived and differ.
    std::map<std::string, const AsmLink*> byName;
    for (const AsmLink* link : NodeOf(sub)->ChildLinks())
        byName[link->GetInstanceName()] = link;
    ASSERT_EQ(byName.size(), 2u);
    const double first[3] = {0, 10, 0};
    ExpectPlacement(byName.at("bolt.1"), first, kQuarterTurn);
    // The child's point (1,0,0) lands on the father's (0,20,5).
    const double second[3] = {-1, 20, 5};
    ExpectPlacement(byName.at("bolt.2"), second, kIdentity);
}

// Both the representations and the transform items are swapped here, with ROOT as rep_1. The link
// must still run from ROOT to PART with the translation (5,6,7), not its inverse.
TEST_F(MasterStepReadTest, ARelationshipWrittenFatherFirstIsTurnedRoundByItsOccurrence)
{
    const Product root = AddProduct("ROOT");
    const Product part = AddProduct("PART");
    AddUsage(root, part, "part.1", Frame(0, 0, 0), Frame(5, 6, 7), true);
    main->ReadMasterStructureFromStep("in.stp");

    ASSERT_EQ(NodeOf(root)->GetNumChildLinks(), 1);
    EXPECT_EQ(NodeOf(root)->GetChildLink(0)->GetChild(), NodeOf(part));
    EXPECT_EQ(NodeOf(root)->GetChildLink(0)->GetInstanceName(), "part.1");
    const double translation[3] = {5, 6, 7};
    ExpectPlacement(NodeOf(root)->GetChildLink(0), translation, kIdentity);
}

TEST_F(MasterStepReadTest, WithoutShapeRepresentationOfTheOccurrenceRep1IsTheChildAndTheLinkHasNoName)
{
    const Product root = AddProduct("ROOT");
    const Product part = AddProduct("PART");
    // The last two arguments leave the order as child first and omit the connection to the
    // occurrence. The occurrence with the id part.1 is still in the model, but the link does not
    // get that name.
    AddUsage(root, part, "part.1", Frame(0, 0, 0), Frame(1, 2, 3), false, false);
    main->ReadMasterStructureFromStep("in.stp");

    ASSERT_EQ(NodeOf(root)->GetNumChildLinks(), 1);
    EXPECT_EQ(NodeOf(root)->GetChildLink(0)->GetInstanceName(), "");
}

// The two usages have the same frames but different ids, so a differing instance name does not
// save the second link from being taken as a duplicate.
TEST_F(MasterStepReadTest, EqualPlacementsOfOneChildGiveOneLinkOnlyWhenDuplicatesAreRefused)
{
    for (const auto& [allow, links] : std::vector<std::pair<std::string, int>>{{"Yes", 2}, {"No", 1}})
    {
        // Each round starts with an empty structure and model. The context went with the model and
        // is made anew before the products that refer to it.
        main->Clear();
        model.Clear();
        context = model.Add({"representation_context"}, {{"context_type", "3D"}});
        SetOption("AllowDuplLinks", allow);
        const Product root = AddProduct("ROOT");
        const Product part = AddProduct("PART");
        AddUsage(root, part, "part.1", Frame(0, 0, 0), Frame(1, 2, 3));
        AddUsage(root, part, "part.2", Frame(0, 0, 0), Frame(1, 2, 3));
        main->ReadMasterStructureFromStep("in.stp");
        EXPECT_EQ(NodeOf(root)->GetNumChildLinks(), links) << "AllowDuplLinks=" << allow;
    }
}

// Here no relationship with a transformation exists; the only placement is an item of the father's
// representation. Its source leads to the part's representation, and the operator's frame is the
// placement itself, so origin (3,4,5) is also the expected translation.
TEST_F(MasterStepReadTest, AMappedItemPlacesItsRepresentationThroughItsOperator)
{
    const Product root = AddProduct("ROOT");
    const Product part = AddProduct("PART");
    const uint64_t map =
        model.Add({"representation_map"}, {}, {{"mapped_representation", part.representation}});
    const uint64_t op = model.Add({"cartesian_transformation_operator"});
    model.frames[op] = Frame(3, 4, 5, 1);
    const uint64_t item = model.Add({"mapped_item"}, {}, {{"mapping_source", map}, {"mapping_target", op}});
    model.At(root.representation).lists["items"].push_back(item);
    // Names father and child only. It is tied to no relationship and carries no placement.
    model.Add(
        {"next_assembly_usage_occurrence"}, {{"id", "p"}},
        {{"relating_product_definition", root.definition}, {"related_product_definition", part.definition}});
    main->ReadMasterStructureFromStep("in.stp");

    ASSERT_EQ(NodeOf(root)->GetNumChildLinks(), 1);
    const double translation[3] = {3, 4, 5};
    ExpectPlacement(NodeOf(root)->GetChildLink(0), translation, kQuarterTurn);
}

// The id is joined from the output file's base name, product id, revision, definition id and
// counter: asm, A1, B, design and 1 give asm_A1_B_design_1. A text of /NULL or /DUMMY is left out
// together with its separator, and for the product identifier it leaves an empty string. Directory
// and extension come from the output file, so with plain asm all three names are equal.
TEST_F(MasterStepReadTest, NodeNamesFollowTheOutputFileAndLeaveOutNoFileTexts)
{
    struct Case
    {
        std::string outFile, productId, revision;
        std::string id, localName, fileName, productIdentifier;
    };
    const std::vector<Case> cases = {
        {"C:\\out\\asm.stp", "A1", "B", "asm_A1_B_design_1", "asm_A1_B_design_1.stp",
         "C:\\out\\asm_A1_B_design_1.stp", "A1"},
        {"/out/asm.stp", "A1", "/NULL", "asm_A1_design_1", "asm_A1_design_1.stp", "/out/asm_A1_design_1.stp",
         "A1"},
        {"asm", "/DUMMY", "B", "asm_B_design_1", "asm_B_design_1", "asm_B_design_1", ""},
    };
    // The names of a scan: the run engine is not active.
    SetOption("RoxLumenReverse", "Yes");
    // The option is set before the engine is initialised again, and the assertion makes sure that
    // it took effect, since the expected names hold only for an inactive engine.
    gRoxLumen.ResetForTests();
    gRoxLumen.Init();
    ASSERT_FALSE(gRoxLumen.IsActive());
    for (const Case& c : cases)
    {
        main->Clear();
        model.Clear();
        context = model.Add({"representation_context"}, {{"context_type", "3D"}});
        // Without the reset the second and third case would not end in 1 as expected.
        AsmStruct::ResetStepNodeCounter();
        SetOption("OutFile", c.outFile);
        const Product product = AddProduct(c.productId, c.revision);
        main->ReadMasterStructureFromStep("in.stp");
        const AsmNode* node = NodeOf(product);
        ASSERT_NE(node, nullptr) << c.outFile;
        EXPECT_EQ(node->GetId(), c.id) << c.outFile;
        EXPECT_EQ(node->GetLocalname(), c.localName) << c.outFile;
        EXPECT_EQ(node->GetFilename(), c.fileName) << c.outFile;
        EXPECT_EQ(node->GetProductIdentifier(), c.productIdentifier) << c.outFile;
    }
}

// The two relationships lead from extra to loop and back to extra, and neither reaches another
// product. The main check is that the read returns at all; the root's node then shows that it got
// as far as making nodes.
TEST_F(MasterStepReadTest, AChainOfRepresentationsThatLoopsBackEndsTheSearchForAPath)
{
    const Product root = AddProduct("ROOT");
    // An additional representation of the root placed in a representation that points back at it.
    const uint64_t extra = model.Add({"shape_representation", "representation"}, {{"name", "extra"}},
                                     {{"context_of_items", context}}, {{"items", {}}});
    // Ties extra to the shape of ROOT, so the root has two representations and the search has a
    // reason to enter the ring.
    model.Add({"shape_definition_representation", "property_definition_representation"}, {},
              {{"definition", root.shape}, {"used_representation", extra}});
    const uint64_t loop = model.Add({"shape_representation", "representation"}, {{"name", "loop"}},
                                    {{"context_of_items", context}}, {{"items", {}}});
    const uint64_t op = model.Add({"cartesian_transformation_operator"});
    model.frames[op] = Frame(0, 0, 0);
    for (const auto& [from, to] : std::vector<std::pair<uint64_t, uint64_t>>{{extra, loop}, {loop, extra}})
        model.Add({"representation_relationship", "representation_relationship_with_transformation"}, {},
                  {{"rep_1", from}, {"rep_2", to}, {"transformation_operator", op}});
    main->ReadMasterStructureFromStep("in.stp");
    EXPECT_NE(NodeOf(root), nullptr);
}

TEST_F(MasterStepReadTest, WithoutTheStepLayerTheReadEndsWithAClearError)
{
    // Undoes the registration made in SetUp. Doing it once more in TearDown changes nothing.
    AsmStepAccess::Register(nullptr);
    try
    {
        main->ReadMasterStructureFromStep("in.stp");
        FAIL() << "no error";
    }
    catch (const ZynError& error)
    {
        // Looks for a part of the message only, so the wording around it may change.
        EXPECT_NE(error.GetMessage().find("STEP data layer is not available"), std::string::npos);
    }
}

// The model has one product and no usage, so there is nothing to expand: the node stays the only
// one in the structure and is just marked. The fake model does not look at the file name.
TEST_F(MasterStepReadTest, AnExternalFileWithOnePartOnlyMarksItsNodeImported)
{
    AddProduct("SINGLE");
    AsmNode* node = new AsmNode("/data/single.stp");
    main->AddNode(node);
    main->ExpandStepNodeFromModel(node);
    EXPECT_EQ(main->GetNumNodes(), 1);
    EXPECT_EQ(node->GetIsExternalImported(), 1);
}

// Expands the middle node of a chain of three. The root of the read assembly must take over its
// position in the list, the link from above and the link to the node below.
TEST_F(MasterStepReadTest, AnExternalAssemblyTakesItsNodesPlaceWithItsLinks)
{
    const Product root = AddProduct("ROOT");
    const Product left = AddProduct("LEFT");
    const Product right = AddProduct("RIGHT");
    AddUsage(root, left, "l", Frame(0, 0, 0), Frame(1, 0, 0));
    AddUsage(root, right, "r", Frame(0, 0, 0), Frame(2, 0, 0));
    AsmNode* top = new AsmNode("/data/top.prt");
    AsmNode* external = new AsmNode("/data/sub.stp");
    AsmNode* below = new AsmNode("/data/below.prt");
    // The order fixes the list positions: external stands at 1, which is where its replacement is
    // looked for.
    for (AsmNode* node : {top, external, below})
        main->AddNode(node);
    const double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double translation[3] = {0, 0, 0};
    // The links are not kept in variables, since creating one enters it at both of its nodes, as
    // the checks on the child links below rely on.
    new AsmLink(top, external, rotation, translation, 1.0, 1);
    new AsmLink(external, below, rotation, translation, 1.0, 1);

    main->ExpandStepNodeFromModel(external);
    // Three nodes at first, less the external one, plus the three products of the model make five.
    ASSERT_EQ(main->GetNumNodes(), 5);
    AsmNode* replacement = main->GetNode(1);
    EXPECT_EQ(replacement, main->GetNodeByStepInstance(root.definition));
    EXPECT_EQ(top->GetChildLink(0)->GetChild(), replacement);
    // The assembly's own two components and the external node's child.
    EXPECT_EQ(replacement->GetNumChildLinks(), 3);
    // Position 0 is top, and below is skipped because it was there before. The other three come
    // from the model: each has to be marked as imported and carry the external name of the file it
    // was read from.
    for (int i = 1; i < 5; ++i)
        if (main->GetNode(i) != below)
        {
            EXPECT_EQ(main->GetNode(i)->GetIsExternalImported(), 1);
            EXPECT_EQ(main->GetNode(i)->GetExternalName(), "sub.stp");
        }
    EXPECT_FALSE(main->Contains(external));
}
