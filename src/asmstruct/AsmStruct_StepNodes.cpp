// Nodes of the master structure read from STEP: one per product_definition or additional representation,
// named after the output file, the product data and a running count.
#include "AsmNode.h"
#include "AsmStepAccess.h"
#include "AsmStruct.h"
#include "AsmStruct_Step.h"
#include "ZynError.h"
#include "ZynExportFactory.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSpecExport.h"
#include "ZynSystemTools.h"

namespace
{
// Counts the nodes named so far, over all AsmStruct objects. GetNodeNames raises it before use, so
// the first node after a reset gets 1, and this number is what tells apart two nodes with the same
// product data.
unsigned smStepNodeCounter = 0;
const std::string kUnknown = AsmStruct::UNKNOWN_AIA_VALUE;

// Both an empty text and the unknown marker mean "no value": NodeNames starts archiveRoot empty
// but objectHandle with the marker, and one test has to serve for both.
bool IsSet(const std::string& value)
{
    return !value.empty() && value != kUnknown;
}

// Compares the whole text with regard to letter case. An empty text is not caught here, so
// GetNodeNames tests for that separately.
bool IsNoFileText(const std::string& text)
{
    return text == "/NULL" || text == "/DUMMY";
}

// A name as the run's export module takes it; unchanged when there is no export module.
std::string Legal(const std::string& name)
{
    ZynSpecExport* exporter = ZynGetCurrentExport();
    return exporter ? exporter->MakeLegalName(name) : name;
}

// What the names of a node are made from.
struct NodeNames
{
    std::string fileName, localName, id, productId, label, revision;
    std::string archiveRoot, objectHandle = kUnknown, documentName;
    bool suppressed = false;
};

// Option OutFile split into its directory (with the separator), base name and extension.
struct OutFileParts
{
    std::string dir, base, ext;
};

// Example: "out/v1.2/asm.prt" gives dir "out/v1.2/", base "asm" and ext "prt".
OutFileParts SplitOutFile()
{
    OutFileParts parts;
    const std::string value = ZynOptionList::Text("OutFile");
    size_t cut = value.find_last_of("\\/");
    // A colon separates only when there is no slash or backslash: "C:asm.prt" gives dir "C:" and
    // base "asm.prt".
    if (cut == std::string::npos)
        cut = value.find_last_of(':');
    parts.base = cut == std::string::npos ? value : value.substr(cut + 1);
    parts.dir = cut == std::string::npos ? std::string() : value.substr(0, cut + 1);
    // Searched in the base name, not in the whole value, so that a dot in a directory name is not
    // taken for the start of the extension.
    const size_t dot = parts.base.find_last_of('.');
    if (dot != std::string::npos)
    {
        parts.ext = parts.base.substr(dot + 1);
        parts.base.erase(dot);
    }
    return parts;
}

// The product data of a product definition: revision, product id, label and, for the engine, the ZGS
// number and the position variant's description.
void ReadProductData(uint64_t productDefinition, bool componentTest, std::string& m, std::string& r,
                     std::string& t, std::string& zgs)
{
    AsmStepAccess& step = asmstep::Step();
    // The revision is the id of the formation, while product id and label come from the product
    // behind it, so the formation has to be read first.
    const uint64_t formation = step.GetInstAttr(productDefinition, "formation");
    r = step.GetStringAttr(formation, "id");
    const uint64_t product = step.GetInstAttr(formation, "of_product");
    m = step.GetStringAttr(product, "id");
    t = step.GetStringAttr(product, "name");
    if (!gRoxLumen.IsActive())
        return;
    // Stays false without the component test, so a caller that passes componentTest as false keeps
    // the product's id in any case.
    bool positionVariant = false;
    if (componentTest)
        asmstep::IsComponentProduct(product, positionVariant);
    // Read before the return below, since the number is wanted for every product and not just for
    // position variants.
    zgs = asmstep::ZgsNumber(formation);
    if (!positionVariant)
        return;
    // When reading the description throws, the assignment does not happen and m still holds the
    // product id read above.
    try
    {
        m = step.GetStringAttr(formation, "description");
    }
    catch (const ZynError&)
    {
        gRoxLumen.Message("Product " + m + " is a POSV, but PDF.desc is empty. Stick with the prodid.", "",
                          ZynRoxLumen::MSG_WARNING);
    }
}

bool IsGeometryDocument(const std::string& suffix)
{
    return suffix == "CATPart" || suffix == "model" || suffix == "cgr";
}

// The representation's external document decides the product id of a geometry file and marks archives
// and catalogs.
void ReadDocumentNames(uint64_t document, NodeNames& names, std::string& m)
{
    AsmStepAccess& step = asmstep::Step();
    const std::string label = step.GetInstanceName(document);
    std::string id = step.GetStringAttr(document, "id");
    // The suffix of the id selects the branch below, so an empty id is first replaced by the one
    // FileId finds. A suffix that fits no branch leaves names and m as they are.
    if (id.empty())
    {
        gFileLog << "@@ WARNING : ID of " << label << " in STEP file is empty, look at the AEIA" << std::endl;
        asmstep::FileId(document, id);
    }
    const std::string suffix = ZynFileTools::GetSuffix(id);
    if (suffix == "VXRArchive")
    {
        names.archiveRoot = asmstep::AiaValue(document, "archiverootpartnumber", "");
        // A missing root name is worth a warning only when one of the two options is on. The name
        // stays unset then, and GetOrCreateStepNode does not mark the node as an archive.
        if (!IsSet(names.archiveRoot) &&
            (ZynOptionList::Bool("RoxLumenTslExport") || ZynOptionList::Bool("RoxLumenSendBBox")))
            gRoxLumen.Message("Cannot find BB-Root-Name for VXRArchive in STEP file, dcmfl = " + label, "",
                              ZynRoxLumen::MSG_WARNING);
        else
            gRoxLumen.Message("BB-Root-Name for VXRArchive is : " + names.archiveRoot, "",
                              ZynRoxLumen::MSG_INFO);
    }
    else if (IsGeometryDocument(suffix))
    {
        // The values come back in the order of the names asked for: part number first, geometry
        // index second.
        const std::vector<std::string> values = asmstep::Aias(document, {"part number", "geometry index"});
        if (!IsSet(values[0]))
            gRoxLumen.Abort("Cannot find SNR for CATPart/model in STEP file, dcmfl = " + label);
        // Replaces the product id from the product data. Part number "4711" with geometry index
        // "002" gives "4711_002"; without an index it stays "4711".
        m = values[0];
        if (IsSet(values[1]))
            m += "_" + values[1];
        else if (gRoxLumen.GetCustMode() == 1)
            gRoxLumen.Message("Cannot find GZN for CATPart/model in STEP file, dcmfl = " + label,
                              "Setting product_id to " + m, ZynRoxLumen::MSG_WARNING);
    }
    else if (suffix == "CATProduct" && ZynOptionList::Bool("RoxLumenTslExport") &&
             asmstep::IsCatalogDocument(document))
        names.objectHandle = asmstep::Aias(document, {"object handle"})[0];
}

// Builds the id as base name, product id, revision, product definition id or representation name,
// and count, joined by underscores. With OutFile "asm.prt", product "P1", revision "A", definition
// "design" and count 7 it is "asm_P1_A_design_7", if Legal changes nothing. Parts that are empty
// or no-file texts are left out, but the count is not.
NodeNames GetNodeNames(bool isRepresentation, uint64_t instance)
{
    AsmStepAccess& step = asmstep::Step();
    NodeNames names;
    const OutFileParts out = SplitOutFile();
    std::string id = out.base;
    std::string m, r, o, t, zgs;
    if (!isRepresentation)
    {
        ReadProductData(instance, true, m, r, t, zgs);
        o = step.GetStringAttr(instance, "id");
    }
    else
    {
        // Only a fallback: when the engine is active and a product definition with document is
        // found, its id takes the place of the representation's name.
        o = step.GetStringAttr(instance, "name");
        if (gRoxLumen.IsActive())
        {
            // Filled by PdwadOfRep and used only when the returned instance is valid.
            uint64_t document = 0;
            const uint64_t pdwad = asmstep::PdwadOfRep(instance, document);
            if (asmstep::IsValid(pdwad))
            {
                names.documentName = step.GetStringAttr(document, "name");
                const std::string suffix = ZynFileTools::GetSuffix(step.GetStringAttr(document, "id"));
                // Has to run before ReadDocumentNames, which overwrites m for geometry files; the
                // other way round the part number would be lost. Geometry files also skip the
                // component test.
                ReadProductData(pdwad, !IsGeometryDocument(suffix), m, r, t, zgs);
                o = step.GetStringAttr(pdwad, "id");
                names.suppressed = asmstep::IsReferenceDocument(pdwad);
                ReadDocumentNames(document, names, m);
            }
        }
    }
    const bool active = gRoxLumen.IsActive();
    if (!IsNoFileText(m))
    {
        // With the engine active the product id is kept as read, and NewNode makes it legal only
        // for the path. A product id that is a no-file text leaves productId empty, which sends
        // NewNode to the output file's path.
        names.productId = active ? m : Legal(m);
        if (!names.productId.empty())
            id += "_" + names.productId;
    }
    for (const std::string& part : {r, o})
        if (!IsNoFileText(part))
        {
            const std::string legal = Legal(part);
            if (!legal.empty())
                id += "_" + legal;
        }
    names.revision = r;
    if (!IsNoFileText(t))
        names.label = active ? t : Legal(t);
    ++smStepNodeCounter;
    // Legal runs over the whole id once more because the base name, and with the engine the
    // product id, have not been through it yet.
    names.id = Legal(id + "_" + std::to_string(smStepNodeCounter));
    // The extension is joined after Legal, so neither it nor its dot is changed.
    names.localName = names.id + (out.ext.empty() ? "" : "." + out.ext);
    names.fileName = out.dir + names.localName;
    if (active)
    {
        // Added after the id is complete, so the ZGS number shows in the node's revision, as in "A
        // ZGS: 003", but not in its name.
        if (!zgs.empty())
            names.revision += " ZGS: " + zgs;
        if (smStepNodeCounter % 50 == 0)
            gRoxLumen.Message("Done pre-processing the first " + std::to_string(smStepNodeCounter) + " nodes",
                              "", ZynRoxLumen::MSG_INFO);
    }
    return names;
}

// With the engine and a product id the node's path is the input directory plus the legal product
// id, without count or extension. Otherwise it is the counted name in the output directory. The
// local name is the counted one in both cases.
AsmNode* NewNode(const NodeNames& names)
{
    if (gRoxLumen.IsActive() && !names.productId.empty())
        return new AsmNode(ZynFolderTools::GetInFileDir() + Legal(names.productId), names.localName);
    return new AsmNode(names.fileName, names.localName);
}
} // namespace

