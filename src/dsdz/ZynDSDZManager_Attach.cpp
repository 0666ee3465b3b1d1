/*
 * Finds items and nodes by TSL id, maintains the links between them, and converts between items
 * and attribute text. AddData registers an item with the owning data set, whereas AddAttachedData
 * only records its pointer under a node, so an item may need both calls. Towards text,
 * FinalizeAsmAttrs runs over the nodes and GetAsmNodeXMLVal writes their attachments; in the other
 * direction, AddDataFromXML fills a new data set from a text.
 */
#include "ZynDSDZManager.h"
#include "ZynDSDZXMLScanner.h"
#include "ZynDSDZXMLUtils.h"
#include "ZynDSDZXMLWriter.h"

#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynRoxLumen.h"

ZynDSDZData* ZynDSDZManager::GetDataByPrefixedTSLId(const std::string& prefixedId)
{
    if (!mIsActive)
        return nullptr;
    ZynDSDZData* found = nullptr;
    // The loop does not stop at the first hit, so that duplicates are noticed. With several hits
    // the one created last is returned.
    for (const auto& entry : mDataSet)
    {
        if (entry.first->GetPrefixedTSLNodeId() != prefixedId)
            continue;
        if (found)
            gRoxLumen.SevereWarning("Found two DSDZ data entities with tsl ID >" + prefixedId + "<");
        found = entry.first;
    }
    // A missing item counts as an internal error, yet null is still returned if the run goes on,
    // so callers have to check for it.
    if (!found)
        InternalError("ZynDSDZManager::GetDataByPrefixedTSLId", __LINE__,
                      "Found NO DSDZ data entity with tsl ID >" + prefixedId + "<");
    return found;
}

AsmNode* ZynDSDZManager::GetNodeByPrefixedTSLId(const std::string& prefixedId)
{
    if (!mIsActive)
        return nullptr;
    // Exactly one match is required. No match is an expected case and only goes to the debug log,
    // while several matches are an internal error; both give null.
    const AsmStructUtils::NodeSet nodes = AsmStructUtils::GetNodesByPrefixedTSLId(prefixedId, "j0PrtVer");
    if (nodes.size() == 1)
        return nodes.begin()->first;
    if (nodes.empty())
    {
        gRoxLumen.DebugMessage("ZynDSDZManager::GetNodeByPrefixedTSLId",
                               "Found NO AsmNode with prtver-tslID >" + prefixedId + "<");
        return nullptr;
    }
    InternalError("ZynDSDZManager::GetNodeByPrefixedTSLId", __LINE__,
                  "Found multiple AsmNodes with prtver-tslID >" + prefixedId + "<");
    return nullptr;
}

void ZynDSDZManager::AddData(ZynDSDZData* data)
{
    // Adding the same item again changes nothing. From here on the manager owns it and Clear
    // deletes it, so it must come from new.
    mDataSet[data] = 1;
}

void ZynDSDZManager::AddAttachedData(AsmNode* node, ZynDSDZData* data)
{
    if (ZynDSDZData::IsDebug())
    {
        gRoxLumen.InfoMessage("ZynDSDZManager::AddAttachedData to AsmNode >" + node->GetProductIdentifier() +
                              "<, data:");
        data->Dump(0);
    }
    mAttachments[node][data] = 1;
}

int ZynDSDZManager::HasAttachedData(AsmNode* node, tsl_entity_source source)
{
    auto attached = mAttachments.find(node);
    if (attached == mAttachments.end() || attached->second.empty())
        return 0;
    const ZynDSDZDataMap items = attached->second;
    int previous = TSL_ENTITY_SOURCE_UNKNOWN;
    bool hasFirst = false;
    int answer = 0;
    for (const auto& entry : items)
    {
        ZynTSLEntity* entity = entry.first->GetTSLNodeEntity();
        // Items without a node entity have no source and are left out of both the comparison and
        // the answer.
        if (!entity)
            continue;
        const int current = entity->GetSource();
        // Each item is compared with the one before it in creation order, so the message appears
        // at every change between known sources: X, X, Y logs once, X, Y, X twice. The answer is 1
        // as soon as one item has the requested source.
        if (hasFirst && current != previous && previous != TSL_ENTITY_SOURCE_UNKNOWN)
            gRoxLumen.Message("AsmNode >" + node->GetExternalName() +
                              "< has DSDZ attachments from different sources");
        previous = current;
        hasFirst = true;
        if (current == source)
            answer = 1;
    }
    return answer;
}

