// The representations of a product: aggregated ones (<Rep3DAggr>, naming a <File>) and the representation
// instance (<Rep3DInst>, naming a <Rep3D>, which names a <File>). The readers give the file nodes; the links
// from the product's node to them are the importer's direct links.
#include "AsmNode.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynXMLEntity.h"
#include "ZynXPDMImport.h"

namespace
{
// Paths and keys as strings made once: every product asks for its representations.
const std::string kRep3DAggrPath = "/XPDMXML/ProductStructure/Rep3DAggr";
const std::string kRep3DInstPath = "/XPDMXML/ProductStructure/Rep3DInst";
const std::string kRep3DPath = "/XPDMXML/ProductStructure/Rep3D";
const std::string kOwnedKey = "Owned";
const std::string kIdKey = "id";
// Has to be the same text as the marker GetOrCreateNode sets on the separate CATPart node of a
// standard product.
const char* const kGeometryNodeMarker = "ASM_NODE_XPDM_GEO_NODE_FOR_NON_3DPART";

// The separate geometry node of a standard product carries the representation's own identifier.
void SetGeometryProductIdentifier(AsmNode* node, const std::string& kind, const std::string& identifier)
{
    // Without the marker the node stands for the product itself and must keep the product's
    // identifier. A null node from a failed reader is let through quietly.
    if (!node || !node->HasMarker(kGeometryNodeMarker))
        return;
    gRoxLumen.InfoMessage("Setting product identifier " + kind + "::ID >" + identifier + "< on >" +
                          node->GetExternalName() + "<");
    node->SetProductIdentifier(identifier);
}
} // namespace

// Every product asks for the elements it owns: an index by key keeps the import linear in the document.
const std::vector<ZynXMLEntity*>& ZynXPDMImport::EntitiesWithKey(EntityList& list, const std::string& path,
                                                                 const std::string& key,
                                                                 const std::string& value)
{
    // The index is built on the first call and belongs to that call's key; a later call with
    // another key would still search the old one. Each list therefore has to be used with one key:
    // <Owned> for Rep3DAggr and Rep3DInst, id for Rep3D.
    if (!list.keyed)
    {
        list.keyed = 1;
        // The key "id" is read from the attribute, any other key from a child element. Elements
        // sharing a value are collected in one vector, in the order Entities gives them.
        for (ZynXMLEntity* entity : Entities(list, path))
            list.byKey[key == "id" ? GetIdAttr(entity) : entity->GetChildValue(key, 0)].push_back(entity);
    }
    // The function returns a reference, so the empty result has to outlive the call.
    static const std::vector<ZynXMLEntity*> none;
    const auto found = list.byKey.find(value);
    return found == list.byKey.end() ? none : found->second;
}

// Gathers the file nodes of all aggregated representations the product owns. A standard product
// may have several, a 3DPart only one.
std::vector<AsmNode*> ZynXPDMImport::ReadRep3DAggr(const std::string& ownerId,
                                                   const std::string& productIdentifier, int* dummyCreated)
{
    std::vector<AsmNode*> nodes;
    bool matched = false;
    for (ZynXMLEntity* aggregate : EntitiesWithKey(mRep3DAggrs, kRep3DAggrPath, kOwnedKey, ownerId))
    {
        // The product's type matters only once a second representation turns up, so the usual
        // single one is read without looking up the product. On an error the nodes found so far
        // are returned.
        if (matched)
        {
            ZynXMLEntity* product = GetProductEntity(ownerId);
            if (!product)
            {
                InternalError("ZynXPDMImport::ReadRep3DAggr", __LINE__,
                              "Cannot find <Product> with id >" + ownerId + "<");
                return nodes;
            }
            if (ReadProductType(product) == PRODUCT_3DPART)
            {
                gRoxLumen.Abort("Found two Rep3DAggr entities with owner >" + ownerId +
                                "<, which is not allowed for <Product> of type [" +
                                ProductTypeName(PRODUCT_3DPART) + "]");
                return nodes;
            }
        }
        matched = true;
        // Failed readings are left out, so ReadProduct can take the first entry of the list
        // without testing it for null.
        if (AsmNode* node = ReadRep3DAggr(aggregate, productIdentifier, dummyCreated))
            nodes.push_back(node);
    }
    if (!matched)
        LazyIndentedDebug([&] { return "Did not find a <Rep3DAggr> with <Owned> = " + ownerId; });
    return nodes;
}

