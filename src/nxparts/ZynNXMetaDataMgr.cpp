/*
 * Copies part data from structure nodes to NX parts and instance data from links to NX components.
 * AddPartMetaData finds the node by file name and calls SynchFromNode. AddOwnedCompMetaData walks
 * the components below a part's root, and the traverser callback leads through AddCompMetaData,
 * which finds the link by tag, to SynchFromLink. The setters' answers are added up, and a nonzero
 * sum enters the file in the statistics. The structure and its links to component tags must
 * therefore exist before these calls.
 */
#include "ZynNXMetaDataMgr.h"

#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZYNNXComparator.h"
#include "ZYNNXComponent.h"
#include "ZYNNXPart.h"
#include "ZYNNXSession.h"
#include "ZynEngineServices.h"
#include "ZynNXLinkInstanceNames.h"
#include "ZynNXMetaDataMgrAccess.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynNXTraverser.h"
#include "ZynOptionList.h"
#include "ZynPDMTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
// These class ids guard the static_casts in SynchFromNode and SynchFromLink: the object is held as
// a ZYNNXObject, and only a matching id makes the cast valid.
constexpr int kClassPart = 2;
constexpr int kClassComponent = 3;
// Parts of this wrapper type never carry meta data.
constexpr int kSkippedPartType = 32;
constexpr int kMarkerStructureLink = 40;
constexpr int kMarkerLeftOut = 44;
// Looked for on the component itself and on its local equivalent; either one adds the mirror text
// to the instance name.
constexpr int kMarkerMirrored = 45;
constexpr int kMarkerTransient = 20;
// Statistics kind for a changed part, entered under its file name; the next one is for changed
// components, entered under the context they sit in.
constexpr int kStatsAttrChanged = 10;
constexpr int kStatsAttrInstChanged = 11;
// Which of a node's product values the input delivered.
constexpr int kWasSetIdentifier = 0;
constexpr int kWasSetLabel = 1;
constexpr int kWasSetRevision = 3;
const char* const kNodeModule = "ZynNXMetaDataMgr::SynchFromNode";
const char* const kLinkModule = "ZynNXMetaDataMgr::SynchFromLink";
// Compared as an ending, so a file name with something in front of it matches too.
const char* const kArtificialRoot = "ARR00000000.prt";

// The switch name is "Omit" plus the full operation name, e.g.
// "OmitZynNXMetaDataMgr::SynchFromNode", so renaming a module constant also renames its switch.
bool Omitted(const std::string& operation)
{
    if (!ZynSystemTools::TestSwitchIsSetTo("Omit" + operation))
        return false;
    gRoxLumen.InfoMessage("Omitting " + operation);
    return true;
}

// Counts a write and says so with the value.
int Written(int result, const char* module, const std::string& lead, const std::string& value)
{
    // Turns a setter's answer into a count: 0 means nothing was written, and any other value
    // counts as exactly one, so the sums are numbers of writes and not sums of statuses.
    if (result == 0)
        return 0;
    gRoxLumen.LazyDebugMessage(module, [&] { return lead + value + "<"; });
    return 1;
}

// Both walks of AddOwnedCompMetaData share this setup and differ only in the child mode. The
// callback and the markers have to be in place before Traverse is called.
void SetupTraverser(ZynNXTraverser& traverser, int childMode)
{
    traverser.SetCallback(&PFX_SetCompMetaData);
    traverser.SetChildMode(childMode);
    traverser.ApplyRightAsLocalEquivalent();
    traverser.GetComparator().SetLeftMarker(kMarkerStructureLink, 1);
    traverser.GetComparator().SetLeftMarker(kMarkerLeftOut, 2);
    traverser.SetMaxLevel(1);
}
} // namespace

ZynNXMetaDataMgr::ZynNXMetaDataMgr(ZYNNXObject* object) : mObject(object)
{
    // A null object is stored all the same; the Synch methods use the pointer without testing it
    // again.
    if (!object)
        gRoxLumen.Abort("Internal error in ZynNXMetaDataMgr::ZynNXMetaDataMgr()");
}

