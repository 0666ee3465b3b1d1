// The master structure read from the current STEP model: usage occurrences orient and name the links,
// mapped items and representation relationships place child representations in their fathers, and the
// link passes turn the placements into links between the nodes of the product definitions.
#include "AsmStruct_Step.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStepAccess.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynGlobalFunctions.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

using namespace asmstep;

namespace
{
// A usage occurrence seen from one of its product definitions; side 1: the definition is the father.
struct NauoCell
{
    uint64_t occurrence = 0;
    int side = 0;
};

// Where a child representation sits in a father representation: a point p of the child lies at p*R + T.
struct RepPlacement
{
    // The father is kept as a representation; AddStepLinks turns it into a product definition only
    // when the link is made.
    uint64_t father = 0;
    // Source and target hold the two axis placements of an item-defined transformation. They stay
    // 0 for mapped items and for placements read from a transformation operator.
    uint64_t source = 0;
    uint64_t target = 0;
    double translation[3] = {0, 0, 0};
    double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double scale = 1;
    uint64_t style = 0;
    std::string instanceName;
    std::string relationCount;
    std::string productDescription;
};

// The working data of one read. Lists are kept in the order met; they are walked newest first.
struct StepReadState
{
    // Keyed by product definition. An occurrence is entered twice, once under its father's
    // definition and once under its child's.
    std::unordered_map<uint64_t, std::vector<NauoCell>> cells;
    // Keyed by the child representation. AddStepLinks removes an entry once a product definition
    // has claimed it, so what is left over belongs to the additional representations.
    std::unordered_map<uint64_t, std::vector<RepPlacement>> placements;
    std::unordered_map<uint64_t, uint64_t> occurrenceStyles;
    // Per cell list: each occurrence's last position in it, so that an assembly with many usages is not
    // searched through for each of them.
    struct CellIndex
    {
        std::size_t size = 0;
        std::unordered_map<uint64_t, std::size_t> lastPosition;
    };
    // The key is the address of a list inside cells. That works because an unordered_map does not
    // move its elements when it grows, and it holds only until cells is cleared.
    std::unordered_map<const std::vector<NauoCell>*, CellIndex> cellIndexes;
    // The product definition of each representation asked for: the shape of an assembly is asked once per
    // usage, and its users are many.
    std::unordered_map<uint64_t, uint64_t> prodDefOfRep;
    std::unordered_map<uint64_t, bool> takesPartInOccurrences;
};

// Null outside a read. ReadMasterStructureFromStep points it at its own local state and puts the
// former value back at the end, so a read started within another does not disturb the outer one.
StepReadState* gState = nullptr;

// The tolerance is relative to the larger value: 1000 and 1000 + 4e-12 are equal, since the limit
// there is 5e-12. There is no absolute margin, so zero equals nothing but zero, and even 1e-20
// differs from it.
bool IsNearlyEqual(double a, double b)
{
    return std::fabs(a - b) <= 5e-15 * std::max(std::fabs(a), std::fabs(b));
}

uint64_t KnownProdDefOfRep(uint64_t representation)
{
    if (!gState)
        return ProdDefOfRep(representation);
    const auto found = gState->prodDefOfRep.find(representation);
    if (found != gState->prodDefOfRep.end())
        return found->second;
    // An invalid answer is remembered as well, so a representation without a product definition is
    // not looked up again during the read. Outside a read nothing is kept.
    const uint64_t productDefinition = ProdDefOfRep(representation);
    gState->prodDefOfRep.emplace(representation, productDefinition);
    return productDefinition;
}

// Gives null both for an invalid product definition and for one without usages, so callers need a
// single test. It reads gState without a check and may be called only during a read.
const std::vector<NauoCell>* OccurrenceCells(uint64_t representation)
{
    const uint64_t productDefinition = KnownProdDefOfRep(representation);
    if (!IsValid(productDefinition))
        return nullptr;
    const auto found = gState->cells.find(productDefinition);
    return found == gState->cells.end() || found->second.empty() ? nullptr : &found->second;
}

void RegisterNauo(uint64_t occurrence)
{
    AsmStepAccess& step = Step();
    gState->cells[step.GetInstAttr(occurrence, "relating_product_definition")].push_back({occurrence, 1});
    gState->cells[step.GetInstAttr(occurrence, "related_product_definition")].push_back({occurrence, 0});
}

// Leaves for each occurrence the styled item that ProcessRepRelationship later puts on the
// placement. A shape counts only if it has exactly one shape definition representation and that
// has exactly one context style; ambiguous ones are passed over. If several shapes of an
// occurrence qualify, the last one met wins.
void CollectOccurrenceStyles()
{
    AsmStepAccess& step = Step();
    for (uint64_t occurrence : step.GetExtent("next_assembly_usage_occurrence"))
        for (uint64_t shape : step.UsedIn(occurrence, "product_definition_shape", "definition", false))
        {
            const std::vector<uint64_t> sdrs =
                step.UsedIn(shape, "shape_definition_representation", "definition", false);
            if (sdrs.size() != 1)
                continue;
            const uint64_t rep = step.GetInstAttr(sdrs.front(), "used_representation");
            const std::vector<uint64_t> styles =
                step.UsedIn(rep, "presentation_style_by_context", "style_context", false);
            if (styles.size() != 1)
                continue;
            const std::vector<uint64_t> items = step.UsedIn(styles.front(), "styled_item", "styles", true);
            if (!items.empty())
                gState->occurrenceStyles[occurrence] = items.front();
        }
}

// The operator's axes become the rows of the rotation, which fits the p*R + T convention: the
// child's x direction lands on the first axis. The father is left 0 for the caller to fill in.
RepPlacement PlacementFromOperator(uint64_t representation, uint64_t op)
{
    const AsmStepFrame frame = Step().ReadOperatorFrame(representation, op);
    RepPlacement record;
    std::copy(std::begin(frame.origin), std::end(frame.origin), record.translation);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            record.rotation[i][j] = frame.axes[i][j];
    record.scale = frame.scale;
    return record;
}

// Child placement a of representation A lands on father placement b of representation B.
RepPlacement PlacementFromAxisPair(uint64_t repA, uint64_t repB, uint64_t a, uint64_t b)
{
    const AsmStepFrame fa = Step().ReadPlacementFrame(repA, a);
    const AsmStepFrame fb = Step().ReadPlacementFrame(repB, b);
    RepPlacement record;
    // With row vectors, R is the transpose of the child's axes times the father's axes: a point is
    // first expressed along the child placement's axes and then laid out along those of the father
    // placement.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            record.rotation[i][j] = 0;
            for (int k = 0; k < 3; ++k)
                record.rotation[i][j] += fa.axes[k][i] * fb.axes[k][j];
        }
    // T is chosen so that the origin of a lands on the origin of b. With equal axes, a at (1,0,0)
    // and b at (10,0,0) give T = (9,0,0), and the child point (1,0,0) arrives at (10,0,0).
    for (int j = 0; j < 3; ++j)
    {
        record.translation[j] = fb.origin[j];
        for (int i = 0; i < 3; ++i)
            record.translation[j] -= fa.origin[i] * record.rotation[i][j];
    }
    return record;
}

