/*
 * Takes out of the loaded assemblies what the structure does not ask for: component links, hide
 * states, VEK suppressions and invalid constraints. RemoveInstanceLinks() has to run after
 * OutAddRefBegin has handled the links, because it relies on the markers set there: a component
 * without the used marker counts as obsolete. The obsolete, broken and wrapper passes differ only
 * in their comparator and share one overload that goes through the managed component assemblies.
 * Hide states and suppressions are reset per component instead, by callbacks that a traverser runs
 * from the part's root component.
 */
#include "ZYNNXComparator.h"
#include "ZYNNXComponent.h"
#include "ZYNNXComponentAssembly.h"
#include "ZYNNXEquiManager.h"
#include "ZYNNXObjectList.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZynEngineServices.h"
#include "ZynNXCSTTools.h"
#include "ZynNXExport.h"
#include "ZynNXExportAccess.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynNXTraverser.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <memory>

namespace
{
const char* const kRemoveInstanceLinks = "ZynNXExport::RemoveInstanceLinks";
const char* const kRemoveInvalidConstraints = "ZynNXExport::RemoveInvalidConstraints";
constexpr int kMarkerUsed = 40;
constexpr int kMarkerBroken = 41;
constexpr int kMarkerJtWrapper = 42;
constexpr int kMarkerNeverRemoved = 44;
// Second argument of SetLeftMarker: the component must carry the marker, or must not carry it.
constexpr int kMust = 1;
constexpr int kMustNot = 2;
constexpr int kClassIdPart = 2;
constexpr int kClassIdComponentAssembly = 4;
constexpr int kChildKindComponents = 2;
constexpr int kStepAddAndRemove = 1;
constexpr int kStatsRemoved = 32;
constexpr int kStatsRemovedBroken = 34;
constexpr int kChildMode = 4;

// The word also ends the name of the switch that turns a pass off, as in
// "ZynNXExport::RemoveInstanceLinks::broken", so changing it here changes the switch as well.
std::string KindName(int kind)
{
    switch (kind)
    {
    case ZynNXExport::REMOVE_OBSOLETE:
        return "obsolete";
    case ZynNXExport::REMOVE_BROKEN:
        return "broken";
    case ZynNXExport::REMOVE_WRAPPER:
        return "wrapper";
    default:
        return "unknown";
    }
}

// The managed objects of a class, sorted only when the program runs from its build tree.
std::unique_ptr<ZYNNXObjectList> Managed(int classId)
{
    // The caller owns the returned list. It may be null, which the loops below treat like an empty
    // one.
    std::unique_ptr<ZYNNXObjectList> list(ZYNNXObjectManager::GetInstance().Get(classId, 0, 1));
    if (list && ZynNXExportAccess::Get().IsAtHome())
        list->Sort();
    return list;
}

void Traverse(ZYNNXComponent* root, int (*callback)(ZYNNXComponent*, int))
{
    ZynNXTraverser traverser(root);
    traverser.SetCallback(callback);
    traverser.SetChildMode(kChildMode);
    traverser.Traverse();
}

void DumpOwner(ZYNNXPart* owner, const std::string& when)
{
    gRoxLumen.InfoMessage(">" + std::to_string(owner->GetTag()) + "< " + when + " RemoveChildComponents", "");
    ZynNXPDMTools::DumpMagicInfo(owner);
}
} // namespace

void ZynNXExport::RemoveHideStatus(ZYNNXPart* part)
{
    static const std::string kOption = "RoxLumenRemoveHideStatus"; // asked for every opened part
    if (!ZynOptionList::Bool(kOption) || !part ||
        (!part->IsProduct() && !part->IsDrawing()))
        return;
    if (ZYNNXComponent* root = part->GetRootComponent())
        Traverse(root, &PFX_ClearHideStatus);
}

int PFX_ClearHideStatus(ZYNNXComponent* component, int)
{
    if (!component)
    {
        gRoxLumen.Abort("Internal error in PFX_ClearHideStatus");
        return 0;
    }
    component->SetNXHidden(0);
    return 0;
}

void ZynNXExport::RemoveVekSuppressions(ZYNNXPart* part)
{
    static const std::string kOption = "RoxLumenRemoveVEKSuppressions"; // asked for every opened part
    if (!ZynOptionList::Bool(kOption) || !part || !part->IsProduct())
        return;
    if (ZYNNXComponent* root = part->GetRootComponent())
        Traverse(root, &PFX_ClearVEKSuppression);
}

