/*
 * Runs the methodology checker on NX parts and turns its findings into messages, healed records or
 * rule violations on assembly nodes. SynchToNodes walks the structure from its roots, and for each
 * NX node with a part a short-lived manager passes that part to the static ClassifyOrValidate.
 * There the checker fills the records, HealInvalidations may clear them, and what remains is
 * reported and written to the node. The walk shares one map of handled nodes, emptied at the start
 * of each run over a structure.
 */
#include "ZynNXInvDataMgr.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZYNNXInvalidationData.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartClassificator.h"
#include "ZynEngineServices.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynNXSingleton.h"
#include "ZynOptionList.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <map>
#include <memory>
#include <vector>

namespace
{
constexpr int kCauseBufferSize = 131072;
constexpr int kStatsVekInvalid = 16;
constexpr int kAbortVekFindings = 229;
constexpr int kFemMarker = 30;
constexpr int kJtSingle = 8;
constexpr int kJtAssembly = 16;
const std::string kRuler(54, '-');
constexpr const char* kNotClassified = "The part could not be classified automatically";
constexpr const char* kParentUnloaded = "The parent part of this Occurrence is unloaded";

// Kept in a function-local static, so the map is created at first use and outlives the single
// walk; whoever starts a new walk has to clear it.
std::map<const AsmNode*, int>& HandledNodes()
{
    static std::map<const AsmNode*, int> handled;
    return handled;
}

std::string ModeName(ZYN_CLASSIFY_VALIDATE_MODE mode)
{
    char buffer[128] = "";
    ZYNNXPartClassificator::GetClassifyValidateModeAsStringC(mode, buffer);
    return buffer;
}

// The records the checker fills: each with its own cause buffer preset to "<unknown>", freed together.
class InvalidationRecords
{
public:
    // All three vectors get their full size here and never grow. The pointers into mRecords
    // therefore stay valid for the life of the object, which the checker relies on when it writes
    // through Get().
    explicit InvalidationRecords(int count) : mRecords(count), mCauses(count), mPointers(count)
    {
        for (int i = 0; i < count; ++i)
        {
            mCauses[i] = std::make_unique<char[]>(kCauseBufferSize);
            std::snprintf(mCauses[i].get(), kCauseBufferSize, "%s", "<unknown>");
            mRecords[i] = ZYNNXInvalidationData{};
            mRecords[i].reserved0 = nullptr;
            mRecords[i].cause = mCauses[i].get();
            mPointers[i] = &mRecords[i];
        }
    }
    ZYNNXInvalidationData** Get() { return mPointers.data(); }
    int Count() const { return static_cast<int>(mRecords.size()); }

private:
    std::vector<ZYNNXInvalidationData> mRecords;
    std::vector<std::unique_ptr<char[]>> mCauses;
    std::vector<ZYNNXInvalidationData*> mPointers;
};
} // namespace

ZynNXInvDataMgr::ZynNXInvDataMgr(ZYNNXObject* part, ZYN_NXPART_INVDATA_REFRESH_MODE refreshMode)
    : mPart(part), mRefreshMode(refreshMode)
{
    if (!part)
        gRoxLumen.Abort("Internal error in ZynNXInvDataMgr::ZynNXInvDataMgr()");
    // Mode 0 is not accepted, so every caller has to choose a refresh mode explicitly.
    if (refreshMode == 0)
        gRoxLumen.Abort("Internal error II in ZynNXInvDataMgr::ZynNXInvDataMgr()");
}

void ZynNXInvDataMgr::Dump(int) {}

void ZynNXInvDataMgr::ResetForTests()
{
    HandledNodes().clear();
}

void ZynNXInvDataMgr::SynchToNodes(AsmStruct& structure, ZYN_NXPART_INVDATA_REFRESH_MODE refreshMode)
{
    const char* module = "ZynNXInvDataMgr::SynchToNodes";
    gRoxLumen.DebugMessage(module, "Entering  ", "");
    ZYN_CLASSIFY_VALIDATE_MODE mode = ZynNXSingleton::GetInstance().GetClassificationAndValidation();
    // Every mode other than NEVER is replaced by the fixed value 6 for this walk, also
    // SMART_REPAIR, which ClassifyOrValidate would skip. NEVER is kept, so the nodes are visited
    // but no part is checked.
    if (mode != ZYN_CLASSIFY_VALIDATE_MODE_NEVER)
        mode = 6;
    // Without this, nodes handled in an earlier run would be taken as done and get no violations
    // this time.
    HandledNodes().clear();
    for (int i = 0; i < structure.GetNumRootNodes(); ++i)
        SynchToNodes(structure.GetRootNode(i), mode, refreshMode);
    gRoxLumen.DebugMessage(module, "Exiting   ", "");
}