// Compares the father and the geometry alone. Instance name, style and relation count do not
// matter, so two differently named usages at the same place count as the same placement.
bool SamePlacement(const RepPlacement& a, const RepPlacement& b)
{
    if (a.father != b.father || !IsNearlyEqual(a.scale, b.scale))
        return false;
    for (int i = 0; i < 3; ++i)
    {
        if (!IsNearlyEqual(a.translation[i], b.translation[i]))
            return false;
        for (int j = 0; j < 3; ++j)
            if (!IsNearlyEqual(a.rotation[i][j], b.rotation[i][j]))
                return false;
    }
    return true;
}

void AttachPlacement(uint64_t child, RepPlacement record)
{
    // The look-up creates the list if the child has none. When duplicates are not allowed, the
    // placement attached first is the one that stays, with its names and style.
    std::vector<RepPlacement>& list = gState->placements[child];
    if (!ZynOptionList::Bool("AllowDuplLinks", true) &&
        std::any_of(list.begin(), list.end(),
                    [&](const RepPlacement& old) { return SamePlacement(old, record); }))
        return;
    list.push_back(std::move(record));
}

void ProcessMappedItem(uint64_t mappedItem)
{
    AsmStepAccess& step = Step();
    const uint64_t source = step.GetInstAttr(mappedItem, "mapping_source");
    const std::vector<uint64_t> candidates = step.UsedIn(mappedItem, "shape_representation", "items", true);
    if (candidates.empty())
        return;
    // The mapped item may be listed by several representations. The last one whose product
    // definition has usages is taken as the father, or the first of all if none has. This needs
    // every occurrence to be registered beforehand.
    uint64_t target = candidates.front();
    for (uint64_t candidate : candidates)
        if (OccurrenceCells(candidate))
            target = candidate;
    // The mapped representation is the child. Its mapping origin is laid on the mapping target in
    // the father, unless the target is an operator, which carries the whole placement by itself.
    const uint64_t child = step.GetInstAttr(source, "mapped_representation");
    const uint64_t op = step.GetInstAttr(mappedItem, "mapping_target");
    RepPlacement record =
        step.IsKindOf(op, "cartesian_transformation_operator")
            ? PlacementFromOperator(target, op)
            : PlacementFromAxisPair(child, target, step.GetInstAttr(source, "mapping_origin"), op);
    record.father = target;
    AttachPlacement(child, std::move(record));
}

