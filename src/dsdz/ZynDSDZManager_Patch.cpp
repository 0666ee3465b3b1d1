/*
 * Adds the DS/DZ entities of one node to the TSL file during a patch import and settles which
 * source wins when the node already has items from that file. The option RoxLumenDSDZMaster
 * decides: TSL keeps the file's items and leaves the new ones out, CAD switches the old items and
 * their input note off first. After that the item's node and relation entity are added on each
 * call, while the node's note is added once and then remembered. Outside the patch import mode
 * nothing happens.
 */
#include "ZynDSDZManager.h"
#include "ZynDSDZXMLUtils.h"

#include "AsmNode.h"
#include "ZynMDManager.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynTSLFile.h"

#include <set>

namespace
{
// The nodes that already got their note entity in this process; never emptied.
std::set<AsmNode*>& NodesWithNote()
{
    static std::set<AsmNode*> nodes;
    return nodes;
}
} // namespace

void ZynDSDZManager::SuppressInputNotes(const std::string& partNumber)
{
    ZynTSLFile* file = ZynTSLFile::GetInstance();
    // Several input notes may carry the same title, so the loop does not stop at a match. A title
    // in another form comes back as "" and is left alone for a non-empty part number.
    for (ZynTSLEntity* note : file->GetEntitiesByType({{"j0Note", ""}}))
        if (note->GetSource() == TSL_ENTITY_SOURCE_INFILE &&
            ZynDSDZXMLUtils::DisAssembleNotetitle(note->GetOptAttrVal("Notetitle")) == partNumber)
            note->SetOutputActivation(0);
}

void ZynDSDZManager::AddDataToTslFile(AsmNode* carrier, ZynDSDZData* data)
{
    if (ZynMDManager::GetTslMode() != ZynMDManager::IMPORT_PATCH)
        return;
    const std::string what = "adding 'patch' DSDZ data to node >" + carrier->GetExternalName() + "<";
    gRoxLumen.DebugMessage("", "Start    " + what);
    const std::string master = ZynOptionList::Text("RoxLumenDSDZMaster");
    if (HasAttachedData(carrier, TSL_ENTITY_SOURCE_INFILE))
    {
        if (master == "TSL")
        {
            gRoxLumen.InfoMessage("Omit     " + what +
                                      ", because it already has DSDZ data within the tsl file",
                                  "Data within the prt files will be ignored");
            return;
        }
        if (master == "CAD")
        {
            gRoxLumen.InfoMessage("Overwriting 'patch' DSDZ data on node >" + carrier->GetExternalName() +
                                  "< with data from CAD file");
            SuppressAttachedData(carrier);
            ResetAttachedData(carrier, 1);
            // The input note of the part goes with its items; the CAD text gets a note of its own below.
            SuppressInputNotes(carrier->GetProductIdentifier());
            // CreateDSDZNoteEntity reads this attribute, so it has to be set before the note is
            // built further down. An empty scan text leaves the old attribute value in place.
            if (!mScannedText.empty())
                carrier->SetGeneralAttribute(ZynDSDZXMLUtils::PROD_DSDZ_ATTR, mScannedText);
        }
        else
            gRoxLumen.SevereWarning(ZynRoxLumen::InternalErrorText("ZynDSDZManager::AddDataToTslFile",
                                                                   __LINE__, "ZynDSDZManager",
                                                                   "Unsupported value >" + master + "<"));
    }
    ZynTSLFile* file = ZynTSLFile::GetInstance();
    // A carrier without version gives the relation no end: the item is not added.
    if (ZynDSDZXMLUtils::PrepareDSDZEntitiesForTsl(data, carrier))
    {
        file->AddAddtlEntity(data->GetTSLNodeEntity());
        file->AddAddtlEntity(data->GetTSLRelEntity());
    }
    // The node is remembered only after a note was really made; a node whose text is still empty
    // is tried again on the next call.
    if (!NodesWithNote().count(carrier))
        if (ZynTSLEntity* note = ZynDSDZXMLUtils::CreateDSDZNoteEntity(carrier))
        {
            file->AddAddtlEntity(note);
            NodesWithNote().insert(carrier);
        }
    gRoxLumen.DebugMessage("", "Finished " + what);
}

void ZynDSDZManager::Validate()
{
    for (const auto& entry : mDataSet)
        entry.first->Validate();
}
