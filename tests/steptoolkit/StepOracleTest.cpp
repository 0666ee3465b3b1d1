/*
 * Feeds STEP files to Open CASCADE as an independent reader and compares what it reports. One test
 * rewrites each sample and expects both files to give the same counts and box. The other builds an
 * assembly from nothing with Builder, writes it and checks status and counts. In both, the model
 * goes through WriteModel to a file in the temporary folder, and RunOracle returns an exit code
 * and a map of named text values. Builder creates the shared contexts when constructed, Product
 * adds one part on top of them, and Use then joins two finished parts.
 */
#include "StepTestSupport.h"

#include <cmath>
#include <sstream>

namespace
{
class StepOracleTest : public StepToolkitTest
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so neither the base SetUp nor the test body runs, and the
        // test is reported as skipped instead of failed.
        if (!OracleAvailable())
            GTEST_SKIP() << "Open CASCADE was not found when the build was configured; scripts/install-deps "
                            "installs it";
        StepToolkitTest::SetUp();
    }
};

// Splits the "box" value at white space, so "0 0 0 10 5 2" gives six numbers. A missing key gives
// an empty vector, and reading stops at the first word that is not a number. Callers must
// therefore check the size before they index.
std::vector<double> Box(const OracleResult& result)
{
    std::vector<double> box;
    std::istringstream words(result.values.count("box") ? result.values.at("box") : "");
    double value = 0;
    while (words >> value)
        box.push_back(value);
    return box;
}

// Builds instances through the SDAI calls the way the STEP data layer does.
class Builder
{
public:
    // Creates what all products of one model share: the application context and the geometric
    // context. Product refers to both, so they have to exist before the first part is made.
    explicit Builder(SdaiModel model) : mModel(model)
    {
        mApplication = Create("application_context");
        Put(mApplication, "application", "automotive_design");
        SdaiInstance protocol = Create("application_protocol_definition");
        Put(protocol, "status", "international standard");
        Put(protocol, "application_interpreted_model_schema_name", "automotive_design");
        sdaiPutAttrBN(protocol, "application_protocol_year", sdaiINTEGER, 2000);
        Put(protocol, "application", mApplication);
        mContext = GeometricContext();
    }

    SdaiInstance Create(const char* name) { return sdaiCreateInstanceBN(mModel, name); }
    // Makes one instance out of several entity records. The names are taken by value because a
    // non-const vector gives the writable pointer array passed on here.
    SdaiInstance Complex(std::vector<const char*> names)
    {
        return sdaiCreateComplexInstanceBN(mModel, static_cast<SdaiInteger>(names.size()), names.data());
    }
    // The type of the third argument selects the overload, so the sdaiSTRING or sdaiINSTANCE tag
    // agrees with the value that is passed.
    static void Put(SdaiInstance instance, const char* attribute, const char* text)
    {
        sdaiPutAttrBN(instance, attribute, sdaiSTRING, text);
    }
    static void Put(SdaiInstance instance, const char* attribute, SdaiInstance value)
    {
        sdaiPutAttrBN(instance, attribute, sdaiINSTANCE, value);
    }
    // Fills an aggregate without the caller knowing its kind. SDAI uses sdaiAdd for unordered
    // aggregates and sdaiAppend for lists, so a member whose add reports an error is appended
    // instead.
    static void Add(SdaiInstance instance, const char* attribute, std::vector<SdaiInstance> members)
    {
        SdaiAggr aggregate = sdaiCreateAggrBN(instance, attribute);
        for (SdaiInstance member : members)
        {
            sdaiAdd(aggregate, sdaiINSTANCE, member);
            if (sdaiErrorQuery() != 0)
                sdaiAppend(aggregate, sdaiINSTANCE, member);
        }
    }
    // Creates a point or a direction: an instance with an empty name and one list of reals.
    // Appending keeps the order of the values, which matters because they are x, y and z.
    SdaiInstance Reals(const char* entity, const char* attribute, std::vector<double> values)
    {
        SdaiInstance instance = Create(entity);
        Put(instance, "name", "");
        SdaiAggr aggregate = sdaiCreateAggrBN(instance, attribute);
        for (double value : values)
            sdaiAppend(aggregate, sdaiREAL, value);
        return instance;
    }
    // The axes are fixed to z = (0,0,1) and x = (1,0,0), so a placement only shifts and never
    // turns. Placement(10, 0, 0) moves by 10 along x.
    SdaiInstance Placement(double x, double y, double z)
    {
        SdaiInstance placement = Create("axis2_placement_3d");
        Put(placement, "name", "");
        Put(placement, "location", Reals("cartesian_point", "coordinates", {x, y, z}));
        Put(placement, "axis", Reals("direction", "direction_ratios", {0, 0, 1}));
        Put(placement, "ref_direction", Reals("direction", "direction_ratios", {1, 0, 0}));
        return placement;
    }