// Resets suppression states 1 to 3 and returns 1; a component in another state, or with a
// transient owner, is left alone and gives 0. State 3 is reset too although the component is not
// suppressed, since the VEK suppression is still recorded on it.
int PFX_ClearVEKSuppression(ZYNNXComponent* component, int)
{
    if (!component)
    {
        gRoxLumen.Abort("Internal error in PFX_ClearVEKSuppression");
        return 0;
    }
    // Called for every component of every product: the names are made only for a component it reports.
    const auto name = [component]
    { return ZynStringTools::FillUp(">" + ZynNXObjectUtils::GetVeryShortObjectName(component) + "<", 34); };
    char owner[512] = "";
    // Asked before the suppression state, because a component with a transient owner cannot be
    // suppressed or reset. The buffer starts empty, so the message stays well-formed if no owner
    // name is written.
    if (component->GetTransience(owner) != 0)
    {
        gRoxLumen.InfoMessage("Owner >" + std::string(owner) + "< of component " + name() +
                                  " is transient, the comp cannot be suppressed",
                              "");
        return 0;
    }
    const int suppression = component->IsSuppressed();
    if (suppression < 1 || suppression > 3)
        return 0;
    const std::string detail = ZynNXObjectUtils::GetObjectName(component);
    switch (suppression)
    {
    case 1:
        gRoxLumen.SevereWarning(
            "Component " + name() + " is natively suppressed, this is not allowed and will be reset", detail);
        break;
    case 2:
        gRoxLumen.Message("Component " + name() + " is suppressed by VEK, cleaning up...", detail);
        break;
    case 3:
        gRoxLumen.Message("Component " + name() + " is not suppressed, but Vek-suppressed, cleaning up...",
                          detail);
        break;
    }
    component->SetSuppression(0);
    return 1;
}

void ZynNXExport::RemoveBrokenWrapperLinks(ZYNNXPart* part)
{
    if (!ZynNXExportAccess::Get().CurrentModeRequires(kStepAddAndRemove))
        return;
    if (!ZynOptionList::Bool("RoxLumenTslExport") &&
        !ZynSystemTools::TestSwitchIsSetTo("DoRemoveBrokenWrapperLinks"))
        return;
    // Wins over both conditions above: with the TSL export on and this switch set, the wrapper
    // links stay.
    if (ZynSystemTools::TestSwitchIsSetTo("KeepBrokenWrapperLinks"))
        return;
    ZYNNXComparator comparator;
    comparator.SetLeftMarker(kMarkerJtWrapper, kMust);
    RemoveInstanceLinks(part, comparator, REMOVE_WRAPPER);
}

void ZynNXExport::RemoveInstanceLinks()
{
    ZynNXExportAccess& access = ZynNXExportAccess::Get();
    if (!access.CurrentModeRequires(kStepAddAndRemove))
        return;
    access.StartTask(kRemoveInstanceLinks);
    if (ZYNNXPart* root = gRoxLumen.GetRootPart())
        root->SetDisplay();
    ZYNNXEquiManager::GetInstance().Clear();
    // Decides about components marked broken. With "No" they stay, used or not. With "PerMaster" a
    // broken component stays if a link uses it and goes if none does. With another value it goes
    // in either case: an unused one already in the obsolete pass, a used one in the broken pass. A
    // component that is neither used nor broken is removed under each setting.
    const std::string cleanBroken = ZynOptionList::Text("RoxLumenCleanBrokenLinks");

    ZYNNXComparator obsolete;
    obsolete.SetLeftMarker(kMarkerUsed, kMustNot);
    if (cleanBroken == "No")
        obsolete.SetLeftMarker(kMarkerBroken, kMustNot);
    RemoveInstanceLinks(nullptr, obsolete, REMOVE_OBSOLETE, this);

    if (cleanBroken != "No")
    {
        ZYNNXComparator broken;
        broken.SetLeftMarker(kMarkerBroken, kMust);
        if (cleanBroken == "PerMaster")
            broken.SetLeftMarker(kMarkerUsed, kMustNot);
        RemoveInstanceLinks(nullptr, broken, REMOVE_BROKEN, this);
    }
    access.FinishTask(kRemoveInstanceLinks, 1);
}

