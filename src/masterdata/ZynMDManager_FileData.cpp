/*
 * Copies what is known about a document's node into its tsl file entity: catalog marks, effective
 * obid, UUID, file size, design tables and rule violations. SynchNonV5FileEntityData is the way in
 * and lets the tsl mode decide which of these steps run; the helpers each handle one topic and
 * write straight into the entity. Create and patch count as one mode, repair as another, and in
 * other modes nothing is written. The node is only read, so the entity must be attached to it
 * beforehand.
 */
#include "ZynMDManager.h"

#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStructUtils.h"
#include "ZynEffObidMgr.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"

namespace
{
constexpr const char* kModule = "ZynMDManager::SynchNonV5FileEntityData";
constexpr const char* kCatalogPart = "ASM-NODE-IS-CATALOG-PART";
constexpr const char* kRuleViolation = "Tessal rule violation";

void Debug(const std::string& text)
{
    if (ZynMDManager::DetailedLog())
        gRoxLumen.DebugMessage(kModule, text);
}

// True as well for a node without father links, so the caller has to rule that case out first. A
// link without a father counts against the result.
bool AllFathersAreCatalogParts(AsmNode* node)
{
    for (int i = 0; i < node->GetNumFatherLinks(); ++i)
    {
        AsmNode* father = node->GetFatherLink(i)->GetFather();
        if (!father || !father->HasMarker(kCatalogPart))
            return false;
    }
    return true;
}

void SynchCatalogData(AsmNode* node, ZynTSLEntity* file)
{
    // The node's own mark concerns its version entity, while the fathers' marks further down
    // concern the file entity; a node can meet both conditions, one or neither.
    if (node->HasMarker(kCatalogPart))
    {
        if (ZynTSLEntity* version = node->GetTslVersionEntity())
            version->SetAttrVal("I4importmode", "i4sPrtNLe", TSL_ENCODING_UTF8);
        else
            gRoxLumen.AbortWithCode(299, "Internal error in " + std::string(kModule) +
                                             " --- Missing version entity");
    }
    // An Effectiveobid that already has a value is kept. Nodes without fathers are left out here
    // because the test on all fathers would be true for them.
    if (node->GetNumFatherLinks() == 0 || !file->GetOptAttrVal("Effectiveobid").empty() ||
        !AllFathersAreCatalogParts(node))
        return;
    gRoxLumen.DebugMessage("", "All fathers of >" + node->GetExternalName() +
                                   "< are marked 'IS_CATALOG_PART', set Effectiveobid:=D");
    file->SetAttrVal("Effectiveobid", "D", TSL_ENCODING_UTF8);
}

// The two exclusions come first and so win over the type tests below: a CATProduct node that is a
// component gets no size even if it also matches one of the accepted types.
bool HasFileSize(AsmNode* node)
{
    if (AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_KIN_ARCHIVE))
        return false;
    if (AsmStructUtils::NodeIsA(node, "CATProduct", false) && node->GetIsComp())
        return false;
    return AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_CATIA_FILE) ||
           AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_CATDRAWING) ||
           AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX) ||
           AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_DRAWING);
}

// A design-table document is listed when it exists, belongs to the run and lies in the working area.
void AddDesignTable(ZynTSLEntity* file, const std::string& path, const std::string& active)
{
    const std::string directory = ZynFileTools::GetDirectoryPath(path);
    std::string name = ZynFileTools::GetFileNamePart(path);
    std::string newPath = path;
    // Old sendto names are translated before the membership test and the listing, so the list
    // holds the new name. The existence and location tests below still use the path as it was
    // given.
    if (AsmStructUtils::IsOldSendtoName(name, 0))
    {
        Debug(name + " is an old sendto name, the new one is:");
        name = AsmStructUtils::GetNewSendtoName(name);
        newPath = directory + name;
        Debug(newPath);
    }
    const std::string check = path;
    // A second place to look: the same file name directly in the working directory. Existing in
    // either place is enough, but the location test looks at the given path alone.
    const std::string check2 = gRoxLumen.InWorkingDir(ZynFileTools::GetFileName(check));
    const bool inWorkingArea = gRoxLumen.IsInWorkingBaseDir(check) || gRoxLumen.IsInWorkingDirOrSubDir(check);
    const bool exists = ZynFileTools::Exists(check);
    const bool exists2 = ZynFileTools::Exists(check2);
    const int inMaster = AsmStructUtils::IsSendtoName(name, 0);
    Debug("dtfullold                = " + path);
    Debug("dtfullnew                = " + newPath);
    Debug("dtfullcheck              = " + check);
    Debug("exists         ?         = " + std::to_string(exists ? 1 : 0));
    Debug("dtfullcheck2             = " + check2);
    Debug("exists2        ?         = " + std::to_string(exists2 ? 1 : 0));
    Debug("hasActiveDTStr ?         = " + active);
    Debug("in master      ?         = " + std::to_string(inMaster));
    Debug("is in (sub)dir ?         = " + std::to_string(inWorkingArea ? 1 : 0));
    // All three conditions must hold. The debug lines above print each of them, which tells why a
    // table was left out.
    if ((exists || exists2) && inMaster > 0 && inWorkingArea)
    {
        Debug("Add DT dependency = " + name);
        file->AppendAttrVal("J0destablist", name, 0);
    }
    else
        Debug("Do NOT add DT dependency = " + newPath);
}

