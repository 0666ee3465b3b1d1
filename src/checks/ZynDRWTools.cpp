/*
 * Gives a product its TBSV child node, writes the TBSV text to an XML file beside the product and
 * stores the same text as an attribute of the product. AddNewDrawingInfoToProductNode_catp2tsl
 * runs these steps in that order and stops when the node or the file fails, so the attribute is
 * not set without a written file. New nodes go into the main structure. Whether the detailed log
 * is on is decided once and kept in gDebug.
 */
#include "ZynDRWTools.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynEngineOptions.h"
#include "ZynFileFactory.h"
#include "ZynFileTools.h"
#include "ZynMDManager.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"

const std::string ZynDRWTools::DRW_INFO_TAG = "<DRW       INFO>";
const std::string ZynDRWTools::DRW_ASSOC_TAG = "<DRW      ASSOC>";
const std::string ZynDRWTools::FIELD_SEP = "|%|";
const std::string ZynDRWTools::NO_ASSOC = "<no assoc>";

namespace
{
const char* const kProductTBSV = "AsmNodeGenAttr_PROD_TBSV";
const char* const kDrawingTBSV = "AsmNodeGenAttr_DRAW_TBSV";
constexpr int kImportPatch = 3;
constexpr int kTbsvSubcategory = 10;

// Below 0 the switches have not been asked yet; afterwards 0 or 1 holds the answer.
int gDebug = -1;

std::string Module(const char* operation)
{
    return std::string("ZynDRWTools::") + operation;
}

// The TBSV file of a product lies beside the product's own file, under its base name.
std::string TbsvName(const AsmNode* product)
{
    return ZynFileTools::GetBaseName(product->GetExternalName()) + ".xml";
}

// The child of the product that stands for the file at the path; another product's node never counts.
AsmNode* ChildAtPath(const AsmNode* product, const std::string& uniquePath)
{
    // Links that are null or lack a child are passed over, and the first match ends the search.
    for (const AsmLink* link : product->ChildLinks())
        if (AsmNode* child = link ? link->GetChild() : nullptr)
            if (child->GetIsComp() == 0 && child->UniqueExternalFullPath() == uniquePath)
                return child;
    return nullptr;
}
} // namespace

bool ZynDRWTools::DebugOn()
{
    // Either switch turns the log on. A switch changed after the first call has no effect until
    // ResetForTests puts -1 back.
    if (gDebug < 0)
        gDebug = ZynEngineOptions::TestSwitch("ZynDRWTools") || ZynEngineOptions::TestSwitch("ZYNROXLDEBUG");
    return gDebug == 1;
}

void ZynDRWTools::ResetForTests()
{
    gDebug = -1;
}

AsmNode* ZynDRWTools::CreateDrwChildNode(AsmNode* product)
{
    const std::string module = Module("CreateDrwChildNode");
    const std::string productId = product->GetProductIdentifier();
    const std::string extPath = product->GetExternalPath();
    const std::string name = TbsvName(product);
    std::string fullPath;
    // A refused name ends the call before a node or link exists, so there is nothing to undo.
    if (!ZynFileTools::SafeJoin(extPath, name, fullPath))
    {
        gRoxLumen.SevereWarning("TBSV file name >" + name + "< of >" + productId +
                                "< is refused as a file name");
        return nullptr;
    }
    const std::string uniquePath = ZynSystemTools::GetUniquePath(fullPath);
    // The product's own child must be looked for first. The search by path below goes through the
    // whole main structure and takes what it finds for another product's node, so with the order
    // swapped a second call for the same product could be refused instead of getting its existing
    // node.
    if (AsmNode* existing = ChildAtPath(product, uniquePath))
    {
        gRoxLumen.DebugMessage(module, "TBSV node for >" + name + "< already exists");
        return existing;
    }
    AsmStruct* main = AsmStruct::GetMainStruct();
    // The same file under another product belongs to that product: it is neither linked nor rewritten here.
    if (AsmNode* foreign = main->GetFileNodeByPath(fullPath, 0))
    {
        gRoxLumen.SevereWarning("TBSV file >" + foreign->GetExternalFullPath() +
                                    "< belongs to another product",
                                "It is left as it is for >" + productId + "<");
        return nullptr;
    }
    gRoxLumen.DebugMessage(module, "TBSV node/link for >" + name + "< will be created");
    // The constructor gets a path that ends in the product id; the file itself is named by the
    // external name and path set below, with the current and the new values equal.
    auto* node = new AsmLeafOther(ZynSystemTools::GetUniquePath(extPath + productId), productId);
    node->SetIsExternal(1, 0);
    node->SetId("dummy");
    node->SetExternalName(name, 0);
    node->SetExternalNameNew(name, 0);
    node->SetExternalPath(extPath, 0);
    node->SetExternalPathNew(extPath, 0);
    node->SetMetaDataEncodingPerOption();
    node->SetFilenameEncodingPerOption();
    node->SetProductIdentifier(productId);
    node->SetProductLabel(productId + " TBSV");
    node->SetProductRevision("0");
    node->SetProductDefinition("dummy");
    main->AddNode(node);
    auto* link = new AsmLink(product, node, 1);
    // Reached for a new link alone: a call that finds an existing child has returned above and
    // adds no entities a second time.
    if (ZynMDManager::GetTslMode() == kImportPatch)
        ZynMDManager::AddAddtlEntitiesForChild(link);
    return node;
}

