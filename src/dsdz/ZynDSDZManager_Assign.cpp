/*
 * Distributes the items of a scanned product's text over the assembly nodes. ProcessTslWrite turns
 * the text into the current data set and starts AssignDataToAsm, which asks FindCarrier for a node
 * for each item and falls back to GetCollector when there is none. In a patch run the item is then
 * passed to AddDataToTslFile, otherwise it is attached to the carrier in memory. The scanned text
 * is kept in mScannedText for the duration of the assignment.
 */
#include "ZynDSDZManager.h"
#include "ZynDSDZXMLUtils.h"

#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynMDManager.h"
#include "ZynOptionList.h"
#include "ZynOrphanManager.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLFile.h"

namespace
{
// Lets part numbers match regardless of blanks: "AB 12" and "AB12" are treated as the same.
std::string WithoutBlanks(const std::string& text)
{
    return ZynStringTools::ReplaceSubString(text, " ", "");
}

bool IsProductNode(const AsmNode* node)
{
    return node->IsClass(AsmNode::ASMNODE_PRODV5) || node->IsClass(AsmNode::ASMNODE_NXPROD);
}

bool IsPatchRun()
{
    return ZynMDManager::GetTslMode() == ZynMDManager::IMPORT_PATCH;
}
} // namespace

void ZynDSDZManager::ProcessTslWrite(AsmNode* node, const std::string& text)
{
    if (!mIsActive)
        return;
    // The order counts: AddDataFromXML replaces the data set that AssignDataToAsm walks, and
    // mScannedText must be in place before the assignment starts.
    node->SetGeneralAttribute(ZynDSDZXMLUtils::PROD_DSDZ_ATTR, text);
    AddDataFromXML(text);
    mScannedText = text;
    AssignDataToAsm(node);
    mScannedText.clear();
}

AsmNode* ZynDSDZManager::FindCarrier(ZynDSDZData* data, AsmNode* scannedNode, const std::string& mode,
                                     bool& notFound)
{
    const std::string method = "ZynDSDZManager::AssignDataToAsm";
    const std::string owner = data->GetOwningPartNumber();
    // Stays true unless a branch below rejects a node it did find. Those branches log their own
    // warning and set it to false, so the caller does not add a "cannot find node" message.
    notFound = true;
    AsmNode* carrier = nullptr;
    // Both modes look the node up by the item's owning part number. "Strict" also demands that the
    // scanned node has that number: for owner "AB12" a scanned "AB 12" passes, while "AB13" is
    // refused. "PerContainer" ignores the owner and takes the scanned node itself.
    if (mode == "Strict" || mode == "PerXMLPartnumber")
    {
        carrier = AsmStruct::GetMainStruct()->GetNodeByProductId(owner, ASMNODE_TYPE_ANY, 1);
        if (!carrier)
            gRoxLumen.DebugMessage("", "Cannot find node with partnumber >" + owner + "<");
        else if (mode == "Strict" &&
                 WithoutBlanks(scannedNode->GetProductIdentifier()) != WithoutBlanks(owner))
        {
            gRoxLumen.SevereWarning("Do not assign DSDZ data with 'owning part number (XML)' >" + owner +
                                        "< to the node with this part number.",
                                    "It was detected in file >" + scannedNode->GetExternalName() +
                                        "< with part number >" + scannedNode->GetProductIdentifier() + "<");
            carrier = nullptr;
            notFound = false;
        }
    }
    else if (mode == "PerContainer")
        carrier = scannedNode;
    else
    {
        InternalError(method, __LINE__, "Wrong optval = >" + mode + "<");
        return nullptr;
    }
    // Applies in every mode, so even the scanned node is refused in "PerContainer" mode when it is
    // not a product.
    if (carrier && !IsProductNode(carrier))
    {
        gRoxLumen.SevereWarning(
            "Cannot assign DSDZ data with 'owning part number (XML)' >" + owner +
            "< to *non-product* node with this part number (file = " + carrier->GetExternalName() + ")");
        carrier = nullptr;
        notFound = false;
    }
    return carrier;
}

AsmNode* ZynDSDZManager::GetCollector(const std::string& owningPartNumber, AsmNode* scannedNode)
{
    ZynOrphanManager& orphans = ZynOrphanManager::GetInstance();
    // The scanned node's part number is added only when it differs from the owner: owner "A"
    // scanned in "B" yields " / ASM-PARTNUMBER[B]", owner "A" scanned in "A" yields nothing.
    const std::string suffix = scannedNode->GetProductIdentifier() != owningPartNumber
                                   ? " / ASM-PARTNUMBER[" + scannedNode->GetProductIdentifier() + "]"
                                   : "";
    AsmNode* collector = orphans.GetCollectorNode(
        std::string(COLLECTOR_STYLE) + "FOR [" + owningPartNumber + "]",
        "ALL NON-ASSIGNABLE DS/DZ FEATURES FOR DS/DZ-PARTNUMBER[" + owningPartNumber + "]" + suffix, "");
    // A collector that already has a father is returned as it is; going on would link it below the
    // overall collector a second time.
    if (ZynSystemTools::TestSwitchIsSetTo("OmitOverallCollectionOfOrphanDSDZ") ||
        collector->GetNumFatherLinks() != 0)
        return collector;
    AsmNode* overall = orphans.GetCollectorNode(COLLECTOR_STYLE, "ALL NON-ASSIGNABLE DS/DZ FEATURES", "");
    auto* link = new AsmLink(overall, collector, 1);
    // In a patch run the new link must also reach the TSL file; it gets its relation entity before
    // it is handed over.
    if (IsPatchRun())
    {
        ZynMDManager::AttachDefaultRelEntity(link);
        ZynTSLFile::GetInstance()->AddAddtlEntities(link);
    }
    return collector;
}

void ZynDSDZManager::AssignDataToAsm(AsmNode* scannedNode)
{
    if (!mIsActive)
        return;
    const std::string method = "ZynDSDZManager::AssignDataToAsm";
    gRoxLumen.DebugMessage("", "Start    " + method);
    if (!scannedNode)
    {
        InternalError(method, __LINE__, "pScannedNode = NULL");
        return;
    }
    // Collector nodes are made to hold leftover items, so they are not treated as scanned
    // products.
    if (scannedNode->HasMarker("ASM-NODE-IS-COLLECTOR"))
        return;
    const std::string mode = ZynOptionList::Text("RoxLumenDSDZAssignments");
    for (ZynDSDZData* data : ZynSTLTools::SortMap(mDataSet))
    {
        bool notFound = true;
        AsmNode* carrier = FindCarrier(data, scannedNode, mode, notFound);
        if (!carrier)
        {
            if (notFound)
                gRoxLumen.Message("Cannot find node with partnumber >" + data->GetOwningPartNumber() +
                                  "<, DSDZ data cannot be assigned");
            // With this switch set the item stays in the data set but is attached to no node and
            // not passed to the TSL file.
            if (ZynSystemTools::TestSwitchIsSetTo("OmitCollectionOfOrphanDSDZ"))
                continue;
            carrier = GetCollector(data->GetOwningPartNumber(), scannedNode);
        }
        if (IsPatchRun())
            AddDataToTslFile(carrier, data);
        else
            AddAttachedData(carrier, data);
    }
    Dump(0);
    AsmStruct::GetMainStruct()->Dump(0);
    gRoxLumen.DebugMessage("", "Finished " + method);
}
