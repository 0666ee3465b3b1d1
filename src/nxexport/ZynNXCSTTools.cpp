/*
 * Queries, suppresses, checks and deletes the assembly constraints of NX parts. The two functions
 * that include the fathers go from the part to its AsmNode, collect that node with its ancestors
 * and treat the NX part behind each of them. The status check, the removal and the dump instead
 * look at one part and ask for its constraints with component tag -1. Walks over a single list go
 * through one helper that also frees it. The status check depends on history: it hands each
 * validity to the constraint, which answers whether this is better or worse than at the last
 * check.
 */
#include "ZynNXCSTTools.h"
#include "AsmNode.h"
#include "AsmStructUtils.h"
#include "ZYNNXConstraint.h"
#include "ZYNNXObjectList.h"
#include "ZYNNXPart.h"
#include "ZYNNXSession.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynNXSubProcInfoAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <map>
#include <memory>

namespace
{
// Statistic numbers: 32 and 34 are only looked up here, to explain a regression, while 71 and 75
// are recorded here.
constexpr int kStatsRemovedComponents = 32;
constexpr int kStatsRemovedBroken = 34;
constexpr int kStatsInvalidCstDeleted = 71;
constexpr int kStatsCstSuppressed = 75;
// Validity 1 still counts as merely not guaranteed to be valid; from 2 upwards a constraint may be
// deleted.
constexpr int kFirstInvalid = 2;
// Answers of TrackValidity that cause an extra report; other values cause none.
constexpr int kImproved = 0;
constexpr int kRegressed = 1;

// Holds -1 while undecided, then 0 or 1.
int gDebug = -1;

void Debug(const std::string& text)
{
    gRoxLumen.DebugMessage("", text, "");
}

// The fixed width of 60 lines up the status texts that follow the names in the log.
std::string PaddedName(ZYNNXObject* constraint)
{
    return ZynStringTools::FillUp(">" + ZynNXObjectUtils::GetShortObjectName(constraint) + "<", 60);
}

// The constraints of a list; the list is released with the walk.
template <class Visit> void ForEachConstraint(ZYNNXObjectList* list, Visit visit)
{
    // Ownership is taken before the first visit, so the list is freed even if a visit throws. A
    // null list gives an empty walk. The cast is unchecked, so only lists that hold nothing but
    // constraints may be passed.
    std::unique_ptr<ZYNNXObjectList> owned(list);
    for (int i = 0; owned && i < owned->Size(); ++i)
        visit(static_cast<ZYNNXConstraint*>(owned->Get(i)));
}

// The node of the part and all its ancestors, by node.
std::map<AsmNode*, int> NodeAndFathers(AsmNode* node)
{
    // Keys are unique, so an ancestor reached over several paths is treated once. Iteration
    // follows the pointer values and not the hierarchy, so callers must not depend on the order of
    // the fathers.
    std::map<AsmNode*, int> nodes{{node, 1}};
    AsmStructUtils::GetAllFathers(node, nodes, "");
    return nodes;
}

// Shared gate of the status check and the removal, so the switch OmitCheckCSTLinkStatus turns off
// both. A null part gives false.
bool IsCheckedProduct(ZYNNXPart* part)
{
    return !ZynEngineOptions::TestSwitch("OmitCheckCSTLinkStatus") && part && part->IsProduct() != 0;
}
} // namespace

bool ZynNXCSTTools::DebugOn()
{
    // The switches are read at the first call only; changing them later has no effect until
    // ResetForTests restores -1.
    if (gDebug < 0)
        gDebug =
            ZynEngineOptions::TestSwitch("ZynNXCSTTools") || ZynEngineOptions::TestSwitch("ZYNROXLDEBUG");
    return gDebug == 1;
}

void ZynNXCSTTools::ResetForTests()
{
    gDebug = -1;
}

void ZynNXCSTTools::InternalError(const char* operation, int line, const std::string& reason)
{
    gRoxLumen.SevereWarning(ZynRoxLumen::InternalErrorText(operation, line, "ZynNXCSTTools", reason), "");
}