namespace asmstep
{
namespace
{
// The product definition a shape_definition_representation defines, or 0.
uint64_t ProdDefOfSdr(uint64_t sdr)
{
    AsmStepAccess& step = Step();
    const uint64_t definition = step.GetInstAttr(sdr, "definition");
    uint64_t aspect = 0;
    uint64_t productDefinition = 0;
    // In STEP a product_definition_shape is itself a property_definition, so it has to be tested
    // first; in the last branch it would end with 0, as its definition is no shape_aspect.
    if (step.IsKindOf(definition, "product_definition_shape"))
        productDefinition = step.GetInstAttr(definition, "definition");
    else if (step.IsKindOf(definition, "shape_aspect"))
        aspect = definition;
    else if (step.IsKindOf(definition, "property_definition"))
    {
        // Of the general properties only those of a shape_aspect lead to a product definition; the
        // others give 0.
        const uint64_t inner = step.GetInstAttr(definition, "definition");
        if (!step.IsKindOf(inner, "shape_aspect"))
            return 0;
        aspect = inner;
    }
    else
        return 0;
    // A shape_aspect belongs to a product_definition_shape through of_shape, and the definition of
    // that shape is the one looked for.
    if (aspect)
        productDefinition = step.GetInstAttr(step.GetInstAttr(aspect, "of_shape"), "definition");
    // The shape can belong to a relationship, such as the use of a component in an assembly. The
    // relating side is taken then, which is the assembly and not the component.
    if (step.IsKindOf(productDefinition, "product_definition_relationship"))
        productDefinition = step.GetInstAttr(productDefinition, "relating_product_definition");
    return productDefinition;
}

std::vector<uint64_t> SdrsOf(uint64_t representation)
{
    return Step().UsedIn(representation, "shape_definition_representation", "used_representation", false);
}
} // namespace

// Looks at the first shape_definition_representation only, so the answer is 0 when that one leads
// nowhere, even if a later one would not. ProdDefsOfRep follows them all.
uint64_t ProdDefOfRep(uint64_t representation)
{
    const std::vector<uint64_t> sdrs = SdrsOf(representation);
    return sdrs.empty() ? 0 : ProdDefOfSdr(sdrs.front());
}

// Entries that lead to no product definition are skipped; one reached twice is listed twice.
std::vector<uint64_t> ProdDefsOfRep(uint64_t representation)
{
    std::vector<uint64_t> definitions;
    for (uint64_t sdr : SdrsOf(representation))
        if (const uint64_t definition = ProdDefOfSdr(sdr))
            definitions.push_back(definition);
    return definitions;
}

// Returns the pointer by reference so that a caller can set the index for a pass and clear it
// again. Null means that no index is in use.
NodeIndex*& CurrentNodeIndex()
{
    static NodeIndex* index = nullptr;
    return index;
}
} // namespace asmstep