// Writes one status for the whole node, not one per table: plus when the node has an active design
// table, minus when it has none. The tables themselves are then appended one by one.
void SynchDesignTables(AsmNode* node, ZynTSLEntity* file)
{
    const std::map<std::string, int> tables = node->GetDTs();
    const std::string active = node->HasActiveDT() ? "+" : "-";
    Debug("# DT dependencies = " + std::to_string(tables.size()));
    if (!tables.empty())
        Debug("has active DT dependencies = " + active);
    if (file->HasAttr("J0destablist-r"))
        file->SetActivationAttr("J0destablist-r", 0);
    // Without tables an existing status is emptied, so that no old plus or minus survives, but the
    // attribute is not created just to be empty.
    if (tables.empty())
    {
        if (file->HasAttr("J0destabactstat"))
            file->SetAttrVal("J0destabactstat", "", TSL_ENCODING_ISO8859);
        return;
    }
    file->SetAttrVal("J0destabactstat", active, TSL_ENCODING_ISO8859);
    for (const auto& entry : tables)
        AddDesignTable(file, entry.first, active);
}

// Marks a file with violations in its path attributes and its description. The texts are appended
// to the present values, so a second call on the same entity would add them again.
void SynchRuleViolations(AsmNode* node, ZynTSLEntity* file)
{
    const std::map<std::string, std::string> violations = node->GetRuleViolations();
    if (violations.empty())
        return;
    const std::string count = std::to_string(violations.size());
    const std::string plural = violations.size() >= 2 ? "s" : "";
    gRoxLumen.Message("Node >" + node->GetExternalName() + "< shows " + count + " " + kRuleViolation +
                      plural + ", info gets synched to the TSL entities");
    // With two violations this gives " [DISALLOWED FILE with 2 Tessal rule violations]"; with one
    // the plural s is dropped.
    const std::string suffix = " [DISALLOWED FILE with " + count + " " + kRuleViolation + plural + "]";
    for (const char* name : {"Relativepath", "Workingrelativepath", "J0originalfilename"})
        file->ExtendAttrVal(name, suffix);
    // Only the keys of the map are listed, in sorted order, with two blanks between entries. Keys
    // A and B give "[Tessal rule violation: A]  [Tessal rule violation: B]".
    std::string list;
    for (const auto& entry : violations)
        list += (list.empty() ? "" : "  ") + std::string("[") + kRuleViolation + ": " + entry.first + "]";
    file->ExtendAttrVal("Dataitemdesc", "  " + list);
}
} // namespace

// Expects a non-null node. The file entity is fetched once and handed to the helpers, which rely
// on it being non-null.
void ZynMDManager::SynchNonV5FileEntityData(AsmNode* node)
{
    Debug("start");
    const int tslMode = GetTslMode();
    const bool create = tslMode == IMPORT_CREATE || tslMode == IMPORT_PATCH;
    const bool repair = tslMode == IMPORT_REPAIR;
    ZynTSLEntity* file = node->GetTslFileEntity();
    if (!file)
    {
        // This one name may lack a file entity without any message; for other nodes the gap is
        // logged together with the node. Either way nothing is written.
        if (node->GetExternalName() != "ARR00000000.prt")
        {
            gRoxLumen.Message("SynchNonV5FileEntityData - node does not have a tsl file entity : ");
            node->DumpInfo();
        }
        return;
    }
    if (create)
        SynchCatalogData(node, file);
    if (repair)
    {
        const std::string obid = node->GetGeneralAttribute("AsmNodeGenAttr_DCMFL_OBID");
        Debug("effobid = " + obid);
        // An empty obid leaves the entity as it is instead of wiping its value.
        if (!obid.empty())
        {
            ZynEffObidMgr::GetInstance()->SetEffObid(file, obid, 1);
            Debug("synch effectiveobid to the tsl file entity");
        }
    }
    if (create || repair)
    {
        const std::string uuid = node->GetDocUuid();
        Debug("UUID = " + uuid);
        if (!uuid.empty())
        {
            file->SetAttrVal("J0catiav5uuid", uuid, TSL_ENCODING_ISO8859);
            Debug("synch UUID to the tsl file entity");
        }
        if (HasFileSize(node))
        {
            const uint64_t size = node->GetFileSize(1, 1);
            // A size of 0 is not written, so whatever the entity held before stays.
            if (size > 0)
            {
                Debug("size = " + std::to_string(size));
                // The entity was read with room for its own attributes only: one more, not twice as many.
                static const std::string kFileSize = "J0filesize";
                // Room is needed only when the attribute is new; an existing one is overwritten in
                // place.
                if (!file->HasAttr(kFileSize))
                    file->ReserveAttrs(static_cast<size_t>(file->GetNumAttrs()) + 1);
                file->SetAttrVal(kFileSize, std::to_string(size), TSL_ENCODING_ISO8859);
            }
        }
        SynchDesignTables(node, file);
        const std::string level = ZynOptionList::Text("RoxLumenVEKVerificationLevel");
        // Violations are written only on create or patch and only at these two levels; a repair
        // run leaves names and descriptions untouched.
        if (create && (level == "Smart" || level == "Strict"))
            SynchRuleViolations(node, file);
    }
    Debug("end");
}
