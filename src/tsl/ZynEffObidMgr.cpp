/*
 * Guards the code in the Effectiveobid attribute of TSL entities and keeps a register of j0CdiAss
 * entities whose file is missing. MinorizeEffObid and CopyEffObid go through SetEffObid, so its
 * checks hold for them too. IsSuppressedCdiAss fills the register as a side effect, and a lookup
 * depends on that query having run before. The register holds plain pointers it does not own, so
 * the entities must outlive their entries.
 */
#include "ZynEffObidMgr.h"
#include "ZynMDAccess.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"

namespace
{
const char* const kEffObid = "Effectiveobid";
const char* const kMissingFile = "file_does_not_exist";
} // namespace

ZynEffObidMgr* ZynEffObidMgr::GetInstance()
{
    // The object is on the heap and is not destroyed at exit, so it stays usable while other
    // static objects are torn down.
    static ZynEffObidMgr* manager = new ZynEffObidMgr();
    return manager;
}

void ZynEffObidMgr::ResetForTests()
{
    GetInstance()->mEntitiesWithMissingFile.clear();
}

ZYN_EFFOBID_ALLOWED_VALUE ZynEffObidMgr::IsAllowedValue(const std::string& code) const
{
    // The comparison is exact: a lower-case f or a text of two letters such as AD is not allowed.
    if (code == "0" || code.empty() || code == "F")
        return ZYN_EFFOBID_ALLOWED_NEUTRAL;
    if (code == "A" || code == "D" || code == "E" || code == "a" || code == "d" || code == "e")
        return ZYN_EFFOBID_ALLOWED_LETTER;
    return ZYN_EFFOBID_NOT_ALLOWED;
}

void ZynEffObidMgr::SetEffObid(ZynTSLEntity* entity, const std::string& code, int unchecked)
{
    const std::string method = "ZynEffObidMgr::SetEffObid";
    if (!entity)
    {
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText(method, __LINE__, __FILE__, "NULL input"), 1);
        return;
    }
    // With the switch set, an empty code does not clear the attribute; the old value stays, even
    // for unchecked calls.
    if (code.empty() && ZynSystemTools::TestSwitchIsSetTo("OmitEmptyEffObid"))
        return;
    // A refused code leaves the attribute as it was.
    if (!unchecked && IsAllowedValue(code) == ZYN_EFFOBID_NOT_ALLOWED)
    {
        gRoxLumen.SevereWarning(
            ZynRoxLumen::InternalErrorText(method, __LINE__, __FILE__, "Disallowed value >" + code + "<"));
        return;
    }
    const std::string old = entity->GetOptAttrVal(kEffObid);
    // The callback refers to local variables, so it must have run when this method returns.
    if (old != code)
        gRoxLumen.LazyDebugMessage("",
                                   [&]
                                   {
                                       return std::string("Setting ") + kEffObid + " [" + old + "] => [" +
                                              code + "] on " + entity->GetPrefixedId();
                                   });
    entity->SetAttrVal(kEffObid, code, TSL_ENCODING_UTF8);
}

void ZynEffObidMgr::MinorizeEffObid(ZynTSLEntity* entity)
{
    if (!entity)
    {
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("ZynEffObidMgr::MinorizeEffObid", __LINE__, __FILE__,
                                                       "NULL input"),
                        1);
        return;
    }
    std::string code = entity->GetOptAttrVal(kEffObid);
    // The shift maps D to 'D' - 'A' + 'a', which is d. Other codes stay unchanged but still pass
    // the check in SetEffObid.
    if (code == "A" || code == "D" || code == "E")
        code[0] = static_cast<char>(code[0] - 'A' + 'a');
    SetEffObid(entity, code, 0);
}

void ZynEffObidMgr::CopyEffObid(ZynTSLEntity* source, ZynTSLEntity* target)
{
    const std::string method = "ZynEffObidMgr::CopyEffObid";
    // A null entity is a warning here, whereas SetEffObid aborts on one.
    if (!source)
        gRoxLumen.SevereWarning(
            ZynRoxLumen::InternalErrorText(method, __LINE__, __FILE__, "NULL src entity"));
    else if (!target)
        gRoxLumen.SevereWarning(
            ZynRoxLumen::InternalErrorText(method, __LINE__, __FILE__, "NULL tgt entity"));
    else
        SetEffObid(target, source->GetOptAttrVal(kEffObid), 0);
}

