/*
 * Brings one father/child link of the structure into the father's NX assembly. OutAddRefBegin
 * opens the father, asks GetBestMatch for a component that already stands for the child, and adds
 * one from file or as a transient part when there is none. It then sets the transform, marks the
 * component as used and stores its tags on the link. The markers carry state from link to link: a
 * used component is left out of later matching, so two links to the same file end up with two
 * components. A failure either aborts or, where it is tolerated, leaves a warning and a link
 * without a component.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStructUtils.h"
#include "ZYNNXComparator.h"
#include "ZYNNXComponent.h"
#include "ZYNNXComponentAssembly.h"
#include "ZYNNXLoadOptions.h"
#include "ZYNNXObjectList.h"
#include "ZYNNXPart.h"
#include "ZYNNXTransform.h"
#include "ZynEffObidMgr.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynNXCSTTools.h"
#include "ZynNXExport.h"
#include "ZynNXExportAccess.h"
#include "ZynNXLinkInstanceNames.h"
#include "ZynNXPDMTools.h"
#include "ZynNXSingleton.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <memory>

namespace
{
const char* const kAddRef = "ZynNXExport::OutAddRefBegin";
const char* const kBestMatch = "ZynNXExport::GetBestMatch";
const char* const kTransientCreationMarker = "ZYN_NXPART_CREATION_AS_TRANSIENT_ASM";
const int kClassIdNXDrawingLeaf = 1012;
const int kClassIdNXKinArchive = 1015;
// Markers 40 and 41 are the same numbers as kMarkerUsed and kMarkerBroken in
// ZynNXExport_Cleanup.cpp, which picks the components to delete by them. Changing one side alone
// would make components in use look obsolete there.
const int kMarkerUsedByLink = 40;
const int kMarkerBroken = 41;
const int kMarkerMirroredByRefset = 45;
const int kStatsStructAdd = 30;
const int kStatsTrafoChanged = 40;

// In this mode existing components are still matched, marked and tagged on the link, but nothing
// is added and no transform is changed.
bool OnlyReplaceComponent()
{
    return ZynOptionList::Text("RoxLumenStructureProcessing") == "OnlyReplaceComponent";
}

// Why a child gets no component at all; empty when it is to be matched or added.
std::string ChildNotAdded(AsmNode* child)
{
    if (child->GetClassId() == kClassIdNXKinArchive)
        return "Do not add a child of type 'KIN'";
    if (ZynFileTools::IsXLSNode(child))
        return "Do not add a child of type 'MS Excel'";
    if (!ZynNXPDMTools::CanBeOpened(child->GetExternalFullPath(), 0))
        return std::string(">").append(child->GetExternalName()).append(
            "< cannot be opened in NX (as per type), do not add as child");
    return "";
}

std::string Quoted20(const std::string& text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    return ZynStringTools::FillUp(quoted.append(">").append(text).append("<"), 20);
}

// One step of the cascade: a fresh comparator with the given left side, excluding components already used
// by a link and asking for broken components only when the child has no file to load.
ZYNNXComponent* Match(ZYNNXComponentAssembly* assembly, const std::string* instName,
                      const ZYNNXTransform* trafo, const std::string& fileName, bool childLoadable)
{
    ZYNNXComparator comparator;
    // A null instName or trafo leaves that criterion unset, which is how the later steps of the
    // cascade become looser. The file name is compared in each step.
    if (instName)
        comparator.SetLeftInstNameC(instName->c_str());
    if (trafo)
        comparator.SetLeftTrafo(*trafo);
    comparator.SetLeftPartNameC(fileName.c_str());
    comparator.SetLeftMarker(kMarkerUsedByLink, 2);
    // 2 demands that the marker is absent, 1 that it is present. A loadable child thus passes over
    // broken components and is added afresh if nothing else fits, while a child without a file can
    // only be tied to a broken one.
    comparator.SetLeftMarker(kMarkerBroken, childLoadable ? 2 : 1);
    return assembly->GetMatchingChildComponent(comparator, 0);
}

class AddRefTexts
{
public:
    explicit AddRefTexts(AsmLink* link)
        : F(link->GetFather()->GetExternalName()), C(link->GetChild()->GetExternalName()),
          FP(link->GetFather()->GetExternalFullPath()), CP(link->GetChild()->GetExternalFullPath()),
          f(ZynFileTools::GetFileName(FP)), c(ZynFileTools::GetFileName(CP)), E("for f/c = " + F + "/" + C),
          S("add child component >" + c + "< to >" + f + "<")
    {
    }
    // Members are initialised in the order of this declaration, not of the constructor's list. The
    // file names need the full paths, and the two message texts need the names before them, so
    // moving one of the later members forward would read strings that are not yet constructed.
    const std::string F, C, FP, CP, f, c, E, S;
};

// Adds the child from its existing file; null when that failed and is tolerated.
ZYNNXComponent* AddExistingChild(ZYNNXComponentAssembly* assembly, AsmLink* link, const ZYNNXTransform& trafo,
                                 const std::string& refset, const AddRefTexts& t)
{
    AsmNode* child = link->GetChild();
    gRoxLumen.InfoMessage("Start    to " + t.S);
    bool mirrorByRefset = false;
    if (trafo.IsMirror())
    {
        // Mirrored transforms are accepted only with the "RefSet" method. With another value the
        // structure should hold none at this point, so finding one is treated as an internal
        // error.
        if (ZynOptionList::Text("RoxLumenJTMirrorMethod") != "RefSet")
        {
            gRoxLumen.AbortWithCode(270, ZynRoxLumen::InternalErrorText(
                                             kAddRef, __LINE__, "ZynNXExport",
                                             "A mirror trafo should no longer be present in the AsmStruct, "
                                             "father = >" +
                                                 t.F + "<, child = >" + t.C + "<"));
            return nullptr;
        }
        // Has to come before add(), which inserts the part from this same path. The reference set
        // is the one already set on the assembly for insertion.
        ZynNXPDMTools::PrepareMirrorPart(t.CP, trafo, refset);
        mirrorByRefset = true;
    }
    const std::string partNumber = child->GetProductIdentifier();
    const std::string instName = ZynNXLinkInstanceNames::Assemble(link, 2);
    // Kept as a lambda so that the retry below runs with exactly the same arguments and only the
    // load option differs.
    auto add = [&]
    { return assembly->AddComponent(t.CP.c_str(), trafo, partNumber.c_str(), instName.c_str()); };
    ZYNNXComponent* component = add();
    // The second try accepts update failures that made the first one return null. The option is
    // set through a static call and reset right after the try, whether it worked or not, so that
    // it does not carry over to later loads.
    if (!component && !ZynSystemTools::TestSwitchIsSetTo("OmitAddComponentRetryWithAcceptAll"))
    {
        gRoxLumen.SevereWarning("Cannot " + t.S + ", retry with 'UPDATE_ACCEPT_ALL'");
        ZYNNXLoadOptions::SetUpdateFailOptionAcceptAll();
        component = add();
        ZYNNXLoadOptions::ResetUpdateFailOption();
    }
    if (!component)
    {
        // A tolerated failure keeps its warning and counts as no addition.
        if (!ZynNXPDMTools::CheckLoadFailureToleration(t.CP))
            gRoxLumen.Abort("Cannot " + t.S);
        else
            gRoxLumen.SevereWarning("Cannot " + t.S);
        return nullptr;
    }
    if (mirrorByRefset)
        component->SetMarker(kMarkerMirroredByRefset);
    gRoxLumen.InfoMessage("Finished to " + t.S);
    // Counted under the father's path, and only once the component exists, so failed additions do
    // not show in the statistics.
    ZynEngineServices::AddStats(t.FP, kStatsStructAdd);
    return component;
}

// Adds a child whose file does not exist yet as a transient part, when it is marked for it.
ZYNNXComponent* AddTransientChild(ZYNNXComponentAssembly* assembly, AsmLink* link,
                                  const ZYNNXTransform& trafo, int mode, const AddRefTexts& t)
{
    AsmNode* child = link->GetChild();
    gRoxLumen.InfoMessage("File (for insertion) does not exist : >" + t.c + "<");
    // Without the marker a missing file is no error: the caller gets null and the link stays
    // without a component.
    if (!child->HasMarker(kTransientCreationMarker))
        return nullptr;
    gRoxLumen.InfoMessage("Insert the transient part for >" + t.c + "<");
    ZYNNXPart* part = ZYNNXPart::Open(t.CP.c_str(), child->GetRevisionTag().c_str(), 0, 0, mode, "", 2);
    if (!part)
    {
        gRoxLumen.Abort("Cannot " + t.S + " (transient child) (I)");
        return nullptr;
    }
    const std::string partNumber = child->GetProductIdentifier();
    const std::string instName = ZynNXLinkInstanceNames::Assemble(link, 2);
    // Passes the opened part itself where AddExistingChild passes a path, since there is no file
    // on disk to load from.
    ZYNNXComponent* component = assembly->AddComponent(part, trafo, partNumber.c_str(), instName.c_str());
    if (!component)
    {
        gRoxLumen.Abort("Cannot " + t.S + " (transient child) (II)");
        return nullptr;
    }
    gRoxLumen.InfoMessage("Finished to " + t.S + " (transient child)");
    ZynEngineServices::AddStats(t.FP, kStatsStructAdd);
    return component;
}
} // namespace

void ZynNXExport::OutAddRefBegin(AsmLink* link)
{
    if (!link)
    {
        gRoxLumen.Abort(std::string("Internal error in ") + kAddRef);
        return;
    }
    // Reads names and paths from both ends of the link, so father and child must exist from here
    // on.
    const AddRefTexts t(link);
    AsmNode* father = link->GetFather();
    AsmNode* child = link->GetChild();
    const bool detailed = ZynSystemTools::TestSwitchIsSetTo(kAddRef) != 0;
    if (detailed)
        gRoxLumen.DebugMessage(kAddRef, "Entering " + t.E);
    ZynNXExportAccess& access = ZynNXExportAccess::Get();
    // Step 1 is the adding and removing of components, called kStepAddAndRemove in
    // ZynNXExport_Cleanup.cpp. A process whose mode does not include it leaves the link untouched.
    if (!access.CurrentModeRequires(1))
        return;
    if (child->GetIsComp())
    {
        gRoxLumen.Abort("NX 'components' are NYI, child = >" + t.C + "<");
        return;
    }
    if (const std::string reason = ChildNotAdded(child); !reason.empty())
    {
        gRoxLumen.DebugMessage(kAddRef, reason);
        return;
    }
    // A drawing that can be opened is refused under a real father only; directly below the
    // artificial root it goes on like other children.
    if (!father->IsArtificialRoot() && child->GetClassId() == kClassIdNXDrawingLeaf &&
        ZynNXPDMTools::CanBeOpened(t.CP, 1))
    {
        gRoxLumen.SevereWarning("Do not add the (existing) child >" + t.C + "< of type 'DRW' to " + t.F);
        return;
    }
    // The refusals above return before the task is opened and so need no FinishTask. The tolerated
    // open failure below has to close it itself.
    access.StartTask(kAddRef);
    const ZYN_CLASSIFY_VALIDATE_MODE mode = ZynNXSingleton::GetInstance().GetClassificationAndValidation();
    ZYNNXPart* fatherPart = ZYNNXPart::Open(t.FP.c_str(), father->GetRevisionTag().c_str(), 0, 0, mode, "",
                                            father->GetNXOpenType());
    if (!fatherPart)
    {
        const std::string text = "Failed to (re)open >" + t.FP + "<";
        if (!ZynNXPDMTools::CheckLoadFailureToleration(t.FP))
        {
            gRoxLumen.AbortWithCode(220, text);
            return;
        }
        gRoxLumen.SevereWarning(text);
        access.FinishTask(kAddRef, 0);
        return;
    }
    // The node looks up its NX part again now that Open has succeeded, before PreProcessOpen gets
    // part and node together.
    father->RelookupNXPart(0);
    PreProcessOpen(fatherPart, father);
    if (detailed)
    {
        gRoxLumen.InfoMessage(">" + t.FP + "< in the beginning of " + kAddRef);
        fatherPart->Dump(0, 0);
    }
    ZYNNXComponentAssembly* assembly = fatherPart->GetComponentAssembly();
    const ZYNNXTransform trafo = link->GetNXTransform();
    // A component already in the assembly may carry either of the two names, so both are made and
    // tried, the old one first.
    const std::string oldInstName = ZynNXLinkInstanceNames::Assemble(link, 1);
    const std::string newInstName = ZynNXLinkInstanceNames::AssembleForWalk(link);
    const int transient = child->HasMarker(kTransientCreationMarker);
    int newInstMatched = 0;
    // Matching only reads: the child's file, once looked for, is there or not until it is added.
    int childOnDisk = -1;
    // A father without a component assembly skips both matching and adding.
    ZYNNXComponent* component = assembly ? GetBestMatch(assembly, oldInstName, newInstName, t.CP, transient,
                                                        trafo, newInstMatched, &childOnDisk)
                                         : nullptr;
    if (!component)
        component = GetBestReplaceMatch(fatherPart, child);
    if (!component && assembly && !OnlyReplaceComponent())
    {
        const bool productLike = AsmStructUtils::NodeIsA(child, ASMNODE_TYPE_NX_PRODUCT) ||
                                 AsmStructUtils::NodeIsA(child, ASMNODE_TYPE_NX_DRAWING);
        const std::string refset = productLike ? ZynOptionList::Text("RoxLumenInsertionRefsetNameProduct")
                                               : ZynOptionList::Text("RoxLumenInsertionRefsetNameLeaf");
        // Products and drawings take their reference set from one option, other children from the
        // leaf option. It is set on the assembly before the add because the AddComponent calls
        // carry no reference set of their own.
        assembly->SetInsertionRefsetName(refset);
        // -1 means that GetBestMatch did not look for the file, as happens for a child marked for
        // transient creation. The disk is asked here then, so such a child is added from its file
        // if that already exists and as a transient part if not. With 0 or 1 the earlier answer is
        // reused and a second disk access saved.
        const bool onDisk = childOnDisk >= 0 ? childOnDisk == 1 : ZynFileTools::Exists(t.CP);
        component = onDisk ? AddExistingChild(assembly, link, trafo, refset, t)
                           : AddTransientChild(assembly, link, trafo, mode, t);
    }
    // Covers matched and freshly added components alike, so a component found by name still moves
    // to the position the link asks for.
    if (component && !OnlyReplaceComponent())
    {
        if (ZynEffObidMgr::GetInstance()->WillBeDeleted(father))
            gRoxLumen.InfoMessage("Do not modify transforms on ASM >" + t.F + "< which will deleted anyway");
        else
            TransformComponent(fatherPart, component, trafo,
                               ">" + (newInstMatched ? newInstName : oldInstName) + "< within >" + t.f + "<",
                               1);
    }
    if (component)
    {
        // This keeps the next link from matching the same component and RemoveInstanceLinks from
        // removing it as obsolete. It is set even when the transform could not be changed.
        component->SetMarker(kMarkerUsedByLink);
        if (component->IsBroken(1))
            component->SetMarker(kMarkerBroken);
        link->SetLocalOccComponentTag(component->GetTag());
        // The instance tag is written only when the occurrence has an instance; otherwise the link
        // keeps the value it had.
        if (ZYNNXComponent* instance = component->GetOccurrenceAsInstance())
            link->SetLocalInstComponentTag(instance->GetTag());
    }
    access.FinishTask(kAddRef, 0);
    // Without a prototype there is no part behind the component that the child node could look up.
    // This runs after FinishTask and so is not measured as part of this task.
    if (component && component->GetPrototype())
    {
        child->RelookupNXPart(0);
        PreProcessOpen(child->GetNXPart(), child);
    }
    if (detailed)
    {
        gRoxLumen.InfoMessage(">" + t.FP + "< in the end of " + kAddRef);
        fatherPart->Dump(0, 0);
        access.CheckAllLinkStatus("When exiting " + t.E);
        gRoxLumen.DebugMessage(kAddRef, "Exiting  " + t.E);
    }
}

// Runs up to four comparisons from narrow to loose and returns the first hit: old instance name,
// new instance name, transform, then file name alone. The order decides between several components
// of one file: with two of bolt.prt in the assembly, the instance name or the position picks the
// right one before the last step would accept either. newInstMatched is written only on a hit with
// the new name, so the caller has to set it to 0 first.
ZYNNXComponent* ZynNXExport::GetBestMatch(ZYNNXComponentAssembly* assembly, const std::string& oldInstName,
                                          const std::string& newInstName, const std::string& childFullPath,
                                          int transient, const ZYNNXTransform& trafo, int& newInstMatched,
                                          int* childOnDisk)
{
    const bool trace = ZynSystemTools::TestSwitchIsSetTo(kBestMatch) != 0;
    const std::string fileName = ZynFileTools::GetFileName(childFullPath);
    // A transient child counts as loadable without a look at the disk, which excludes broken
    // components for it and leaves *childOnDisk untouched.
    bool loadable = transient != 0;
    if (!loadable)
    {
        loadable = ZynFileTools::Exists(childFullPath);
        if (childOnDisk)
            *childOnDisk = loadable ? 1 : 0;
    }
    struct Step
    {
        const std::string* instName;
        const ZYNNXTransform* trafo;
    };
    // The steps hold pointers to this call's arguments, null where a criterion is not used. The
    // index matters too: it forms the switch name below, and 1 stands for the new instance name.
    const Step steps[] = {
        {&oldInstName, nullptr}, {&newInstName, nullptr}, {nullptr, &trafo}, {nullptr, nullptr}};
    // The step's trace text, made only when the trace is on.
    const auto traceOf = [&](int i)
    {
        std::string text = "Call GetMatchingChildComponent with ";
        if (steps[i].instName)
            text.append(i == 0 ? "old" : "new")
                .append("instname+filename matching, instName = ")
                .append(Quoted20(*steps[i].instName))
                .append(", ");
        else
            text.append("filename matching, ");
        return text.append("fileName = ")
            .append(Quoted20(fileName))
            .append(steps[i].trafo ? ", DO trafo match" : ", NO trafo match");
    };
    for (int i = 0; i < 4; ++i)
    {
        const std::string number = std::to_string(i);
        // Each step can be switched off by its index: "OmitComparator2" drops the transform
        // comparison, and the search goes on with the file name alone.
        if (ZynSystemTools::TestSwitchIsSetTo("OmitComparator" + number))
            continue;
        if (trace)
            gRoxLumen.DebugMessage(kBestMatch, traceOf(i));
        if (ZYNNXComponent* found = Match(assembly, steps[i].instName, steps[i].trafo, fileName, loadable))
        {
            if (trace)
                gRoxLumen.DebugMessage(kBestMatch, "Match of Comparator" + number + " !");
            if (i == 1)
                newInstMatched = 1;
            return found;
        }
    }
    return nullptr;
}

ZYNNXComponent* ZynNXExport::GetBestReplaceMatch(ZYNNXPart*, AsmNode*)
{
    return nullptr;
}

// Returns 1 when the transform was changed, 0 when nothing was changed or the step is switched
// off, and -1 when it failed. On failure the first call suppresses the constraints on the
// component and calls itself once with firstCall 0. That second call cannot suppress or retry
// again, so the recursion ends at depth two.
int ZynNXExport::TransformComponent(ZYNNXPart* father, ZYNNXComponent* component, const ZYNNXTransform& trafo,
                                    const std::string& text, int firstCall)
{
    if (ZynSystemTools::TestSwitchIsSetTo("OmitSetTrafo") || OnlyReplaceComponent())
        return 0;
    // Copied before SetTransform, as the dump below could not show the old values afterwards.
    const ZYNNXTransform old = component->GetTransform();
    const int set = component->SetTransform(trafo);
    int result = 0;
    if (set == 1)
    {
        gRoxLumen.InfoMessage("Successfully changed child trafo on " + text);
        result = 1;
    }
    else if (set == -1)
    {
        result = -1;
        gRoxLumen.Message("Cannot change child trafo on " + text);
        father->DumpConstraints(0);
        // The list belongs to this function and is freed at the end of the block. A null list
        // counts as 0 constraints.
        const std::unique_ptr<ZYNNXObjectList> constraints(
            ZynNXCSTTools::GetAllFatherConstraints(father, component->GetTag()));
        const int found = constraints ? constraints->Size() : 0;
        gRoxLumen.Message("Detected >" + std::to_string(found) + "< assembly constraint(s) referencing " +
                          text + " (including all father parts)");
        // With no constraint found, or none suppressed, a second try would meet the same
        // conditions, so -1 stands.
        if (firstCall && found != 0)
        {
            const int suppressed = ZynNXCSTTools::SuppressAllFatherConstraints(father, component->GetTag());
            if (suppressed > 0)
            {
                gRoxLumen.InfoMessage("After suppression of " + std::to_string(suppressed) +
                                      " constraint(s), retry to change child trafo on " + text);
                result = TransformComponent(father, component, trafo, text, 0);
            }
        }
    }
    // Tests set, the outcome of the first try, and not result. With set -1 and a successful retry
    // the transforms are dumped once, by the outer call, because the inner one has firstCall 0.
    if (set != 0 && firstCall && ZynSystemTools::TestSwitchIsSetTo("DumpTrafoChanges"))
    {
        gRoxLumen.InfoMessage("Old trafo on " + text);
        old.Dump(0, 0, 1);
        gRoxLumen.InfoMessage("New trafo on " + text);
        trafo.Dump(0, 0, 1);
    }
    if (result == 1)
        ZynEngineServices::AddStats(ZynNXPDMTools::GetFullPath(father), kStatsTrafoChanged);
    // Left to the outer call, so the failure is reported once and only after the retry had its
    // chance.
    if (firstCall && result == -1)
        gRoxLumen.SevereWarning("Completely failed to set trafo on " + text);
    return result;
}