void ZynNXInvDataMgr::SynchToNodes(AsmNode* node, ZYN_CLASSIFY_VALIDATE_MODE mode,
                                   ZYN_NXPART_INVDATA_REFRESH_MODE refreshMode)
{
    const char* module = "ZynNXInvDataMgr::SynchToNodes";
    const std::string name = node->GetExternalName();
    gRoxLumen.LazyDebugMessage(module,
                               [&] { return "Entering for >" + name + "< with >" + ModeName(mode) + "<"; });
    // The emplace fails when the node is already in the map. A part used under two parents is thus
    // checked once, and a loop in the links cannot make the recursion endless.
    if (!HandledNodes().emplace(node, 1).second)
        return;
    // Leaving here also leaves out everything below the node, unless it is reached by another
    // link. The same holds for a node without a part.
    if (!AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX))
        return;
    ZYNNXPart* part = node->GetNXPart();
    if (!part)
    {
        gRoxLumen.LazyDebugMessage(module, [&]
                                   { return "Asmnode >" + name + "< does not have an attached ZYNNXPart"; });
        return;
    }
    // The parent is checked before its children, and the temporary manager lives just for this
    // call.
    ZynNXInvDataMgr(part, refreshMode).SynchToNode(node, mode);
    for (int i = 0; i < node->GetNumChildLinks(); ++i)
        SynchToNodes(node->GetChildLink(i)->GetChild(), mode, refreshMode);
    gRoxLumen.LazyDebugMessage(module, [&] { return "Exiting  for >" + name + "<"; });
}

int ZynNXInvDataMgr::SynchToNode(AsmNode* node, ZYN_CLASSIFY_VALIDATE_MODE mode)
{
    const char* module = "ZynNXInvDataMgr::SynchToNode";
    gRoxLumen.LazyDebugMessage(module, [&] { return "Entering for >" + node->GetExternalName() + "<"; });
    // The cast below is valid only for a part, so the class is tested first.
    if (mPart->GetClassId() != ZYN_NXOBJECT_CLASSID_PART)
        gRoxLumen.Abort("Cannot synch !ZYNNXPart -> AsmNode");
    // Healing is off on this road and the message type is a warning, so findings end up as
    // violations on the node and do not stop the run.
    ClassifyOrValidate(static_cast<ZYNNXPart*>(mPart), mode, mRefreshMode, ZynRoxLumen::MSG_WARNING, 0, node);
    gRoxLumen.LazyDebugMessage(module, [] { return std::string("Exiting"); });
    return 0;
}

void ZynNXInvDataMgr::ClassifyOrValidate(ZYNNXPart* part, ZYN_CLASSIFY_VALIDATE_MODE mode,
                                         ZYN_NXPART_INVDATA_REFRESH_MODE refreshMode, int messageType,
                                         int heal, AsmNode* node)
{
    // In these two modes nothing at all happens, which includes the JT wrapper and FEM tests at
    // the end.
    if (mode == ZYN_CLASSIFY_VALIDATE_MODE_NEVER || mode == ZYN_CLASSIFY_VALIDATE_MODE_SMART_REPAIR)
        return;
    if (!part)
    {
        gRoxLumen.Abort("Internal error in ZynNXInvDataMgr::ClassifyOrValidate");
        return;
    }
    const std::string file = ZynNXPDMTools::GetFileName(part);
    part->ClassifyOrValidate(mode, refreshMode);
    // The number of findings has to be known before the records can be allocated, so the checker
    // is asked for the size first and for the contents second.
    const int count = part->GetClassifyAndValidateSize();
    if (count > 0)
    {
        InvalidationRecords records(count);
        part->GetClassifyAndValidateC(records.Get());
        for (int i = 0; i < count; ++i)
        {
            gRoxLumen.InfoMessage(kRuler, "");
            ZYNNXPartClassificator::DumpInvalidationData(records.Get()[i], 0);
        }
        // With heal 0 the healing is not even tried and the part counts as failed as soon as there
        // is one finding.
        const bool healed = heal != 0 && HealInvalidations(records.Get(), count) == 1;
        if (!healed)
        {
            ZynEngineServices::AddStats(file, kStatsVekInvalid);
            const std::string text = ">" + file + "< (or a child of it) does not pass all " +
                                     gRoxLumen.GetCurrentCustModeName() +
                                     " methodology checks or cannot be uniquely type-stamped;";
            const std::string detail =
                "@@           for details refer to the >Faulty object< messages above / in the logfile " +
                ZynOptionList::Text("LogFile");
            // An error ends the treatment here: the node gets no violations and the tests further
            // down are not made.
            if (messageType == ZynRoxLumen::MSG_ERROR)
            {
                gRoxLumen.SevereWarning(kRuler, "");
                gRoxLumen.AbortWithCode(kAbortVekFindings, text + "\n" + detail);
                return;
            }
            gRoxLumen.Message(text, detail, messageType);
            // All records are passed on, also those healed individually, because one unhealed
            // record is enough to fail the part.
            if (node)
                SynchToNode(records.Get(), count, node);
        }
    }
    // This and the FEM test run whether or not the checker found something, so a part that passes
    // can still give its node a violation.
    if (part->IsJTWrapper() == 1)
    {
        const int type = part->GetBestType();
        // Just types 8 and 16 are accepted as wrappers. With another type the part gets a message,
        // and its node no violation.
        if (type == kJtAssembly || type == kJtSingle)
        {
            if (node)
                node->AddRuleViolation("Part is a JT wrapper, probably created during Tessal export process");
        }
        else
            gRoxLumen.Message(">" + ZynNXObjectUtils::GetShortObjectName(part) + "< is of type >" +
                                  ZYNNXPartClassificator::GetPartTypeAsString(type) +
                                  "<, but also ends with >" + "_jt.prt" +
                                  "<. Still do not consider this a JT wrapper.",
                              "");
    }
    if (part->HasMarker(kFemMarker, 1) && node)
        node->AddRuleViolation("Part is a FEM part; for Tessal " +
                               ZynProcessorInfo::GetInstance().GetTslRelease() +
                               " import/export processing, FEM parts are not (yet) supported");
}

