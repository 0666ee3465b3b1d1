#include "AsmFolderListings.h"
#include "AsmNode.h"
#include "AsmNodePaths.h"
#include "AsmStruct.h"
#include "ZynFolderTools.h"
#include "ZynMDModes.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLIdMap.h"
#include "ZynTSLImport.h"
#include "ZynTSLTypeUtils.h"

namespace
{
constexpr const char* kSetup = "ZynTSLImport::CreateAsmStruct";

// TSL process kinds an export collection can set.
enum
{
    PROCESS_META_DATA_ONLY = 1,
    PROCESS_CATALOG_EXPORT = 2,
    PROCESS_COPY_COLLECTION_REPAIR = 3
};

void SwitchOption(const std::string& name, const std::string& value)
{
    ZynOptionList::Get()->SwitchOption(name, value);
}

// A version's own NX assembly file, as the program writes it beside the version: the version node stands
// for that file already (its name derives from the part number), so a second node for it would double the
// product on every read and write.
struct OwnProductFile
{
    ZynTSLEntity* file = nullptr;
    ZynTSLEntity* relation = nullptr;
    ZynTSLEntity* version = nullptr;
};

bool FindOwningVersion(ZynTSLEntity* file, const std::vector<ZynTSLEntity*>& fathers,
                       const std::vector<ZynTSLEntity*>& entities, OwnProductFile& own)
{
    if (file->GetClass() != "j0NXAsm" || fathers.size() != 1)
        return false;
    ZynTSLEntity* relation = fathers.front();
    ZynTSLEntity* version = nullptr;
    if (relation->IsVersionToFileRelEntity())
        version = relation->GetRelFatherEntity(entities);
    else if (relation->IsFolderToFileRelEntity())
    {
        ZynTSLEntity* folder = relation->GetRelFatherEntity(entities);
        if (!folder || folder->GetUniqueFatherEntity(entities, REL_VERSION_TO_FOLDER, version) != 0)
            version = nullptr;
    }
    if (!version || !version->IsVersionEntity())
        return false;
    const std::string path = ZynSystemTools::GetUniquePath(file->GetOptAttrVal("Relativepath"), 0);
    if (path.empty() || path != version->GetOptAttrVal("Partnumber") + ".prt")
        return false;
    // A file to be renamed keeps a node of its own: the product takes its new name when it absorbs the node.
    if (ZynMDModes::GetTslMode() == ZynMDModes::IMPORT_REPAIR && file->HasAttr("J0originalfilename"))
    {
        const std::string target =
            ZynSystemTools::GetUniquePath(file->GetOptAttrVal("J0originalfilename"), 0);
        if (!target.empty() && target != path)
            return false;
    }
    own = {file, relation, version};
    return true;
}

// The version node takes its own file; without a version node the file gets a node of its own after all.
AsmNode* AttachOwnProductFile(const OwnProductFile& own, const std::string& directory,
                              const ZynTSLImport::NodesById& nodes)
{
    AsmNode* const* made = nodes.Find(own.version->GetPrefixedId());
    AsmNode* versionNode = made ? *made : nullptr;
    if (!versionNode)
        return ZynTSLImport::CreateNodeForFileEntity(own.file, directory);
    versionNode->SetTslFileEntity(own.file, 0);
    if (own.relation->IsVersionToFileRelEntity())
        versionNode->SetTslVersionToFileEntity(own.relation, 0);
    else
        versionNode->SetTslFolderToFileEntity(own.relation, 0);
    return nullptr;
}

bool IsLinkedRelation(ZynTSLEntity* entity)
{
    return entity->IsRelEntity() &&
           (entity->IsVersionToFileRelEntity() || entity->IsFolderToFileRelEntity() ||
            entity->IsAssyRelEntity() || entity->IsFileToVisuFileRelEntity());
}
} // namespace

void ZynTSLImport::HandleExportCollection(ZynTSLEntity* entity)
{
    DebugLine(kSetup, "Handle expcoll entity " + entity->GetAddressAsString());
    const std::string window = entity->GetOptAttrVal("Browserwindowdesc");
    const std::string object = "TSL file object " + entity->GetPrefixedId();
    if (window == ZynOptionList::Text("RoxLumenDropExpColl"))
    {
        gRoxLumen.InfoMessage(object + " indicates a non-assembly export process",
                              "Only do a meta+master data update on the existing files");
        gRoxLumen.SetTslProcessKind(PROCESS_META_DATA_ONLY);
        SwitchOption("RoxLumenActivateMetaDataOnly", "Yes");
        SwitchOption("RoxLumenMetaDataProcessing", "All");
        SwitchOption("RoxLumenMDProcessing", "OnlyProduct");
        gRoxLumen.SetCPDeletion();
    }
    if (window == ZynOptionList::Text("RoxLumenCatalogExpColl"))
    {
        gRoxLumen.InfoMessage(object + " indicates a catalog data export process",
                              "Set AssemblyProcessing := 'PerRoot' and MasterDataUpdate := OFF");
        gRoxLumen.SetTslProcessKind(PROCESS_CATALOG_EXPORT);
        SwitchOption("RoxLumenSubAssHandling", "PerRoot");
        SwitchOption("RoxLumenMDProcessing", "None");
    }
    if (entity->GetOptAttrVal("I4ccmode") == "i4Copy1")
    {
        gRoxLumen.InfoMessage(object + " indicates a copy collection import repair process");
        gRoxLumen.SetTslProcessKind(PROCESS_COPY_COLLECTION_REPAIR);
    }
}