bool ReadRepTakesPartInOccurrences(uint64_t representation)
{
    AsmStepAccess& step = Step();
    // Two points are needed to take part. A property with any name but "external definition" gives
    // both at once; a document's product gives one for each matching category. A product filed
    // under both "geometry file" and "document" reaches 2, one filed under "document" alone stops
    // at 1. Without any property the answer is no.
    int count = 0;
    const std::vector<uint64_t> pdrs =
        step.UsedIn(representation, "property_definition_representation", "used_representation", false);
    for (uint64_t pdr : pdrs)
    {
        const uint64_t property = step.GetInstAttr(pdr, "definition");
        if (!KeywordEquals(step.GetStringAttr(property, "name"), "external definition"))
        {
            count = 2;
            continue;
        }
        // These documents rule the representation out whatever has been counted so far, since this
        // returns at once even after an ordinary property has set the count to 2.
        const uint64_t document = step.GetInstAttr(property, "definition");
        const std::string suffix = ZynFileTools::GetSuffix(step.GetStringAttr(document, "id"));
        if (step.GetStringAttr(document, "name").find("folder dummy master file") != std::string::npos ||
            suffix == "CATPart" || suffix == "CATProduct" || suffix == "model")
            return false;
        for (uint64_t pdwad :
             step.UsedIn(document, "product_definition_with_associated_documents", "documentation_ids", true))
        {
            if (count >= 2)
                break;
            const uint64_t product = step.GetInstAttr(step.GetInstAttr(pdwad, "formation"), "of_product");
            for (uint64_t category :
                 step.UsedIn(product, "product_related_product_category", "products", true))
            {
                const std::string name = step.GetStringAttr(category, "name");
                if (CaseFreeEquals(name, "geometry file") || CaseFreeEquals(name, "document"))
                    ++count;
            }
        }
    }
    return count >= 2;
}

// Asked for both ends of every representation relationship: remembered per representation.
bool RepTakesPartInOccurrences(uint64_t representation)
{
    const auto found = gState->takesPartInOccurrences.find(representation);
    if (found != gState->takesPartInOccurrences.end())
        return found->second;
    const bool takesPart = ReadRepTakesPartInOccurrences(representation);
    gState->takesPartInOccurrences.emplace(representation, takesPart);
    return takesPart;
}

