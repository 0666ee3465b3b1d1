/*
 * Holds a table of entity definitions as text and turns it into linked definitions that can be
 * looked up by name. Get builds the one schema on first use: Parse splits the text, creates the
 * entities, indexes their names and links supertypes, and Resolve then works out what each entity
 * inherits. Resolve takes pointers to attributes and relies on supertypes standing earlier, so it
 * must run after Parse and in text order. Mistakes in the table that Parse notices are thrown as
 * std::logic_error. Afterwards Find serves lookups in any letter case.
 */
#include "StepSchema.h"

#include "StepStrings.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <stdexcept>

namespace
{
// One entity a line: name | supertypes | attribute:kind ... | inherited attributes redeclared DERIVED |
// the measure type of value_component. Kinds: s string, r real, i integer, e entity, t select,
// n enumeration, b boolean, l logical, x binary; each L, S, B or A in front adds a list, set, bag or
// array around it.
constexpr std::string_view kSchemaText = R"(
representation_item||name:s||
geometric_representation_item|representation_item|||
topological_representation_item|representation_item|||
point|geometric_representation_item|||
cartesian_point|point|coordinates:Lr||
direction|geometric_representation_item|direction_ratios:Lr||
vector|geometric_representation_item|orientation:e magnitude:r||
placement|geometric_representation_item|location:e||
axis1_placement|placement|axis:e||
axis2_placement_2d|placement|ref_direction:e||
axis2_placement_3d|placement|axis:e ref_direction:e||
functionally_defined_transformation||name:s description:s||
cartesian_transformation_operator|geometric_representation_item functionally_defined_transformation|axis1:e axis2:e local_origin:e scale:r||
cartesian_transformation_operator_2d|cartesian_transformation_operator|||
cartesian_transformation_operator_3d|cartesian_transformation_operator|axis3:e||
item_defined_transformation||name:s description:s transform_item_1:e transform_item_2:e||
curve|geometric_representation_item|||
line|curve|pnt:e dir:e||
conic|curve|position:t||
circle|conic|radius:r||
surface|geometric_representation_item|||
elementary_surface|surface|position:e||
plane|elementary_surface|||
solid_model|geometric_representation_item|||
manifold_solid_brep|solid_model|outer:e||
brep_with_voids|manifold_solid_brep|voids:Se||
faceted_brep|manifold_solid_brep|||
connected_face_set|topological_representation_item|cfs_faces:Se||
closed_shell|connected_face_set|||
open_shell|connected_face_set|||
shell_based_surface_model|geometric_representation_item|sbsm_boundary:St||
geometric_set|geometric_representation_item|elements:St||
geometric_curve_set|geometric_set|||
mapped_item|representation_item|mapping_source:e mapping_target:e||
representation_map||mapping_origin:e mapped_representation:e||
styled_item|representation_item|styles:Se item:e||
over_riding_styled_item|styled_item|over_ridden_style:e||
measure_with_unit||value_component:t unit_component:t||
measure_representation_item|representation_item measure_with_unit|||
descriptive_representation_item|representation_item|description:s||
representation||name:s items:Se context_of_items:e||
shape_representation|representation|||
advanced_brep_shape_representation|shape_representation|||
faceted_brep_shape_representation|shape_representation|||
manifold_surface_shape_representation|shape_representation|||
geometrically_bounded_surface_shape_representation|shape_representation|||
geometrically_bounded_wireframe_shape_representation|shape_representation|||
presentation_representation|representation|||
mechanical_design_geometric_presentation_representation|representation|||
draughting_model|representation|||
definitional_representation|representation|||
representation_context||context_identifier:s context_type:s||
geometric_representation_context|representation_context|coordinate_space_dimension:i||
parametric_representation_context|representation_context|||
global_unit_assigned_context|representation_context|units:St||
global_uncertainty_assigned_context|representation_context|uncertainty:Se||
representation_relationship||name:s description:s rep_1:e rep_2:e||
representation_relationship_with_transformation|representation_relationship|transformation_operator:t||
shape_representation_relationship|representation_relationship|||
length_measure_with_unit|measure_with_unit|||LENGTH_MEASURE
plane_angle_measure_with_unit|measure_with_unit|||PLANE_ANGLE_MEASURE
solid_angle_measure_with_unit|measure_with_unit|||SOLID_ANGLE_MEASURE
mass_measure_with_unit|measure_with_unit|||MASS_MEASURE
uncertainty_measure_with_unit|measure_with_unit|name:s description:s||
named_unit||dimensions:e||
si_unit|named_unit|prefix:n name:n|dimensions|
conversion_based_unit|named_unit|name:s conversion_factor:e||
length_unit|named_unit|||
plane_angle_unit|named_unit|||
solid_angle_unit|named_unit|||
mass_unit|named_unit|||
dimensional_exponents||length_exponent:r mass_exponent:r time_exponent:r electric_current_exponent:r thermodynamic_temperature_exponent:r amount_of_substance_exponent:r luminous_intensity_exponent:r||
derived_unit||elements:Se||
derived_unit_element||unit:e exponent:r||
application_context||application:s||
application_context_element||name:s frame_of_reference:e||
product_context|application_context_element|discipline_type:s||
product_definition_context|application_context_element|life_cycle_stage:s||
application_protocol_definition||status:s application_interpreted_model_schema_name:s application_protocol_year:i application:e||
product||id:s name:s description:s frame_of_reference:Se||
product_category||name:s description:s||
product_related_product_category|product_category|products:Se||
product_category_relationship||name:s description:s category:e sub_category:e||
product_definition_formation||id:s description:s of_product:e||
product_definition_formation_with_specified_source|product_definition_formation|make_or_buy:n||
product_definition||id:s description:s formation:e frame_of_reference:e||
product_definition_with_associated_documents|product_definition|documentation_ids:Se||
product_definition_relationship||id:s name:s description:s relating_product_definition:e related_product_definition:e||
product_definition_usage|product_definition_relationship|||
assembly_component_usage|product_definition_usage|reference_designator:s||
next_assembly_usage_occurrence|assembly_component_usage|||
property_definition||name:s description:s definition:t||
product_definition_shape|property_definition|||
property_definition_representation||definition:t used_representation:e||
shape_definition_representation|property_definition_representation|||
context_dependent_shape_representation||representation_relation:e represented_product_relation:e||
shape_aspect||name:s description:s of_shape:e product_definitional:l||
characterized_object||name:s description:s||
document_type||product_data_type:s||
document||id:s name:s description:s kind:e||
document_file|document characterized_object|||
document_representation_type||name:s represented_document:e||
document_relationship||name:s description:s relating_document:e related_document:e||
document_product_association||name:s description:s relating_document:e related_product:t||
document_product_equivalence|document_product_association|||
document_reference||assigned_document:e source:s||
applied_document_reference|document_reference|items:St||
external_source||source_id:t||
identification_role||name:s description:s||
identification_assignment||assigned_id:s role:e||
external_identification_assignment|identification_assignment|source:e||
applied_external_identification_assignment|external_identification_assignment|items:St||
applied_identification_assignment|identification_assignment|items:St||
externally_defined_item||item_id:t source:e||
group||name:s description:s||
group_assignment||assigned_group:e||
applied_group_assignment|group_assignment|items:St||
presentation_layer_assignment||name:s description:s assigned_items:St||
invisibility||invisible_items:St||
presentation_style_assignment||styles:St||
presentation_style_by_context|presentation_style_assignment|style_context:t||
surface_style_usage||side:n style:t||
surface_side_style||name:s styles:St||
surface_style_fill_area||fill_area:e||
fill_area_style||name:s fill_styles:St||
fill_area_style_colour||name:s fill_colour:e||
surface_style_boundary||style_of_boundary:t||
surface_style_parameter_line||style_of_parameter_lines:t direction_counts:St||
surface_style_transparent||transparency:r||
surface_style_rendering||rendering_method:n surface_colour:e||
surface_style_rendering_with_properties|surface_style_rendering|properties:St||
colour||||
colour_specification|colour|name:s||
colour_rgb|colour_specification|red:r green:r blue:r||
pre_defined_item||name:s||
pre_defined_colour|pre_defined_item colour|||
draughting_pre_defined_colour|pre_defined_colour|||
curve_style||name:s curve_font:t curve_width:t curve_colour:e||
pre_defined_curve_font|pre_defined_item|||
draughting_pre_defined_curve_font|pre_defined_curve_font|||
curve_style_font||name:s pattern_list:Le||
curve_style_font_pattern||visible_segment_length:r invisible_segment_length:r||
point_style||name:s marker:t marker_size:t marker_colour:e||
pre_defined_marker|pre_defined_item|||
pre_defined_point_marker_symbol|pre_defined_marker|||
)";

