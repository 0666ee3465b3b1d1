/*
 * Creates the STEP instances that stand for a node and keeps their handles on it. GetProdDef
 * starts the work on demand: BuildStepStructure makes the shape representations and then either
 * one product definition or, in reverse runs, the document and folder products through
 * BuildTslDocumentStructure. AddStepDocumentFile attaches a file record to each of those products.
 * Handles set from outside through SetProdDef or SetShapeRep mark the structure as present, so it
 * is not built again. The document type and two roles are shared by all nodes through file-level
 * cells that ResetStepInstanceCache must empty when the model changes.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStepAccess.h"
#include "AsmStructAccess.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"

// The node's STEP document structure: a shape representation and a product definition per node, and in
// reverse runs the document and folder structure of the customer's PDM around it.
namespace
{
// Shared by every node of the current model; forgotten when the STEP layer changes its model.
uint64_t sDocumentType = 0;
uint64_t sDocumentSourceRole = 0;
uint64_t sUuidRole = 0;

// Also false when there is no STEP layer, so callers need no test of their own for that.
bool IsValid(uint64_t instance)
{
    AsmStepAccess* step = AsmStepAccess::Get();
    return step && step->IsValidInstance(instance);
}

// Gives the instance kept in the cell, or makes it when the cell's handle is not valid. With
// sDocumentType at 0, the first call creates a "document_type" with "geometry" and stores its
// handle; the next call returns that same handle.
uint64_t SharedInstance(uint64_t& cell, const char* entity, const char* attribute, const char* value)
{
    AsmStepAccess& step = AsmStepAccess::GetForWriting();
    if (!step.IsValidInstance(cell))
    {
        const uint64_t created = step.CreateInstance(entity);
        step.PutStringAttr(created, attribute, value);
        cell = created;
    }
    return cell;
}

AsmNode* MainRoot()
{
    AsmStructAccess* structure = AsmStructAccess::Get();
    return structure ? structure->GetMainRootNode() : nullptr;
}

// Tells a document for a real file from the two placeholders; it decides the texts, the source id
// and whether a UUID is written.
enum class DocumentVariant
{
    Regular,
    DummyPart,
    DummyFolder
};

// The match is exact, so any other text, such as a file name, counts as Regular.
DocumentVariant VariantOf(const std::string& text)
{
    if (text == "dummy_part")
        return DocumentVariant::DummyPart;
    if (text == "dummy_folder")
        return DocumentVariant::DummyFolder;
    return DocumentVariant::Regular;
}

// Hands out an instance with one property definition that points at it through a representation.
void AddDocumentProperty(AsmStepAccess& step, uint64_t document, const std::string& name, uint64_t rep,
                         bool withDescription)
{
    // Two instances form the link: the property points at the document, and the second one ties
    // that property to the representation.
    const uint64_t property = step.CreateInstance("property_definition");
    step.PutStringAttr(property, "name", name);
    if (withDescription)
        step.PutStringAttr(property, "description", "");
    step.PutInstAttr(property, "definition", document);
    const uint64_t propertyRep = step.CreateInstance("property_definition_representation");
    step.PutInstAttr(propertyRep, "definition", property);
    step.PutInstAttr(propertyRep, "used_representation", rep);
}
} // namespace

// A valid product definition is returned as it is. An additional representation has no product of
// its own and answers with its shape representation; for other nodes the structure is built first.
uint64_t AsmNode::GetProdDef()
{
    if (IsValid(GetStepHandle(STEP_PROD_DEF)))
        return GetStepHandle(STEP_PROD_DEF);
    if (GetIsAdditionalRep())
        return GetStepHandle(STEP_SHAPE_REP);
    BuildStepStructure();
    return GetStepHandle(STEP_PROD_DEF);
}

void AsmNode::SetProdDef(uint64_t handle)
{
    StepFields& side = EditStep();
    side.stepHandles[STEP_PROD_DEF] = handle;
    // Makes BuildStepStructure return at once, so the handle given here is not replaced by a built
    // one.
    side.stepStructure = 1;
}

void AsmNode::SetShapeRep(uint64_t handle)
{
    StepFields& side = EditStep();
    side.stepHandles[STEP_SHAPE_REP] = handle;
    side.shapeRepSet = 1;
    side.stepStructure = 1;
}

// Asks whether the node's handles lie outside the current model. The product definition decides,
// or the shape representation when the first is 0. Without a STEP layer any nonzero handle counts
// as foreign; with both at 0 the answer is 0.
int AsmNode::HasForeignStepStructure() const
{
    if (!Step().stepStructure)
        return 0;
    const uint64_t own =
        GetStepHandle(STEP_PROD_DEF) ? GetStepHandle(STEP_PROD_DEF) : GetStepHandle(STEP_SHAPE_REP);
    AsmStepAccess* step = AsmStepAccess::Get();
    return own != 0 && (!step || !step->IsInCurrentModel(own)) ? 1 : 0;
}

// A node with children is not a leaf, whatever its kind, and neither is one of class
// ASMNODE_PRODV5.
int AsmNode::IsStepLeaf() const
{
    if (GetNumChildLinks() > 0 || IsClass(ASMNODE_PRODV5))
        return 0;
    return IsCatiaV5() || IsCatiaV4() || IsExtraLeafKindA() || IsCgr() || IsExtraLeafKindB() ? 1 : 0;
}

// Decides whether a secondary folder exists. It is asked once for the folder's shape
// representation and again for its product, so the child links must not change between the two.
int AsmNode::HasCgrChild() const
{
    for (const AsmLink* link : mChildLinks)
        if (link->GetChild() && ZynStringTools::EndsWith(link->GetChild()->ExternalName(), "cgr", false))
            return 1;
    return 0;
}

// All three must hold: the fixed file name, an input that is a directory, and this node being the
// main root. The root is recognised by its address string.
int AsmNode::IsArtificialStepRoot() const
{
    if (ExternalName() != "ARR00000000.prt" || !ZynFolderTools::IsDirectory(ZynOptionList::Text("InFile")))
        return 0;
    const AsmNode* root = MainRoot();
    return root && root->GetAddressString() == GetAddressString() ? 1 : 0;
}

std::string AsmNode::GetExternalFilePath() const
{
    // The parts are joined without a separator, so mExtPath has to end with one: "/data/" and
    // "a.prt" give "/data/a.prt".
    if (!mExtPath.empty())
        return mExtPath + ExternalName();
    return ZynFolderTools::GetInFileDir() + ExternalName();
}

// Runs once per node, as stepStructure stops later calls. The shape representations come first
// because the product definitions are created from them.
void AsmNode::BuildStepStructure()
{
    if (Step().stepStructure)
        return;
    AsmStepAccess& step = AsmStepAccess::GetForWriting();
    const uint64_t context = step.CreateGeometricContext();
    // The product id names the shape representation; the node id stands in when there is none.
    const std::string& name = mProductId.empty() ? mId : mProductId;
    const uint64_t shapeRep = step.CreateShapeRepresentation(name, context);
    EditStep().stepHandles[STEP_SHAPE_REP] = shapeRep;
    EditStep().shapeRepSet = 1;
    const int leaf = IsStepLeaf();
    if (gRoxLumen.IsReverse())
    {
        const std::string folder = "srep of folder for " + name;
        if (!leaf)
        {
            // The folder representations must be stored before BuildTslDocumentStructure runs,
            // since it reads them back from the handles.
            SetStepHandle(STEP_PRIM_FOLDER_SHAPE_REP,
                          step.CreateShapeRepresentation(folder + " (primary)", context));
            if (HasCgrChild())
                SetStepHandle(STEP_SEC_FOLDER_SHAPE_REP,
                              step.CreateShapeRepresentation(folder + " (secondary)", context));
        }
        BuildTslDocumentStructure(leaf);
    }
    else
    {
        const uint64_t prodDef =
            step.CreateProductDefinition(leaf ? 0 : 1, shapeRep, mId, mProductId, "CATIAV5: " + LocalName(),
                                         Labels().label, Labels().revision, 0, nullptr);
        SetStepHandle(STEP_PROD_DEF, prodDef);
        // Outside reverse runs there are no folders, so the master handles are simply the node's
        // own.
        SetStepHandle(STEP_MASTER_PROD_DEF, prodDef);
        SetStepHandle(STEP_MASTER_SHAPE_REP, shapeRep);
    }
    EditStep().stepStructure = 1;
}

// Builds the products of a reverse run. A leaf gets one product with its file; other nodes get a
// main product plus a primary folder and, with a cgr child, a secondary one. It expects
// BuildStepStructure to have stored the shape representations.
void AsmNode::BuildTslDocumentStructure(int leaf)
{
    AsmStepAccess& step = AsmStepAccess::GetForWriting();
    const uint64_t shapeRep = GetStepHandle(STEP_SHAPE_REP);
    const std::string title = (leaf ? "CATIAV5 Leaf Document: " : "CATIAV5 Product: ") + LocalName();
    const uint64_t prodDef = step.CreateProductDefinition(leaf ? 2 : 0, shapeRep, mProductId, mProductId,
                                                          title, Labels().label, Labels().revision, 1, this);
    SetStepHandle(STEP_PROD_DEF, prodDef);
    const bool artificialRoot = IsArtificialStepRoot();
    const uint64_t primaryRep = GetStepHandle(STEP_PRIM_FOLDER_SHAPE_REP);
    const uint64_t secondaryRep = GetStepHandle(STEP_SEC_FOLDER_SHAPE_REP);
    // Folders that are not made keep the handle 0. The writers called further down test their
    // handles and return early, so no separate cases are needed for them.
    uint64_t primary = 0;
    uint64_t secondary = 0;
    // The artificial root gets no folder products and no document files. Its primary folder
    // representation does exist, so the transformation at the end is still written for it.
    if (!leaf && !artificialRoot)
    {
        primary = step.CreateProductDefinition(3, primaryRep, mProductId, mProductId,
                                               "Primary Tessal Folder for " + mProductId, Labels().label,
                                               Labels().revision, 1, nullptr);
        if (HasCgrChild())
            secondary = step.CreateProductDefinition(4, secondaryRep, mProductId, mProductId,
                                                     "Secondary Tessal Folder for " + mProductId,
                                                     Labels().label, Labels().revision, 1, nullptr);
    }
    SetStepHandle(STEP_MASTER_PROD_DEF, prodDef);
    SetStepHandle(STEP_MASTER_SHAPE_REP, shapeRep);
    if (!leaf)
    {
        SetStepHandle(STEP_OUT_PRIM_FOLDER_PROD_DEF, primary);
        SetStepHandle(STEP_OUT_PRIM_FOLDER_SHAPE_REP, primaryRep);
        SetStepHandle(STEP_OUT_SEC_FOLDER_PROD_DEF, secondary);
        SetStepHandle(STEP_OUT_SEC_FOLDER_SHAPE_REP, secondaryRep);
    }
    if (!artificialRoot)
    {
        if (leaf)
            AddStepDocumentFile(prodDef, shapeRep, ZynFileTools::GetPathTail(LocalName()));
        else
        {
            // For a node with children the main product carries a placeholder, and the real file
            // goes with the primary folder. A component has no such file name written, so its
            // primary folder gets a placeholder as well.
            AddStepDocumentFile(prodDef, shapeRep, "dummy_part");
            const bool component = GetIsComp() != 0;
            AddStepDocumentFile(primary, primaryRep,
                                component ? "dummy_folder" : ZynFileTools::GetPathTail(LocalName()));
            AddStepDocumentFile(secondary, secondaryRep, "dummy_folder");
        }
    }
    if (!leaf)
    {
        WriteDocumentEquivalence(prodDef, primary);
        WriteDocumentEquivalence(prodDef, secondary);
        WriteMasterToFolderTransformation(shapeRep, primaryRep);
        WriteMasterToFolderTransformation(shapeRep, secondaryRep);
    }
}

// Hangs a document on a product and ties it to its external source, type and shape. variantText
// just selects the variant: the names written for a regular file come from ExternalName(), not
// from this text.
void AsmNode::AddStepDocumentFile(uint64_t prodDef, uint64_t shapeRep, const std::string& variantText)
{
    if (!IsValid(prodDef) || !IsValid(shapeRep))
        return;
    AsmStepAccess& step = AsmStepAccess::GetForWriting();
    const DocumentVariant variant = VariantOf(variantText);
    step.AppendToAggrAttr(shapeRep, "items", step.CreateIdentityPlacement());
    const uint64_t document = step.CreateInstance("document_file");
    step.AppendToAggrAttr(prodDef, "documentation_ids", document);
    // A document_file is both a document and a characterized_object, and both have a name, so the
    // attribute names carry the entity they belong to.
    step.PutStringAttr(document, "characterized_object.name", "");
    std::string id = "/NULL";
    std::string name;
    std::string description;
    switch (variant)
    {
    case DocumentVariant::DummyPart:
        name = description = "Part Dummy Master File";
        break;
    case DocumentVariant::DummyFolder:
        name = description = "Folder Dummy Master File";
        break;
    case DocumentVariant::Regular:
        id = ExternalName();
        name = "document file for CATIAV5: " + ExternalName();
        // The label describes the document unless it is empty or the file is a CATProduct. With
        // the label "Wheel", "a.CATPart" is described as "Wheel" and "a.CATProduct" by the product
        // id.
        description = ZynStringTools::Contains(ExternalName(), "CATProduct") || Labels().label.empty()
                          ? mProductId
                          : Labels().label;
        break;
    }
    step.PutStringAttr(document, "document.id", id);
    step.PutStringAttr(document, "document.name", name);
    step.PutStringAttr(document, "document.description", description);
    step.PutInstAttr(document, "kind", GetStepDocumentType());
    const uint64_t representationType = step.CreateInstance("document_representation_type");
    step.PutInstAttr(representationType, "represented_document", document);
    step.PutStringAttr(representationType, "name", "digital");

    // Stays empty for the two placeholders, which have no file to point to.
    std::string sourceId;
    if (variant == DocumentVariant::Regular)
    {
        // In customer mode 1 the source id is worked out from this node's path and the main root's
        // path, with an empty base if there is no root. Other modes use the plain external name.
        const AsmNode* root = gRoxLumen.GetCustMode() == 1 ? MainRoot() : nullptr;
        sourceId =
            gRoxLumen.GetCustMode() == 1
                ? ZynFolderTools::GetRelativePath(mExtPath, root ? root->GetExternalPath() : std::string())
                : ExternalName();
    }
    const uint64_t source = step.CreateInstance("external_source");
    step.PutStringAttr(source, "source_id", sourceId);
    // source_id is a select type in STEP, so the string has to be marked as an identifier.
    step.SetAttrTypePath(source, 1, "identifier");
    const uint64_t external = step.CreateInstance("applied_external_identification_assignment");
    step.PutStringAttr(external, "assigned_id", ExternalName());
    step.PutInstAttr(external, "role", GetStepDocumentSourceRole());
    step.PutInstAttr(external, "source", source);
    step.CreateAggrAttr(external, "items");
    step.AppendToAggrAttr(external, "items", document);
    // A placeholder gets no UUID, as it stands for no real document.
    if (variant == DocumentVariant::Regular)
    {
        const uint64_t uuid = step.CreateInstance("applied_identification_assignment");
        step.PutStringAttr(uuid, "assigned_id", GetDocUuid());
        step.PutInstAttr(uuid, "role", GetStepUuidRole());
        step.CreateAggrAttr(uuid, "items");
        step.AppendToAggrAttr(uuid, "items", document);
    }
    uint64_t* cell = nullptr;
    const char* typeName = GetTypeName(&cell);
    // GetTypeName also hands back the cell in which the data format for this type is kept. A cell
    // left null means no format, and the "document property" is then left out.
    const uint64_t dataFormat = cell ? GetDataFormatRep(cell, typeName) : 0;
    if (step.IsValidInstance(dataFormat))
        AddDocumentProperty(step, document, "document property", dataFormat, false);
    AddDocumentProperty(step, document, "external definition", shapeRep, true);
}

// The kept handles belong to the model they were created in. At 0 they make SharedInstance create
// new instances at the next request.
void AsmNode::ResetStepInstanceCache()
{
    sDocumentType = sDocumentSourceRole = sUuidRole = 0;
    AsmNodeClearDataFormatCells();
}

uint64_t AsmNode::GetStepDocumentType()
{
    return SharedInstance(sDocumentType, "document_type", "product_data_type", "geometry");
}

uint64_t AsmNode::GetStepDocumentSourceRole()
{
    return SharedInstance(sDocumentSourceRole, "identification_role", "name", "document source");
}

// Shares its entity type with the document source role but has a different name, so it needs a
// cell of its own.
uint64_t AsmNode::GetStepUuidRole()
{
    return SharedInstance(sUuidRole, "identification_role", "name", "CATIA V5 UUID");
}
