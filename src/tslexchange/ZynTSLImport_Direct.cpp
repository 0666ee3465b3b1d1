#include "AsmLink.h"
#include "AsmLinkSerialize.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmNodeSerialize.h"
#include "AsmStruct.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLImport.h"
#include <algorithm>
#include <unordered_map>
#include <vector>

namespace
{
constexpr const char* kDirect = "ZynTSLImport::CreateAsmStructDirect";
constexpr const char* kNodeMaker = "ZynTSLImport::CreateNodeForAsmNodeEntity";
constexpr const char* kLinkMaker = "ZynTSLImport::CreateLinkForAsmLinkEntity";
constexpr const char* kAddAll = "ZynTSLImport::AddAllTslEntities";
constexpr int kNodeKinds[] = {
    ASM_SER_ENTITY_TYPE_TSL_MASTER_ENTITY,     ASM_SER_ENTITY_TYPE_TSL_VERSION_ENTITY,
    ASM_SER_ENTITY_TYPE_TSL_PRIMFOLDER_ENTITY, ASM_SER_ENTITY_TYPE_TSL_SECFOLDER_ENTITY,
    ASM_SER_ENTITY_TYPE_TSL_FILE_ENTITY,       ASM_SER_ENTITY_TYPE_TSL_V5FILE_ENTITY,
    ASM_SER_ENTITY_TYPE_TSL_ITEMREV_ENTITY,    0};
constexpr int kLinkKinds[] = {ASM_SER_ENTITY_TYPE_TSL_REL_ENTITY, 0};
// The code of an input file the run cannot read.
constexpr int kInputFault = 299;

// The nodes read from the file by their key in it; links join their ends by these keys.
std::unordered_map<std::string, AsmNode*>& NodesByKey()
{
    static std::unordered_map<std::string, AsmNode*> nodes;
    return nodes;
}

AsmNode* FindNode(const std::string& key, const std::string& id)
{
    if (key.empty())
        return AsmStruct::GetMainStruct()->GetNodeById(id);
    auto it = NodesByKey().find(key);
    return it == NodesByKey().end() ? nullptr : it->second;
}

std::string EntityText(ZynTSLEntity* entity)
{
    return entity->GetId() + "/" + entity->GetAddressAsString();
}

bool IsAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The file holds every text in UTF-8, read as it stands. A node's or link's texts are held in UTF-8, as
// they were written; any other text goes back to ISO 8859-1, where TSL texts are held, unless it has a
// letter that ISO 8859-1 does not hold.
void HoldTextsAsWritten(const std::vector<ZynTSLEntity*>& entities)
{
    ZynStringTools::SetUTF8Conversion(1);
    for (ZynTSLEntity* entity : entities)
    {
        const bool internal = entity->IsInternalAsmNodeEntity() || entity->IsInternalAsmLinkEntity();
        for (int position = 0; position < entity->GetNumAttrs(); ++position)
        {
            const std::string name = entity->GetAttrNameByPosition(position);
            if (entity->IsListAttr(name) || entity->IsMatrixAttr(name))
                continue;
            const std::string value = entity->GetAttrVal(name);
            if (internal)
            {
                entity->SetAttrEncoding(name, TSL_ENCODING_UTF8);
                continue;
            }
            if (IsAscii(value))
                continue;
            std::string latin1 = ZynStringTools::ConvertFromUTF8(value);
            if (ZynStringTools::ConvertToUTF8(latin1) == value)
                entity->SetAttrVal(name, latin1, TSL_ENCODING_ISO8859);
            else
                entity->SetAttrEncoding(name, TSL_ENCODING_UTF8);
        }
    }
    ZynStringTools::SetUTF8Conversion(0);
}

// Later passes make, open and save the files a node names: each must lie in a folder of the job, this run's
// working folder (the current one when it has none) or the top-level one a child run is given.
class JobFolders
{
public:
    JobFolders() : mCurrent(ZynSystemTools::GetCurrentWorkingDir())
    {
        mFolders.push_back(Absolute(gRoxLumen.GetWorkingDir(0)));
        if (const std::string base = gRoxLumen.GetWorkingBaseDir(); !base.empty())
            mFolders.push_back(Absolute(base));
    }