// Writes part number, nomenclature, revision, torque, catalog attributes and meta attributes, so
// the return value lies between 0 and 6. A group of attributes counts once, however many of its
// members changed.
int ZynNXMetaDataMgr::SynchFromNode(AsmNode* node)
{
    gRoxLumen.LazyDebugMessage(
        kNodeModule,
        [this] { return "Entering for >" + ZynNXObjectUtils::GetShortObjectName(mObject) + "<"; });
    // Stands before the argument checks, so an omitted step returns 0 even for a wrong object or a
    // missing node.
    if (Omitted(kNodeModule))
        return 0;
    if (mObject->GetClassId() != kClassPart)
    {
        gRoxLumen.Abort("Cannot synch AsmNode -> !ZYNNXPart");
        return 0;
    }
    if (!node)
    {
        gRoxLumen.Abort(std::string("Internal error in ") + kNodeModule);
        return 0;
    }
    auto* part = static_cast<ZYNNXPart*>(mObject);
    const int encoding = node->GetMetaDataEncoding();
    // With this option, a value the input did not deliver leaves the part's present value alone.
    // Without it, the node's value is written whether it was delivered or not.
    const bool skipUnread = ZynOptionList::Bool("RoxLumenPLMXMLSkipMissingMetaData");
    int count = 0;

    if (skipUnread && !node->GetWasSet(kWasSetIdentifier))
        gRoxLumen.LazyDebugMessage(kNodeModule,
                                   [] { return std::string("Skip to set 'unread' part number"); });
    else
        count += Written(ZynNXPDMTools::SetPartNumber(part, node->GetProductIdentifier(), encoding),
                         kNodeModule, "Updated the partnumber   to >", node->GetProductIdentifier());
    if (skipUnread && !node->GetWasSet(kWasSetLabel))
        gRoxLumen.LazyDebugMessage(kNodeModule,
                                   [] { return std::string("Skip to set 'unread' part nomenclature"); });
    else
        count += Written(ZynNXPDMTools::SetNomenclature(part, node->GetProductLabel(), encoding), kNodeModule,
                         "Updated the nomenclature to >", node->GetProductLabel());
    if (skipUnread && !node->GetWasSet(kWasSetRevision))
        gRoxLumen.LazyDebugMessage(kNodeModule,
                                   [] { return std::string("Skip to set 'unread' part revision"); });
    else
    {
        // The converted form is both written and logged, so the debug line can differ from the
        // revision held by the node.
        const std::string revision = ZynPDMTools::ConvertRevision(node->GetProductRevision());
        count += Written(ZynNXPDMTools::SetRevision(part, revision, encoding), kNodeModule,
                         "Updated the revision     to >", revision);
    }
    // Needs both the export option and a value on the node; a node without one leaves the part's
    // torque as it is.
    if (ZynOptionList::Bool("RoxLumenTslExport") && node->HasD4averevAttr())
        count += Written(ZynNXPDMTools::SetTorque(part, node->GetD4averevAttr(), encoding), kNodeModule,
                         "Updated the torque       to >", node->GetD4averevAttr());
    if (ZynNXPDMTools::SetCatalogAttributes(part, node) != 0)
    {
        gRoxLumen.LazyDebugMessage(kNodeModule, [] { return std::string("Updated the catalog attributes"); });
        ++count;
    }
    if (ZynNXPDMTools::SetMetaAttributes(part, node) != 0)
    {
        gRoxLumen.LazyDebugMessage(kNodeModule, [] { return std::string("Updated the meta attributes"); });
        ++count;
    }
    // Runs whatever was written above and is not counted, so erasing geometric attributes alone
    // does not enter the part in the statistics.
    ZynNXMetaDataMgrAccess::EraseGeoAttrs(part);
    gRoxLumen.LazyDebugMessage(kNodeModule, [] { return std::string("Exiting"); });
    return count;
}

