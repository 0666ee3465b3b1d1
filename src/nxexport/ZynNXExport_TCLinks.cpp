/*
 * Replaces components that stand for Teamcenter items by the files the structure names for them.
 * ReplaceTCBasedLinks goes through a node's child links, ReplaceTCBasedLink takes the UID and key
 * attributes from the child, and ReplaceTCBasedOccs finds the matching direct children of the part
 * and replaces them. Two static collections guard against repeated work: one for the whole run,
 * one for the current part.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "ZYNNXComparator.h"
#include "ZYNNXComponent.h"
#include "ZYNNXObjectList.h"
#include "ZYNNXPart.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynMetaAttribute.h"
#include "ZynNXExport.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynNXScannerPDM.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <map>
#include <memory>
#include <set>

namespace
{
const char* const kReplaceTCBasedOccs = "ZynNXExport::ReplaceTCBasedOccs";
constexpr int kMarkerReplaced = 51;
constexpr int kMustNot = 2;
constexpr int kChildKindOccurrences = 3;
constexpr int kStatsReplaced = 35;
constexpr int kProgressStep = 20;

// Father part short name + "_" + UID of every replacement of the run.
std::set<std::string>& DoneReplacements()
{
    static std::set<std::string> done;
    return done;
}

// Tags of the components replaced under the current part.
std::map<int, int>& ReplacedTags()
{
    static std::map<int, int> tags;
    return tags;
}

// The line comes from the caller, since __LINE__ in here would name this function's own place.
void NullInput(int line)
{
    gRoxLumen.Abort(
        ZynRoxLumen::InternalErrorText("ZynNXExport::ReplaceTCBasedLink", line, "ZynNXExport", "NULL input"));
}
} // namespace

// Both collections are static and outlive any exporter object. Without clearing them, a second
// test with the same part and UID would skip its replacement as already done.
void ZynNXExport::ResetTCReplacementsForTests()
{
    DoneReplacements().clear();
    ReplacedTags().clear();
}

void ZynNXExport::ReplaceTCBasedLinks(ZYNNXPart* part, AsmNode* node)
{
    if (ZynSystemTools::TestSwitchIsSetTo("DontReplaceTCBasedLinks"))
        return;
    gRoxLumen.InfoMessage("ZynNXExport::ReplaceTCBasedLinks - Entering for " +
                          ZynNXPDMTools::GetFileName(part));
    // Tags are compared only within one part, so the collection starts empty for each.
    ReplacedTags().clear();
    // A null node has no links to follow and gives no replacement.
    for (int i = 0; node && i < node->GetNumChildLinks(); ++i)
        ReplaceTCBasedLink(part, node->GetChildLink(i));
}

void ZynNXExport::ReplaceTCBasedLink(ZYNNXPart* part, AsmLink* link)
{
    if (!part || !link)
    {
        NullInput(__LINE__);
        return;
    }
    AsmNode* child = link->GetChild();
    const ZynMetaAttribute* uidAttribute = child ? child->FindMetaAttribute("ZYN_TC_UID") : nullptr;
    const std::string uid = uidAttribute ? uidAttribute->GetValue() : "";
    // A link without a child, or a child without a UID, is not Teamcenter-based and is passed over
    // without a message.
    if (uid.empty())
        return;
    ZynNXScannerPDM::StringMap keys;
    ZynNXScannerPDM::GetTCKeysFromOpt(nullptr, child, keys);
    ReplaceTCBasedOccs(part, uid, keys, child->GetExternalFullPath());
}

void ZynNXExport::ReplaceTCBasedOccs(ZYNNXPart* part, const std::string& tcUid,
                                     const std::map<std::string, std::string>& keyAttributes,
                                     const std::string& newFullPath)
{
    if (!part || tcUid.empty())
    {
        NullInput(__LINE__);
        return;
    }
    const std::string description =
        "to replace TC-based links from >" + tcUid + "< to >" + ZynFileTools::GetFileName(newFullPath) + "<";
    gRoxLumen.InfoMessage("Start    " + description);
    if (!keyAttributes.empty())
    {
        gRoxLumen.InfoMessage("For this, also enforce the match of the following attribute(s):");
        ZynSTLTools::DumpMap(keyAttributes, "[MATCH-ATTRMAP]", 1, "");
    }
    // One call handles all matching occurrences, so a second link to the same item has nothing
    // left to do: part A with UID 123 gives the key A_123, and its second insert fails. The key is
    // entered before the file is looked for, so a missing file is not tried again either.
    if (!DoneReplacements().insert(ZynNXObjectUtils::GetShortObjectName(part) + "_" + tcUid).second)
    {
        gRoxLumen.InfoMessage("Skip     " + description + " (already done)");
        return;
    }
    if (!ZynFileTools::Exists(newFullPath))
    {
        gRoxLumen.DebugMessage(kReplaceTCBasedOccs, newFullPath + " does not exist");
        return;
    }
    // A part without a component assembly has no children to replace.
    if (!part->GetComponentAssembly())
        return;
    std::unique_ptr<ZYNNXObjectList> children(part->GetDirectChildren(kChildKindOccurrences));
    if (!children)
        return;
    ZYNNXComparator comparator;
    // The UID needs to match only part of the component's part name, but each key attribute given
    // is added as a further condition. Components already carrying the replaced marker are ruled
    // out.
    comparator.SetLeftPartNameC(tcUid.c_str());
    comparator.SetPartialPartNameComparison();
    comparator.SetLeftMarker(kMarkerReplaced, kMustNot);
    for (const auto& [name, value] : keyAttributes)
        comparator.SetLeftAttributeC(name.c_str(), value.c_str());
    const bool detailed = DetailedLogIsOn(kReplaceTCBasedOccs);
    const int size = children->Size();
    for (int i = 0; i < size; ++i)
    {
        // Reports progress at children 20, 40 and so on, but not at the first one.
        if (i != 0 && i % kProgressStep == 0)
            gRoxLumen.InfoMessage("Processing child " + ZynStringTools::CounterTag(i, size));
        auto* component = static_cast<ZYNNXComponent*>(children->Get(i));
        if (!component || !component->Matches(comparator))
            continue;
        if (detailed)
            gRoxLumen.DebugMessage(kReplaceTCBasedOccs, "Match of Comparator " + tcUid);
        // The marker is set and the tag read before the replacement; the component is not used
        // again after it.
        component->SetMarker(kMarkerReplaced);
        const int tag = component->GetTag();
        // A tag met twice under one part only gives a message, and the replacement is still
        // carried out.
        if (!ReplacedTags().emplace(tag, 1).second)
            gRoxLumen.Message("Component with tag >" + std::to_string(tag) +
                                  "< was already replaced (tcChildUID = >" + tcUid + "<",
                              "Maybe ReplaceComponentCPP() had failed before ?");
        ZYNNXComponent::ReplaceComponentCPP(component, newFullPath.c_str(), 0);
        ZynEngineServices::AddStats(ZynNXPDMTools::GetFullPath(part), kStatsReplaced);
    }
}