    // Builds the context that gives the coordinates their meaning: three dimensions, millimetre,
    // radian and steradian, and an accuracy of 0.001 in the length unit.
    SdaiInstance GeometricContext()
    {
        // The three records form a single instance, so the dimension, the units and the
        // uncertainty below are all put through the same handle.
        SdaiInstance context = Complex({"geometric_representation_context", "global_unit_assigned_context",
                                        "global_uncertainty_assigned_context"});
        sdaiPutAttrBN(context, "coordinate_space_dimension", sdaiINTEGER, 3);
        Put(context, "context_identifier", "");
        Put(context, "context_type", "3D");
        SdaiInstance length = Complex({"si_unit", "length_unit"});
        sdaiPutAttrBN(length, "prefix", sdaiENUM, "milli");
        sdaiPutAttrBN(length, "name", sdaiENUM, "metre");
        SdaiInstance angle = Complex({"si_unit", "plane_angle_unit"});
        sdaiPutAttrBN(angle, "name", sdaiENUM, "radian");
        SdaiInstance solid = Complex({"si_unit", "solid_angle_unit"});
        sdaiPutAttrBN(solid, "name", sdaiENUM, "steradian");
        Add(context, "units", {length, angle, solid});
        SdaiInstance uncertainty = Create("uncertainty_measure_with_unit");
        sdaiPutAttrBN(uncertainty, "value_component", sdaiREAL, 0.001);
        Put(uncertainty, "unit_component", length);
        Put(uncertainty, "name", "distance_accuracy_value");
        Put(uncertainty, "description", "");
        // CD_113 takes the model and instance keys separately, so the handle is split first. The
        // measure name is given after the value itself has been put.
        CD_Key model = 0, key = 0;
        CD_SplitId(uncertainty, &model, &key);
        int one = 1, zero = 0;
        CD_113(&model, &key, &one, &zero, "length_measure");
        Add(context, "uncertainty", {uncertainty});
        return context;
    }

    // The handles Use needs to join two parts: the definition for the product structure, the shape
    // for the geometry, and the origin as the child's side of the transformation.
    struct Part
    {
        SdaiInstance definition;
        SdaiInstance shape;
        SdaiInstance origin;
    };