int ZynTSLImport::CreateAsmStruct(const std::string& path, const std::vector<ZynTSLEntity*>& entities)
{
    Debug();
    AsmStruct& main = *AsmStruct::GetMainStruct();
    if (main.GetNumNodes() > 0)
    {
        gRoxLumen.Abort("ZynTSLImport::CreateAsm: Asm is not empty");
        return 0;
    }
    gRoxLumen.ForcedInfo("Start    to set up the master structure");
    // A file named without a folder is read from the current directory: its nodes lie there too.
    const std::string directory = ZynFolderTools::GetFileDir(path);
    // Every node made asks whether its path is a folder: one listing per folder answers as a stat of each
    // path would, since no folder is made or removed here (a drawing-information file is only renamed).
    AsmFolderListings listings;
    const AsmNodePaths::FolderCheckInUse folderCheck([&listings](const std::string& folderPath)
                                                     { return listings.IsDirectory(folderPath); });
    int nodes = 0;
    int relations = 0;
    std::vector<OwnProductFile> ownFiles;
    // The relations in file order, gathered by the node pass: the link pass, unless traced, visits only them.
    std::vector<ZynTSLEntity*> relationEntities;
    // Every node of the structure is made here: the links find their ends among them.
    NodesById nodesById("ID");
    LinkEnds ends;
    ends.nodes = &nodesById;
    const auto append = [&](AsmNode* node)
    {
        Progress(++nodes, "nodes");
        main.AddNode(node);
        if (AsmNode*& first = nodesById[node->Id()]; !first)
            first = node;
        if (Debug())
            DebugLine(kSetup, "Asm after node append #" + std::to_string(main.GetNumNodes()));
    };
    for (int pass = 0; pass <= 2; ++pass)
    {
        // Version nodes exist now, wherever their entities stood in the file.
        if (pass == 2)
            for (const OwnProductFile& own : ownFiles)
                if (AsmNode* node = AttachOwnProductFile(own, directory, nodesById))
                    append(node);
        const bool onlyRelations = pass == 2 && !Debug();
        const std::vector<ZynTSLEntity*>& visited = onlyRelations ? relationEntities : entities;
        const std::size_t count = visited.size();
        for (std::size_t index = 0; index < count; ++index)
        {
            ZynTSLEntity* entity = visited[index];
            if (Debug())
            {
                DebugLine(kSetup, "Loop = " + std::to_string(pass) + " / Processing entity " +
                                      entity->GetAddressAsString());
                entity->Dump();
            }
            if (pass == 0)
            {
                if (entity->IsExportCollectionEntity())
                    HandleExportCollection(entity);
                continue;
            }
            if (pass == 2)
            {
                if (!IsLinkedRelation(entity))
                    continue;
                if (Debug())
                    DebugLine(kSetup, "Create an asmlink for rel entity " + entity->GetAddressAsString());
                Progress(++relations, "relations");
                CreateLinkForRelEntity(entity, entities, &ends);
                continue;
            }
            if (entity->IsRelEntity())
                relationEntities.push_back(entity);
            AsmNode* node = nullptr;
            if (entity->IsVersionEntity())
            {
                if (Debug())
                    DebugLine(kSetup, "Create an asmnode for version entity " + entity->GetAddressAsString());
                node = CreateNodeForVersionAndItemRevEntity(entity, entities, directory);
            }
            else if (entity->IsFileEntity())
            {
                const std::vector<ZynTSLEntity*> fathers =
                    entity->GetAllFatherOrChildRelEntities(entities, 1, "");
                OwnProductFile own;
                if (fathers.empty())
                    gRoxLumen.InfoMessage("Skip file entity >" + entity->GetPrefixedId() +
                                          "< which does not have a father relation");
                else if (entity->GetOutputActivation() != 0 &&
                         FindOwningVersion(entity, fathers, entities, own))
                    ownFiles.push_back(own);
                else
                {
                    if (Debug())
                        DebugLine(kSetup,
                                  "Create an asmnode for file entity " + entity->GetAddressAsString());
                    node = CreateNodeForFileEntity(entity, directory);
                }
            }
            if (node)
                append(node);
        }
        if (Debug())
        {
            DebugLine(kSetup, "Asm after loop " + std::to_string(pass));
            main.Dump(1);
        }
    }
    gRoxLumen.ForcedInfo("Finished to set up the master structure");
    return 0;
}