// Cuts at each separator and keeps empty parts, so "a||" gives "a" and two empty ones, and empty
// text gives one empty part. Parse depends on this to count the fields of a line. The parts are
// views, so the text must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true)
    {
        std::size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// Unlike Split, drops empty words, so an empty field gives no words and doubled spaces do no harm.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    for (std::string_view word : Split(text, ' '))
        if (!word.empty())
            words.push_back(word);
    return words;
}

// Turns one name:kind word into an attribute definition. For "coordinates:Lr" the loop takes off
// the L, giving depth 1 and aggregate List, and the switch reads the remaining r as Real. The
// owner is left for Resolve to set.
StepAttrDef ParseAttribute(std::string_view declaration)
{
    std::size_t colon = declaration.find(':');
    // Also refuses a colon at the very end, so kind has at least one letter and kind[0] below can
    // be read.
    if (colon == std::string_view::npos || colon + 1 >= declaration.size())
        throw std::logic_error("schema attribute without kind: " + std::string(declaration));
    StepAttrDef attr;
    attr.name = StepStrings::Lower(declaration.substr(0, colon));
    std::string_view kind = declaration.substr(colon + 1);
    // Stops with one letter left: that last one is the base kind, and those before it are
    // aggregates from the outside in. Case matters, since S is a set but s a string.
    for (; kind.size() > 1; kind.remove_prefix(1))
    {
        StepAggrKind aggregate = kind[0] == 'L'   ? StepAggrKind::List
                                 : kind[0] == 'S' ? StepAggrKind::Set
                                 : kind[0] == 'B' ? StepAggrKind::Bag
                                                  : StepAggrKind::Array;
        // Only the outermost aggregate is kept by kind; inner ones just add to the depth, so "LSe"
        // would give List with depth 2.
        if (attr.depth == 0)
            attr.aggregate = aggregate;
        ++attr.depth;
    }
    switch (kind[0])
    {
    case 's':
        attr.kind = StepAttrKind::String;
        break;
    case 'r':
        attr.kind = StepAttrKind::Real;
        break;
    case 'i':
        attr.kind = StepAttrKind::Integer;
        break;
    case 'e':
        attr.kind = StepAttrKind::Entity;
        break;
    case 't':
        attr.kind = StepAttrKind::Select;
        break;
    case 'n':
        attr.kind = StepAttrKind::Enum;
        break;
    case 'b':
        attr.kind = StepAttrKind::Boolean;
        break;
    case 'l':
        attr.kind = StepAttrKind::Logical;
        break;
    case 'x':
        attr.kind = StepAttrKind::Binary;
        break;
    default:
        throw std::logic_error("schema attribute of unknown kind: " + std::string(declaration));
    }
    return attr;
}
} // namespace

