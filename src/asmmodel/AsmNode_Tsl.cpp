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

void AsmNode::DeleteOwnedTslEntities()
{
    for (ZynTSLEntity*& entity : mTslEntities)
    {
        delete entity;
        entity = nullptr;
    }
}

void AsmNode::SetTslEntity(int slot, ZynTSLEntity* entity, int overwrite)
{
    if (!mTslEntities[slot] || overwrite)
        mTslEntities[slot] = entity;
}

void AsmNode::ClearTslEntities()
{
    for (ZynTSLEntity*& entity : mTslEntities)
        entity = nullptr;
}

std::string AsmNode::GetTslEntityAttr(int slot, const std::string& name, const char* operation) const
{
    if (ZynTSLEntity* entity = mTslEntities[slot])
        return entity->GetAttrVal(name);
    gRoxLumen.DebugMessage("", std::string("[DBGWARNING] ") + operation + ": AsmNode " + GetAddressString() +
                                   " / " + ExternalName() + " does not have a tsl entity attached");
    return "";
}

void AsmNode::SetTslEntityAttr(int slot, const std::string& name, const std::string& value,
                               const char* operation)
{
    if (ZynTSLEntity* entity = mTslEntities[slot])
    {
        entity->SetAttrVal(name, value, TSL_ENCODING_UTF8);
        return;
    }
    gRoxLumen.DebugMessage("", std::string("[DBGWARNING] ") + operation + ": AsmNode " + GetAddressString() +
                                   " / " + ExternalName() + " does not have a tsl entity attached");
}

std::string AsmNode::GetTslVersionEntityAttr(const std::string& name) const
{
    if (ZynTSLEntity* entity = mTslEntities[TSL_VERSION])
        return entity->GetOptAttrVal(name);
    return GetTslEntityAttr(TSL_VERSION, name, "GetTslVersionEntityAttr");
}

std::string AsmNode::GetTslFileEntityAttr(const std::string& name) const
{
    if (mTslEntities[TSL_FILE] || gRoxLumen.GetCustMode() == 1)
        return GetTslEntityAttr(TSL_FILE, name, "GetTslFileEntityAttr");
    return "";
}

std::string AsmNode::GetTslFileEntityOptAttr(const std::string& name) const
{
    if (ZynTSLEntity* entity = mTslEntities[TSL_FILE])
        return entity->GetOptAttrVal(name);
    if (gRoxLumen.GetCustMode() == 1)
        return GetTslEntityAttr(TSL_FILE, name, "GetTslFileEntityOptAttr");
    return "";
}

void AsmNode::SetTslFileEntityAttr(const std::string& name, const std::string& value)
{
    if (mTslEntities[TSL_FILE] || gRoxLumen.GetCustMode() == 1)
        SetTslEntityAttr(TSL_FILE, name, value, "SetTslFileEntityAttr");
}

std::string AsmNode::GetTslClass() const
{
    if (ZynTSLEntity* version = mTslEntities[TSL_VERSION])
        return version->GetClass();
    if (ZynTSLEntity* file = mTslEntities[TSL_FILE])
        return file->GetClass();
    return "<Unknown tsl class for node " + GetAddressString() + ">";
}

void AsmNode::ReplaceTslAttrVals(const std::string& oldValue, const std::string& newValue,
                                 const std::map<std::string, int>& keep)
{
    for (int slot : kVisitOrder)
        if (ZynTSLEntity* entity = mTslEntities[slot])
            entity->ReplaceAttrVals(oldValue, newValue, keep);
}

void AsmNode::Rename(const std::string& productId, const std::string& extName, const std::string& extNameNew,
                     const std::map<std::string, int>& keep)
{
    const std::string oldName = ExternalName();
    SetProductIdentifier(productId);
    SetExternalName(extName, 0);
    SetExternalNameNew(extNameNew, 0);
    ReplaceTslAttrVals(oldName, extName, keep);
    ReplaceTslAttrVals(extName, extNameNew, keep);
    if (ZynTSLEntity* file = mTslEntities[TSL_FILE])
    {
        if (ZynStringTools::ListContains(keep, "J0originalfilename"))
            file->SetAttrVal("J0originalfilename", extName, TSL_ENCODING_UTF8);
        for (const char* name : {"Workingrelativepath", "Relativepath"})
            if (ZynStringTools::ListContains(keep, name))
                file->SetAttrVal(name, extNameNew, TSL_ENCODING_UTF8);
    }
    SetFilename(ZynStringTools::ReplaceSubString(mFileName, oldName, extName));
    SetLocalname(ZynStringTools::ReplaceSubString(LocalName(), oldName, extName));
}

AsmNode* AsmNode::CopyTslEntities(const AsmNode* other)
{
    ClearTslEntities();
    for (int slot : kVisitOrder)
        if (ZynTSLEntity* entity = other->mTslEntities[slot])
        {
            mTslEntities[slot] = new ZynTSLEntity(*entity);
            mTslEntities[slot]->SetSource(TSL_ENTITY_SOURCE_INTERNAL);
        }
    mOwnsTslEntities = 1;
    return this;
}
