/*
 * Checks the schema table against two measures: the entity names the program depends on, and the
 * records found in real sample files. The first test asks StepSchema for names, supertypes,
 * attribute order and derived flags without touching a model. The second goes the other way: it
 * reads a sample into the StepStore, walks the record types collected there and compares the
 * parameter count of each known part with its definition. A definition that lost or gained an
 * attribute therefore shows up as a count mismatch.
 */
#include "StepTestSupport.h"

#include "StepSchema.h"
#include "StepStore.h"

TEST(StepSchemaTest, KnowsTheTypesTheProgramReadsAndWrites)
{
    // Find returns null for a name the schema lacks, and the loop below reports it. A newly used
    // entity type belongs in this list too.
    const char* names[] = {"representation_context",
                           "geometric_representation_context",
                           "parametric_representation_context",
                           "global_unit_assigned_context",
                           "global_uncertainty_assigned_context",
                           "uncertainty_measure_with_unit",
                           "length_measure_with_unit",
                           "plane_angle_measure_with_unit",
                           "conversion_based_unit",
                           "si_unit",
                           "length_unit",
                           "plane_angle_unit",
                           "dimensional_exponents",
                           "cartesian_transformation_operator",
                           "cartesian_transformation_operator_3d",
                           "cartesian_point",
                           "direction",
                           "placement",
                           "axis2_placement_3d",
                           "axis2_placement_2d",
                           "axis1_placement",
                           "shape_representation",
                           "representation",
                           "advanced_brep_shape_representation",
                           "faceted_brep_shape_representation",
                           "manifold_surface_shape_representation",
                           "geometrically_bounded_surface_shape_representation",
                           "geometrically_bounded_wireframe_shape_representation",
                           "mechanical_design_geometric_presentation_representation",
                           "shape_representation_relationship",
                           "representation_relationship_with_transformation",
                           "item_defined_transformation",
                           "mapped_item",
                           "representation_map",
                           "product_definition",
                           "product_definition_formation",
                           "product",
                           "product_definition_context",
                           "product_context",
                           "application_context",
                           "product_definition_shape",
                           "shape_definition_representation",
                           "property_definition",
                           "property_definition_representation",
                           "next_assembly_usage_occurrence",
                           "context_dependent_shape_representation",
                           "product_definition_with_associated_documents",
                           "document",
                           "document_file",
                           "document_type",
                           "document_representation_type",
                           "document_relationship",
                           "document_product_equivalence",
                           "applied_document_reference",
                           "external_source",
                           "applied_external_identification_assignment",
                           "applied_identification_assignment",
                           "identification_role",
                           "group_assignment",
                           "applied_group_assignment",
                           "presentation_layer_assignment",
                           "invisibility",
                           "styled_item",
                           "over_riding_styled_item",
                           "presentation_style_assignment",
                           "presentation_style_by_context",
                           "surface_style_usage",
                           "surface_side_style",
                           "surface_style_fill_area",
                           "fill_area_style",
                           "fill_area_style_colour",
                           "colour_rgb",
                           "draughting_pre_defined_colour",
                           "curve_style",
                           "draughting_pre_defined_curve_font",
                           "point_style",
                           "pre_defined_point_marker_symbol",
                           "surface_style_boundary",
                           "surface_style_parameter_line",
                           "surface_style_transparent",
                           "surface_style_rendering_with_properties",
                           "closed_shell",
                           "manifold_solid_brep",
                           "shell_based_surface_model",
                           "descriptive_representation_item",
                           "product_related_product_category",
                           "product_category_relationship",
                           "shape_aspect",
                           "externally_defined_item"};
    const StepSchema& schema = StepSchema::Get();
    // EXPECT rather than ASSERT, so one run reports every missing name and not just the first.
    for (const char* name : names)
        EXPECT_NE(schema.Find(name), nullptr) << name;
    // Every type knows all the types it is a kind of, itself included.
    const StepEntityDef* nauo = schema.Find("next_assembly_usage_occurrence");
    // The four names run from the entity itself up to its most general supertype. IsKindOf
    // compares definitions, so each name goes through Find first.
    for (const char* super : {"next_assembly_usage_occurrence", "assembly_component_usage",
                              "product_definition_usage", "product_definition_relationship"})
        EXPECT_TRUE(nauo->IsKindOf(schema.Find(super))) << super;
    EXPECT_FALSE(nauo->IsKindOf(schema.Find("representation")));
    // Inherited attributes come first; one redeclared DERIVED is written '*'.
    const StepEntityDef* si = schema.Find("si_unit");
    // The size is asserted because the next line indexes the vector; an empty one would be read
    // out of bounds.
    ASSERT_EQ(si->all.size(), 3u);
    EXPECT_EQ(si->all[0]->name, "dimensions");
    // The flags run parallel to the attributes in all: {1, 0, 0} says that dimensions, at index 0,
    // is derived and that the two attributes after it are not.
    EXPECT_EQ(si->allDerived, (std::vector<std::uint8_t>{1, 0, 0}));
    // The schema name may be followed by its object identifier in braces, and that alone must not
    // make it unknown. A different schema name is refused.
    EXPECT_TRUE(StepSchema::IsKnownSchema("automotive_design { 1 0 10303 214 1 1 1 1 }"));
    EXPECT_FALSE(StepSchema::IsKnownSchema("CONFIG_CONTROL_DESIGN"));
}

// Files written by three other systems hold as many parameters per record as the schema declares.
TEST_F(StepToolkitTest, SchemaMatchesTheRecordsOfRealFiles)
{
    for (const std::string& name : SampleNames())
    {
        SCOPED_TRACE(name);
        SdaiModel id;
        ASSERT_EQ(ReadFile(SamplePath(name), &id), 0);
        const StepModel& model = *StepStore::Get().FindModel(id);
        int known = 0;
        for (const StepRecordType& type : model.types)
            for (const StepPart& part : type.parts)
            {
                // A part whose name the schema does not hold has no definition and so nothing to
                // compare with. It is skipped, not failed, and does not count as known.
                if (!part.def)
                    continue;
                ++known;
                // A complex instance is written as several parts, each listing only the attributes
                // its own entity declares, so it is measured against own. A simple instance has
                // one part that lists inherited attributes too, so it is measured against all: a
                // plain si_unit has 3 parameters, its derived dimensions counting as one because
                // it is written as '*'.
                std::size_t expected = type.complex ? part.def->own.size() : part.def->all.size();
                EXPECT_EQ(part.count, expected) << part.name;
            }
        // Guards against an empty success: if no part had a definition, all would be skipped and
        // nothing compared. At least 16 known parts are required per sample.
        EXPECT_GT(known, 15);
    }
}
