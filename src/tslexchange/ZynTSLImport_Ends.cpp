#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZYNNXSysUtils.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLEntityGrid.h"
#include "ZynTSLIdMap.h"
#include "ZynTSLImport.h"
#include "ZynTSLTypeUtils.h"

namespace
{
constexpr const char* kEnds = "ZynTSLImport::GetFatherOrChildNodeById";
const std::string kInternal = "Internal error in GetFatherOrChildNodeById - ";

// Finding a folder's version again by the same left id gives the same answer and says nothing, while nothing
// was said the first time: the folder is found under that id in the look-up by prefixed id (and stays so
// while no entity changes its id), it keeps the version it found, and it traces nothing.
void RememberFolderVersion(ZynTSLImport::LinkEnds& ends, bool viewed, std::string_view left,
                           const ZynTSLEntity& folder, const std::string& versionId, int lines)
{
    ends.known = viewed && lines == ZYNNXSysUtils_GetConsoleWarningCount() && folder.GetDebugLevel() == 0 &&
                 ZynTSLEntity::FindRegisteredPrefixedId(std::string(left)) == &folder;
    if (!ends.known)
        return;
    ends.folderId = left;
    ends.versionId = versionId;
    ends.idChanges = ZynTSLEntity::GetPrefixedIdChanges();
}

// The ids of the nodes at the two ends of a relation; false when the relation leads to a note whose folder
// has no owning version (no link for it, after a warning).
bool RelationEnds(ZynTSLEntity* relation, const std::vector<ZynTSLEntity*>& entities, std::string& fid,
                  std::string& cid, ZynTSLImport::LinkEnds* ends = nullptr)
{
    // Asked for every relation of a read: the ids are read where they lie, unless reading them says
    // something.
    std::string_view left;
    std::string_view right;
    const bool viewed = ZynTSLEntityGrid::RelationEndViews(*relation, left, right);
    const auto leftId = [&] { return viewed ? std::string(left) : relation->GetLeftId(); };
    const auto rightId = [&] { return viewed ? std::string(right) : relation->GetRightId(); };
    if (relation->IsAssyRelEntity())
    {
        fid = leftId();
        ZynTSLEntity* master = relation->GetRelChildEntity(entities);
        if (!master)
        {
            gRoxLumen.AbortWithCode(299,
                                    kInternal + "no (child) master of assy rel " + relation->GetPrefixedId());
            return false;
        }
        ZynTSLEntity* itemRev = nullptr;
        ZynTSLEntity* version = nullptr;
        if (master->GetUniqueChildEntity(entities, REL_MASTER_TO_VERSION, "<undef>", itemRev, version) != 0 ||
            !version)
        {
            gRoxLumen.AbortWithCode(299, kInternal + "no (unique) version of master (of assy rel child) " +
                                             master->GetPrefixedId());
            return false;
        }
        cid = version->GetPrefixedId();
    }
    else if (relation->IsFileToVisuFileRelEntity() || relation->IsVersionToFileRelEntity())
    {
        fid = leftId();
        cid = rightId();
    }
    else if (relation->IsFolderToFileRelEntity())
    {
        cid = rightId();
        if (ends && viewed && ends->known && left == ends->folderId &&
            ends->idChanges == ZynTSLEntity::GetPrefixedIdChanges())
        {
            fid = ends->versionId;
            return true;
        }
        const int lines = ZYNNXSysUtils_GetConsoleWarningCount();
        ZynTSLEntity* folder = relation->GetRelFatherEntity(entities);
        if (!folder)
        {
            gRoxLumen.AbortWithCode(299, kInternal + "no father folder for j2attach");
            return false;
        }
        ZynTSLEntity* version = nullptr;
        if (folder->GetUniqueFatherEntity(entities, REL_VERSION_TO_FOLDER, version) != 0 || !version)
        {
            const std::string text = "GetFatherOrChildNodeById - no (unique) father version entity for "
                                     "folder(?) entity " +
                                     folder->GetPrefixedId() + ", relation = >" + relation->GetPrefixedId() +
                                     "<";
            if (relation->GetRightClass() == "j0Note")
                gRoxLumen.Message(text);
            else
                gRoxLumen.AbortWithCode(299, "Internal error " + text);
            return false;
        }
        fid = version->GetPrefixedId();
        if (ends)
            RememberFolderVersion(*ends, viewed, left, *folder, fid, lines);
    }
    else
    {
        gRoxLumen.AbortWithCode(299, kInternal + "wrong relation classification");
        return false;
    }
    return true;
}
} // namespace