bool CdsrRefersTo(const std::vector<uint64_t>& cdsrs, uint64_t occurrence)
{
    AsmStepAccess& step = Step();
    return std::any_of(cdsrs.begin(), cdsrs.end(),
                       [&](uint64_t cdsr)
                       {
                           return step.GetInstAttr(step.GetInstAttr(cdsr, "represented_product_relation"),
                                                   "definition") == occurrence;
                       });
}

const std::unordered_map<uint64_t, std::size_t>& LastPositions(const std::vector<NauoCell>& cells)
{
    StepReadState::CellIndex& index = gState->cellIndexes[&cells];
    // Rebuilt when the list has grown since it was indexed. Later entries overwrite earlier ones:
    // for the occurrences 7, 9, 7 the index holds 7 at position 2 and 9 at position 1.
    if (index.size != cells.size() || index.lastPosition.empty())
    {
        index.lastPosition.clear();
        for (std::size_t position = 0; position < cells.size(); ++position)
            index.lastPosition[cells[position].occurrence] = position;
        index.size = cells.size();
    }
    return index.lastPosition;
}

// The first usage occurrence both representations' product definitions share that the shape
// representations name, searched from the end of rep2's list; 0 when there is none. side: that of rep2's
// product definition.
uint64_t PairOccurrence(uint64_t rep1, uint64_t rep2, const std::vector<uint64_t>& cdsrs, int& side)
{
    // Both representations must take part and have usages, otherwise there is nothing to share.
    // After ReadMasterStructureFromStep has cleared the cells this ends here with 0 for every
    // pair.
    const std::vector<NauoCell>* list1 = RepTakesPartInOccurrences(rep1) ? OccurrenceCells(rep1) : nullptr;
    const std::vector<NauoCell>* list2 = RepTakesPartInOccurrences(rep2) ? OccurrenceCells(rep2) : nullptr;
    if (!list1 || !list2)
        return 0;
    // The shared occurrences by their last position in rep2's list, found from the shorter list.
    const bool firstIsShorter = list1->size() <= list2->size();
    const std::vector<NauoCell>& shorter = firstIsShorter ? *list1 : *list2;
    const auto& longer = LastPositions(firstIsShorter ? *list2 : *list1);
    // This call may add an entry to the index map, but the reference held in longer stays good, as
    // unordered_map elements keep their place.
    const auto& positions2 = LastPositions(*list2);
    std::vector<std::size_t> shared;
    for (const NauoCell& cell : shorter)
        if (longer.count(cell.occurrence))
            shared.push_back(positions2.at(cell.occurrence));
    // Sorting through reverse iterators puts the highest position first, and equal positions end
    // up side by side for unique. Positions 1, 4, 1 become 4, 1, so the occurrence entered last is
    // tested first.
    std::sort(shared.rbegin(), shared.rend());
    shared.erase(std::unique(shared.begin(), shared.end()), shared.end());
    for (std::size_t position : shared)
        if (CdsrRefersTo(cdsrs, (*list2)[position].occurrence))
        {
            side = (*list2)[position].side;
            return (*list2)[position].occurrence;
        }
    return 0;
}

std::string TextOr(uint64_t instance, const char* attribute, const std::string& fallback)
{
    // An attribute that cannot be read is not an error here: the ZynError is caught and the
    // caller's fallback is used.
    try
    {
        return Step().GetStringAttr(instance, attribute);
    }
    catch (const ZynError&)
    {
        return fallback;
    }
}