// A null part means all managed assemblies, otherwise only the one owned by that part. A non-null
// walk narrows this further to products it has preprocessed.
void ZynNXExport::RemoveInstanceLinks(ZYNNXPart* part, ZYNNXComparator& comparator, int kind,
                                      const ZynNXExport* walk)
{
    // In replace-only mode components are not added, so none are removed either.
    if (!ZynNXExportAccess::Get().CurrentModeRequires(kStepAddAndRemove) ||
        ZynOptionList::Text("RoxLumenStructureProcessing") == "OnlyReplaceComponent" ||
        (part && part->IsPart()))
        return;
    const std::string kindName = KindName(kind);
    if (ZynSystemTools::TestSwitchIsSetTo(std::string(kRemoveInstanceLinks) + "::" + kindName))
    {
        gRoxLumen.Message("Omit removal of >" + kindName + "< links", "");
        return;
    }
    const bool detailed = DetailedLogIsOn(kRemoveInstanceLinks);
    if (detailed)
        DetailedLogEntry(kRemoveInstanceLinks);
    // Added to the caller's comparator itself, so whatever the kind of pass, a component with
    // marker 44 is not removed.
    comparator.SetLeftMarker(kMarkerNeverRemoved, kMustNot);
    // 8 is the length of "obsolete", the longest of the names, which keeps the log lines of the
    // passes aligned.
    const std::string paddedKind = ZynStringTools::FillUp(kindName, 8);
    gRoxLumen.ForcedInfo("Start    removing all " + paddedKind + " links " +
                         (part ? "of >" + ZynNXObjectUtils::GetShortObjectName(part) + "<" : std::string()));
    const bool dump = ZynSystemTools::TestSwitchIsSetTo("DumpManagedNXObjectsRemoveInstanceLinks") != 0;
    auto assemblies = Managed(kClassIdComponentAssembly);
    for (int i = 0; assemblies && i < assemblies->Size(); ++i)
    {
        auto* assembly = static_cast<ZYNNXComponentAssembly*>(assemblies->Get(i));
        ZYNNXPart* owner = assembly ? assembly->GetOwnerPart() : nullptr;
        if (!owner || (part && owner != part))
            continue;
        // A product the structure does not name is only loaded as a component: what it holds is the
        // user's, not the structure's.
        if (walk && !walk->WasPreProcessed(owner))
            continue;
        if (dump)
            DumpOwner(owner, "before");
        const std::string name = ZynNXObjectUtils::GetShortObjectName(owner);
        // The classification alone does not protect a part: one that is neither product nor
        // drawing is skipped with 0 component children, but with 3 it is reported and cleaned like
        // a product.
        if (!owner->IsProduct() && !owner->IsDrawing())
        {
            const int children = owner->GetChildCount(kChildKindComponents);
            if (children < 1)
                continue;
            gRoxLumen.Message(">" + name + "< is classified as GEO-PRT, but shows up " +
                                  std::to_string(children) +
                                  " child(ren). Proceed with potential instance link removal.",
                              "");
        }
        gRoxLumen.DebugMessage(kRemoveInstanceLinks,
                               "Start    to remove " + kindName + " instance links from >" + name + "<");
        int removed = 0;
        // The return value is an error code, 0 for success; the number of removed links comes back
        // through the last argument.
        if (assembly->RemoveChildComponents(comparator, 0, removed) != 0)
            gRoxLumen.Abort("Error removing " + kindName + " link(s) from >" + name + "<");
        // Padded to 9, the length of "(not any)", so that "(12)" takes up the same width.
        const std::string count = ZynStringTools::FillUp(
            "(" + (removed == 0 ? std::string("not any") : std::to_string(removed)) + ")", 9);
        gRoxLumen.ForcedInfo("Finished to remove " + count + " " + paddedKind + " instance link" +
                             (removed >= 2 ? "s" : " ") + " from >" + name + "<");
        if (removed > 0)
        {
            // One entry per cleaned assembly, however many links went. Wrapper links are counted
            // together with the broken ones.
            ZynEngineServices::AddStats(ZynNXPDMTools::GetFileName(owner),
                                        kind == REMOVE_OBSOLETE ? kStatsRemoved : kStatsRemovedBroken);
            if (dump)
                DumpOwner(owner, "after");
        }
    }
    // A call for a single part writes no closing line, as the one for its assembly already says
    // it.
    if (!part)
        gRoxLumen.ForcedInfo("Finished removing all " + paddedKind + " links");
    if (detailed)
        DetailedLogExit(kRemoveInstanceLinks);
}

void ZynNXExport::RemoveInvalidConstraints()
{
    if (ZynOptionList::Text("RoxLumenCleanInvalidCSTs") == "No")
        return;
    const bool detailed = DetailedLogIsOn(kRemoveInvalidConstraints);
    if (detailed)
        DetailedLogEntry(kRemoveInvalidConstraints);
    // Goes through the managed parts and hands on only the products; null entries and other parts
    // are passed over.
    auto parts = Managed(kClassIdPart);
    for (int i = 0; parts && i < parts->Size(); ++i)
    {
        auto* part = static_cast<ZYNNXPart*>(parts->Get(i));
        if (part && part->IsProduct())
            ZynNXCSTTools::RemoveInvalidConstraints(part);
    }
    if (detailed)
        DetailedLogExit(kRemoveInvalidConstraints);
}