AsmNode* ZynTSLImport::GetFatherOrChildNodeById(ZynTSLEntity* relation,
                                                const std::vector<ZynTSLEntity*>& entities, bool father)
{
    Debug();
    if (!relation)
    {
        gRoxLumen.Abort(std::string(kEnds) + " - internal error");
        return nullptr;
    }
    std::string fid;
    std::string cid;
    if (!RelationEnds(relation, entities, fid, cid))
        return nullptr;
    const std::string& wanted = father ? fid : cid;
    if (!Debug())
        return FindEndNode(relation, wanted, father);
    const AsmStruct& main = *AsmStruct::GetMainStruct();
    const std::string relid = relation->GetPrefixedId();
    AsmNode* found = nullptr;
    DebugLine(kEnds, "relid/fid/cid = " + relid + "/" + fid + "/" + cid);
    DebugLine(kEnds, "#AsmNodes = " + std::to_string(main.GetNumNodes()));
    // The traced search visits the nodes one by one, as the trace shows them.
    for (AsmNode* node : main.GetNodes())
    {
        const std::string id = node->GetId();
        DebugLine(kEnds, "locid = " + id);
        if (id == wanted)
        {
            DebugLine(kEnds,
                      std::string(father ? "found father node matching " : "found child node matching ") +
                          wanted);
            found = node;
            break;
        }
    }
    if (!found)
        gRoxLumen.DebugMessage(kEnds, std::string(" - did not find ") + (father ? "father" : "child") +
                                          " AsmNode for relation entity " + relid);
    return found;
}

AsmNode* ZynTSLImport::FindEndNode(ZynTSLEntity* relation, const std::string& id, bool father,
                                   const NodesById* nodes)
{
    // The index gives the first node of the list with that id, as the visit would; the read's own look-up
    // gives the same by the id's number, in one place for every node.
    AsmNode* found = nullptr;
    if (!id.empty() && !nodes)
        found = AsmStruct::GetMainStruct()->GetNodeById(id);
    else if (!id.empty())
        if (AsmNode* const* made = nodes->Find(id))
            found = *made;
    if (!found)
        gRoxLumen.DebugMessage(kEnds, std::string(" - did not find ") + (father ? "father" : "child") +
                                          " AsmNode for relation entity " + relation->GetPrefixedId());
    return found;
}

void ZynTSLImport::GetRelationNodes(ZynTSLEntity* relation, const std::vector<ZynTSLEntity*>& entities,
                                    AsmNode*& father, AsmNode*& child, LinkEnds* ends)
{
    child = nullptr;
    if (Debug() || !relation)
    {
        father = GetFatherOrChildNodeById(relation, entities, true);
        child = father ? GetFatherOrChildNodeById(relation, entities, false) : nullptr;
        return;
    }
    // Finding the ends a second time repeats what the first time wrote; when it wrote nothing (every message
    // counts a line, shown or not), the ends found are taken as they are.
    const int lines = ZYNNXSysUtils_GetConsoleWarningCount();
    std::string fid;
    std::string cid;
    if (!RelationEnds(relation, entities, fid, cid, ends))
    {
        father = nullptr;
        return;
    }
    const bool quiet = lines == ZYNNXSysUtils_GetConsoleWarningCount();
    const NodesById* nodes = ends ? ends->nodes : nullptr;
    father = FindEndNode(relation, fid, true, nodes);
    if (father)
        child = quiet ? FindEndNode(relation, cid, false, nodes)
                      : GetFatherOrChildNodeById(relation, entities, false);
}

std::string ZynTSLImport::GetDiaPartNumber(const std::string& partNumber, const std::string& diaNumber,
                                           ZynTSLEntity* versionEntity)
{
    if (diaNumber.empty() || diaNumber == partNumber || !versionEntity)
        return partNumber;
    const std::string type = versionEntity->GetType();
    if (!ZynStringTools::Contains(ZynOptionList::Text("RoxLumenUseTslDia2PartNumFor"), type))
        return partNumber;
    gRoxLumen.DebugMessage("", "TslDia node (" + type + ") : using >" + diaNumber + "< (instead of >" +
                                   partNumber + "<) as partnumber/filebasename");
    return diaNumber;
}
