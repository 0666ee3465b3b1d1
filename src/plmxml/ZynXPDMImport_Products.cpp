/*
 * Walks the products of the document, starting from the ids in rootRefs, and makes sure each has
 * the nodes it needs. ReadProduct reads the attached file, then the aggregated representations,
 * then the representation instance, and adds a CATProduct node where these leave the product
 * without one of its own; its child instances come last. Products already handled are remembered
 * in smProductsRead and skipped. Only after the whole walk are the direct links made and the root
 * nodes counted.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynXMLEntity.h"
#include "ZynXPDMImport.h"
#include <algorithm>

namespace
{
const char* const kProduct = "<Product>";

// True when the product's id attribute and its one ID child are there: reading them reports nothing.
bool ReadsWithoutMessage(const ZynXMLEntity* product)
{
    static const std::string id = "id";
    if (!product->FindAttrVal(id))
        return false;
    // No ID child, or more than one, rules the product out.
    const ZynXMLChildList& children = product->GetChildren();
    return std::count_if(children.EntriesBegin(), children.EntriesEnd(),
                         [](const ZynXMLChildList::Entry& entry) { return *entry.name == "ID"; }) == 1;
}
} // namespace

// The id attribute is the key by which elements of the document refer to each other, as in
// rootRefs or <Owned>. It is not the ID child read below, which serves as the product identifier.
std::string ZynXPDMImport::GetIdAttr(const ZynXMLEntity* entity)
{
    return entity->GetAttrVal("id", 0);
}

std::string ZynXPDMImport::GetIDChild(const ZynXMLEntity* entity)
{
    return entity->GetChildValue("ID", 0);
}

std::string ZynXPDMImport::ProductTypeName(int type)
{
    switch (type)
    {
    case PRODUCT_STANDARD:
        return "<standard>";
    case PRODUCT_3DPART:
        return "<3DPart>";
    default:
        return "<undefined>";
    }
}

ZynXMLEntity* ZynXPDMImport::GetFileEntity(const std::string& id)
{
    // Paths made once: every product and instance asks.
    static const std::string path = "/XPDMXML/File";
    Collect(mFiles, path, &mFileIndex);
    const auto found = mFileIndex.find(id);
    return found == mFileIndex.end() ? nullptr : found->second;
}

// Gives nullptr for an unknown id and reports nothing; ReadProduct and ReadRep3DAggr raise the
// internal error themselves.
ZynXMLEntity* ZynXPDMImport::GetProductEntity(const std::string& id)
{
    static const std::string path = "/XPDMXML/ProductStructure/Product";
    Collect(mProducts, path, &mProductIndex);
    const auto found = mProductIndex.find(id);
    return found == mProductIndex.end() ? nullptr : found->second;
}

void ZynXPDMImport::ReadProductStructure()
{
    RaiseIndent();
    size_t rootCount = 0;
    EntityList structures;
    for (ZynXMLEntity* structure : Entities(structures, "/XPDMXML/ProductStructure"))
    {
        // Ids may come separated by any run of blanks, tabs or line ends.
        const std::vector<std::string> rootIds = SplitItems(structure->GetAttrVal("rootRefs", 0));
        rootCount = rootIds.size();
        for (const std::string& id : rootIds)
        {
            LazyIndentedDebug([&] { return "Processing rootRefId >" + id + "<"; });
            ReadProduct(id);
        }
    }
    // Has to wait until all products are read, since it matches the complete node list and needs
    // every recorded instance name.
    CreateDirectLinks();
    AsmStruct& main = *AsmStruct::GetMainStruct();
    // Counted after linking, because geometry nodes not yet placed under their product would count
    // as roots as well. A difference only brings a dump and a warning; the structure is kept.
    const int rootNodes = main.GetNumRootNodes();
    if (static_cast<size_t>(rootNodes) != rootCount)
    {
        main.Dump(1);
        gRoxLumen.Message("XPDM ProductStructure indicates >" + std::to_string(rootCount) +
                              "< root nodes (rootRefs), but the internally built structure has >" +
                              std::to_string(rootNodes) + "< nodes",
                          "", ZynRoxLumen::MSG_WARNING);
    }
    LowerIndent();
}

void ZynXPDMImport::ReadProduct(const std::string& id)
{
    if (ZynXMLEntity* product = GetProductEntity(id))
        ReadProduct(product);
    else
        InternalError("ZynXPDMImport::ReadProduct", __LINE__,
                      "Did not find <Product> entity with ID >" + id + "<");
}

// Reads one product, at most once. Each way out has to lower the indent raised at the start, or
// the debug output that follows would be shifted.
void ZynXPDMImport::ReadProduct(ZynXMLEntity* product)
{
    const char* const operation = "ZynXPDMImport::ReadProduct";
    RaiseIndent();
    // A plain product met again is dismissed here without reading its id and ID a second time. The
    // others take the longer way, so the messages about them appear on each visit. A null product
    // is simply not found and is caught by the next test.
    const auto plain = mPlainProducts.find(product);
    if (plain != mPlainProducts.end() && smProductsRead.count(product))
    {
        LazyIndentedDebug(
            [&]
            {
                return std::string("Already processed ") + kProduct + " >" + plain->second.first + "< >" +
                       plain->second.second + "<";
            });
        LowerIndent();
        return;
    }
    if (!product || product->GetNameRef() != "Product")
    {
        InternalError(operation, __LINE__, std::string("No ") + kProduct + " entity");
        LowerIndent();
        return;
    }
    // Two variables differ only in case: id is the document's key and becomes the node id, ID is
    // the identifier from which the file name is made.
    const std::string id = GetIdAttr(product);
    std::string ID = GetIDChild(product);
    if (id.empty())
    {
        product->Dump(0, 1);
        InternalError(operation, __LINE__, "Found a product entity with empty 'id'");
        LowerIndent();
        return;
    }
    bool missingID = false;
    if (ID.empty())
    {
        product->Dump(0, 1);
        // Without the option a product lacking an ID is given up here, along with its children.
        // With it, the product goes on under a made-up identifier.
        if (!ZynOptionList::Bool("RoxLumenIgnoreFilteredXPDMObjects"))
        {
            InternalError(operation, __LINE__, "Found a product entity with empty 'ID'");
            LowerIndent();
            return;
        }
        gRoxLumen.InfoMessage(
            "Found a product entity with empty 'ID'. This product will be ignored in the structure");
        // The counter keeps these identifiers apart, and with them the file names made from them.
        // It also moves on when the same product is met again, because the check for products
        // already read comes later, so the numbers can have gaps.
        ID = "DUMMY-PARTNUMBER-" + std::to_string(++smDummyPartNumberCounter);
        missingID = true;
    }
    if (smProductsRead.count(product))
    {
        LazyIndentedDebug(
            [&] { return std::string("Already processed ") + kProduct + " >" + id + "< >" + ID + "<"; });
        LowerIndent();
        return;
    }
    gRoxLumen.InfoMessage(std::string("XPDM-processing ") + kProduct + " " +
                              ZynStringTools::FillUp(">" + id + "<", 10) + " >" + ID + "<",
                          "", ZynRoxLumen::MSG_INFO, 3);
    // Marked before its parts are read, so meeting the product again in the meantime ends at the
    // check above. A product that fails further down is not tried again either.
    smProductsRead.insert(product);
    if (!missingID && ReadsWithoutMessage(product))
        mPlainProducts.emplace(product, std::make_pair(id, ID));
    const int productType = ReadProductType(product);
    // Must come before the readers below, since GetOrCreateNode chooses the node id by the product
    // type.
    SetProductType(productType);

    ZynXMLEntity* fileRef = product->GetChild("FileRef");
    LazyIndentedDebug(
        [&]
        {
            return std::string(kProduct) + " " + id + " does " + (fileRef ? "" : "not") +
                   " have a <File> entity attached";
        });
    AsmNode* fileNode = nullptr;
    if (fileRef)
    {
        // A 3DPart gets its geometry through a representation, so a <FileRef> of its own is a
        // contradiction and the product is given up.
        if (productType == PRODUCT_3DPART)
        {
            gRoxLumen.Abort(std::string(kProduct) + " entity >" + id + "< has 'product type' " +
                                ProductTypeName(PRODUCT_3DPART) +
                                " AND a <FileRef>. This is not as expected.",
                            1);
            LowerIndent();
            return;
        }
        fileNode = ReadFileEntity(fileRef->GetAttrValOrEmpty(ZynXMLEntity::CDATA), id, ID);
        AddMetaAttributes(fileNode, product);
    }

    // ReadRep3DAggr sets this when it accepts a representation without <FileRef>. The product then
    // ends below, before its representation instance and its child instances are read.
    int dummyCreated = 0;
    const std::vector<AsmNode*> aggregates = ReadRep3DAggr(id, ID, &dummyCreated);
    LazyIndentedDebug(
        [&]
        {
            return std::string(kProduct) + " " + id + " does have " + std::to_string(aggregates.size()) +
                   " <Rep3DAggr> " + (aggregates.size() == 1 ? "entity" : "entities") + " attached";
        });
    for (AsmNode* aggregate : aggregates)
        AddMetaAttributes(aggregate, product);
    if (dummyCreated)
    {
        LazyIndentedDebug(
            [&]
            {
                return std::string(kProduct) + " " + id +
                       " does have a <Rep3DAggr> entity attached, but this does not have a <FileRef>. Ignore "
                       "this node";
            });
        LowerIndent();
        return;
    }

    AsmNode* instanceNode = ReadRep3DInst(id, ID);
    LazyIndentedDebug(
        [&]
        {
            return std::string(kProduct) + " " + id + " does" + (instanceNode ? " " : " not ") +
                   "have a <Rep3DInst> entity attached";
        });
    AddMetaAttributes(instanceNode, product);

    // The node of the representation instance goes before the aggregated ones, of which only the
    // first is looked at.
    AsmNode* geometryNode = instanceNode ? instanceNode : (aggregates.empty() ? nullptr : aggregates.front());
    const bool geometryIsPart =
        geometryNode && ZynStringTools::EndsWith(geometryNode->GetExternalName(), "CATPart", true);
    const bool withoutAnything = !fileNode && !geometryNode;
    // A standard product "p5" with nothing but "Bolt.CATPart" has only the node
    // "p5___Bolt.CATPart", so the node "p5" still has to be made. Other geometry files and those
    // of a 3DPart take the plain id "p5" themselves and need no extra node.
    const bool standardOverPart = !fileNode && productType == PRODUCT_STANDARD && geometryIsPart;
    if (withoutAnything || standardOverPart)
    {
        if (withoutAnything)
            LazyIndentedDebug(
                [&]
                {
                    return std::string(kProduct) + " " + id +
                           " without <File>,<Rep3DAggr>,<Rep3DInst> - creating a CATProduct node";
                });
        else
            LazyIndentedDebug(
                [&]
                {
                    return std::string(kProduct) + " " + id +
                           " without <File> - creating a CATProduct node for productType " +
                           ProductTypeName(productType);
                });
        // GetOrCreateNode gives nullptr if the name is refused. AddMetaAttributes tolerates that,
        // so the test can follow it.
        AsmNode* node = GetOrCreateNode(GetNewProductFileName(ID, product), id, ID);
        AddMetaAttributes(node, product);
        if (!node)
        {
            LowerIndent();
            return;
        }
        if (missingID)
            node->SetMarker("ASM_NODE_DUMMY_XPDM_PRODUCTNODE", "(missing ID)");
        else
        {
            std::string existing;
            // A CATProduct of that name already in the working folder is used with a warning. The
            // marker makes ReportNewFiles list it all the same.
            if (ZynFileTools::SafeJoin(gRoxLumen.GetWorkingDir(0), node->GetExternalName(), existing) &&
                ZynFileTools::Exists(ZynSystemTools::GetUniquePath(existing, 0)))
            {
                gRoxLumen.Message(node->GetExternalName() +
                                      " exists, even though a respective <File> entity does NOT exist",
                                  "", ZynRoxLumen::MSG_WARNING);
                node->SetMarker("ZYN_XPDM_EXISTING_PRODUCT_WITHOUT_FILE", "");
            }
        }
    }
    // Comes last, when the product's own nodes are in place. The early returns above leave the
    // child instances unread.
    ReadProductInsts(id);
    LowerIndent();
}
