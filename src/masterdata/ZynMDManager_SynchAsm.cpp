/*
 * Copies master data from the CAD file entity of each assembly node into the node's other
 * entities. SynchAsm visits the nodes of the main structure except components, SynchAsmNode picks
 * the targets, and SynchEntities moves the single attributes. An attribute is written only if its
 * code equals the target's code and the rules for values already present allow it. The import
 * modes create, patch and repair are handled; any other mode aborts.
 */
#include "ZynMDManager.h"

#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynMDUtils.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynTSLEntity.h"

namespace
{
constexpr const char* kMatrix = "J0standardsmatrix";

void Debug(const char* op, const std::string& text, const std::string& detail = "")
{
    if (ZynMDManager::DetailedLog())
        gRoxLumen.DebugMessage(std::string("ZynMDManager::") + op, text, detail);
}

void DumpEntity(const char* op, const std::string& text, ZynTSLEntity* entity)
{
    // The early return keeps the dump out of normal runs. The entity is dereferenced below, so it
    // must not be null.
    if (!ZynMDManager::DetailedLog())
        return;
    Debug(op, text);
    entity->Dump();
}

void DumpNode(const char* op, const std::string& text, AsmNode* node)
{
    if (!ZynMDManager::DetailedLog())
        return;
    Debug(op, text);
    node->DumpInfo();
}

void DumpMain()
{
    if (ZynMDManager::DetailedLog())
        AsmStruct::GetMainStruct()->Dump(0);
}

bool IsProductNode(AsmNode* node)
{
    // The LU flag rules out only the CATProduct case; an NX product counts whatever its flag.
    return (AsmStructUtils::NodeIsA(node, "CATProduct", false) && node->GetIsLU() == 0) ||
           AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT);
}

bool IsPartNode(AsmNode* node)
{
    return (AsmStructUtils::NodeIsA(node, "CATPart", false) && node->GetIsLU() == 0) ||
           AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PART);
}

// Why a product with children but without master data read from its document deserves a report; none
// when no report is due.
bool MissingMasterDataReason(int tslMode, std::string& reason)
{
    // In repair mode a report is due only when RoxLumenDisallowDesignMode is "No". In create and
    // patch mode it is due without further conditions. Another mode would yield true with no
    // reason set, but SynchAsmNode gets here only in these three modes.
    if (tslMode == ZynMDManager::IMPORT_REPAIR)
    {
        if (ZynOptionList::Text("RoxLumenDisallowDesignMode") != "No")
            return false;
        reason = ZynOptionList::Bool("RoxLumenLogInstances")
                     ? "Possible cause : no instances were scanned in LogInstances, or product without any "
                       "unbroken children"
                     : "During tsl import repair, we assume -RoxLumenLogInstances=TRUE";
    }
    else if (tslMode == ZynMDManager::IMPORT_CREATE || tslMode == ZynMDManager::IMPORT_PATCH)
        reason = "During tsl import create/patch, this may be due to a failure of master data read";
    return true;
}

void ReportMissingMasterData(AsmNode* node, int tslMode)
{
    const bool product = AsmStructUtils::NodeIsA(node, "CATProduct", false) ||
                         AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT);
    if (!product || node->GetIsComp() || node->GetNumChildLinks() == 0 || node->GetIsLU() != 0)
        return;
    std::string reason;
    if (MissingMasterDataReason(tslMode, reason))
        gRoxLumen.DebugMessage(
            "",
            "[DBGWARNING] A product AsmNode does not have an attached Tsl CAD file entity : " +
                node->GetExternalName(),
            reason);
}

// Whether the attribute travels, by the rules for values the target holds already.
bool KeepsTargetValue(const std::string& name, const std::string& value, const std::string& mapped, int code,
                      ZynTSLEntity* target)
{
    // True means the target's value stays and nothing is written; false lets the source's value
    // through. Presence is tested under the mapped name, so a J0revseq renamed to Revision is held
    // back by a Revision in the target, not by a J0revseq.
    const std::string as = mapped == name ? "" : " (as " + mapped + ")";
    if (target->HasAttr(mapped))
    {
        // Codes 6 to 8 replace a present value only while GetMetaDataMaster is on: code 7 then
        // returns false and overwrites, whereas code 2 keeps the target's value in either case.
        if (code >= 6 && code <= 8 && ZynMDManager::GetMetaDataMaster())
        {
            Debug("SynchEntities", "attribute " + name + "/" + value +
                                       " is subject to synch, already present in target" + as +
                                       ", but will be overwritten as per opt RoxLumenMetaDataMaster = >" +
                                       ZynOptionList::Text("RoxLumenMetaDataMaster") + "<");
            return false;
        }
        Debug("SynchEntities",
              "attribute " + name + "/" + value + " is subject to synch, but already present in target" + as);
        return true;
    }
    // The matrix may sit in the target under its "-r" name, which the test above does not see.
    if (name == kMatrix && target->HasAttr(std::string(kMatrix) + "-r"))
    {
        Debug("SynchEntities",
              "matrix attribute " + name +
                  " is subject to synch, but already present as J0standardsmatrix-r in target");
        return true;
    }
    return false;
}
} // namespace