    // Builds the chain from product to formation to definition, then ties the definition to a
    // shape representation through a definition shape and a link. Each later instance refers back
    // to an earlier one, which fixes the order of creation.
    Part Product(const char* name)
    {
        SdaiInstance productContext = Create("product_context");
        Put(productContext, "name", "");
        Put(productContext, "frame_of_reference", mApplication);
        Put(productContext, "discipline_type", "mechanical");
        SdaiInstance product = Create("product");
        Put(product, "id", name);
        Put(product, "name", name);
        Put(product, "description", "");
        Add(product, "frame_of_reference", {productContext});
        SdaiInstance formation = Create("product_definition_formation");
        Put(formation, "id", "");
        Put(formation, "description", "");
        Put(formation, "of_product", product);
        SdaiInstance definitionContext = Create("product_definition_context");
        Put(definitionContext, "name", "part definition");
        Put(definitionContext, "frame_of_reference", mApplication);
        Put(definitionContext, "life_cycle_stage", "design");
        Part part;
        part.definition = Create("product_definition");
        Put(part.definition, "id", "design");
        Put(part.definition, "description", "");
        Put(part.definition, "formation", formation);
        Put(part.definition, "frame_of_reference", definitionContext);
        SdaiInstance definitionShape = Create("product_definition_shape");
        Put(definitionShape, "name", "");
        Put(definitionShape, "description", "");
        Put(definitionShape, "definition", part.definition);
        part.origin = Placement(0, 0, 0);
        part.shape = Create("shape_representation");
        Put(part.shape, "name", name);
        // The origin is the first item of the shape. Use later adds one placement to the parent's
        // items for each child.
        Add(part.shape, "items", {part.origin});
        Put(part.shape, "context_of_items", mContext);
        SdaiInstance link = Create("shape_definition_representation");
        Put(link, "definition", definitionShape);
        Put(link, "used_representation", part.shape);
        return part;
    }

    // Records one use of a child in a parent twice: as a usage between the two definitions, and as
    // a transformation between the two shapes. The last instance ties both records together.
    void Use(const Part& parent, const Part& child, const char* id, double x)
    {
        SdaiInstance usage = Create("next_assembly_usage_occurrence");
        Put(usage, "id", id);
        Put(usage, "name", id);
        Put(usage, "description", "");
        Put(usage, "relating_product_definition", parent.definition);
        Put(usage, "related_product_definition", child.definition);
        SdaiInstance placement = Placement(x, 0, 0);
        SdaiAggr items = 0;
        // Fetches the existing items instead of creating an aggregate, so the origin and earlier
        // placements stay. After three uses the parent holds four items.
        sdaiGetAttrBN(parent.shape, "items", sdaiAGGR, &items);
        sdaiAdd(items, sdaiINSTANCE, placement);
        SdaiInstance transformation = Create("item_defined_transformation");
        Put(transformation, "name", "");
        Put(transformation, "description", "");
        // Item 1 belongs to the child and item 2 to the parent, the same order as rep_1 and rep_2
        // below. With x = 10, the child's origin at 0 lands at 10 in the parent.
        Put(transformation, "transform_item_1", child.origin);
        Put(transformation, "transform_item_2", placement);
        SdaiInstance relation =
            Complex({"representation_relationship_with_transformation", "shape_representation_relationship"});
        Put(relation, "name", "");
        Put(relation, "description", "");
        Put(relation, "rep_1", child.shape);
        Put(relation, "rep_2", parent.shape);
        Put(relation, "transformation_operator", transformation);
        SdaiInstance usageShape = Create("product_definition_shape");
        Put(usageShape, "name", "");
        Put(usageShape, "description", "");
        // This shape belongs to the usage, not to a product, so two uses of one child keep
        // separate positions.
        Put(usageShape, "definition", usage);
        SdaiInstance context = Create("context_dependent_shape_representation");
        Put(context, "representation_relation", relation);
        Put(context, "represented_product_relation", usageShape);
    }

private:
    SdaiModel mModel;
    SdaiInstance mApplication;
    SdaiInstance mContext;
};

