/*
 * Prepares files and parts before the export changes them. PreProcessClosed works on a node's file
 * on disk: it may delete a product file so that it is created anew, or strip a JT file.
 * PreProcessOpen works on a loaded part, once per part tag: it replaces Teamcenter-based links,
 * marks the direct children with their initial state, checks the part and, in some modes, removes
 * broken links and suppressions. The tags already handled are kept in mPreProcessedTags.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStructUtils.h"
#include "ZYNNXComponent.h"
#include "ZYNNXComponentList.h"
#include "ZYNNXPart.h"
#include "ZYNNXSession.h"
#include "ZynFileTools.h"
#include "ZynNXExport.h"
#include "ZynNXExportAccess.h"
#include "ZynNXObjectUtils.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
const char* const kPreProcessOpen = "ZynNXExport::PreProcessOpen";
const char* const kPreProcessClosed = "ZynNXExport::PreProcessClosed";
const char* const kTransientCreationMarker = "ZYN_NXPART_CREATION_AS_TRANSIENT_ASM";
const int kMarkerPresent = 3;
const int kMarkerBroken = 41;
const int kMarkerJtWrapper1 = 42;
const int kMarkerJtWrapper3 = 43;
const int kMarkerNXSuppressed = 47;
const int kTslProcessCopyRepair = 3;

// All conditions must hold together: a product with only JT children, a file created newly,
// MultiCAD enabled, and either a TSL export or the copy repair process. The test switch overrules
// them all.
bool RecreateAsTransient(AsmNode* node, const std::string& path)
{
    return ZynNXExport::IsJtOnlyNXProduct(node) && gRoxLumen.IsNewlyCreatedFile(path) &&
           ZYNNXSession::MultiCADIsEnabled() &&
           (ZynOptionList::Bool("RoxLumenTslExport") ||
            gRoxLumen.GetTslProcessKind() == kTslProcessCopyRepair) &&
           !ZynSystemTools::TestSwitchIsSetTo("OmitTransientLoading");
}
} // namespace

// Returns true if the file was deleted or changed, and false if it does not exist or was left as
// it is. In pure check mode an existing file is never touched.
bool ZynNXExport::PreProcessClosed(AsmNode* node)
{
    const std::string path = node->GetUniqueExternalFullPath();
    if (!ZynFileTools::Exists(path))
        return false;
    bool changed = false;
    ZynNXExportAccess& access = ZynNXExportAccess::Get();
    access.StartTask(kPreProcessClosed);
    if (!WritesNoCadFiles() && RecreateAsTransient(node, path))
    {
        gRoxLumen.DebugMessage(
            kPreProcessClosed,
            node->GetExternalName() +
                " exists (via prior creation), but has only JT children in Asm. Delete and "
                "recreate via UF_PART_new_transient_part_from_template.");
        // The marker set below records that the node is to be created as a transient part, since
        // its file is gone from here on.
        ZynFileTools::RemoveFile(path);
        changed = true;
        node->SetMarker(kTransientCreationMarker, "Create me via UF_PART_new_transient_part_from_template()");
    }
    if (!WritesNoCadFiles() && ZynStringTools::EndsWith(path, ".jt", true))
    {
        access.StripJtBrep(path);
        changed = true;
        // The JT file is only noted as a candidate for deletion, not deleted here.
        if (ZynOptionList::Text("RoxLumenJTInstantiation") == "JtAsWrapper" &&
            !ZynSystemTools::TestSwitchIsSetTo("KeepJTFiles"))
            gRoxLumen.AddDeleteCandidate(path, "DELETE_EVENTUALLY");
    }
    access.FinishTask(kPreProcessClosed, 0);
    return changed;
}

// The tag serves directly as the index into mPreProcessedTags, and a null part takes slot 0.
size_t ZynNXExport::PreProcessSlot(const ZYNNXPart* part)
{
    return part ? static_cast<size_t>(part->GetTag()) : 0;
}

bool ZynNXExport::WasPreProcessed(ZYNNXPart* part) const
{
    const size_t slot = PreProcessSlot(part);
    return slot < mPreProcessedTags.size() && mPreProcessedTags[slot];
}

// Returns whether the part was noted before, and notes it if not. With three slots and tag 7, the
// list grows to eight, slots 3 to 6 stay false and slot 7 becomes true; a second call for tag 7
// returns true.
bool ZynNXExport::NoteWalked(ZYNNXPart* part)
{
    if (WasPreProcessed(part))
        return true;
    const size_t slot = PreProcessSlot(part);
    if (slot >= mPreProcessedTags.size())
        mPreProcessedTags.resize(slot + 1);
    mPreProcessedTags[slot] = true;
    return false;
}

void ZynNXExport::PreProcessOpen(ZYNNXPart* part, AsmNode* node)
{
    if (NoteWalked(part))
        return;
    const bool detailed = DetailedLogIsOn(kPreProcessOpen);
    if (detailed)
        DetailedLogEntry(kPreProcessOpen);
    ZynNXExportAccess& access = ZynNXExportAccess::Get();
    access.StartTask(kPreProcessOpen);
    // Replacing comes before marking, so that the markers below are set on the children as they
    // are after the replacement.
    ReplaceTCBasedLinks(part, node);
    SetInitialChildMarkers(part);
    access.CheckForDisallowedNXPrt(part);
    access.CheckLinkStatus(part, "After initial file/open");
    // The three removals need customer mode 1 or the test switch, and OnlyReplaceComponent rules
    // them out in either case.
    if (ZynOptionList::Text("RoxLumenStructureProcessing") != "OnlyReplaceComponent" &&
        (gRoxLumen.GetCustMode() == 1 || ZynSystemTools::TestSwitchIsSetTo("KORVAL-6495")))
    {
        RemoveBrokenWrapperLinks(part);
        RemoveVekSuppressions(part);
        RemoveHideStatus(part);
    }
    access.FinishTask(kPreProcessOpen, 0);
    if (detailed)
        DetailedLogExit(kPreProcessOpen);
}

void ZynNXExport::SetInitialChildMarkers(ZYNNXPart* part)
{
    // A null part or one without a root component has no children to mark and is no error, unlike
    // a missing child list, which is reported.
    ZYNNXComponent* root = part ? part->GetRootComponent() : nullptr;
    if (!root)
        return;
    root->SetMarker(kMarkerPresent);
    ZYNNXComponentList* children = root->GetDirectChildren();
    if (!children)
    {
        gRoxLumen.SevereWarning("Cannot get child list from >" + ZynNXObjectUtils::GetObjectName(part) + "<");
        return;
    }
    for (int i = 0; i < children->count; ++i)
    {
        ZYNNXComponent* child = children->occurrences[i];
        if (!child)
            continue;
        // Markers add up: a suppressed and broken wrapper of kind 1 ends with 3, 47, 41 and 42.
        // Wrapper kinds other than 1 and 3 get no wrapper marker.
        child->SetMarker(kMarkerPresent);
        if (child->IsNXSuppressed())
            child->SetMarker(kMarkerNXSuppressed);
        if (child->IsBroken(1))
            child->SetMarker(kMarkerBroken);
        const int wrapper = child->IsJTWrapper();
        if (wrapper == 1)
            child->SetMarker(kMarkerJtWrapper1);
        else if (wrapper == 3)
            child->SetMarker(kMarkerJtWrapper3);
    }
    // The list is given up here, so nothing may use it or its entries array afterwards.
    ZYNNXComponent::TidyChildrenList(children);
}