// The static is built on the first call, and the language makes that happen once even with several
// threads. If the constructor throws, the next call tries again. Pointers handed out by Find stay
// valid as long as this object does.
const StepSchema& StepSchema::Get()
{
    static const StepSchema schema;
    return schema;
}

// The order is fixed: Resolve stores pointers into the attribute lists that Parse fills, and a
// list that grew later could move its elements.
StepSchema::StepSchema()
{
    Parse(kSchemaText);
    Resolve();
}

// Works in two passes over the lines. The first creates and names all entities, the second links
// supertypes and reads attributes, because Find needs the finished name index.
void StepSchema::Parse(std::string_view text)
{
    std::vector<std::vector<std::string_view>> lines;
    for (std::string_view line : Split(text, '\n'))
        if (!line.empty())
            lines.push_back(Split(line, '|'));
    // Sized once and for all: supertypes, owners and the name index point into this vector, so
    // adding an entity later could leave them dangling.
    mEntities.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        // Four bars are needed even when fields are empty, as in
        // "point|geometric_representation_item|||", which splits into five fields.
        if (lines[i].size() != 5)
            throw std::logic_error("schema line of wrong shape: " + std::string(lines[i][0]));
        StepEntityDef& entity = mEntities[i];
        entity.index = static_cast<std::uint32_t>(i);
        // Stored as written, whereas Find lowers the name it is asked for; a name with capitals in
        // the table would not be found.
        entity.name = std::string(lines[i][0]);
        entity.upperName = StepStrings::Upper(entity.name);
        entity.measureType = std::string(lines[i][4]);
    }
    // The entities are all in place: the index keeps views of their names.
    for (const StepEntityDef& entity : mEntities)
        mByName.emplace(entity.name, entity.index);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        StepEntityDef& entity = mEntities[i];
        for (std::string_view super : Words(lines[i][1]))
        {
            const StepEntityDef* found = Find(super);
            // A supertype must stand on an earlier line. This rules out cycles and an entity being
            // its own supertype, and lets Resolve finish in a single forward pass.
            if (!found || found->index >= i)
                throw std::logic_error("schema supertype unknown or later: " + std::string(super));
            entity.supertypes.push_back(found);
        }
        for (std::string_view declaration : Words(lines[i][2]))
            entity.own.push_back(ParseAttribute(declaration));
        // These names are not lowered, but Resolve compares them with attribute names that are, so
        // the table must spell them in lower case.
        for (std::string_view derived : Words(lines[i][3]))
            entity.derived.emplace_back(derived);
    }
}