    bool Hold(const std::string& path) const
    {
        if (path.empty())
            return true;
        const std::string absolute = Absolute(path);
        return std::any_of(mFolders.begin(), mFolders.end(),
                           [&](const std::string& folder) { return LiesBelow(absolute, folder); });
    }

private:
    // A path as the file system takes it: a relative one from the current folder, in normal form.
    std::string Absolute(const std::string& path) const
    {
        const bool rooted = !path.empty() && (path[0] == '/' || path[0] == '\\');
        return ZynSystemTools::GetUniquePath(rooted ? path : mCurrent + "/" + path);
    }

    static bool LiesBelow(const std::string& path, const std::string& folder)
    {
        return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
               (folder.back() == '/' || path[folder.size()] == '/');
    }

    std::string mCurrent;
    std::vector<std::string> mFolders;
};

// A node the rest of the run cannot work with ends the read as a fault of the file, naming the node.
void RefuseUnsoundNode(const std::string& file, const JobFolders& folders, const AsmNode& node)
{
    const std::string named = "Internal structure file " + file + ": node >" + node.GetId() + "< ";
    for (const std::string& path :
         {node.GetFilename(), node.GetExternalFullPath(), node.GetExternalFullPathNew()})
        if (!folders.Hold(path))
        {
            gRoxLumen.AbortWithCode(kInputFault,
                                    named + "names the file >" + path + "< outside the folder of the job");
            return;
        }
    // A product is written back through its master, version and item revision.
    if (node.GetTslVersionEntity() && !node.GetTslMasterEntity())
        gRoxLumen.AbortWithCode(kInputFault, named + "has a version entity >" +
                                                 node.GetTslVersionEntity()->GetPrefixedId() +
                                                 "< but no master entity");
}
} // namespace

int ZynTSLImport::CreateAsmStructDirect(const std::string& path, const std::vector<ZynTSLEntity*>& entities)
{
    Debug();
    DebugLine(kDirect, "Entering");
    AsmStruct& main = *AsmStruct::GetMainStruct();
    if (main.GetNumNodes() > 0)
    {
        gRoxLumen.Abort(std::string(kDirect) + " - Asm is not empty");
        return 0;
    }
    NodesByKey().clear();
    HoldTextsAsWritten(entities);
    const JobFolders folders;
    int nodes = 0;
    int links = 0;
    for (int pass = 0; pass <= 1; ++pass)
    {
        for (ZynTSLEntity* entity : entities)
        {
            if (Debug())
            {
                DebugLine(kDirect, "Loop = " + std::to_string(pass) + " / Processing entity " +
                                       entity->GetAddressAsString());
                entity->Dump();
            }
            if (pass == 1)
            {
                if (!entity->IsInternalAsmLinkEntity())
                    continue;
                DebugLine(kDirect, "Create an asmlink for AsmLink entity " + entity->GetAddressAsString());
                Progress(++links, "relations");
                if (!CreateLinkForAsmLinkEntity(entity, entities))
                    gRoxLumen.SevereWarning("Could not create an internal AsmLink for entity >" +
                                            EntityText(entity) + "<");
                continue;
            }
            if (!entity->IsInternalAsmNodeEntity())
            {
                DebugLine(kDirect, "Entity is not an asmnode entity");
                continue;
            }
            DebugLine(kDirect, "Create an asmnode for AsmNode entity " + entity->GetAddressAsString());
            AsmNode* node = CreateNodeForAsmNodeEntity(entity, entities);
            if (!node)
            {
                gRoxLumen.SevereWarning("Could not create an internal AsmNode for entity >" +
                                        EntityText(entity) + "<");
                continue;
            }
            Progress(++nodes, "nodes");
            main.AddNode(node);
            RefuseUnsoundNode(path, folders, *node);
            if (entity->HasAttr(AsmNodeSerialize::KEY))
                NodesByKey().emplace(entity->GetAttrVal(AsmNodeSerialize::KEY), node);
            DebugLine(kDirect, "Asm after node append #" + std::to_string(main.GetNumNodes()));
        }
        if (Debug())
        {
            DebugLine(kDirect, "Asm after loop " + std::to_string(pass));
            main.Dump(1);
        }
    }
    NodesByKey().clear();
    gRoxLumen.ForcedInfo("Finished to set up the master structure");
    DebugLine(kDirect, "Exiting");
    return 0;
}