// Tries each record against three rules: an unclassified part gets a type, an unloaded parent is
// accepted, and a test switch can accept any cause. With 3 records of which 2 are healed the
// result is 0. Changes made for earlier records are not taken back when a later one fails.
int ZynNXInvDataMgr::HealInvalidations(ZYNNXInvalidationData** records, int count)
{
    const char* module = "ZynNXInvDataMgr::HealInvalidations";
    if (!records)
        return 0;
    int healed = 0;
    for (int i = 0; i < count; ++i)
    {
        ZYNNXInvalidationData* record = records[i];
        if (!record)
            return 0;
        // The record holds only a tag, so the object is looked up among all classes and its class
        // is checked by the rule that needs it.
        ZYNNXObject* object =
            ZYNNXObjectManager::GetInstance().GetObjectByTag(record->tag, ZYN_NXOBJECT_CLASSID_ANY, 0);
        if (!object)
        {
            gRoxLumen.InfoMessage(
                "Cannot get object with tag >" + std::to_string(record->tag) + "<, omit healing", "");
            return 0;
        }
        // A null cause becomes an empty text, which matches none of the rules, so the record stays
        // unhealed.
        const std::string cause = record->cause ? record->cause : "";
        const std::string what = ">" + cause + "< on >" + ZynNXObjectUtils::GetClassId(object) + " : " +
                                 ZynNXObjectUtils::GetObjectName(object) + "<";
        gRoxLumen.DebugMessage(module, "Processing " + what, "");
        // A record counts once however many rules heal it: the part passes only when every record did.
        bool recordHealed = false;
        // The known text may stand anywhere in the cause, so additions around it do no harm.
        if (cause.find(kNotClassified) != std::string::npos)
        {
            if (object->GetClassId() != ZYN_NXOBJECT_CLASSID_PART)
            {
                gRoxLumen.SevereWarning("Internal error II in ZynNXInvDataMgr::HealInvalidations", "");
                return 0;
            }
            // This rule changes the part itself by adding a type; a result of 0 is taken as
            // success.
            if (ZynNXPDMTools::AddVEKType(static_cast<ZYNNXPart*>(object), 0) == 0)
            {
                gRoxLumen.InfoMessage("Successfully 'healed' the VEK invalidation", what);
                recordHealed = true;
            }
        }
        if (cause.find(kParentUnloaded) != std::string::npos)
        {
            if (object->GetClassId() != ZYN_NXOBJECT_CLASSID_COMPONENT)
            {
                gRoxLumen.SevereWarning("Internal error III in ZynNXInvDataMgr::HealInvalidations", "");
                return 0;
            }
            // Nothing is repaired here: for a component the finding is simply accepted.
            recordHealed = true;
        }
        // An empty cause would be found in any switch text.
        if (!cause.empty() && ZynSystemTools::TestSwitchIsSetTo(cause))
        {
            gRoxLumen.Message("Healing invalidation >" + cause + "<",
                              "as per external test switch! - Do you use a cheat sheet ?");
            recordHealed = true;
        }
        healed += recordHealed ? 1 : 0;
    }
    // A count of 0 would give 1 as well; ClassifyOrValidate calls this only with at least one
    // record.
    return healed == count ? 1 : 0;
}

void ZynNXInvDataMgr::SynchToNode(ZYNNXInvalidationData** records, int count, AsmNode* node)
{
    // Records with a flag other than 0 are left out of the node's violations, though they still
    // count in ClassifyOrValidate.
    for (int i = 0; i < count; ++i)
        if (records[i] && records[i]->flag == 0)
            node->AddRuleViolation(records[i]->cause);
}