// Takes the name as SynchFromLink finished it, including a tag or mirror text, so the stable ID
// follows the instance name. Returns 0 to 2: one for the ID, one for the transient attribute.
int ZynNXMetaDataMgr::SynchStableIdAndTransience(AsmLink* link, ZYNNXComponent* component,
                                                 const std::string& name)
{
    // All three conditions must hold: MultiCAD enabled, no blocking switch, and the option on.
    // Otherwise the transient attribute is skipped together with the stable ID.
    if (ZYNNXSession::MultiCADIsEnabled() == 0 || ZynSystemTools::TestSwitchIsSetTo("DontSetStableIDs") ||
        !ZynOptionList::Bool("RoxLumenSetStableIDs"))
        return 0;
    int count = 0;
    AsmNode* father = link->GetFather();
    // A drawing as father rules out only the stable ID; the transient attribute below is still
    // handled.
    if (AsmStructUtils::NodeIsA(father, ASMNODE_TYPE_NX_DRAWING))
        gRoxLumen.LazyDebugMessage(
            kLinkModule, [&] { return "Do not update the stable ID to >" + name + "< for DWG father"; });
    else
    {
        // 1 is a change and is counted, 0 means the ID was already right, -1 is a failure that is
        // only warned about, so the rest of the component is still processed.
        switch (component->SetStableIdC(name.c_str()))
        {
        case 1:
            gRoxLumen.LazyDebugMessage(kLinkModule,
                                       [&] { return "Updated the stable ID to >" + name + "<"; });
            ++count;
            break;
        case 0:
            gRoxLumen.LazyDebugMessage(kLinkModule,
                                       [&] { return "No need to update the stable ID to >" + name + "<"; });
            break;
        case -1:
            gRoxLumen.SevereWarning("Failed to set the stable ID to >" + name + "<");
            break;
        default:
            break;
        }
    }
    // The marker sits on the child's NX part, while the attribute goes onto the component. A link
    // without a child, or a child without a loaded part, simply gets none.
    ZYNNXPart* childPart = link->GetChild() ? link->GetChild()->GetNXPart() : nullptr;
    if (childPart && childPart->HasMarker(kMarkerTransient, 0))
    {
        const std::string value = ZynSystemTools::TestSwitchIsSetTo("TestSetVekTransient") ? "OUI" : "YES";
        count += Written(ZynNXPDMTools::SetTransient(component, value, father->GetMetaDataEncoding()),
                         kLinkModule, "Updated (and/or changed lockstatus) VEK_TRANSIENT to >", value);
    }
    return count;
}

// Puts the child's own product data onto the component, with the child's encoding rather than the
// father's that the other component attributes use. Returns 0 to 3.
int ZynNXMetaDataMgr::SynchJtInstance(AsmNode* child, ZYNNXComponent* component)
{
    const int encoding = child->GetMetaDataEncoding();
    int count = 0;
    count += Written(ZynNXPDMTools::SetCompPartNumber(component, child->GetProductIdentifier(), encoding),
                     kLinkModule, "Updated (and/or changed lockstatus) the component partnumber   to >",
                     child->GetProductIdentifier());
    count += Written(ZynNXPDMTools::SetCompNomenclature(component, child->GetProductLabel(), encoding),
                     kLinkModule, "Updated (and/or changed lockstatus) the component nomenclature to >",
                     child->GetProductLabel());
    count += Written(ZynNXPDMTools::SetCompRevision(component, child->GetProductRevision(), encoding),
                     kLinkModule, "Updated (and/or changed lockstatus) the component revision     to >",
                     child->GetProductRevision());
    return count;
}