// Returns void because the ASSERT macros leave the function with a plain return. A failed
// assertion ends only this function; the calling test goes on.
void WriteHeader(SdaiModel model)
{
    CD_Key key = 0;
    CD_SplitId(model, &key, nullptr);
    int one = 1, two = 2, five = 5, six = 6;
    CD_Key schema = 0, description = 0, name = 0;
    ASSERT_EQ(CD_021(&key), 0);
    // In file_schema and file_description, attribute 1 is a list of strings, hence CD_131 followed
    // by CD_134. Single strings are set with one CD_111 call by position.
    ASSERT_EQ(CD_061(&key, "file_schema", "nh", "", &schema), 0);
    CD_131(&key, &schema, &one);
    CD_134(&key, &schema, &one, &one, "AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }");
    ASSERT_EQ(CD_061(&key, "file_description", "nh", "", &description), 0);
    CD_131(&key, &description, &one);
    CD_134(&key, &description, &one, &one, "input.tsl");
    CD_111(&key, &description, &two, "2.1");
    ASSERT_EQ(CD_061(&key, "file_name", "nh", "", &name), 0);
    CD_111(&key, &name, &one, "assembly");
    CD_111(&key, &name, &five, "Version 1");
    CD_111(&key, &name, &six, "CATIA V5");
    ASSERT_EQ(CD_022(&key, "AUTOMOTIVE_DESIGN"), 0);
}
} // namespace

TEST_F(StepOracleTest, RewrittenSamplesTransferLikeTheOriginals)
{
    for (const std::string& name : SampleNames())
    {
        SCOPED_TRACE(name);
        SdaiModel model;
        ASSERT_EQ(ReadFile(SamplePath(name), &model), 0);
        const std::string rewritten = temp.File("rewritten-" + name);
        ASSERT_EQ(WriteModel(model, rewritten), 0);
        OracleResult original = RunOracle(SamplePath(name));
        OracleResult ours = RunOracle(rewritten);
        // The original must transfer, or there is nothing to compare with. The checks on the
        // rewritten file go on after a failure, to show every difference.
        ASSERT_EQ(original.exitCode, 0);
        EXPECT_EQ(ours.exitCode, 0);
        EXPECT_EQ(ours.values["status"], "1") << "IFSelect_RetDone";
        for (const char* key : {"roots", "shapes", "free_shapes", "components"})
            EXPECT_EQ(ours.values[key], original.values[key]) << key;
        std::vector<double> expected = Box(original);
        std::vector<double> found = Box(ours);
        ASSERT_EQ(found.size(), 6u);
        ASSERT_EQ(expected.size(), 6u);
        // The tolerance is relative above 1 and absolute below it: an expected 2000 allows 2e-6,
        // an expected 0.5 allows 1e-9.
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_LE(std::abs(found[i] - expected[i]), 1e-9 * std::max(1.0, std::abs(expected[i]))) << i;
    }
}

TEST_F(StepOracleTest, ModelsBuiltThroughSdaiRead)
{
    SdaiModel model = NewModel("assembly.stp");
    WriteHeader(model);
    Builder builder(model);
    Builder::Part top = builder.Product("top");
    Builder::Part wheel = builder.Product("wheel");
    Builder::Part axle = builder.Product("axle");
    builder.Use(top, wheel, "wheel.1", 10);
    builder.Use(top, wheel, "wheel.2", -10);
    builder.Use(top, axle, "axle.1", 0);
    // Builder does not report failures of its own, so the error state is checked once here, before
    // the model is written.
    ASSERT_EQ(sdaiErrorQuery(), 0);
    const std::string path = temp.File("assembly.stp");
    ASSERT_EQ(WriteModel(model, path), 0);
    OracleResult result = RunOracle(path);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.values["status"], "1");
    EXPECT_EQ(result.values["caf_status"], "1");
    EXPECT_EQ(result.values["free_shapes"], "1") << "one top assembly";
    EXPECT_EQ(result.values["components"], "3") << "two wheels and an axle";

    // A lone product with its shape representation.
    SdaiModel single = NewModel("single.stp");
    // The temporary Builder and the returned Part can go at once, because the instances live in
    // the model that is written next.
    Builder(single).Product("bolt");
    const std::string singlePath = temp.File("single.stp");
    ASSERT_EQ(WriteModel(single, singlePath), 0);
    OracleResult singleResult = RunOracle(singlePath);
    EXPECT_EQ(singleResult.values["status"], "1");
    EXPECT_EQ(singleResult.values["components"], "0");
}