void AsmStruct::ResetStepNodeCounter()
{
    smStepNodeCounter = 0;
}

AsmNode* AsmStruct::GetOrCreateStepNode(uint64_t instance)
{
    asmstep::NodeIndex* index = asmstep::CurrentNodeIndex();
    // An index made for another structure would hand out that structure's nodes, so it is ignored
    // here, for the lookup as well as for the entries at the end.
    if (index && index->owner != this)
        index = nullptr;
    // With an index its answer is final: an instance missing there gets a new node without a
    // search through the structure. The index must therefore know the nodes that exist already.
    if (index)
    {
        const auto found = index->byInstance.find(instance);
        if (found != index->byInstance.end())
            return found->second;
    }
    else if (AsmNode* node = GetNodeByStepInstance(instance))
        return node;

    AsmStepAccess& step = asmstep::Step();
    const bool isRepresentation = step.IsKindOf(instance, "representation");
    const NodeNames names = GetNodeNames(isRepresentation, instance);
    AsmNode* node = NewNode(names);
    AddNode(node);
    node->SetId(names.id);
    node->SetMetaDataEncoding(1);
    node->SetProductIdentifier(names.productId);
    node->SetProductLabel(names.label);
    node->SetProductRevision(names.revision);
    if (names.suppressed)
        node->SetIsSuppr(1);
    if (IsSet(names.archiveRoot))
    {
        node->SetIsLU(ZynOptionList::Bool("RoxLumenTslExport") ? 3 : 2);
        node->SetExternalNameNew(names.archiveRoot + ".zip", 0);
    }
    // Set only for catalog documents; for other nodes the handle is still the unknown marker and
    // no attribute is written.
    if (IsSet(names.objectHandle))
        node->SetGeneralAttribute("AsmNodeGenAttr_ObjectHandle", names.objectHandle);
    if (!names.documentName.empty())
        node->SetGeneralAttribute("AsmNodeGenAttr_DCMFL_OBID", names.documentName);
    const uint64_t prodDef = isRepresentation ? asmstep::ProdDefOfRep(instance) : instance;
    node->SetProdDef(prodDef);
    node->SetShapeRep(isRepresentation ? instance : 0);
    // Entered under both handles, so that a later request by the representation or by its product
    // definition finds this node. emplace keeps an existing entry: when two representations share
    // a product definition, that definition stays with the first node.
    if (index)
        for (uint64_t handle : {prodDef, isRepresentation ? instance : 0})
            if (handle != 0)
                index->byInstance.emplace(handle, node);
    return node;
}