AsmNode* ZynXPDMImport::ReadRep3DAggr(ZynXMLEntity* aggregate, const std::string& productIdentifier,
                                      int* dummyCreated)
{
    const char* operation = "ZynXPDMImport::ReadRep3DAggr";
    RaiseIndent();
    if (!aggregate || aggregate->GetNameRef() != "Rep3DAggr")
    {
        InternalError(operation, __LINE__, "No <Rep3DAggr> entity");
        return nullptr;
    }
    const std::string id = GetIdAttr(aggregate);
    const std::string identifier = GetIDChild(aggregate);
    LazyIndentedDebug([&] { return "Processing <Rep3DAggr> >" + id + "<"; });
    const bool tolerant = ZynOptionList::Bool("RoxLumenIgnoreMissingRep3DFile");
    // When missing files are tolerated, the second argument changes from 0 to 1 and the case is
    // left to the branch below.
    const std::string fileRef = aggregate->GetChildValue("FileRef", tolerant ? 1 : 0);
    const std::string owned = aggregate->GetChildValue("Owned", 0);
    AsmNode* node = nullptr;
    if (fileRef.empty())
    {
        const std::string text = "Found a <Rep3DAggr> entity without <FileRef>, id = >" + id + "<";
        if (!tolerant)
        {
            InternalError(operation, __LINE__, text);
            return nullptr;
        }
        gRoxLumen.InfoMessage(ZynStringTools::FillUp("", GetIndent()) + text);
        // Only ever set, never cleared, so the caller has to start from 0, and a single
        // representation without a file is enough to end its product.
        if (dummyCreated)
            *dummyCreated = 1;
        node = CreateDummyNode(owned, productIdentifier);
    }
    else
    {
        node = ReadFileEntity(fileRef, owned, productIdentifier);
        // GetOrCreateNode gave the node the product's identifier; for separate geometry it is
        // replaced here by the ID of the representation.
        SetGeometryProductIdentifier(node, "Rep3DAggr", identifier);
    }
    LowerIndent();
    return node;
}

// Reads each representation instance the product owns but returns only the result of the last one.
// The nodes made for earlier ones stay in the structure, where CreateDirectLinks can find them by
// their id.
AsmNode* ZynXPDMImport::ReadRep3DInst(const std::string& ownerId, const std::string& productIdentifier)
{
    AsmNode* node = nullptr;
    bool matched = false;
    for (ZynXMLEntity* instance : EntitiesWithKey(mRep3DInsts, kRep3DInstPath, kOwnedKey, ownerId))
    {
        if (matched)
            gRoxLumen.InfoMessage("Found (at least) two Rep3DInst entities with owner >" + ownerId + "<");
        matched = true;
        node = ReadRep3DInst(instance, productIdentifier);
    }
    if (!matched)
        LazyIndentedDebug([&] { return "Did not find a <Rep3DInst> with <Owned> = " + ownerId; });
    return node;
}

AsmNode* ZynXPDMImport::ReadRep3DInst(ZynXMLEntity* instance, const std::string& productIdentifier)
{
    RaiseIndent();
    if (!instance || instance->GetNameRef() != "Rep3DInst")
    {
        InternalError("ZynXPDMImport::ReadRep3DInst", __LINE__, "No <Rep3DInst> entity");
        return nullptr;
    }
    const std::string id = GetIdAttr(instance);
    LazyIndentedDebug([&] { return "Processing <Rep3DInst> >" + id + "<"; });
    const std::string instancing = instance->GetChildValue("Instancing", 0);
    const std::string owned = instance->GetChildValue("Owned", 0);
    // An instance without an ID leaves the current name unset. Its file is then not recorded, and
    // CreateDirectLinks makes an unnamed link unless another instance recorded the same file.
    const std::string instanceName = GetIDChild(instance);
    // Every file node requested while the name is set is recorded under it for the direct links.
    if (!instanceName.empty())
        mCurrentInstanceName = instanceName;
    AsmNode* node = ReadRep3D(instancing, owned, productIdentifier);
    // Without this reset, files read for later products would be recorded under this instance's
    // name as well.
    mCurrentInstanceName = UNSET;
    LowerIndent();
    return node;
}

// Looks up the <Rep3D> by its own id, while ownerId remains the id of the product that asked. An
// unknown id gives nullptr, and for a duplicate the node of the first is returned after the abort
// call.
AsmNode* ZynXPDMImport::ReadRep3D(const std::string& rep3DId, const std::string& ownerId,
                                  const std::string& productIdentifier)
{
    AsmNode* node = nullptr;
    bool matched = false;
    for (ZynXMLEntity* rep3D : EntitiesWithKey(mRep3Ds, kRep3DPath, kIdKey, rep3DId))
    {
        if (matched)
        {
            gRoxLumen.Abort("Found two Rep3D entities with ID >" + rep3DId + "<");
            return node;
        }
        matched = true;
        node = ReadRep3D(rep3D, ownerId, productIdentifier);
        // The marker is tested here as well because the argument would be read before the call:
        // GetIDChild should not be asked about a <Rep3D> whose identifier is not needed.
        if (node && node->HasMarker(kGeometryNodeMarker))
            SetGeometryProductIdentifier(node, "Rep3D", GetIDChild(rep3D));
    }
    if (!matched)
        LazyIndentedDebug([&] { return "Did not find a <Rep3D> with <Owned> = " + ownerId; });
    return node;
}

// The file is requested for ownerId and not for the id of the <Rep3D>, since the product's id is
// what later ties the node to its product.
AsmNode* ZynXPDMImport::ReadRep3D(ZynXMLEntity* rep3D, const std::string& ownerId,
                                  const std::string& productIdentifier)
{
    RaiseIndent();
    if (!rep3D || rep3D->GetNameRef() != "Rep3D")
    {
        InternalError("ZynXPDMImport::ReadRep3D", __LINE__, "No <Rep3D> entity");
        return nullptr;
    }
    const std::string id = GetIdAttr(rep3D);
    LazyIndentedDebug([&] { return "Processing <Rep3D> >" + id + "<"; });
    // An empty FileRef is looked up like any other id, whatever the tolerance for missing files says.
    AsmNode* node = ReadFileEntity(rep3D->GetChildValue("FileRef", 0), ownerId, productIdentifier);
    LowerIndent();
    return node;
}