// Fills in for each entity its owner links, the set of its ancestors, and the full attribute list
// in file order with a derived flag for each.
void StepSchema::Resolve()
{
    const std::size_t words = WordCount();
    for (StepEntityDef& entity : mEntities)
    {
        // Set here and not while parsing, when the attribute was still a local value that was then
        // moved into its list.
        for (StepAttrDef& attr : entity.own)
            attr.owner = &entity;
        entity.kindOf.assign(words, 0);
        // One bit per entity, 64 to a word: index 70 is bit 6 of word 1. An entity counts as a
        // kind of itself. With the supertypes' bits added, cartesian_point (index 4) gets bits 4,
        // 3, 1 and 0, so word 0 is 27.
        entity.kindOf[entity.index / 64] |= std::uint64_t{1} << (entity.index % 64);
        // Supertypes come earlier in the text, so theirs are complete already.
        for (const StepEntityDef* super : entity.supertypes)
            for (std::size_t w = 0; w < words; ++w)
                entity.kindOf[w] |= super->kindOf[w];

        // File order: the supertypes' attributes depth-first, each type once, then the own ones.
        std::vector<const StepEntityDef*> visited;
        // A std::function because the lambda calls itself by name. It appends to the list of the
        // entity being resolved, whichever type it is visiting.
        std::function<void(const StepEntityDef*)> collect = [&](const StepEntityDef* type)
        {
            // A type reached along two supertype paths gives its attributes only once, at the
            // first place it is met.
            if (std::find(visited.begin(), visited.end(), type) != visited.end())
                return;
            visited.push_back(type);
            for (const StepEntityDef* super : type->supertypes)
                collect(super);
            // Own attributes come after those of the supertypes: si_unit gets dimensions from
            // named_unit, then prefix and name.
            for (const StepAttrDef& attr : type->own)
                entity.all.push_back(&attr);
        };
        collect(&entity);
        for (const StepAttrDef* attr : entity.all)
        {
            bool derived = false;
            // visited now holds the entity and all its ancestors, so a redeclaration made by a
            // supertype counts for its subtypes too. The match is by name alone: it would mark
            // each attribute of that name, from whichever supertype it came.
            for (const StepEntityDef* type : visited)
                derived = derived || std::find(type->derived.begin(), type->derived.end(), attr->name) !=
                                         type->derived.end();
            // Runs parallel to all, with the same positions: for si_unit it is 1, 0, 0, as only
            // dimensions is redeclared.
            entity.allDerived.push_back(derived ? 1 : 0);
        }
    }
}

// Ignores letter case and answers null for an unknown name. Parse calls it too, once the name
// index is filled.
const StepEntityDef* StepSchema::Find(std::string_view name) const
{
    // Asked for on every kind test: names are lowered on the stack, long ones (no entity has one) on the
    // heap.
    char buffer[96];
    // Declared outside the branch because key is only a view and the lowered text must live until
    // the search is done.
    std::string heapKey;
    std::string_view key;
    if (name.size() <= sizeof buffer)
    {
        for (std::size_t i = 0; i < name.size(); ++i)
            buffer[i] = StepStrings::LowerChar(name[i]);
        key = std::string_view(buffer, name.size());
    }
    else
    {
        heapKey = StepStrings::Lower(name);
        key = heapKey;
    }
    // The index gives a position in mEntities, which equals the entity's index.
    const auto found = mByName.find(key);
    return found == mByName.end() ? nullptr : &mEntities[found->second];
}

// Tells whether a schema text names the one schema accepted here, in any letter case.
bool StepSchema::IsKnownSchema(std::string_view schemaText)
{
    // Cuts off what may follow the name: "AUTOMOTIVE_DESIGN { 1 0 10303 }" is compared as
    // "automotive_design". Without a space or brace end is npos and the whole text is taken; a
    // leading space leaves an empty name, which does not match.
    std::size_t end = schemaText.find_first_of(" {");
    return StepStrings::Lower(schemaText.substr(0, end)) == "automotive_design";
}