// The placement of a representation relationship, its child representation first; attached to the child
// when registering.
bool ProcessRepRelationship(uint64_t relationship, bool registerIt, RepPlacement& record)
{
    AsmStepAccess& step = Step();
    const uint64_t op = step.GetInstAttr(relationship, "transformation_operator");
    uint64_t rep1 = step.GetInstAttr(relationship, "rep_1");
    uint64_t rep2 = step.GetInstAttr(relationship, "rep_2");
    bool swapped = false;
    // Collected apart from record, because each way of reading the placement below assigns record
    // as a whole and would wipe them.
    RepPlacement names;
    const std::vector<uint64_t> cdsrs =
        step.UsedIn(relationship, "context_dependent_shape_representation", "representation_relation", false);
    // Stays 1 when no occurrence is found, which leaves rep_1 as the child and rep_2 as the
    // father.
    int side = 1;
    const uint64_t occurrence = cdsrs.empty() ? 0 : PairOccurrence(rep1, rep2, cdsrs, side);
    if (occurrence)
    {
        names.instanceName = step.GetStringAttr(occurrence, "id");
        if (gRoxLumen.IsActive())
        {
            names.relationCount = TextOr(occurrence, "reference_designator", "0");
            names.productDescription = TextOr(occurrence, "id", "");
        }
        const auto style = gState->occurrenceStyles.find(occurrence);
        if (style != gState->occurrenceStyles.end())
            names.style = style->second;
        // Side 0 means that rep2's product definition is the child of the usage. The two are
        // exchanged so that from here on rep1 is the child and rep2 the father.
        if (side != 1)
        {
            std::swap(rep1, rep2);
            swapped = true;
        }
    }
    if (step.IsKindOf(op, "item_defined_transformation"))
    {
        // The transform items follow the exchange of the representations, so that a goes with rep1
        // and b with rep2.
        uint64_t a = step.GetInstAttr(op, swapped ? "transform_item_2" : "transform_item_1");
        uint64_t b = step.GetInstAttr(op, swapped ? "transform_item_1" : "transform_item_2");
        if (step.IsKindOf(a, "cartesian_transformation_operator"))
            record = PlacementFromOperator(rep1, a);
        else if (step.IsKindOf(b, "cartesian_transformation_operator"))
            record = PlacementFromOperator(rep2, b);
        else
        {
            // The items of rep1 decide which placement is really the child's. If the first of the
            // two found there is b, the items were given the other way round and are exchanged; if
            // neither is found, the order stays as it was.
            for (uint64_t item : step.GetAggrAttr(rep1, "items"))
            {
                if (!step.IsKindOf(item, "axis2_placement_3d") || (item != a && item != b))
                    continue;
                if (item == b)
                    std::swap(a, b);
                break;
            }
            record = PlacementFromAxisPair(rep1, rep2, a, b);
            record.source = a;
            record.target = b;
        }
    }
    else if (step.IsKindOf(op, "cartesian_transformation_operator"))
        record = PlacementFromOperator(rep1, op);
    else
        return false;
    // Set after the placement is read, as the readers return a record without a father.
    // AttachPlacement gets a copy because the caller has record as a result too.
    record.father = rep2;
    record.style = names.style;
    record.instanceName = names.instanceName;
    record.relationCount = names.relationCount;
    record.productDescription = names.productDescription;
    if (registerIt)
        AttachPlacement(rep1, record);
    return true;
}

// A chain of representation relationships from the representation to one of the product definition's
// representations. Representations already on the way are not entered again, so a cycle ends the search.
bool FindRepPath(std::vector<uint64_t>& path, uint64_t rep, uint64_t productDefinition, int& branch,
                 std::unordered_set<uint64_t>& visited)
{
    AsmStepAccess& step = Step();
    // A representation that led nowhere stays in the set, so a dead end reached by two ways is
    // searched once per call. ComposeRepPath starts with an empty set, so its first call always
    // passes this test and goes on to advance branch.
    if (!visited.insert(rep).second)
        return false;
    const std::vector<uint64_t> relationships =
        step.UsedIn(rep, "representation_relationship", "rep_1", false);
    size_t first = 0;
    size_t last = relationships.size();
    // A branch of 0 or more tries just that one relationship at this level and moves branch on, or
    // to -1 after the last. With three relationships successive calls see 0, 1, 2 and leave 1, 2,
    // -1. With none, branch becomes -1 at once. Deeper levels get -1 and try all of theirs.
    if (branch != -1)
    {
        first = static_cast<size_t>(branch);
        last = std::min(first + 1, relationships.size());
        branch = first + 1 < relationships.size() ? branch + 1 : -1;
    }
    for (size_t i = first; i < last; ++i)
    {
        path.push_back(relationships[i]);
        const uint64_t rep2 = step.GetInstAttr(relationships[i], "rep_2");
        // The search goes on only through representations without a product definition. One that
        // belongs to another definition ends this way, so a path does not run through a foreign
        // product.
        const uint64_t found = KnownProdDefOfRep(rep2);
        int all = -1;
        if (IsValid(found) ? found == productDefinition
                           : FindRepPath(path, rep2, productDefinition, all, visited))
            return true;
        path.pop_back();
    }
    return false;
}

