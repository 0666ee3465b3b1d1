/*
 * Settles the code of a TSL entity when it is written and marks files for deletion. Finalize
 * combines the entity's code, the registered entity with a missing file, the state of the file on
 * disk and the node in the main structure. The order of its steps matters: a code taken over from
 * the registered entity steers the deletion rules, and the source copied while merging decides
 * whether the code is computed anew at the end. IsActiveAndSelected and WillBeDeleted answer for a
 * node from the code of its file entity.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynEffObidMgr.h"
#include "ZynFileTools.h"
#include "ZynMDAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"

namespace
{
const char* const kEffObid = "Effectiveobid";
const char* const kModule = "ZynEffObidMgr::Finalize";
// -1 means not asked yet. The first IsDebug call stores 0 or 1, so switches changed later have no
// effect.
int gDebug = -1;

bool Consistent(const std::string& code, bool exists, bool candidate, int source)
{
    // A missing code is expected just for entities the program made itself.
    if (code.empty())
        return source == TSL_ENTITY_SOURCE_INTERNAL;
    // For example, code A with a file on disk that is no delete candidate is consistent; once the
    // file is a candidate, it is not.
    if (code == "A" || code == "E" || code == "a")
        return exists && !candidate;
    if (code == "D" || code == "d")
        return !exists && !candidate;
    if (code == "e")
        return exists && candidate;
    // Other codes, 0 and F among them, count as inconsistent. Finalize uses the answer for a debug
    // message and nothing else.
    return false;
}

std::string Flag(bool value)
{
    return value ? "1" : "0";
}
} // namespace

bool ZynEffObidMgr::IsDebug()
{
    if (gDebug < 0)
        gDebug = (ZynSystemTools::TestSwitchIsSetTo("ZynEffObidMgr") ||
                  ZynSystemTools::TestSwitchIsSetTo("ZYNROXLDEBUG"))
                     ? 1
                     : 0;
    return gDebug == 1;
}

// A name from the input is joined onto the working directory only when it stays inside it.
std::string ZynEffObidMgr::DeletePath(const std::string& fileName)
{
    std::string joined;
    if (!ZynFileTools::SafeJoin(gRoxLumen.GetWorkingDir(0), fileName, joined))
    {
        gRoxLumen.Message("Relativepath >" + fileName +
                              "< leaves the working directory, the file is not marked for deletion",
                          "", ZynRoxLumen::MSG_WARNING);
        // Finalize takes the empty path as "file does not exist", which switches off both of its
        // deletion rules.
        return "";
    }
    return ZynSystemTools::GetUniquePath(joined);
}

int ZynEffObidMgr::IsActiveAndSelected(AsmNode* node)
{
    // What cannot be determined counts as active: a null node, a node without file entity and an
    // entity without the attribute all answer 1.
    if (!node)
        return 1;
    ZynTSLEntity* entity = node->GetTslFileEntity();
    const std::string detail = "Activation/Selection status cannot be inquired";
    if (!entity)
    {
        gRoxLumen.Message("A node of the internal AsmStruct does not have an attached Tsl file entity : " +
                              node->GetExternalName() + "/" + node->GetAddressString(),
                          detail, ZynRoxLumen::MSG_WARNING);
        node->DumpInfo();
        return 1;
    }
    if (!entity->HasAttr(kEffObid))
    {
        gRoxLumen.Message(std::string("Attribute ") + kEffObid + " in tsl entity " + entity->GetPrefixedId() +
                              " not present",
                          detail, ZynRoxLumen::MSG_WARNING);
        return 1;
    }
    const std::string code = entity->GetAttrVal(kEffObid);
    // The empty code, F, D and the lower-case letters answer 0.
    return (code == "0" || code == "A" || code == "E") ? 1 : 0;
}

int ZynEffObidMgr::WillBeDeleted(AsmNode* node)
{
    ZynTSLEntity* entity = node ? node->GetTslFileEntity() : nullptr;
    // Unlike in IsActiveAndSelected, a missing node or entity answers 0 here.
    if (!entity)
        return 0;
    const std::string code = entity->GetOptAttrVal(kEffObid);
    // E answers 1 here and in IsActiveAndSelected as well, so the two answers are not opposites of
    // each other.
    return (code == "E" || code == "d" || code == "e" || entity->HasAttr("Zyn_will_be_deleted")) ? 1 : 0;
}

int ZynEffObidMgr::HasChildWithObid(ZynTSLEntity* entity, const std::string& code)
{
    IsDebug();
    const std::string method = "ZynEffObidMgr::HasChildWithObid";
    if (entity->GetClass() != "j0CdiAss")
        return 0;
    const std::string name = entity->GetAttrVal("Relativepath");
    AsmStruct* structure = AsmStruct::GetMainStruct();
    // Without a main structure the node stays null and takes the same way as a name that is not
    // found: a warning and the answer 0.
    AsmNode* node = structure ? structure->GetNodeByExtName(name, 0, 0) : nullptr;
    if (!node)
    {
        gRoxLumen.Message(method + " - did not find node with name >" + name + "<", "",
                          ZynRoxLumen::MSG_WARNING);
        return 0;
    }
    for (int index = 0; index < node->GetNumChildLinks(); ++index)
    {
        AsmNode* child = node->GetChildLink(index)->GetChild();
        // Just direct children are looked at, and NX leaf nodes among them are skipped.
        if (!child || !AsmStructUtils::NodeIsA(child, ASMNODE_TYPE_NX_LEAF))
            continue;
        ZynTSLEntity* childEntity = child->GetTslFileEntity();
        if (!childEntity)
        {
            gRoxLumen.Message(method + " - no TSL file entity for >" + child->GetExternalName() + "<", "",
                              ZynRoxLumen::MSG_WARNING);
            continue;
        }
        // The case of the letter counts, which is why Finalize asks for D and d separately. The
        // first match ends the search.
        if (childEntity->GetOptAttrVal(kEffObid) == code)
        {
            gRoxLumen.InfoMessage(
                "TSL file entity " + entity->GetPrefixedId() + " for >" + node->GetExternalName() +
                    "< has (at least) one child with effobid = " + code,
                "Namely: " + childEntity->GetPrefixedId() + " for >" + child->GetExternalName() + "<");
            return 1;
        }
    }
    return 0;
}

void ZynEffObidMgr::Finalize(ZynTSLEntity* entity)
{
    const bool debug = IsDebug();
    if (!entity)
    {
        gRoxLumen.SevereWarning(ZynRoxLumen::InternalErrorText(kModule, __LINE__, __FILE__, "NULL entity"));
        return;
    }
    // Codes are settled in TSL mode 1 and in the top run; a child run, with a level above 0,
    // leaves the entity untouched.
    if (ZynMDAccess::Get().GetTslMode() != 1 || ZynOptionList::Int("RoxLumenSubProcLevel") > 0)
        return;
    const std::string description =
        ">" + entity->GetPrefixedId() + " | " + entity->GetType() + " | " + entity->GetSourceAsString() + "<";
    if (entity->GetOutputActivation() == 0)
    {
        if (debug)
            gRoxLumen.ForcedInfo(std::string(kModule) + " pEntity " + description + "< is not serialized");
        return;
    }
    if (!entity->HasAttr(kEffObid))
    {
        if (debug)
            gRoxLumen.ForcedInfo(std::string(kModule) + " pEntity = " + description +
                                 "< does not have an effobid");
        return;
    }
    std::string code = entity->GetOptAttrVal(kEffObid);
    // The description matches either key of the register, the part number or the artificial
    // assembly text. The result is null when no such entity was registered.
    ZynTSLEntity* replaced = GetEntityWithMissingFile(entity->GetOptAttrVal("Dataitemdesc"));
    const std::string originalCode = replaced ? replaced->GetOptAttrVal(kEffObid) : "";
    if (replaced)
        gRoxLumen.DebugMessage(kModule, "Found an 'original' entity " + replaced->GetPrefixedId() +
                                            " with effobid >" + originalCode + "<");
    // The rules below need a file name, so the code of a non-file entity is reported and left as
    // it is.
    if (!entity->IsFileEntity())
    {
        gRoxLumen.DebugMessage("", std::string("Detected ") + kEffObid + "=>" + code +
                                       "< on non-file tsl entity " + entity->GetPrefixedId() + " | " +
                                       entity->GetType());
        return;
    }
    const std::string fileName = entity->GetAttrVal("Relativepath");
    const std::string deletePath = DeletePath(fileName);
    // An empty name or a refused path counts as not existing, and then neither deletion rule can
    // apply.
    const bool exists = !fileName.empty() && !deletePath.empty() &&
                        ZynFileTools::ExistsInDirectory(fileName, gRoxLumen.GetWorkingDir(0));
    const bool candidate = gRoxLumen.IsDeleteCandidateByName(fileName) != 0;
    AsmStruct* structure = AsmStruct::GetMainStruct();
    // The structure is searched by the bare file name, without directories. When no node is found,
    // origRoot is false and does not hold back a deletion.
    AsmNode* node =
        structure ? structure->GetNodeByExtName(ZynFileTools::GetFileName(fileName), 0, 0) : nullptr;
    const bool origRoot = node && node->GetIsOrigRoot();
    if (debug)
    {
        gRoxLumen.ForcedInfo(std::string(kModule) + " pEntity           = " + description);
        gRoxLumen.ForcedInfo(std::string(kModule) + " filename          = >" + fileName + "<");
        gRoxLumen.ForcedInfo(std::string(kModule) + " file exists       = >" + Flag(exists) + "<");
        gRoxLumen.ForcedInfo(std::string(kModule) + " effobidOld        = >" + code + "<");
        gRoxLumen.ForcedInfo(std::string(kModule) + " effobidOldOriginal= >" + originalCode + "<");
        gRoxLumen.ForcedInfo(std::string(kModule) + " isDeleteCandidate = >" + Flag(candidate) + "<");
        gRoxLumen.ForcedInfo(std::string(kModule) + " isOrigRoot        = >" + Flag(origRoot) + "<");
    }
    // Just d and e are taken over: an entity with code a that stands for a registered one with d
    // is treated as d, while a registered A changes nothing. The attribute itself is not touched
    // yet.
    if (originalCode != code && (originalCode == "d" || originalCode == "e"))
    {
        gRoxLumen.DebugMessage(kModule, "Using effobidOldOriginal = >" + originalCode +
                                            "< instead effobidOld >" + code + "<");
        code = originalCode;
    }
    // This reports a contradiction for entities from the input file and changes nothing.
    if (!Consistent(code, exists, candidate, entity->GetSource()) &&
        entity->GetSource() == TSL_ENTITY_SOURCE_INFILE && code.size() <= 1)
        gRoxLumen.DebugMessage("", "Entity " + description + ", file = >" + fileName + "<",
                               "EffObid >" + code + "<, fileExists = >" + Flag(exists) +
                                   "<, isDeleteCandidate = >" + Flag(candidate) + "< contradict");
    for (const char* caseCode : {"d", "e"})
        if (code == caseCode && exists && !candidate && !origRoot)
        {
            gRoxLumen.DebugMessage(kModule, "enforce deletion of >" + fileName + "<  (case " +
                                                (code == "d" ? "E5" : "E6") + ")");
            gRoxLumen.AddDeleteCandidate(deletePath, "DELETE_EVENTUALLY");
        }
    // A direct child with D or d is enough to give up the assembly file, unless its own code is E.
    // The children are searched after the cheap conditions, as that search also writes messages.
    if (code != "E" && exists && !candidate &&
        (HasChildWithObid(entity, "D") || HasChildWithObid(entity, "d")) && !origRoot)
    {
        gRoxLumen.InfoMessage(std::string(kModule) + " - enforce deletion of >" + fileName +
                              "<  (at least one 'D' child)");
        gRoxLumen.AddDeleteCandidate(deletePath, "DELETE_EVENTUALLY");
    }
    // Must come before the last step: the entity takes over the source of the registered one, and
    // if that is not internal, its code is not computed anew.
    if (code == "d" && replaced)
    {
        entity->MergeAttributes(replaced);
        entity->SetSource(replaced->GetSource());
    }
    // Internal entities get their code from the file: a when it exists and is no delete candidate,
    // otherwise e, for instance when the file is missing.
    if (entity->GetSource() == TSL_ENTITY_SOURCE_INTERNAL)
        SetEffObid(entity, exists && !candidate ? "a" : "e", 0);
}