// Builds the final instance name first, since both the name attribute and the stable ID take it,
// then adds the effective part number and the JT data where the node types ask for them. Returns
// the number of attributes written.
int ZynNXMetaDataMgr::SynchFromLink(AsmLink* link)
{
    if (Omitted(kLinkModule))
        return 0;
    if (mObject->GetClassId() != kClassComponent)
    {
        gRoxLumen.Abort("Cannot synch AsmLink -> !ZYNNXComponent");
        return 0;
    }
    if (!link)
    {
        gRoxLumen.Abort(std::string("Internal error in ") + kLinkModule);
        return 0;
    }
    auto* component = static_cast<ZYNNXComponent*>(mObject);
    // The link must have both ends: father and child are read below without a test.
    AsmNode* father = link->GetFather();
    AsmNode* child = link->GetChild();
    // A local copy: the texts appended below reach the component but not the name kept on the
    // link.
    std::string name = ZynNXLinkInstanceNames::NewStyle(link);
    // With the switch on, a name "Bolt:1" on tag 4711 becomes "Bolt:1  [4711]".
    if (ZynSystemTools::TestSwitchIsSetTo("AddComponentTags"))
        name += "  [" + std::to_string(component->GetTag()) + "]";
    if (ZynOptionList::Bool("RoxLumenMarkMirrorComps"))
    {
        // The local equivalent is looked up only when the component has no marker of its own. Put
        // after the tag, the mirror text always ends the name.
        ZYNNXComponent* equivalent =
            component->HasMarker(kMarkerMirrored, 0) ? nullptr : component->GetLocalEquivalent();
        if (component->HasMarker(kMarkerMirrored, 0) ||
            (equivalent && equivalent->HasMarker(kMarkerMirrored, 0)))
            name += "  [USE REFSET MIRRORED]";
    }
    int count = 0;
    // "DontTouch" protects only the instance name; the stable ID and the other attributes are
    // still set from the link.
    if (ZynOptionList::Text("RoxLumenAssembleInstanceName") != "DontTouch")
        count += Written(ZynNXPDMTools::SetInstanceName(component, name, father->GetMetaDataEncoding()),
                         kLinkModule, "Updated (and/or changed lockstatus) the instname   to >", name);
    count += SynchStableIdAndTransience(link, component, name);
    // The effective part number is the father's identifier, stored on the child's component. It
    // needs customer mode 1, a father of type 2 and a child of type 1 or 8.
    if (gRoxLumen.GetCustMode() == 1 && father->GetNXPartType() == 2 &&
        (child->GetNXPartType() == 1 || child->GetNXPartType() == 8))
        count += Written(ZynNXPDMTools::SetEffPartNumber(component, father->GetProductIdentifier(),
                                                         father->GetMetaDataEncoding()),
                         kLinkModule, "Updated (and/or changed lockstatus) the effpartnum to >",
                         father->GetProductIdentifier());
    // The same child type 8 may have received the effective part number just above; both writes
    // then count.
    if (child->GetNXPartType() == 8 && !ZynSystemTools::TestSwitchIsSetTo("OmitJTInstanceMetaData"))
        count += SynchJtInstance(child, component);
    return count;
}

void ZynNXMetaDataMgr::Dump(int indent)
{
    // A negative indent is taken as 0, because as a string length it would turn into a huge
    // unsigned number.
    const std::string blanks(indent > 0 ? indent : 0, ' ');
    gRoxLumen.InfoMessage(blanks + "Start    dumping\xB4ZynNXMetaDataMgr");
    gRoxLumen.InfoMessage(blanks + "Finished dumping ZynNXMetaDataMgr");
}

// Looks up the part's node in the main structure by file name and hands it to SynchFromNode. A
// part without a node is left unchanged.
void ZynNXMetaDataMgr::AddPartMetaData(ZYNNXPart* part)
{
    if (!part)
    {
        gRoxLumen.Abort("Internal error in ZynNXMetaDataMgr::AddPartMetaData");
        return;
    }
    if (part->IsTypeOf(kSkippedPartType))
        return;
    const std::string file = ZynNXPDMTools::GetFileName(part);
    const std::string what = "to set part meta data on >" + file + "<";
    gRoxLumen.LazyDebugMessage("", [&] { return "Start    " + what; });
    AsmStruct* structure = AsmStruct::GetMainStruct();
    AsmNode* node = structure->GetFileNodeByExtName(file, 0);
    // The structure may know a JT file by its NX name: "bolt.jt" has 7 characters, the first 4 are
    // kept, and "bolt.prt" is looked up. The exact name is tried first and wins.
    if (!node && ZynStringTools::EndsWith(file, ".jt"))
        node = structure->GetFileNodeByExtName(file.substr(0, file.size() - 3) + ".prt", 0);
    if (!node)
    {
        // The artificial root is expected to have no node, so only other files are reported.
        if (!ZynStringTools::EndsWith(file, kArtificialRoot))
            gRoxLumen.Message("Cannot find a node with file name >" + file + "<", "");
        return;
    }
    ZynNXMetaDataMgr manager(part);
    // One entry per call, however many groups were written.
    if (manager.SynchFromNode(node) != 0)
        ZynEngineServices::AddStats(file, kStatsAttrChanged);
    gRoxLumen.ForcedInfo("Finished " + what);
    if (ZynSystemTools::TestSwitchIsSetTo("ZynNXMetaDataMgr::AddPartMetaData"))
        part->Dump(0, 1);
}

