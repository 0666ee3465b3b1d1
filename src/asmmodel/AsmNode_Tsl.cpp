/*
 * Manages the TSL entities attached to a node, one per slot, and reads and writes their
 * attributes. The file and version entities are direct members, while the other slots live in a
 * record made when first written. Slots hold plain pointers, and setting or clearing them deletes
 * nothing; DeleteOwnedTslEntities is the method that frees them. CopyTslEntities gives a node
 * entities of its own, and Rename carries a new file name into the node and its entities.
 */
#include "AsmNode.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynTSLEntity.h"

namespace
{
// Order in which entity values are rewritten and entities copied.
const int kVisitOrder[] = {
    AsmNode::TSL_MASTER,          AsmNode::TSL_VERSION,     AsmNode::TSL_FOLDER_TO_FILE,
    AsmNode::TSL_VERSION_TO_FILE, AsmNode::TSL_FILE,        AsmNode::TSL_V5_FILE,
    AsmNode::TSL_TO_PRIM_FOLDER,  AsmNode::TSL_PRIM_FOLDER, AsmNode::TSL_TO_SEC_FOLDER,
    AsmNode::TSL_SEC_FOLDER,      AsmNode::TSL_ITEMREV};
} // namespace

// Returns the slot itself for writing and makes the record if needed. Use TslEntity for reading,
// which leaves a node without that record as it is.
ZynTSLEntity*& AsmNode::EditTslEntity(int slot)
{
    if (slot == TSL_FILE)
        return mTslFile;
    if (slot == TSL_VERSION)
        return mTslVersion;
    return EditRecord(EditRare().tslSlots).entities[slot];
}

// Frees what the slots point to without asking mOwnsTslEntities, so the caller must know that the
// node owns them. No entity may sit in two slots, or it would be deleted twice.
void AsmNode::DeleteOwnedTslEntities()
{
    for (int slot = 0; slot < TSL_SLOT_COUNT; ++slot)
        delete TslEntity(slot);
    ClearTslEntities();
}

void AsmNode::SetTslEntity(int slot, ZynTSLEntity* entity, int overwrite)
{
    // An empty slot set empty makes no record.
    if (!entity && !TslEntity(slot))
        return;
    // A filled slot keeps its entity unless overwrite is set. The entity replaced is not deleted,
    // and a null entity with overwrite empties the slot.
    if (!TslEntity(slot) || overwrite)
        EditTslEntity(slot) = entity;
}

void AsmNode::ClearTslEntities()
{
    mTslFile = nullptr;
    mTslVersion = nullptr;
    if (mRare)
        mRare->tslSlots.reset();
}

// A missing entity gives empty text and a debug message, in which operation names the caller.
std::string AsmNode::GetTslEntityAttr(int slot, const std::string& name, const char* operation) const
{
    if (ZynTSLEntity* entity = TslEntity(slot))
        return entity->GetAttrVal(name);
    gRoxLumen.DebugMessage("", std::string("[DBGWARNING] ") + operation + ": AsmNode " + GetAddressString() +
                                   " / " + ExternalName() + " does not have a tsl entity attached");
    return "";
}

void AsmNode::SetTslEntityAttr(int slot, const std::string& name, const std::string& value,
                               const char* operation)
{
    if (ZynTSLEntity* entity = TslEntity(slot))
    {
        entity->SetAttrVal(name, value, TSL_ENCODING_UTF8);
        return;
    }
    gRoxLumen.DebugMessage("", std::string("[DBGWARNING] ") + operation + ": AsmNode " + GetAddressString() +
                                   " / " + ExternalName() + " does not have a tsl entity attached");
}

std::string AsmNode::GetTslVersionEntityAttr(const std::string& name) const
{
    if (ZynTSLEntity* entity = mTslVersion)
        return entity->GetOptAttrVal(name);
    // Reached without a version entity, so this call just reports the lack and returns empty text.
    return GetTslEntityAttr(TSL_VERSION, name, "GetTslVersionEntityAttr");
}