void ZynDSDZManager::ResetAttachedData(AsmNode* node, int clearAttribute)
{
    if (ZynDSDZData::IsDebug())
        gRoxLumen.InfoMessage("ZynDSDZManager::ResetAttachedData on AsmNode >" +
                              node->GetProductIdentifier() + "<");
    // Only the links are dropped; the items remain in the data set. A node without attachments
    // gets an empty entry here, which the look-ups treat like a missing one.
    mAttachments[node].clear();
    if (clearAttribute)
        node->SetGeneralAttribute(ZynDSDZXMLUtils::PROD_DSDZ_ATTR, "");
}

void ZynDSDZManager::SuppressAttachedData(AsmNode* node)
{
    auto attached = mAttachments.find(node);
    if (attached == mAttachments.end())
        return;
    // The entities are switched off for output but stay attached, so the node's items can still be
    // queried.
    for (const auto& entry : attached->second)
        if (ZynTSLEntity* entity = entry.first->GetTSLNodeEntity())
            entity->SetOutputActivation(0);
}

std::string ZynDSDZManager::GetAsmNodeXMLVal(AsmNode* node)
{
    if (!mIsActive)
        return "";
    // The writer works on a copy of the node's map, although the items in it are shared. The
    // operator[] leaves an empty entry behind for a node without attachments.
    ZynDSDZDataMap items = mAttachments[node];
    if (items.empty())
        return "";
    ZynDSDZXMLWriter writer(node, items);
    const std::string text = writer.GetResult();
    if (!text.empty())
        gRoxLumen.DebugMessage("ZynDSDZManager::GetAsmNodeXMLVal", "shortened ret[" +
                                                                       node->GetExternalName() + "] = >" +
                                                                       text.substr(0, 20) + "< ...");
    return text;
}

void ZynDSDZManager::FinalizeAsmAttrs()
{
    gRoxLumen.DebugMessage("", "Start    ZynDSDZManager::FinalizeAsmAttrs");
    if (!mIsActive)
        return;
    AsmStruct* structure = AsmStruct::GetMainStruct();
    for (int i = 0; i < structure->GetNumNodes(); ++i)
    {
        AsmNode* node = structure->GetNode(i);
        // A filled attribute, for example from a note, is left alone; only empty ones get text
        // generated from the attachments.
        if (!node || !node->GetGeneralAttribute(ZynDSDZXMLUtils::PROD_DSDZ_ATTR).empty())
            continue;
        const std::string text = GetAsmNodeXMLVal(node);
        if (!text.empty())
            node->SetGeneralAttribute(ZynDSDZXMLUtils::PROD_DSDZ_ATTR, text);
    }
    gRoxLumen.DebugMessage("", "Finished ZynDSDZManager::FinalizeAsmAttrs");
}

void ZynDSDZManager::AddDataFromXML(const std::string& xml)
{
    if (!mIsActive)
        return;
    gRoxLumen.DebugMessage("", "Start    ZynDSDZManager::AddDataFromXML");
    ZynDSDZXMLScanner scanner(xml);
    // The old items must be saved before the assignment below, which drops the set's pointers to
    // them. If the set holds A and B and the text yields C, mReplaced gains A and B and the set
    // holds only C.
    for (const auto& entry : mDataSet)
        mReplaced.push_back(entry.first);
    // The scanner's items pass to the manager here, since Clear later deletes everything in the
    // set.
    mDataSet = scanner.GetResult();
    if (ZynDSDZData::IsDebug())
        Dump(0);
    gRoxLumen.DebugMessage("", "Finished ZynDSDZManager::AddDataFromXML");
}