int ZynDRWTools::CreateDrwXMLFile(AsmNode* tbsvNode, const std::string& tbsv)
{
    const std::string module = Module("CreateDrwXMLFile");
    const std::string productId = tbsvNode->GetProductIdentifier();
    if (DebugOn())
        gRoxLumen.DebugMessage(module, "Entering for >" + productId + "<");
    const std::string extName = tbsvNode->GetExternalName();
    std::string fullPath;
    // The refusal is answered with 2 before the factory is asked.
    // AddNewDrawingInfoToProductNode_catp2tsl tests just for 0, so it treats this like a failure
    // of the factory.
    if (!ZynFileTools::SafeJoin(tbsvNode->GetExternalPath(), extName, fullPath))
    {
        gRoxLumen.SevereWarning("TBSV file name >" + extName + "< is refused as a file name");
        return 2;
    }
    // An older file is removed before the factory runs, so its text is not there to fall back on
    // if the new file cannot be created.
    if (ZynFileTools::Exists(fullPath))
    {
        gRoxLumen.InfoMessage("Deleting TBSV XML file >" + extName + "<");
        ZynFileTools::RemoveFile(fullPath);
    }
    gRoxLumen.InfoMessage("Start    writing TBSV XML file >" + extName + "<");
    ZYN_FILE_CHARACTERISTICS record;
    record.category = ZYN_FILE_CHARACTERISTICS::TEXT_FILE;
    record.subcategory = kTbsvSubcategory;
    record.description = "TBSV XML file";
    record.textContents = tbsv;
    const int result = ZynFileFactory::GetInstance().CreateFile(fullPath, record);
    if (DebugOn())
        gRoxLumen.DebugMessage(module, "Exiting  for >" + productId + "<");
    return result;
}

// Stores the text on NX nodes and refuses others with a warning. The caller gets no result, so one
// whose further steps depend on the type has to test it beforehand, as
// PropagateDrawingInfoToProductNode does.
void ZynDRWTools::SetProductTBSV(AsmNode* node, const std::string& tbsv)
{
    if (!AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX))
    {
        gRoxLumen.SevereWarning("Trying to add TBSV info to a non-product node");
        return;
    }
    node->SetGeneralAttribute(kProductTBSV, tbsv);
}

// Uses an attribute of its own, apart from the product's, and accepts any node type.
void ZynDRWTools::SetDrawingTBSV(AsmNode* node, const std::string& value)
{
    node->SetGeneralAttribute(kDrawingTBSV, value);
}

int ZynDRWTools::AddNewDrawingInfoToProductNode_catp2tsl(AsmNode* product, const std::string& tbsv)
{
    const std::string module = Module("AddNewDrawingInfoToProductNode_catp2tsl");
    const std::string productId = product->GetProductIdentifier();
    if (DebugOn())
        gRoxLumen.DebugMessage(module, "Entering for >" + productId + "<");
    // An empty text counts as nothing to do: no node is made, and a file or attribute from an
    // earlier call stays as it is.
    if (tbsv.empty())
    {
        if (DebugOn())
            gRoxLumen.DebugMessage(module, "Empty TBSV, returning");
        return 0;
    }
    AsmNode* child = CreateDrwChildNode(product);
    if (!child)
    {
        gRoxLumen.SevereWarning("Cannot add a TBSV child node to >" + productId + "<");
        return 1;
    }
    // If the writing fails, a node created above stays linked to the product; the attribute alone
    // is withheld.
    if (CreateDrwXMLFile(child, tbsv) != 0)
    {
        gRoxLumen.SevereWarning("Could not write XML file with TBSV contents for >" + productId + "<");
        return 1;
    }
    SetProductTBSV(product, tbsv);
    if (DebugOn())
        gRoxLumen.DebugMessage(module, "Exiting  for >" + productId + "<");
    return 0;
}