std::string AsmNode::GetTslFileEntityAttr(const std::string& name) const
{
    // Without a file entity, customer mode 1 goes on to report the lack, while other modes return
    // empty text silently.
    if (mTslFile || gRoxLumen.GetCustMode() == 1)
        return GetTslEntityAttr(TSL_FILE, name, "GetTslFileEntityAttr");
    return "";
}

std::string AsmNode::GetTslFileEntityOptAttr(const std::string& name) const
{
    if (ZynTSLEntity* entity = mTslFile)
        return entity->GetOptAttrVal(name);
    if (gRoxLumen.GetCustMode() == 1)
        return GetTslEntityAttr(TSL_FILE, name, "GetTslFileEntityOptAttr");
    return "";
}

void AsmNode::SetTslFileEntityAttr(const std::string& name, const std::string& value)
{
    if (mTslFile || gRoxLumen.GetCustMode() == 1)
        SetTslEntityAttr(TSL_FILE, name, value, "SetTslFileEntityAttr");
}

// The version entity decides when both are present.
std::string AsmNode::GetTslClass() const
{
    if (ZynTSLEntity* version = mTslVersion)
        return version->GetClass();
    if (ZynTSLEntity* file = mTslFile)
        return file->GetClass();
    return "<Unknown tsl class for node " + GetAddressString() + ">";
}

void AsmNode::ReplaceTslAttrVals(const std::string& oldValue, const std::string& newValue,
                                 const std::map<std::string, int>& keep)
{
    for (int slot : kVisitOrder)
        if (ZynTSLEntity* entity = TslEntity(slot))
            entity->ReplaceAttrVals(oldValue, newValue, keep);
}

// Gives the node its new names and brings the texts built from the old one into line. The entity
// values are rewritten before the file entity's own name attributes are set, so those settings are
// the last word.
void AsmNode::Rename(const std::string& productId, const std::string& extName, const std::string& extNameNew,
                     const std::map<std::string, int>& keep)
{
    // Copied first, because SetExternalName changes the name that the replacements below must look
    // for.
    const std::string oldName = ExternalName();
    SetProductIdentifier(productId);
    SetExternalName(extName, 0);
    SetExternalNameNew(extNameNew, 0);
    ReplaceTslAttrVals(oldName, extName, keep);
    // Runs on the result of the first pass: with "a.prt" renamed to "b.prt" and the new name
    // "c.prt", a value replaced in both passes goes from "a.prt" over "b.prt" to "c.prt".
    ReplaceTslAttrVals(extName, extNameNew, keep);
    if (ZynTSLEntity* file = mTslFile)
    {
        // Names listed in keep are written directly: the original file name takes extName, the two
        // path attributes take extNameNew.
        if (ZynStringTools::ListContains(keep, "J0originalfilename"))
            file->SetAttrVal("J0originalfilename", extName, TSL_ENCODING_UTF8);
        for (const char* name : {"Workingrelativepath", "Relativepath"})
            if (ZynStringTools::ListContains(keep, name))
                file->SetAttrVal(name, extNameNew, TSL_ENCODING_UTF8);
    }
    SetFilename(ZynStringTools::ReplaceSubString(GetFilename(), oldName, extName));
    SetLocalname(ZynStringTools::ReplaceSubString(LocalName(), oldName, extName));
}

// Replaces this node's slots with copies of the other's entities. The slots are emptied first, so
// other must be a different node, and entities this node owns must be deleted beforehand.
AsmNode* AsmNode::CopyTslEntities(const AsmNode* other)
{
    ClearTslEntities();
    for (int slot : kVisitOrder)
        if (ZynTSLEntity* entity = other->TslEntity(slot))
        {
            ZynTSLEntity*& copy = EditTslEntity(slot);
            // A new object for each filled slot, so later changes to one node's entity do not
            // reach the other's. copy refers to the slot, which stores the pointer at once.
            copy = new ZynTSLEntity(*entity);
            copy->SetSource(TSL_ENTITY_SOURCE_INTERNAL);
        }
    mOwnsTslEntities = 1;
    return this;
}