// The result is never null: without a node it is an empty list. A father whose NX part is missing
// is reported and left out, while the remaining fathers still contribute.
ZYNNXObjectList* ZynNXCSTTools::GetAllFatherConstraints(ZYNNXPart* part, int componentTag)
{
    const char* operation = "ZynNXCSTTools::GetAllFatherConstraints";
    auto* result = new ZYNNXObjectList;
    AsmNode* node = AsmStructUtils::GetNodeByNXPart(part);
    if (!node)
    {
        InternalError(operation, __LINE__,
                      "No AsmNode for NX part >" + ZynNXObjectUtils::GetObjectName(part) + "<");
        return result;
    }
    for (const auto& [each, unused] : NodeAndFathers(node))
    {
        ZYNNXPart* fatherPart = each->GetNXPart();
        if (!fatherPart)
        {
            InternalError(operation, __LINE__, "No NX part for AsmNode >" + each->GetExternalName() + "<");
            continue;
        }
        // The list of one father is temporary and freed after the merge; only the merged list
        // passes to the caller.
        std::unique_ptr<ZYNNXObjectList> constraints(fatherPart->GetConstraints(componentTag, 1));
        result->Merge(constraints.get());
    }
    return result;
}

// The walk goes on after a failure, so -1 does not mean that nothing was suppressed. Counts of 2,
// 0 and 3 give 5, whereas 2, -1 and 3 give -1. A father without NX part is reported but does not
// by itself turn the result into -1.
int ZynNXCSTTools::SuppressAllFatherConstraints(ZYNNXPart* part, int componentTag)
{
    const char* operation = "ZynNXCSTTools::SuppressAllFatherConstraints";
    AsmNode* node = AsmStructUtils::GetNodeByNXPart(part);
    if (!node)
    {
        InternalError(operation, __LINE__,
                      "No AsmNode for NX part >" + ZynNXObjectUtils::GetObjectName(part) + "<");
        return -1;
    }
    int total = 0;
    for (const auto& [each, unused] : NodeAndFathers(node))
    {
        ZYNNXPart* fatherPart = each->GetNXPart();
        if (!fatherPart)
        {
            InternalError(operation, __LINE__, "No NX part for AsmNode >" + each->GetExternalName() + "<");
            continue;
        }
        const int count = SuppressConstraints(fatherPart, componentTag);
        // One failure marks the whole result; later counts are no longer added.
        if (count == -1)
            total = -1;
        else if (total >= 0 && count > 0)
            total += count;
    }
    return total;
}

// Counts only what this call switched over: of three constraints with one already suppressed, full
// success gives 2. A single failure gives -1, yet the others are still attempted and stay
// suppressed. OmitCstSuppression is asked before the null test, so with it even a null part gives
// 0.
int ZynNXCSTTools::SuppressConstraints(ZYNNXPart* part, int componentTag)
{
    if (ZynEngineOptions::TestSwitch("OmitCstSuppression"))
        return 0;
    if (!part)
    {
        InternalError("ZynNXCSTTools::SuppressConstraints", __LINE__, "NULL part");
        return -1;
    }
    const std::string path = ZynNXPDMTools::GetFullPath(part);
    ZYNNXObjectList* list = part->GetConstraints(componentTag, 1);
    if (DebugOn())
        list->Dump(0, 0);
    int result = 0;
    int count = 0;
    ForEachConstraint(list,
                      [&](ZYNNXConstraint* constraint)
                      {
                          if (constraint->GetSuppression())
                              return;
                          gRoxLumen.Message("Constraint >" + ZynNXObjectUtils::GetObjectName(constraint) +
                                                "< gets suppressed",
                                            "");
                          if (constraint->SetSuppression(true) != 0)
                              result = -1;
                          // The state is read back because the return code alone does not decide:
                          // a constraint enters the statistics only if it now reports suppression,
                          // and one that does not is a failure even when the setter returned 0.
                          if (constraint->GetSuppression())
                          {
                              ZynEngineServices::AddStats(path, kStatsCstSuppressed);
                              ++count;
                          }
                          else
                              result = -1;
                      });
    return result == -1 ? -1 : count;
}