int ZynEffObidMgr::IsSuppressedCdiAss(ZynTSLEntity* entity)
{
    // The entity must not be null. Both the class and the marker in Relativepath are needed;
    // otherwise nothing is registered.
    if (entity->GetClass() != "j0CdiAss" || entity->GetAttrVal("Relativepath") != kMissingFile)
        return 0;
    // Registered before the code is looked at, so an entity with code A is in the register
    // although the answer is 0.
    AddEntityWithMissingFile(entity);
    const std::string code = entity->GetOptAttrVal(kEffObid);
    int answer = 1;
    // D, d and F answer 1 without this message. E and e answer 1 with it, and other codes such as
    // A, 0 or empty answer 0.
    if (code != "D" && code != "d" && code != "F")
    {
        gRoxLumen.DebugMessage("", "TSL entity >" + entity->GetPrefixedId() + "< shows Relativepath=>" +
                                       kMissingFile + "< , but " + kEffObid + "=>" + code + "<");
        answer = (code == "E" || code == "e") ? 1 : 0;
    }
    if (answer)
        gRoxLumen.DebugMessage("", "TSL entity >" + entity->GetPrefixedId() + "< is a suppressed j0CdiAss");
    return answer;
}

void ZynEffObidMgr::AddEntityWithMissingFile(ZynTSLEntity* entity)
{
    const std::string method = "ZynEffObidMgr::AddEntityWithMissingFile";
    if (!entity || entity->GetClass() != "j0CdiAss")
        return;
    const std::string id = entity->GetPrefixedId();
    const std::string partNumber = GetPartNumberOfEntityWithMissingFile(entity);
    if (partNumber.empty())
    {
        gRoxLumen.Message(method + " - Empty 'partnumber' for entity " + id, "", ZynRoxLumen::MSG_WARNING);
        return;
    }
    auto it = mEntitiesWithMissingFile.find(partNumber);
    // The first entity of a part number keeps its place. The same prefixed id may register again,
    // which renews the pointer.
    if (it != mEntitiesWithMissingFile.end() && it->second->GetPrefixedId() != id)
    {
        gRoxLumen.Message(method + " cannot overwrite mEntitiesWithMissingFile[" + partNumber + "] with " +
                              id + ", this already exists as " + it->second->GetPrefixedId(),
                          "", ZynRoxLumen::MSG_WARNING);
        return;
    }
    gRoxLumen.DebugMessage(method, "Adding mEntitiesWithMissingFile[" + partNumber + "] = " + id);
    mEntitiesWithMissingFile[partNumber] = entity;
    // The second key serves entities described by this text: for part P1, a lookup with P1 or with
    // "Artificial Assembly File for [P1]" finds the same entity.
    mEntitiesWithMissingFile["Artificial Assembly File for [" + partNumber + "]"] = entity;
}

ZynTSLEntity* ZynEffObidMgr::GetEntityWithMissingFile(const std::string& key) const
{
    auto it = mEntitiesWithMissingFile.find(key);
    if (it == mEntitiesWithMissingFile.end())
        return nullptr;
    gRoxLumen.DebugMessage("ZynEffObidMgr::GetEntityWithMissingFile",
                           "[" + key + "] => " + it->second->GetPrefixedId());
    return it->second;
}

std::string ZynEffObidMgr::GetPartNumberOfEntityWithMissingFile(ZynTSLEntity* entity) const
{
    const std::string partNumber = entity->GetOptAttrVal("Dataitemdesc");
    // The empty result is passed on after the warning, and AddEntityWithMissingFile then registers
    // nothing.
    if (partNumber.empty())
    {
        gRoxLumen.Message(
            "ZynEffObidMgr::GetPartNumberOfEntityWithMissingFile - entity does not have a Dataitemdesc, "
            "cannot retrieve a part number",
            "", ZynRoxLumen::MSG_WARNING);
        entity->Dump();
    }
    return partNumber;
}
