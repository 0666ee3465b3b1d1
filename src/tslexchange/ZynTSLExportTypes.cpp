/*
 * Fills two maps, one of relation types and one of node types, when the header's last-type
 * shortcuts miss, so that the registry is asked again only after Clear or for an unregistered node
 * type.
 */
#include "ZynTSLExportTypes.h"
#include "ZynTSLTypeUtils.h"

void ZynTSLExportTypes::Clear()
{
    mRels.clear();
    // Points into mRels and would dangle after the clear; the name may stay, since Rel tests the
    // pointer first.
    mLastRel = nullptr;
    mNodes.clear();
    mLastNode = NodeType();
}

ZynTSLExportTypes::RelType& ZynTSLExportTypes::FindRel(const std::string& type)
{
    auto [it, added] = mRels.try_emplace(type);
    mLastRelName = type;
    mLastRel = &it->second;
    RelType& info = it->second;
    // Unregistered types are kept too, with an empty tslType and a null prototype.
    if (added)
    {
        info.itemRev = type == "ItemRev";
        info.versionToFolder = type == "j2PProDc";
        info.versionToFile = type == "j2PbiDti";
        info.registered = ZynTSLTypeUtils::IsRegisteredRelType(type);
        info.assembly = info.registered && ZynTSLTypeUtils::IsAssemblyRelType(type);
        if (info.registered)
        {
            info.tslType = ZynTSLTypeUtils::GetRegisteredRelType(type, 0);
            info.prototype = std::make_unique<ZynTSLEntity>(info.tslType, TSL_ENTITY_SOURCE_INTERNAL);
        }
    }
    return info;
}

ZynTSLExportTypes::NodeType ZynTSLExportTypes::FindNode(const std::string& type)
{
    auto found = mNodes.find(type);
    if (found != mNodes.end())
    {
        // Of three calls running for a new registered type, the first fills the map, the second
        // lands here and the third ends in Node.
        mLastNodeName = type;
        mLastNode = found->second;
        return found->second;
    }
    NodeType info;
    info.master = ZynTSLTypeUtils::IsMasterType(type);
    info.version = ZynTSLTypeUtils::IsVersionType(type);
    info.folder = ZynTSLTypeUtils::IsFolderType(type);
    info.file = ZynTSLTypeUtils::IsFileType(type);
    info.registered = ZynTSLTypeUtils::IsRegisteredNodeType(type);
    if (info.registered)
        mNodes.emplace(type, info);
    return info;
}