namespace
{
// The structure file keeps no general attribute of a node: the obid of a file read from the PDM's file stands
// with its node as the classic reader puts it there (a child run takes the effective obid), so that the file
// is written back with it. A file whose effective obid is already set keeps that one.
void KeepObidOfItsFile(AsmNode& node)
{
    ZynTSLEntity* file = node.GetTslFileEntity();
    if (!file || file->HasAttr("Effectiveobid"))
        return;
    const bool childRun = ZynOptionList::Int("RoxLumenSubProcLevel") > 0;
    const std::string obid = file->GetOptAttrVal(childRun ? "Effectiveobid" : "Obid");
    if (!obid.empty())
        node.SetGeneralAttribute("AsmNodeGenAttr_DCMFL_OBID", obid);
}

// The structure file keeps no node kind: a node takes the kind that the classic reader gives its version or
// file entity, so that the structure can be written back as TSL. Other nodes stay plain.
AsmNode* WithKindOfItsEntities(AsmNode* node)
{
    if (!node)
        return nullptr;
    ZynTSLEntity* file = node->GetTslFileEntity();
    const std::string fileClass = file ? file->GetClass() : "";
    AsmNode* kind = nullptr;
    if (node->GetTslVersionEntity() || fileClass == "j0NXAsm")
        kind = new AsmNodeNXProd(*node, false);
    else if (fileClass == "j0NXPrt")
        kind = new AsmLeafNXPart(*node, false);
    else if (fileClass == "j0NXDrw")
        kind = new AsmLeafNXDrw(*node, false);
    else if (fileClass == "JT" || fileClass == "j0JTAsm")
        kind = new AsmLeafNXJT(*node, false);
    else if (fileClass == "j0NXKin")
        kind = new AsmLeafNXKinArc(*node, false);
    if (!kind)
        return node;
    kind->SetOwnsTslEntities(node->GetOwnsTslEntities());
    node->SetOwnsTslEntities(0);
    delete node;
    return kind;
}
} // namespace

AsmNode* ZynTSLImport::CreateNodeForAsmNodeEntity(ZynTSLEntity* entity,
                                                  const std::vector<ZynTSLEntity*>& entities)
{
    Debug();
    if (entity)
        DebugLine(kNodeMaker, "Entering for " + entity->GetAddressAsString());
    if (!entity || !entity->IsInternalAsmNodeEntity())
    {
        gRoxLumen.Abort("Internal error in " + std::string(kNodeMaker));
        return nullptr;
    }
    AsmNodeSerialize serializer(entity);
    AddAllTslEntities(entity, entities, serializer, kNodeKinds);
    serializer.SynchToNode();
    if (AsmNode* node = serializer.GetNode())
        KeepObidOfItsFile(*node);
    DebugLine(kNodeMaker, "Exiting  for " + entity->GetAddressAsString());
    return WithKindOfItsEntities(serializer.GetNode());
}

AsmLink* ZynTSLImport::CreateLinkForAsmLinkEntity(ZynTSLEntity* entity,
                                                  const std::vector<ZynTSLEntity*>& entities)
{
    Debug();
    if (entity)
        DebugLine(kLinkMaker, "Entering for " + entity->GetAddressAsString());
    if (!entity || !entity->IsInternalAsmLinkEntity())
    {
        gRoxLumen.Abort("Internal error in " + std::string(kLinkMaker));
        return nullptr;
    }
    AsmLinkSerialize serializer(entity);
    AddAllTslEntities(entity, entities, serializer, kLinkKinds);
    serializer.SetNodeFinder(FindNode);
    serializer.SynchToLink();
    DebugLine(kLinkMaker, "Exiting  for " + entity->GetAddressAsString());
    return serializer.GetLink();
}

void ZynTSLImport::AddAllTslEntities(ZynTSLEntity* entity, const std::vector<ZynTSLEntity*>& entities,
                                     AsmSerialize& serializer, const int* kinds)
{
    Debug();
    for (const int* kind = kinds; *kind != 0; ++kind)
    {
        const std::string name = AsmSerialize::GetEntityTypeName(*kind);
        const std::string looking = "Looking for TSL entity of type >" + name + "<";
        DebugLine(kAddAll, looking);
        if (!entity->HasAttr(name))
        {
            DebugLine(kAddAll, looking + " : NO result");
            continue;
        }
        const std::string value = entity->GetAttrVal(name);
        DebugLine(kAddAll, looking + " : prefixedID = >" + value + "<");
        const std::string found = "TSL entity of type >" + name + "< : prefixedID = >" + value + "<";
        ZynTSLEntity* attached = ZynTSLEntity::GetEntityByPrefixedId(entities, value);
        if (!attached)
        {
            gRoxLumen.SevereWarning(found + " is NOT present");
            continue;
        }
        DebugLine(kAddAll, found + " is present");
        serializer.AddEntity(attached, *kind);
    }
}