void ZynMDManager::SynchAsm()
{
    gRoxLumen.ForcedInfo(
        "Start    synch'ing master data of the internal assembly structure, master = CAD files", "");
    DumpMain();
    AsmStruct* main = AsmStruct::GetMainStruct();
    const int count = main->GetNumNodes();
    for (int i = 0; i < count; ++i)
    {
        AsmNode* node = main->GetNode(i);
        if (node->GetIsComp())
        {
            Debug("SynchAsm", "Do not SynchAsmNode for a component of : " + node->GetExternalName());
            continue;
        }
        Debug("SynchAsm", "node : " + node->GetExternalName());
        SynchAsmNode(node);
        // Shows progress at i = 100, 200 and so on. A component at such an index shows none, since
        // the loop has already moved on.
        if (i > 0 && i % 100 == 0)
            gRoxLumen.ForcedInfo("Done     synch'ing master data " + ZynStringTools::CounterTag(i, count),
                                 "");
    }
    gRoxLumen.ForcedInfo("Finished synch'ing master data", "");
    DumpMain();
}

void ZynMDManager::SynchAsmNode(AsmNode* node)
{
    DumpNode("SynchAsmNode", "Start for node :", node);
    SynchCheck(node);
    const int tslMode = GetTslMode();
    if (tslMode != IMPORT_CREATE && tslMode != IMPORT_PATCH && tslMode != IMPORT_REPAIR)
        gRoxLumen.Abort("ZynMDManager::SynchAsmNode is NYI for v5IsMaster = FALSE");
    else if (ZynTSLEntity* cadFile = node->GetTslV5FileEntity())
    {
        const bool product = IsProductNode(node);
        struct Target
        {
            ZynTSLEntity* entity;
            const char* text;
        };
        // A null entity marks a target to skip. A product can fill all three, a part only its file
        // entity, and a node that is neither gets nothing.
        const Target targets[] = {
            {product ? node->GetTslItemrevEntity() : nullptr, "SynchEntities CAD_File->Itemrev"},
            {product ? node->GetTslVersionEntity() : nullptr, "SynchEntities CAD_File->Version"},
            {product || IsPartNode(node) ? node->GetTslFileEntity() : nullptr,
             "SynchEntities CAD_File->File"},
        };
        for (const Target& target : targets)
        {
            if (!target.entity)
                continue;
            Debug("SynchAsmNode", target.text);
            SynchEntities(cadFile, target.entity, 0);
        }
    }
    else
        ReportMissingMasterData(node, tslMode);
    SynchNonV5FileEntityData(node);
    DumpNode("SynchAsmNode", "Finished for node:", node);
}

void ZynMDManager::SynchEntities(ZynTSLEntity* source, ZynTSLEntity* target, int overwrite)
{
    if (!source || !target)
    {
        gRoxLumen.Message(source ? "Called SynchEntities with pTo = NULL"
                                 : "Called SynchEntities with pFrom = NULL");
        return;
    }
    DumpEntity("SynchEntities", "before (from):", source);
    DumpEntity("SynchEntities", std::string("before (to): [overwrite = ") + (overwrite ? "yes]" : "no]"),
               target);
    // A copy: what is written into the target never changes the walk.
    for (const auto& [name, value] : source->GetAttributes())
    {
        const int code = IsSynchAttr(source->GetType(), name);
        // The target is asked for its code in the variant that the attribute's own code calls for:
        // against a file entity code 8 meets 8 and code 4 meets 4, while code 2 meets 4 and is
        // dropped. OmitSpecialAttr can still hold back a matching attribute.
        const int targetCode = GetSynchCode(target, IsOverwriteSynchCode(code));
        if (code != targetCode || ZynMDUtils::OmitSpecialAttr(name, target) == 1)
        {
            Debug("SynchEntities", " attribute " + name + " does not get synched",
                  "lval = " + std::to_string(code) + " , rval = " + std::to_string(targetCode));
            continue;
        }
        const std::string mapped = GetMappedAttrName(name, source, target);
        // A nonzero overwrite bypasses KeepsTargetValue altogether. SynchAsmNode passes 0, so
        // there its rules apply.
        bool write = overwrite != 0 || !KeepsTargetValue(name, value, mapped, code, target);
        const std::string reference = name + "-r";
        // This must come after KeepsTargetValue because it overrules it: even a J0standardsmatrix
        // just held back for its "-r" name is written if it is a list. The reference name is built
        // from the source's name, not the mapped one.
        if (source->GetAttrValType(name) == TSL_ATTR_LIST && target->HasAttr(reference))
        {
            // The list read from the input is replaced as a whole by the document's.
            write = true;
            target->SetActivationAttr(reference, 0);
            Debug("SynchEntities",
                  "list attribute " + name + " is subject to synch, but already present as " + reference +
                      " in target",
                  "Completely erase the original attribute value " + reference);
        }
        if (!write)
            continue;
        Debug("SynchEntities", "attribute " + name + "/" + value + " gets synched (to " + mapped + ")");
        // Type and encoding follow the value, so the source's encoding is set last, after the UTF8
        // passed along with the value.
        target->SetAttrVal(mapped, value, TSL_ENCODING_UTF8);
        target->SetAttrValType(mapped, source->GetAttrValType(name));
        target->SetAttrEncoding(mapped, source->GetAttrEncoding(name));
    }
    DumpEntity("SynchEntities", "after (to):", target);
}
