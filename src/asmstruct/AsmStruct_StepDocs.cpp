// Product and document data of the master structure read from STEP: identification and classification
// assignments, categories, external documents, and the passes for external names, document products and
// connectors.
#include "AsmConnector.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStepAccess.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "AsmStruct_Step.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynGlobalFunctions.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

#include <algorithm>
#include <cctype>

namespace asmstep
{
// Asks AsmStepAccess::Get afresh on each call, so no pointer is cached here. The throw comes
// before the dereference, which lets the queries below use the reference without a check of their
// own.
AsmStepAccess& Step()
{
    AsmStepAccess* access = AsmStepAccess::Get();
    if (!access)
        throw ZynError("The STEP data layer is not available for reading the master structure");
    return *access;
}

bool IsValid(uint64_t instance)
{
    return instance != 0;
}

// Both strings go through the same folding, one character at a time, so "External Definition"
// equals "external_definition". Only single characters are mapped: two blanks match two
// underscores, not one.
bool CaseFreeEquals(const std::string& a, const std::string& b)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    auto fold = [](char c)
    { return c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    // The sizes must be compared first: this form of std::equal takes no end for the second range
    // and would read past a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

namespace
{
const std::string kUnknown = AsmStruct::UNKNOWN_AIA_VALUE;

// Tests for the two placeholder ids that stand in place of a file name. FileId uses it to decide
// whether an id it holds can be returned as a file.
bool IsNoFile(const std::string& id)
{
    return KeywordEquals(id, "/NULL") || KeywordEquals(id, "/DUMMY");
}

std::vector<uint64_t> IdentificationsOf(uint64_t instance)
{
    return Step().UsedIn(instance, "applied_identification_assignment", "items", true);
}

// The class of a classification assignment; 0 when neither attribute can be read.
uint64_t ClassOf(uint64_t assignment)
{
    AsmStepAccess& step = Step();
    for (const char* attribute : {"assigned_classification", "assigned_class"})
    {
        try
        {
            // A ZynError here just moves the loop on to the next attribute name. A value that can
            // be read ends the search at once, even when it is 0, so callers still have to test
            // the result with IsValid.
            return step.GetInstAttr(assignment, attribute);
        }
        catch (const ZynError&)
        {
        }
    }
    return 0;
}

// Walks the classification assignments that list the instance among their items and stops at the
// first whose class has exactly this name; case and blanks count here, unlike in CaseFreeEquals.
bool IsClassified(uint64_t instance, const std::string& className)
{
    AsmStepAccess& step = Step();
    for (uint64_t assignment : step.UsedIn(instance, "applied_classification_assignment", "items", true))
    {
        const uint64_t cls = ClassOf(assignment);
        if (IsValid(cls) && step.GetStringAttr(cls, "name") == className)
            return true;
    }
    return false;
}

bool IsExternalDefinition(uint64_t property)
{
    return KeywordEquals(Step().GetStringAttr(property, "name"), "external definition");
}

std::vector<uint64_t> PdwadsListing(uint64_t document)
{
    return Step().UsedIn(document, "product_definition_with_associated_documents", "documentation_ids", true);
}

// Goes from the shape_definition_representation to its representation, and from there through the
// property definitions named as external definitions to the document, whose id FileId resolves.
// When the context is not external, id keeps the value the caller gave it.
bool ExternalFileIdOfSdr(uint64_t sdr, std::string& id)
{
    AsmStepAccess& step = Step();
    bool result = false;
    const uint64_t rep = step.GetInstAttr(sdr, "used_representation");
    const uint64_t context = step.GetInstAttr(rep, "context_of_items");
    // The context type decides first: a representation with its geometry in this STEP file has no
    // external file to look for.
    if (!KeywordEquals(step.GetStringAttr(context, "context_type"), "external"))
        return false;
    for (uint64_t pdr : step.UsedIn(rep, "property_definition_representation", "used_representation", false))
    {
        const uint64_t property = step.GetInstAttr(pdr, "definition");
        if (IsExternalDefinition(property))
            result = FileId(step.GetInstAttr(property, "definition"), id);
    }
    return result;
}

// The documents that a configuration-controlled document referenced by the product definition stands for:
// calls visit(formation, product definition with its documents) until it answers true.
template <typename Visit> bool ForEachEquivalentDocument(uint64_t productDefinition, Visit visit)
{
    // The path is product definition, applied_document_reference, document,
    // document_product_equivalence, formation, and then each product definition with documents of
    // that formation. The visitor steers the walk: ExternalFileId stops at the first hit, while
    // AddStepDocumentProducts answers false throughout to see them all.
    AsmStepAccess& step = Step();
    for (uint64_t reference : step.UsedIn(productDefinition, "applied_document_reference", "items", true))
    {
        const uint64_t document = step.GetInstAttr(reference, "assigned_document");
        const uint64_t kind = step.GetInstAttr(document, "kind");
        // The comparison is exact, so documents of another kind are passed over before their
        // equivalences are looked up.
        if (step.GetStringAttr(kind, "product_data_type") != "configuration controlled document version")
            continue;
        for (uint64_t equivalence :
             step.UsedIn(document, "document_product_equivalence", "relating_document", false))
        {
            const uint64_t formation = step.GetInstAttr(equivalence, "related_product");
            for (uint64_t pdwad :
                 step.UsedIn(formation, "product_definition_with_associated_documents", "formation", false))
                if (visit(formation, pdwad))
                    return true;
        }
    }
    return false;
}
} // namespace

// Compares the role name, and the description only when one is asked for. The loop does not stop
// at a match, so the last matching assignment gives the value; without a match the result is
// empty.
std::string AiaValue(uint64_t instance, const std::string& roleName, const std::string& roleDescription)
{
    AsmStepAccess& step = Step();
    std::string result;
    for (uint64_t assignment : IdentificationsOf(instance))
    {
        const uint64_t role = step.GetInstAttr(assignment, "role");
        const std::string name = step.GetStringAttr(role, "name");
        std::string description;
        if (!roleDescription.empty())
        {
            // The description is read only when the caller filters by it, and an unreadable one
            // counts as empty. As the wanted description is not empty at this point, such a role
            // cannot match, and the search continues with the next assignment.
            try
            {
                description = step.GetStringAttr(role, "description");
            }
            catch (const ZynError&)
            {
                description.clear();
            }
        }
        if (name == roleName && (roleDescription.empty() || description == roleDescription))
            result = step.GetStringAttr(assignment, "assigned_id");
    }
    return result;
}

// Returns exactly one value per role name, in the order asked, so callers can pair the two lists
// by index. Here the first matching assignment wins, in contrast to AiaValue, and a role without
// one yields kUnknown, not an empty string.
std::vector<std::string> Aias(uint64_t instance, const std::vector<std::string>& roleNames)
{
    AsmStepAccess& step = Step();
    // Fetched once before the loop, since the assignments are the same for each role name.
    const std::vector<uint64_t> assignments = IdentificationsOf(instance);
    std::vector<std::string> values;
    for (const std::string& roleName : roleNames)
    {
        std::string value = kUnknown;
        for (uint64_t assignment : assignments)
            if (step.GetStringAttr(step.GetInstAttr(assignment, "role"), "name") == roleName)
            {
                value = step.GetStringAttr(assignment, "assigned_id");
                break;
            }
        values.push_back(value);
    }
    return values;
}

std::string ZgsNumber(uint64_t formation)
{
    return AiaValue(formation, "alias", "ZGS Number");
}

// The value of id on entry matters: an assignment whose role is not listed ends the search if id
// already holds something other than a placeholder. ExternalFileId and ExternalFileIdOfRep
// therefore set id to "/NULL" before they get here.
bool FileId(uint64_t document, std::string& id)
{
    static const char* const kFileRoles[] = {"external file id and location",
                                             "external document id and location",
                                             "alternate file id and location",
                                             "Technical Data Package",
                                             "FTP",
                                             "URL"};
    AsmStepAccess& step = Step();
    for (uint64_t assignment :
         step.UsedIn(document, "applied_external_identification_assignment", "items", true))
    {
        const std::string role = step.GetStringAttr(step.GetInstAttr(assignment, "role"), "name");
        if (KeywordEquals(role, "document source"))
        {
            id = step.GetStringAttr(step.GetInstAttr(assignment, "source"), "source_id");
            continue;
        }
        // A listed role settles the id at once. The folded comparison also accepts spellings such
        // as "External_File_ID_and_Location".
        if (std::any_of(std::begin(kFileRoles), std::end(kFileRoles),
                        [&](const char* known) { return CaseFreeEquals(role, known); }))
        {
            id = step.GetStringAttr(assignment, "assigned_id");
            return true;
        }
        if (!IsNoFile(id))
            return true;
    }
    // Reached when no assignment ended the search: the document's own id then serves as the file
    // id, unless it is a placeholder, which gives false.
    id = step.GetStringAttr(document, "id");
    return !IsNoFile(id);
}

bool IsReferenceDocument(uint64_t productDefinition)
{
    AsmStepAccess& step = Step();
    // The kind is tested before documentation_ids is read, because that attribute belongs to this
    // subtype and a plain product definition does not have it.
    if (!step.IsKindOf(productDefinition, "product_definition_with_associated_documents"))
        return false;
    for (uint64_t document : step.GetAggrAttr(productDefinition, "documentation_ids"))
        if (IsClassified(document, "reference"))
            return true;
    return false;
}

bool IsCatalogDocument(uint64_t document)
{
    return Step().IsKindOf(document, "document_file") && IsClassified(document, "catalog");
}

// Gathers the names of the categories that list the product and lets gRoxLumen judge them
// together. The position variant flag is a separate answer, set whether the result is true or
// false.
bool IsComponentProduct(uint64_t product, bool& positionVariant)
{
    // With this switch set the function returns before it writes positionVariant, so a caller has
    // to initialise the variable itself.
    if (ZynSystemTools::TestSwitchIsSetTo("OmitCompScan"))
        return false;
    AsmStepAccess& step = Step();
    positionVariant = false;
    std::vector<std::string> names;
    for (uint64_t category : step.UsedIn(product, "product_related_product_category", "products", true))
        names.push_back(step.GetStringAttr(category, "name"));
    positionVariant = std::find(names.begin(), names.end(), "position variant") != names.end();
    // The match is negated: a product counts as a component when its categories do not match those
    // gRoxLumen knows for CATProducts.
    return !gRoxLumen.MatchesCatProductPRPCs(names);
}

// Returns the first product definition that lists an externally defined document of the
// representation. The document parameter is written only together with a valid result, so it must
// not be read after a 0.
uint64_t PdwadOfRep(uint64_t representation, uint64_t& document)
{
    AsmStepAccess& step = Step();
    for (uint64_t pdr :
         step.UsedIn(representation, "property_definition_representation", "used_representation", false))
    {
        const uint64_t property = step.GetInstAttr(pdr, "definition");
        if (!IsExternalDefinition(property))
            continue;
        const uint64_t doc = step.GetInstAttr(property, "definition");
        const std::vector<uint64_t> pdwads = PdwadsListing(doc);
        if (!pdwads.empty() && IsValid(pdwads.front()))
        {
            document = doc;
            return pdwads.front();
        }
    }
    return 0;
}

// Tries two sources in order: the representations reached through the product definition's shapes,
// then the documents equivalent to a referenced configuration-controlled document.
bool ExternalFileId(uint64_t productDefinition, std::string& id)
{
    AsmStepAccess& step = Step();
    // FileId looks at the incoming id, so a value left over from an earlier call could end its
    // search early; the placeholder prevents that.
    id = "/NULL";
    bool result = false;
    for (uint64_t shape : step.UsedIn(productDefinition, "product_definition_shape", "definition", false))
        for (uint64_t sdr : step.UsedIn(shape, "shape_definition_representation", "definition", false))
            result = ExternalFileIdOfSdr(sdr, id);
    if (result)
        return true;
    return ForEachEquivalentDocument(productDefinition,
                                     [&](uint64_t, uint64_t pdwad)
                                     {
                                         bool hit = false;
                                         for (uint64_t element : step.GetAggrAttr(pdwad, "documentation_ids"))
                                         {
                                             id = step.GetStringAttr(element, "id");
                                             hit = true;
                                         }
                                         // True ends the walk as soon as a product definition
                                         // lists at least one document; an empty list gives false
                                         // and the walk goes on to the next.
                                         return hit;
                                     });
}

// Starts from the representation, without a product definition, and also reports the document's
// own id, which may differ from the file id that FileId finds. Without an external definition
// documentId stays unchanged, and id is "/NULL".
bool ExternalFileIdOfRep(uint64_t representation, std::string& id, std::string& documentId)
{
    AsmStepAccess& step = Step();
    id = "/NULL";
    bool result = false;
    for (uint64_t pdr :
         step.UsedIn(representation, "property_definition_representation", "used_representation", false))
    {
        const uint64_t property = step.GetInstAttr(pdr, "definition");
        if (!CaseFreeEquals(step.GetStringAttr(property, "name"), "external_definition"))
            continue;
        const uint64_t document = step.GetInstAttr(property, "definition");
        result = FileId(document, id);
        documentId = step.GetStringAttr(document, "id");
    }
    return result;
}
} // namespace asmstep

using namespace asmstep;

namespace
{
// A product without a file of its own is named as the CAD document it stands for, a product when it has
// components and a part otherwise, so that every product keeps a typed node of its own in the output.
std::string OwnDocumentName(const AsmNode& node)
{
    // The product identifier is preferred and the node id is the fallback. A node "A1" with two
    // child links becomes "A1.CATProduct", without any "A1.CATPart".
    const std::string name = node.GetProductIdentifier().empty() ? node.GetId() : node.GetProductIdentifier();
    return name + (node.GetNumChildLinks() > 0 ? ".CATProduct" : ".CATPart");
}

// A file name the STEP file gives (a product id, a document id) names a file beside the input, as a TSL
// file's names do; one that is absolute or climbs out of the input folder is an error of the input.
const std::string& CheckedFileName(const std::string& name)
{
    std::string joined;
    // SafeJoin serves only as a test here and the joined path is dropped. The result is a
    // reference to the argument, so it is valid only as long as that string is.
    if (!ZynFileTools::SafeJoin("", name, joined))
        throw ZynError("The STEP file >" + ZynOptionList::Text("InFile") + "< names the file >" + name +
                       "< outside its folder");
    return name;
}
} // namespace

// Sets the external flag, names and paths of each node that has a product definition. Without an
// active gRoxLumen only the current name and path are set; otherwise the new name and path are
// handled as well.
void AsmStruct::SetStepExternalNames()
{
    const bool active = gRoxLumen.IsActive();
    for (AsmNode* node : GetNodes())
    {
        if (!node || !IsValid(node->GetProdDef()))
            continue;
        std::string external;
        std::string documentId;
        node->SetIsExternal(ExternalFileId(node->GetProdDef(), external) ? 1 : 0, 0);
        // The shape representation is asked only if the product definition gave no usable name,
        // and its answer then replaces the external flag set above. This is also the only place
        // where documentId can be filled.
        if ((external == "/NULL" || external.empty()) && IsValid(node->GetShapeRep()))
            node->SetIsExternal(ExternalFileIdOfRep(node->GetShapeRep(), external, documentId) ? 1 : 0, 0);
        const std::string inFileDir = ZynFolderTools::GetInFileDir();
        if (!active)
        {
            // The conditional yields a temporary string that lives until the end of this
            // statement, so the reference returned by CheckedFileName is still valid inside
            // SetExternalName.
            node->SetExternalName(
                CheckedFileName(external.empty() || external == "/NULL" ? OwnDocumentName(*node) : external),
                0);
            node->SetExternalPath(inFileDir, 0);
            continue;
        }
        const bool tsl = ZynOptionList::Bool("RoxLumenTslExport");
        // Only a real name is checked. The empty string and "/NULL" mean that there is no file,
        // and they are passed on to the node as they are.
        if (!external.empty() && external != "/NULL")
            CheckedFileName(external);
        node->SetExternalName(external, 0);
        // Depending on the export option, nodes with one particular GetIsLU value keep the new
        // external name they already have; the others receive the name read from STEP.
        const bool keep = (tsl && node->GetIsLU() == 3) || (!tsl && node->GetIsLU() == 2);
        if (!keep)
            node->SetExternalNameNew(external, 0);
        // A usable document id takes precedence over the file id as the new name, while the
        // current external name stays the file id. The renamed flag is set even for a node that
        // keeps its new name.
        if (!documentId.empty() && documentId != " " && documentId != "/NULL")
        {
            gRoxLumen.SetFilesRenamed(1);
            if (!keep)
                node->SetExternalNameNew(documentId, 0);
        }
        // Called after the current and new names have been set, since it works on the node's file
        // names.
        node->AdjustFileNames(1);
        node->SetExternalPath(inFileDir, 0);
        node->SetExternalPathNew(inFileDir, 0);
    }
}

namespace
{
// A node for a document of a configuration-controlled document, below the node that references it.
void AddDocumentProduct(AsmStruct& target, AsmNode* node, uint64_t formation, const std::string& documentId)
{
    // A document that already has a node gets no second one, which matters when several nodes
    // refer to the same document.
    if (target.GetNodeByUniquePath(documentId))
        return;
    AsmStepAccess& step = Step();
    const uint64_t product = step.GetInstAttr(formation, "of_product");
    AsmNode* document = node->Create(false);
    // The node's id comes from its address string and not from STEP data; the STEP product id goes
    // into the product identifier below.
    document->SetId(document->GetAddressString());
    document->SetMetaDataEncoding(1);
    document->SetProductIdentifier(step.GetStringAttr(product, "id"));
    document->SetProductLabel(step.GetStringAttr(product, "name"));
    document->SetProductRevision(step.GetStringAttr(formation, "id"));
    document->SetExternalName(documentId, 0);
    document->SetIsExternal(1, 0);
    document->AdjustFileNames(1);
    target.AddNode(document);
    auto* link = new AsmLink(node, document, 1);
    link->SetRelCount(1);
}
} // namespace

// Works in two passes: the first adds nodes for the documents equivalent to those each node
// references, the second removes childless nodes that have no external name.
void AsmStruct::AddStepDocumentProducts()
{
    AsmStepAccess& step = Step();
    // The structure being filled: it is the main one for the STEP input, and a local one for an
    // external STEP assembly, whose document nodes must stay with it.
    const int count = GetNumNodes();
    // The count was taken before the loop, so nodes added on the way do not extend it. Visiting
    // one would reset its external name to "/NULL", and the removal pass could then take it away.
    for (int i = 0; i < count; ++i)
    {
        AsmNode* node = GetNode(i);
        if (!node)
            continue;
        // Marks the node as having no file. A node that gains no document below it, and has no
        // other children, is thereby open to removal in the second pass.
        node->SetExternalName("/NULL", 0);
        ForEachEquivalentDocument(node->GetProdDef(),
                                  [&](uint64_t formation, uint64_t pdwad)
                                  {
                                      for (uint64_t element : step.GetAggrAttr(pdwad, "documentation_ids"))
                                          AddDocumentProduct(*this, node, formation,
                                                             step.GetStringAttr(element, "id"));
                                      return false;
                                  });
    }
    // Removing a leaf can leave its parent without children, so the sweep repeats until it removes
    // nothing. For a chain A, B, C without names, listed in that order, the sweeps take C, then B,
    // then A, and a fourth ends the loop.
    for (bool removed = true; removed;)
    {
        removed = false;
        // Iterates over a copy of the node list, because RemoveNode changes the structure's own
        // list during the loop.
        for (AsmNode* node : std::vector<AsmNode*>(GetNodes()))
            if (node && node->GetNumChildLinks() == 0 &&
                (node->GetExternalName().empty() || node->GetExternalName() == "/NULL"))
            {
                RemoveNode(node, 0);
                removed = true;
            }
    }
}

// Turns a document relationship into a connector from the relating to the related document. Both
// nodes are looked up in this structure, but the connector is added to the main one.
void AsmStruct::AddStepConnector(uint64_t documentRelationship)
{
    AsmStepAccess& step = Step();
    AsmStruct* main = GetMainStruct();
    main->Dump(1);
    const std::string from =
        step.GetStringAttr(step.GetInstAttr(documentRelationship, "relating_document"), "id");
    const std::string to =
        step.GetStringAttr(step.GetInstAttr(documentRelationship, "related_document"), "id");
    // Nodes are looked up by full path, so the input folder and a delimiter go in front of the
    // bare document ids.
    const std::string prefix = ZynFolderTools::GetInFileDir() + ZynSystemTools::PathDelimStr();
    AsmNode* fromNode = GetNodeByUniquePath(prefix + from);
    AsmNode* toNode = GetNodeByUniquePath(prefix + to);
    // Both ends must be present before the connector is created; a relationship to a document
    // without a node is skipped silently.
    if (!fromNode || !toNode)
        return;
    auto* connector = new AsmConnector(fromNode, toNode);
    // The direction counts: type 3 is set only when the drawing is the relating document and the
    // part or product the related one. Other pairs keep the type the constructor gave.
    if (AsmStructUtils::NodeIsA(fromNode, "CATDrawing", false) &&
        (AsmStructUtils::NodeIsA(toNode, "CATPart", false) ||
         AsmStructUtils::NodeIsA(toNode, "CATProduct", false)))
        connector->SetType(3);
    main->AddConnector(connector);
}