// The placement of the representation in the product definition's representation along one branch.
bool ComposeRepPath(uint64_t rep, uint64_t productDefinition, int& relationCount, int& branch,
                    RepPlacement& result)
{
    std::vector<uint64_t> path;
    std::unordered_set<uint64_t> visited;
    if (!FindRepPath(path, rep, productDefinition, branch, visited))
        return false;
    result = RepPlacement();
    // The path runs from the representation up to the product definition, so each step is applied
    // after what has been gathered: R becomes R*Rs and T becomes T*Rs + Ts. For T = (1,0,0), a
    // step that turns x into y and Ts = (0,0,5), the new T is (0,1,5). Relationships without a
    // readable operator are skipped.
    for (uint64_t relationship : path)
    {
        RepPlacement step;
        if (!ProcessRepRelationship(relationship, false, step))
            continue;
        // The products go into temporaries because every element needs the old rotation and
        // translation of result, which must not be overwritten half way.
        double rotation[3][3];
        double translation[3];
        for (int i = 0; i < 3; ++i)
        {
            translation[i] = step.translation[i];
            for (int j = 0; j < 3; ++j)
            {
                rotation[i][j] = 0;
                for (int k = 0; k < 3; ++k)
                    rotation[i][j] += result.rotation[i][k] * step.rotation[k][j];
            }
            for (int k = 0; k < 3; ++k)
                translation[i] += result.translation[k] * step.rotation[k][i];
        }
        std::copy(&rotation[0][0], &rotation[0][0] + 9, &result.rotation[0][0]);
        std::copy(std::begin(translation), std::end(translation), result.translation);
        result.scale *= step.scale;
    }
    // The count comes from the description of the first relationship, the one that leaves the
    // representation itself. Text that does not start with a number gives 0 through atoi.
    relationCount = 0;
    if (path.empty())
        gRoxLumen.DebugMessage("", "[DBGWARNING] rep_rel for shp_rep not found, assume j0RelCt=0");
    else
        relationCount = std::atoi(TextOr(path.front(), "description", "0").c_str());
    if (relationCount == 0)
        gRoxLumen.DebugMessage("", "[DBGWARNING] assume j0RelCt=" + std::to_string(relationCount));
    return true;
}

// A link from father to child; a placement of a product definition in itself gives none.
AsmLink* NewLink(AsmNode* father, AsmNode* child, const RepPlacement& record)
{
    // Callers must be ready for a null link.
    if (father == child)
    {
        gRoxLumen.DebugMessage("", "[DBGWARNING] placement of " + child->GetId() + " in itself left out");
        return nullptr;
    }
    return new AsmLink(father, child, record.rotation, record.translation, record.scale, 1);
}
} // namespace

