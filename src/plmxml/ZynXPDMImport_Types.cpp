// Product types, <File> elements and the dummy part nodes that stand in for representations without a file.
#include "AsmNode.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynXMLEntity.h"
#include "ZynXPDMImport.h"

// Turns the productType attribute into a product type, with PRODUCT_STANDARD as the answer for
// everything except an exact, case-sensitive "3DPart". A missing or empty attribute passes
// silently, while an unknown value such as "3dpart" gets a severe warning before the same
// fallback.
int ZynXPDMImport::ReadProductType(ZynXMLEntity* product)
{
    if (!product)
    {
        InternalError("ZynXPDMImport::ReadProductType", __LINE__, "NULL input");
        return PRODUCT_STANDARD;
    }
    const std::string value = product->GetAttrValOrEmpty("productType");
    if (value.empty())
        return PRODUCT_STANDARD;
    if (value == "3DPart")
        return PRODUCT_3DPART;
    gRoxLumen.SevereWarning("Entity >" + product->GetAttrVal("id", 0) +
                            "< has an unsupported attribute productType = >" + value +
                            "<. Assume a 'standard product'");
    return PRODUCT_STANDARD;
}

AsmNode* ZynXPDMImport::ReadFileEntity(const std::string& fileId, const std::string& refId,
                                       const std::string& productIdentifier)
{
    // A hit goes to the overload that takes the entity; only a failed lookup reaches the code
    // below.
    if (ZynXMLEntity* file = GetFileEntity(fileId))
        return ReadFileEntity(file, refId, productIdentifier);
    const std::string text = "Did not find <File> entity with ID >" + fileId + "<";
    // The option only lowers the miss from an internal error to an info message. Null is returned
    // in both cases, so callers must expect it.
    if (ZynOptionList::Bool("RoxLumenIgnoreMissingRep3DFile"))
        gRoxLumen.InfoMessage(text);
    else
        InternalError("ZynXPDMImport::ReadFileEntity", __LINE__, text);
    return nullptr;
}

AsmNode* ZynXPDMImport::ReadFileEntity(ZynXMLEntity* file, const std::string& refId,
                                       const std::string& productIdentifier)
{
    RaiseIndent();
    // The null test has to come first, because the name check dereferences the pointer.
    if (!file || file->GetNameRef() != "File")
    {
        InternalError("ZynXPDMImport::ReadFileEntity", __LINE__, "No <File> entity");
        return nullptr;
    }
    const std::string id = GetIdAttr(file);
    LazyIndentedDebug([&] { return "Processing <File> >" + id + "<"; });
    AsmNode* node = GetOrCreateNode(file->GetChildValue("Name", 0), refId, productIdentifier);
    LowerIndent();
    return node;
}

AsmNode* ZynXPDMImport::CreateDummyNode(const std::string& refId, const std::string& productIdentifier)
{
    RaiseIndent();
    // The number becomes part of the file name: 7 gives "DUMMY7.CATPart".
    const std::string fileName = "DUMMY" + std::to_string(NextDummyPartFileNumber()) + ".CATPart";
    AsmNode* node = GetOrCreateNode(fileName, refId, productIdentifier);
    // The marker is what tells this node from one made for a real <File>, since both come from
    // GetOrCreateNode. A null node is passed on unmarked.
    if (node)
        node->SetMarker("ASM_NODE_DUMMY_XPDM_PARTNODE", "Created in ZynXPDMImport::CreateDummyNode");
    LowerIndent();
    return node;
}
