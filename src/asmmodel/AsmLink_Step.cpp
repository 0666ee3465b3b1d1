/*
 * Writes a link to the STEP model as an assembly usage with its placement. EmitStepAssemblyUsage
 * drives the other functions: it takes the master handles of both nodes, so their STEP structure
 * must be there before, creates the usage and the transformation, and adds folder and shape aspect
 * records for a document leaf of a reverse run. The mStepEmitted flag keeps a link from being
 * written twice. The helpers fetch the STEP access themselves and pass plain instance handles
 * between them.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStepAccess.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <algorithm>
#include <cmath>

// The link as a usage of the child's product definition in the father's, with the child's shape placed in
// the father's shape.
namespace
{
// Equal within the relative tolerance the STEP layer's geometry uses (its helper lies above the model).
bool NearlyEqual(double a, double b)
{
    // The tolerance scales with the larger value, so near 1 a difference of 1e-14 already counts
    // as unequal. Two zeros are equal because the test is <=.
    return std::fabs(a - b) <= 5e-15 * std::max(std::fabs(a), std::fabs(b));
}

// In reverse runs: the relation count in customer mode 1 (when positive), else the instance name.
bool ReverseDesignator(const AsmLink& link, std::string& text)
{
    if (gRoxLumen.GetCustMode() == 1)
    {
        if (link.GetRelCount() <= 0)
            return false;
        text = link.GetRelCountString();
        return true;
    }
    text = link.GetInstanceName();
    return true;
}
} // namespace

void AsmLink::EmitStepAssemblyUsage()
{
    if (mStepEmitted)
        return;
    // Nothing is written for such a link, yet it counts as emitted, so later calls return at once.
    if (IsStepOwnDocument())
    {
        mStepEmitted = 1;
        return;
    }
    AsmStepAccess& step = AsmStepAccess::GetForWriting();
    const bool reverse = gRoxLumen.IsReverse();
    // A leaf of a reverse run is filed as a document into its father's folder, and keeps its usage
    // occurrence like any other link: without one, other STEP readers see it as a free shape beside the
    // assembly.
    const bool documentMode = IsStepDocumentLeaf();
    const uint64_t pc = mChild->GetMasterProdDef();
    const uint64_t sc = mChild->GetMasterShapeRep();
    const uint64_t pf = mFather->GetMasterProdDef();
    const uint64_t sf = mFather->GetMasterShapeRep();
    std::string designator;
    const bool hasDesignator = reverse && ReverseDesignator(*this, designator);
    const uint64_t usage = step.CreateInstance("next_assembly_usage_occurrence");
    // A forward run uses the instance name as the id. A reverse run takes the number extracted
    // from the product description for names starting with BZB_ or BET_, and an empty id for
    // others.
    std::string id = GetInstanceName();
    if (reverse)
        id = ZynStringTools::StartsWith(id, "BZB_") || ZynStringTools::StartsWith(id, "BET_")
                 ? ExtractEFNumber(mProductDescription)
                 : std::string();
    step.PutStringAttr(usage, "id", id);
    step.PutStringAttr(usage, "name", "");
    step.PutStringAttr(usage, "description", "");
    step.PutInstAttr(usage, "relating_product_definition", pf);
    step.PutInstAttr(usage, "related_product_definition", pc);
    if (hasDesignator)
        step.PutStringAttr(usage, "reference_designator", designator);
    const uint64_t relationship = step.CreateComplexInstance(
        {"shape_representation_relationship", "representation_relationship_with_transformation"});
    step.PutStringAttr(relationship, "name", "");
    step.PutStringAttr(relationship, "description", hasDesignator ? designator : std::string());
    // The child's shape is rep_1 and the father's rep_2. The two transform items below must keep
    // this order: the first lies in the child's shape, the second in the father's.
    step.PutInstAttr(relationship, "rep_1", sc);
    step.PutInstAttr(relationship, "rep_2", sf);
    const uint64_t contextShape = step.CreateInstance("context_dependent_shape_representation");
    step.PutInstAttr(contextShape, "representation_relation", relationship);
    const uint64_t usageShape = step.CreateInstance("product_definition_shape");
    step.PutStringAttr(usageShape, "name", "");
    step.PutStringAttr(usageShape, "description", "");
    if (step.IsValidInstance(usage))
        step.PutInstAttr(usageShape, "definition", usage);
    step.PutInstAttr(contextShape, "represented_product_relation", usageShape);
    const uint64_t transformation = step.CreateInstance("item_defined_transformation");
    step.PutStringAttr(transformation, "description", "");
    step.PutStringAttr(transformation, "name", "");
    step.PutInstAttr(relationship, "transformation_operator", transformation);
    step.PutInstAttr(transformation, "transform_item_1", AsmNode::FindOrAddIdentityPlacement(sc));
    const uint64_t placed = CreateStepPlacement();
    step.PutInstAttr(transformation, "transform_item_2", placed);
    // The placement is referred to by the transformation and must also be an item of the father's
    // representation, which is the context it is given in.
    step.AppendToAggrAttr(sf, "items", placed);
    if (documentMode)
    {
        // A child whose external name ends in cgr goes into the father's secondary folder, other
        // leaves into the primary one.
        const bool cgr = ZynStringTools::EndsWith(mChild->ExternalName(), "cgr", false);
        CreateFolderToFileRelationship(
            cgr ? mFather->GetSecondaryFolderProdDef() : mFather->GetPrimaryFolderProdDef(), pc);
        CreateShapeAspectRepresentation(sf, sc);
    }
    mStepEmitted = 1;
}

// A childless PRODV5 node is still a product and not a file, so it does not count as a document
// leaf.
bool AsmLink::IsStepDocumentLeaf() const
{
    return gRoxLumen.IsReverse() && mChild->GetNumChildLinks() == 0 &&
           !mChild->IsClass(AsmNode::ASMNODE_PRODV5);
}

// True when a document leaf carries its father's product identifier, for example a leaf "A1" under
// a product "A1". Two empty identifiers are not taken as a match.
bool AsmLink::IsStepOwnDocument() const
{
    const std::string product = mChild->GetProductIdentifier();
    return IsStepDocumentLeaf() && !product.empty() && product == mFather->GetProductIdentifier();
}

// Returns one of two kinds of instance. An axis placement holds just a right-handed frame without
// scale, so mirrored or scaled links need the transformation operator.
uint64_t AsmLink::CreateStepPlacement() const
{
    AsmStepAccess& step = AsmStepAccess::GetForWriting();
    const uint64_t origin = step.CreateCartesianPoint("", mTranslation);
    const double determinant = GetDeterminant();
    // Two directions are enough here, since the remaining axis of a right-handed frame follows
    // from them.
    if (determinant > 0.9999 && determinant < 1.0001 && NearlyEqual(mScale, 1.0))
        return step.CreateAxis2Placement3d("", origin, step.CreateDirection("", mRotation[2]),
                                           step.CreateDirection("", mRotation[0]));
    const uint64_t axis1 = step.CreateDirection("", mRotation[0]);
    const uint64_t axis2 = step.CreateDirection("", mRotation[1]);
    const uint64_t axis3 = step.CreateDirection("", mRotation[2]);
    // The absolute determinant keeps the scale positive, as the three axes already carry the
    // mirroring. For diag(1, 1, -1) with mScale 1 the scale is 1; for a pure rotation with mScale
    // 2 it is 2.
    return step.CreateTransformationOperator3d(axis1, axis2, axis3, origin, std::fabs(determinant) * mScale);
}

// Returns without a record when either handle is invalid, such as a father without that folder.
void AsmLink::CreateFolderToFileRelationship(uint64_t folder, uint64_t file)
{
    AsmStepAccess& step = AsmStepAccess::GetForWriting();
    if (!step.IsValidInstance(folder) || !step.IsValidInstance(file))
        return;
    const uint64_t relationship = step.CreateInstance("product_definition_relationship");
    step.PutStringAttr(relationship, "name", "decomposition");
    step.PutStringAttr(relationship, "id", "folder to file");
    step.PutInstAttr(relationship, "relating_product_definition", folder);
    step.PutInstAttr(relationship, "related_product_definition", file);
}

// Ties the file's shape to the father's product shape through a new aspect and a property
// definition. The new representation uses the file's shape, not the father's, so the father still
// has its single definition when the next leaf is added.
void AsmLink::CreateShapeAspectRepresentation(uint64_t fatherShape, uint64_t fileShape)
{
    AsmStepAccess& step = AsmStepAccess::GetForWriting();
    if (!step.IsValidInstance(fatherShape) || !step.IsValidInstance(fileShape))
        return;
    const AsmStepAccess::Handles definitions =
        step.UsedIn(fatherShape, "shape_definition_representation", "used_representation", false);
    // Checked before anything is created, so a failure leaves no half-built records.
    if (definitions.size() != 1)
    {
        gRoxLumen.Abort("Internal error: shape_rep has <> 1 shape_rep_defs");
        return;
    }
    const uint64_t productShape = step.GetInstAttr(definitions.front(), "definition");
    const uint64_t aspect = step.CreateInstance("shape_aspect");
    step.PutStringAttr(aspect, "name", "");
    step.PutInstAttr(aspect, "of_shape", productShape);
    step.PutLogicalAttr(aspect, "product_definitional", 1);
    const uint64_t property = step.CreateInstance("property_definition");
    step.PutStringAttr(property, "name", "");
    step.PutInstAttr(property, "definition", aspect);
    const uint64_t representation = step.CreateInstance("shape_definition_representation");
    step.PutInstAttr(representation, "definition", property);
    step.PutInstAttr(representation, "used_representation", fileShape);
}
