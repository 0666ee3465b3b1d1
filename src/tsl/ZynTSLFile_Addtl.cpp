/*
 * Picks out the TSL entities of newly created files and of links, and hands them one by one to
 * AddAddtlEntity. The structure overload chooses the nodes and calls the node overload for each;
 * links are not reached from there, so a caller passes them in separately. The structure pass
 * needs a finished scan of the TSL file.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynMDAccess.h"
#include "ZynRoxLumen.h"
#include "ZynTSLFile.h"

void ZynTSLFile::AddAddtlEntities(AsmStruct* structure)
{
    const std::string module = "AddAddtlEntities";
    if (m_debug)
    {
        Trace(module, "Entering");
        if (structure)
            structure->Dump(1);
        Dump();
    }
    // In any other mode, or without a structure, nothing is added and only the debug traces
    // remain.
    if (ZynMDAccess::Get().GetTslMode() == 1 && structure)
    {
        if (!IsScanned())
        {
            gRoxLumen.Abort("Tsl file has not yet been read in export repair mode");
            return;
        }
        gRoxLumen.DebugMessage("ZynTSLFile::AddAddtlEntities", "Adding additional Entities to ZynTSLFile");
        for (int index = 0; index < structure->GetNumNodes(); ++index)
        {
            AsmNode* node = structure->GetNode(index);
            if (node && node->GetIsNewFile())
            {
                Trace(module, "Node >" + node->GetAddressString() + "< represents a newly created file");
                AddAddtlEntities(node);
            }
        }
    }
    if (m_debug)
    {
        Trace(module, "Exiting");
        Dump();
    }
}

void ZynTSLFile::AddAddtlEntities(AsmNode* node)
{
    if (!node)
        return;
    Trace("AddAddtlEntities", "Adding additional entities for node:");
    if (m_debug)
        node->DumpInfo();
    // Missing entities are skipped, so a node with just a master and a file entity gives two
    // calls, in the order listed. Nothing here filters repeats: an entity shared by two new nodes
    // is passed on twice.
    for (ZynTSLEntity* entity :
         {node->GetTslMasterEntity(), node->GetTslItemrevEntity(), node->GetTslVersionEntity(),
          node->GetTslToPrimFolderEntity(), node->GetTslPrimFolderEntity(), node->GetTslToSecFolderEntity(),
          node->GetTslSecFolderEntity(), node->GetTslFolderToFileEntity(), node->GetTslVersionToFileEntity(),
          node->GetTslFileEntity()})
        if (entity)
            AddAddtlEntity(entity);
}

void ZynTSLFile::AddAddtlEntities(AsmLink* link)
{
    if (!link)
        return;
    Trace("AddAddtlEntities", "Adding additional entities for link >" + link->GetInstanceName() + "<");
    AddAddtlEntity(link->GetTslEntity());
}
