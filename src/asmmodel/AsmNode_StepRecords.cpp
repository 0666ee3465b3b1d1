/*
 * Writes the two links between a product and its folder in a reverse run: one between the
 * products, one between their shapes. Both writers first ask StepIfBothValid and do nothing when
 * either handle is not valid, so a caller may pass the handle of a folder that was not made. They
 * create new instances on each call and should run once per pair.
 */
#include "AsmNode.h"
#include "AsmStepAccess.h"

// The records that tie a product node to a folder product of the customer's PDM.
namespace
{
AsmStepAccess* StepIfBothValid(uint64_t a, uint64_t b)
{
    AsmStepAccess* step = AsmStepAccess::Get();
    return step && step->IsValidInstance(a) && step->IsValidInstance(b) ? step : nullptr;
}
} // namespace

// A new document stands between the two sides: the reference assigns it to prodDef, and the
// equivalence relates it to the folder. Its type differs from the shared "geometry" one, so it is
// created here.
void AsmNode::WriteDocumentEquivalence(uint64_t prodDef, uint64_t folderProdDef)
{
    AsmStepAccess* step = StepIfBothValid(prodDef, folderProdDef);
    if (!step)
        return;
    const uint64_t reference = step->CreateInstance("applied_document_reference");
    const uint64_t equivalence = step->CreateInstance("document_product_equivalence");
    const uint64_t document = step->CreateInstance("document");
    const uint64_t type = step->CreateInstance("document_type");
    step->PutStringAttr(type, "product_data_type", "configuration controlled document version");
    step->PutStringAttr(document, "id", "/NULL");
    step->PutStringAttr(document, "name", "");
    step->PutInstAttr(document, "kind", type);
    step->PutInstAttr(reference, "assigned_document", document);
    step->PutStringAttr(reference, "source", "");
    step->CreateAggrAttr(reference, "items");
    step->AppendToAggrAttr(reference, "items", prodDef);
    step->PutStringAttr(equivalence, "name", "equivalence");
    step->PutInstAttr(equivalence, "relating_document", document);
    // The equivalence points at the folder's formation, not at its product definition. If there is
    // no valid formation, related_product is not written.
    const uint64_t formation = step->GetInstAttr(folderProdDef, "formation");
    if (step->IsValidInstance(formation))
        step->PutInstAttr(equivalence, "related_product", formation);
}

void AsmNode::WriteMasterToFolderTransformation(uint64_t shapeRep, uint64_t folderShapeRep)
{
    AsmStepAccess* step = StepIfBothValid(shapeRep, folderShapeRep);
    if (!step)
        return;
    // One instance carries both entity types, because it needs rep_1 and rep_2 from the first and
    // transformation_operator from the second.
    const uint64_t relationship = step->CreateComplexInstance(
        {"shape_representation_relationship", "representation_relationship_with_transformation"});
    step->PutStringAttr(relationship, "name", "");
    step->PutStringAttr(relationship, "description", "master to folder trafo");
    step->PutInstAttr(relationship, "rep_1", folderShapeRep);
    step->PutInstAttr(relationship, "rep_2", shapeRep);
    const uint64_t transformation = step->CreateInstance("item_defined_transformation");
    step->PutStringAttr(transformation, "description", "");
    step->PutStringAttr(transformation, "name", "");
    step->PutInstAttr(relationship, "transformation_operator", transformation);
    // The items follow the order of the representations: item 1 lies in the folder as rep_1, item
    // 2 in the product as rep_2. Swapping one pair alone would mismatch them.
    step->PutInstAttr(transformation, "transform_item_1", FindOrAddIdentityPlacement(folderShapeRep));
    const double origin[3] = {0, 0, 0};
    const double xAxis[3] = {1, 0, 0};
    // Z and X fix the third axis: (0,0,1) x (1,0,0) gives (0,1,0). With the origin at zero, the
    // folder and the product coincide.
    const double zAxis[3] = {0, 0, 1};
    const uint64_t x = step->CreateDirection(".axisX", xAxis);
    const uint64_t z = step->CreateDirection(".axisZ", zAxis);
    const uint64_t location = step->CreateCartesianPoint(".ori", origin);
    const uint64_t identity = step->CreateAxis2Placement3d("identity", location, z, x);
    step->AppendToAggrAttr(shapeRep, "items", identity);
    step->PutInstAttr(transformation, "transform_item_2", identity);
}

// Reuses the first item that is both a placement and named "identity", so repeated calls need not
// add more. The STEP layer is used without a test, so the caller must have checked that it exists.
uint64_t AsmNode::FindOrAddIdentityPlacement(uint64_t shapeRep)
{
    AsmStepAccess& step = *AsmStepAccess::Get();
    for (uint64_t item : step.GetAggrAttr(shapeRep, "items"))
        if (step.IsKindOf(item, "axis2_placement_3d") && step.GetStringAttr(item, "name") == "identity")
            return item;
    const uint64_t identity = step.CreateIdentityPlacement();
    step.AppendToAggrAttr(shapeRep, "items", identity);
    return identity;
}