// Walks the components below the part's root one level deep; components further down are reached
// when their own owning part is processed.
void ZynNXMetaDataMgr::AddOwnedCompMetaData(ZYNNXPart* part)
{
    if (!part)
    {
        gRoxLumen.Abort("Internal error in ZynNXMetaDataMgr::AddOwnedCompMetaData");
        return;
    }
    // A part without a root component has no components to name, which is no error.
    ZYNNXComponent* root = part->GetRootComponent();
    if (!root || part->IsTypeOf(kSkippedPartType))
        return;
    const std::string what =
        "to set meta data on all owned components of >" + ZynNXPDMTools::GetFileName(part) + "<";
    gRoxLumen.LazyDebugMessage("", [&] { return "Start    " + what; });
    {
        // The inner block ends the first traverser before a second one is set up on the same root.
        ZynNXTraverser traverser(root);
        SetupTraverser(traverser, 2);
        traverser.Traverse();
    }
    // The optional second walk uses child mode 4 in place of 2. Its callback is the same, and
    // AddCompMetaData tells occurrences from instances itself.
    if (ZynSystemTools::TestSwitchIsSetTo("SetInstanceNamesOnOccs"))
    {
        ZynNXTraverser occurrences(root);
        SetupTraverser(occurrences, 4);
        occurrences.Traverse();
    }
    gRoxLumen.ForcedInfo("Finished " + what);
}

// Finds the link behind one component and synchronises from it. A suppressed component is skipped
// quietly, while a component without a link aborts, since after the export each one handled here
// must have come from a link.
void ZynNXMetaDataMgr::AddCompMetaData(ZYNNXComponent* component)
{
    const std::string operation = "ZynNXMetaDataMgr::AddCompMetaData";
    if (!component)
    {
        gRoxLumen.Abort("Internal error in " + operation);
        return;
    }
    if (component->GetClassId() != kClassComponent)
    {
        gRoxLumen.Abort("Internal error II in " + operation);
        return;
    }
    const std::string objectName = ZynNXObjectUtils::GetObjectName(component);
    // Checked before the link lookup, so a suppressed component without a link does not abort.
    if (component->IsNXSuppressed())
    {
        gRoxLumen.DebugMessage(operation, "Do not set meta data on suppressed component >" + objectName + "<",
                               "");
        return;
    }
    const std::string context = ZynNXPDMTools::GetContext(component);
    // The name as it is before the link's data reach the component: the closing line repeats it.
    const std::string shortName = ZynNXObjectUtils::GetShortObjectName(component);
    // Captures by reference and is evaluated again for the closing line; the saved short name
    // makes both lines match even after the component was renamed.
    const auto what = [&]
    {
        return "to set comp meta data on " + ZynStringTools::FillUp(">" + shortName + "<", 45) +
               " in context >" + context + "<";
    };
    gRoxLumen.LazyDebugMessage("", [&] { return "Start    " + what(); });
    AsmLink* link = nullptr;
    // Links are found by the tag of a local component. An occurrence therefore goes through its
    // local equivalent first, whereas an instance can use its own tag.
    if (component->IsOccurrence())
    {
        ZYNNXComponent* equivalent = component->GetLocalEquivalent();
        if (!equivalent)
        {
            gRoxLumen.Abort(operation + " - Cannot get local equivalent for >" + objectName + "<");
            return;
        }
        link = AsmStructUtils::GetLinkFromLocalOccComponent(equivalent->GetTag());
    }
    else
        link = AsmStructUtils::GetLinkFromLocalInstComponent(component->GetTag());
    if (!link)
    {
        gRoxLumen.Abort(operation + " - Cannot get local equivalent AsmLink for >" + objectName + "<");
        return;
    }
    ZynNXMetaDataMgr manager(component);
    // Entered under the context, so several changed components in one context add entries to the
    // same name.
    if (manager.SynchFromLink(link) != 0)
        ZynEngineServices::AddStats(context, kStatsAttrInstChanged);
    gRoxLumen.LazyDebugMessage("", [&] { return "Finished " + what(); });
}

// Returns 1 for a component handed on, even if AddCompMetaData then skipped it or wrote nothing,
// and 0 for the root occurrence or null.
int PFX_SetCompMetaData(ZYNNXComponent* component, int)
{
    if (!component)
    {
        gRoxLumen.Abort("Internal error in PFX_SetCompMetaData");
        return 0;
    }
    // The root stands for the part itself and not for an instance in it, so there is no link data
    // to put on it.
    if (component->IsRootOccurrence())
        return 0;
    ZynNXMetaDataMgr::AddCompMetaData(component);
    return 1;
}