void AsmStruct::ReadMasterStructureFromStep(const std::string&)
{
    AsmStepAccess& step = Step();
    const bool active = gRoxLumen.IsActive();
    if (active)
        gRoxLumen.Message("Start    pre-processing  the master structure", "", ZynRoxLumen::MSG_INFO);
    StepReadState state;
    NodeIndex index{this, {}};
    // Nodes already in the structure are indexed by their instances, so that the passes can find
    // them again instead of making new ones. A zero handle is no instance and is left out; if two
    // nodes share a handle, emplace keeps the first.
    for (AsmNode* node : GetNodes())
        if (node)
            for (uint64_t handle : {node->GetProdDef(), node->GetShapeRep()})
                if (handle != 0)
                    index.byInstance.emplace(handle, node);
    // Restores both pointers when the function is left, by an exception too. It is declared after
    // state and index and is therefore destroyed before them, so the globals do not point at dead
    // objects. It must also be set up before the two assignments below, or it would save the new
    // values.
    struct Scope
    {
        StepReadState* oldState;
        NodeIndex* oldIndex;
        ~Scope()
        {
            gState = oldState;
            CurrentNodeIndex() = oldIndex;
        }
    } scope{gState, CurrentNodeIndex()};
    gState = &state;
    CurrentNodeIndex() = &index;

    // All occurrences come first: mapped items and relationships look them up to choose father and
    // child, and the position index expects finished lists.
    for (uint64_t occurrence : step.GetExtent("next_assembly_usage_occurrence"))
        RegisterNauo(occurrence);
    CollectOccurrenceStyles();
    for (uint64_t mappedItem : step.GetExtent("mapped_item"))
        ProcessMappedItem(mappedItem);
    for (uint64_t relationship : step.GetExtent("representation_relationship_with_transformation"))
    {
        RepPlacement record;
        ProcessRepRelationship(relationship, true, record);
    }
    // With the cells gone, PairOccurrence finds nothing from here on. When ComposeRepPath reads a
    // relationship again it is therefore not exchanged and runs from rep_1 to rep_2, the direction
    // in which FindRepPath walked it.
    state.occurrenceStyles.clear();
    state.cells.clear();
    // This pass must precede the next one. It takes away the placements of each representation
    // that a product definition uses, and the second pass treats whatever still has placements as
    // an additional representation.
    for (uint64_t sdr : step.GetExtent("shape_definition_representation"))
        AddStepLinks(sdr, 1);
    for (uint64_t rep : step.GetExtent("shape_representation"))
    {
        const auto found = state.placements.find(rep);
        if (found != state.placements.end() && !found->second.empty())
            AddStepLinks(rep, 0);
    }
    if (active && gRoxLumen.GetCustMode() == 2)
        AddStepDocumentProducts();
    else
        SetStepExternalNames();
    for (uint64_t relationship : step.GetExtent("document_relationship"))
        AddStepConnector(relationship);
    if (active)
        gRoxLumen.Message("Finished pre-processing  the master structure", "", ZynRoxLumen::MSG_INFO);
}

void AsmStruct::AddStepLinks(uint64_t instance, int mainFlag)
{
    if (!gState)
        throw ZynError("STEP links are made only while the master structure is read");
    AsmStepAccess& step = Step();
    if (mainFlag)
    {
        // A shape definition may also describe a usage occurrence, as CollectOccurrenceStyles
        // shows. Those are dropped here; only shapes of a product definition get a node.
        const uint64_t definition = step.GetInstAttr(instance, "definition");
        if (!step.IsKindOf(definition, "property_definition"))
            return;
        const uint64_t productDefinition = step.GetInstAttr(definition, "definition");
        if (!step.IsKindOf(productDefinition, "product_definition"))
            return;
        // The node is made before the placements are looked at, so a product that is placed
        // nowhere, such as a top assembly, is in the structure as well.
        AsmNode* node = GetOrCreateStepNode(productDefinition);
        node->SetIsAdditionalRep(0);
        const uint64_t rep = step.GetInstAttr(instance, "used_representation");
        const auto found = gState->placements.find(rep);
        if (found == gState->placements.end())
            return;
        // Taken out of the map before any link is made: a second shape definition with the same
        // representation, and the later pass, then find nothing and do not link it again.
        const std::vector<RepPlacement> records = std::move(found->second);
        gState->placements.erase(found);
        // Newest first: placements attached as A, B, C become links in the order C, B, A.
        for (auto record = records.rbegin(); record != records.rend(); ++record)
        {
            const uint64_t fatherDefinition = KnownProdDefOfRep(record->father);
            if (!IsValid(fatherDefinition))
                continue;
            AsmLink* link = NewLink(GetOrCreateStepNode(fatherDefinition), node, *record);
            if (!link)
                continue;
            link->SetInstanceName(record->instanceName);
            link->SetRelCountFromString(record->relationCount);
            link->SetProductDescription(record->productDescription);
            link->SetStepInstance(record->style);
            link->SetSrcPlacement(record->source);
            link->SetTgtPlacement(record->target);
        }
        return;
    }
    if (!IsValid(KnownProdDefOfRep(instance)))
        return;
    // Here the node stands for the representation itself, not for its product definition, which
    // becomes the father.
    AsmNode* node = GetOrCreateStepNode(instance);
    node->SetIsAdditionalRep(1);
    for (uint64_t productDefinition : ProdDefsOfRep(instance))
    {
        AsmNode* father = GetOrCreateStepNode(productDefinition);
        // Makes one link for each branch that reaches the product definition. A failed branch can
        // simply be passed over, since FindRepPath has already moved branch on, and the loop ends
        // when it turns -1.
        for (int branch = 0; branch >= 0;)
        {
            int relationCount = 0;
            RepPlacement placement;
            if (!ComposeRepPath(instance, productDefinition, relationCount, branch, placement))
                continue;
            AsmLink* link = NewLink(father, node, placement);
            if (link && gRoxLumen.IsActive())
                link->SetRelCount(relationCount);
        }
    }
}