// A constraint can be reported twice: once because its validity is not 0, and once because it
// changed. One that improved but still has validity 1 gets both lines.
void ZynNXCSTTools::CheckCSTLinkStatus(ZYNNXPart* part, const std::string& label)
{
    if (!IsCheckedProduct(part))
        return;
    const std::string file = ZynNXPDMTools::GetFileName(part);
    const std::string heading = "checking       CST status for >" + file + "<";
    Debug("Start    " + heading);
    if (DebugOn())
        ZYNNXSession::DumpLoadedParts(0);
    int merged = 0;
    ForEachConstraint(
        part->GetConstraints(-1, 1),
        [&](ZYNNXConstraint* constraint)
        {
            const std::string name = PaddedName(constraint);
            // Leaving before TrackValidity and the merge keeps a suppressed constraint out of both
            // the history and the closing warning.
            if (constraint->WasSuppressed())
            {
                Debug("Constraint " + name + " has been suppressed, omit status check");
                return;
            }
            const int validity = constraint->GetValidity();
            const std::string validityText = ZYNNXObject::GetValidityAsString(validity);
            const std::string line = "Constraint " + name + " is " + validityText;
            const int change = constraint->TrackValidity(label.c_str(), validity);
            if (validity != 0)
            {
                gRoxLumen.InfoMessage(line, "");
                constraint->Dump(2);
            }
            else if (DebugOn())
                Debug(line);
            if (change == kImproved)
            {
                gRoxLumen.InfoMessage(line, "This is an improvement since the last check");
                constraint->ReportValidityChange(2);
            }
            else if (change == kRegressed)
            {
                // Removed instance links can explain a regression, so the statistics kept under
                // the file name are consulted first. If either number matches, an information
                // replaces the severe warning; the word broken appears only for number 34.
                ZynNXSubProcInfoAccess& stats = ZynNXSubProcInfoAccess::Get();
                const bool removed = stats.MatchStats(file, kStatsRemovedComponents);
                const bool removedBroken = stats.MatchStats(file, kStatsRemovedBroken);
                const std::string line2 = "Constraint " + name + " within >" + file + "< is " + validityText;
                if (removed || removedBroken)
                    gRoxLumen.InfoMessage(
                        line2, "This is a regression since the last check within this processing, but "
                               "most likely due to deletion of " +
                                   std::string(removedBroken ? "(broken) " : "") + "instance link(s)");
                else
                    gRoxLumen.SevereWarning(
                        line2, "This is a regression since the last check within this processing");
                constraint->ReportValidityChange(2);
            }
            // Folds the validities into one value for the whole product, so that one warning at
            // most follows the walk: none for 0, the milder text for 1, the broken one otherwise.
            merged = ZYNNXObject::MergeValidities(merged, validity);
        });
    if (merged != 0)
        gRoxLumen.MinorWarning("At least one constraint of >" + file + "<" +
                                   (merged == 1 ? " is not guaranteed to be valid" : " is invalid/broken"),
                               "");
    Debug("Finished " + heading);
}

// Validity 0 and 1 are left alone. With the option at OnlyUnSuppressed, a suppressed invalid
// constraint is still logged and dumped, but kept.
void ZynNXCSTTools::RemoveInvalidConstraints(ZYNNXPart* part)
{
    if (!IsCheckedProduct(part))
        return;
    const bool onlyUnsuppressed = ZynOptionList::Text("RoxLumenCleanInvalidCSTs") == "OnlyUnSuppressed";
    const std::string file = ZynNXPDMTools::GetFileName(part);
    const std::string heading = "removing all invalid " +
                                std::string(onlyUnsuppressed ? "and unsuppressed " : "") +
                                "assembly constraints on " + file;
    Debug("Start    " + heading);
    ForEachConstraint(part->GetConstraints(-1, 1),
                      [&](ZYNNXConstraint* constraint)
                      {
                          const int validity = constraint->GetValidity();
                          if (validity < kFirstInvalid)
                              return;
                          // Name, message and dump are produced while the constraint still exists;
                          // nothing may read it after Delete.
                          const std::string name = PaddedName(constraint);
                          gRoxLumen.InfoMessage(
                              "Constraint " + name + " is " + ZYNNXObject::GetValidityAsString(validity), "");
                          constraint->Dump(2);
                          if (onlyUnsuppressed && constraint->GetSuppression())
                          {
                              Debug("Constraint " + name + " is suppressed, omit deletion");
                              return;
                          }
                          constraint->Delete();
                          ZynEngineServices::AddStats(file, kStatsInvalidCstDeleted);
                      });
    Debug("Finished " + heading);
}

void ZynNXCSTTools::DumpConstraints(ZYNNXPart* part, int level)
{
    if (!part || !ZynEngineOptions::TestSwitch("DumpConstraints"))
        return;
    ForEachConstraint(part->GetConstraints(-1, 1),
                      [&](ZYNNXConstraint* constraint)
                      {
                          constraint->OneLinerDump("", level);
                          constraint->DumpReferencedComponents(level);
                      });
}