void AsmStruct::ExpandStepNodeFromModel(AsmNode* node)
{
    // With a single product definition there is no structure to add, so the node stands for the
    // file as it is and is marked as done.
    if (Step().GetExtent("product_definition").size() == 1)
    {
        node->SetIsExternalImported(1, 0);
        return;
    }
    AsmStruct local;
    // The nodes read here are handed over to this structure, so the local one must not own them
    // when it goes out of scope.
    local.SetNotOwning(true);
    local.ReadMasterStructureFromStep(node->GetExternalFullPath());
    AsmNode* root = local.GetRootNode();
    for (AsmNode* member : std::vector<AsmNode*>(local.GetNodes()))
    {
        if (!member)
            continue;
        // A member that names a file of its own is expanded from that file in its turn; every other one
        // lives in this file and is done with.
        if (member != root && member->GetIsExternal() && !member->GetExternalName().empty() &&
            member->GetExternalName() != node->GetExternalName())
        {
            AddNode(member);
            continue;
        }
        // Members of this file take the node's external name, the root included, even if it named
        // a file of its own. The root then replaces the node; if the file has no root, the node
        // keeps its place.
        member->SetIsExternalImported(1, 0);
        member->SetExternalName(node->GetExternalName(), 0);
        if (member == root)
            TakeNodePlace(node, root);
        else
            AddNode(member);
    }
}

void AsmStruct::TakeNodePlace(AsmNode* node, AsmNode* replacement)
{
    // Both loops walk copies, since rerouting a link may change the list it is taken from. The
    // replacement keeps the child links it brought along and gains those of the node.
    for (AsmLink* link : std::vector<AsmLink*>(node->FatherLinks()))
        link->RerouteToChild(replacement);
    for (AsmLink* link : std::vector<AsmLink*>(node->ChildLinks()))
        link->RerouteToFather(replacement);
    // SIZE_MAX means that the node is not in the list; the replacement is then added like any new
    // node.
    const size_t position = PositionOf(node);
    if (position == SIZE_MAX)
    {
        AddNode(replacement);
        return;
    }
    // The replacement takes over the position, so the order of the list is unchanged. The node
    // that is replaced is not deleted here.
    mNodes[position] = replacement;
    // The list keeps its length in this exchange, so a check of the size alone would miss it. The
    // departure count tells the remembered root settings that the nodes have changed.
    ++mDepartures;
    mListed.erase(node);
    // A former entry of the replacement has to go too, before List enters it at its new position.
    mListed.erase(replacement);
    SetSerialAt(position, 0);
    List(replacement, position);
    AsmStructUtils::ClearNodeSizes();
}
