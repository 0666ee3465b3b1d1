/*
 * Walks an NX assembly depth first and mirrors it as nodes and links in an AsmStruct. ScanFile
 * opens one file and passes its direct child components to PrepareChild, which decides whether a
 * child is followed, and then to AddChild, which finds or makes the node, links it to the father
 * and descends into the child's file. mVisitedFiles keeps a file from being expanded twice, and
 * mRootDir is the folder against which AcceptFile measures the children. Post-processing belongs
 * to the root call and runs once the recursion has returned. FillFromPart supplies a node's
 * identity data from a loaded part.
 */
#include "AsmInstanceNames.h"
#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZYNNXComponent.h"
#include "ZYNNXComponentList.h"
#include "ZYNNXPart.h"
#include "ZYNNXSession.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXPDMTools.h"
#include "ZynNXPartsAccess.h"
#include "ZynNXScanWrapper.h"
#include "ZynNXScannerPDM.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
const std::string kModule = "ZynNXScannerPDM::CreateAsmStruct";
constexpr int kStatsFileExists = 0;
constexpr int kStatsHasBroken = 21;
constexpr int kStatsHasBrokenUuid = 23;

// A trace line of the scan; its text is made only when the line is shown.
template <class MakeText> void Trace(MakeText&& makeText)
{
    gRoxLumen.LazyDebugMessage(kModule, std::forward<MakeText>(makeText));
}

// With any value other than these two, PrepareChild drops a broken component that has no loaded
// part.
bool ScanBroken()
{
    const std::string value = ZynOptionList::Text("RoxLumenScanBrokenLinks", "All");
    return value == "All" || value == "DoclocBroken";
}

bool AddSuppressed()
{
    return ZynOptionList::Bool("RoxLumenAddSuppressedLinks");
}

// Sets how loudly an unloaded component is reported. For a missing file, "All" gives an info,
// "Warning" a message and "Abort" calls Abort; for an existing file, "All" and "Warning" both give
// a severe warning. Any other value prints nothing, but the statistics are still written.
std::string BrokenTolerance()
{
    return ZynOptionList::Text("RoxLumenBrokenLinkToleration", "All");
}

// A structure of 499 nodes is dumped, one of 500 only when the switch asks for it.
bool WantsFinalDump()
{
    return AsmStruct::GetMainStruct()->GetNumNodes() < 500 || ZynEngineOptions::TestSwitch("EnforceAsmDump");
}

// Reports a followed component that has no part behind it; the run may end here.
void ReportUnloadedComponent(bool broken, bool suppressed, const std::string& childPath,
                             const std::string& childName, const std::string& fatherPath,
                             const std::string& brokenName, ZYNNXComponent* occurrence)
{
    const std::string fatherName = ZynFileTools::GetFileName(fatherPath);
    const std::string tolerance = BrokenTolerance();
    // The file's existence separates two cases: a file that is there but did not load, and a link
    // that leads nowhere. Each has its own statistics code and wording.
    if (ZynFileTools::Exists(childPath))
    {
        // A suppressed component with an existing file is only mentioned: it adds no statistics
        // and ignores the tolerance.
        if (suppressed)
        {
            gRoxLumen.Message("Cannot load suppressed component " + childName + " of >" + fatherName +
                              "< pointing to the existing file >" + brokenName + "<");
            return;
        }
        const std::string text = "Cannot load component " + occurrence->GetObjectName() + " of >" +
                                 fatherName + "< pointing to the existing file >" + brokenName +
                                 "<, assume a file corruption or an empty refset conflict";
        // Recorded before the tolerance is looked at, so the entry exists even when the report is
        // silent or ends the run.
        ZynEngineServices::AddStats(fatherPath, kStatsHasBrokenUuid, brokenName);
        if (tolerance == "All" || tolerance == "Warning")
            gRoxLumen.SevereWarning(text);
        else if (tolerance == "Abort")
            gRoxLumen.Abort(text);
        return;
    }
    const std::string text = "Cannot get prototype from child occurrence >" + brokenName + "<, assume a" +
                             (broken ? " broken" : "") + (suppressed ? " suppressed" : "") + " link";
    ZynEngineServices::AddStats(fatherPath, kStatsHasBroken, brokenName);
    if (tolerance == "All")
        gRoxLumen.InfoMessage(text);
    else if (tolerance == "Warning")
        gRoxLumen.Message(text);
    else if (tolerance == "Abort")
        gRoxLumen.Abort(text);
}
} // namespace

// Handles one file; AddChild calls back into it for each accepted child with a loaded part. The
// do... flags matter only in a root call, where they are handed to PostProcessAsmStruct, so nested
// calls pass zeros.
void ZynNXScannerPDM::ScanFile(const std::string& path, int isBroken, int isSuppressed, AsmStruct& structure,
                               AsmNode* node, int doDrawings, int doDesignTables, int doKinematics,
                               int doMasterData, int doDisallowedCheck, int level)
{
    const std::string fatherName = ZynFileTools::GetFileName(path);
    // Must be taken before CreateTopNode assigns node, because the closing steps below still need
    // to know that this was the root call.
    const bool root = node == nullptr;
    // Filled by the first file when nothing has set it yet. Nested calls find it set, so children
    // are compared with the root's folder and not with that of their direct father.
    if (mRootDir.empty())
        mRootDir = ZynNXScannerPDM::AbsoluteFolder(ZynFileTools::GetDirectoryPath(path));
    // A part used three times under one father brings three calls here: the first expands it, the
    // other two leave. The same check ends a reference cycle.
    if (mVisitedFiles.count(path))
    {
        Trace([&] { return "Exiting  for >" + fatherName + "< (already visited)"; });
        return;
    }
    // A file reached through a broken or suppressed component is left for a healthy use to scan.
    if (isBroken || isSuppressed)
    {
        Trace(
            [&]
            {
                return "Exiting  for >" + fatherName + "< " + (isBroken ? "(isBroken)" : "") +
                       (isSuppressed ? "(isSuppressed)" : "");
            });
        return;
    }
    // Stands after the broken/suppressed exit, so that such a use does not block a later healthy
    // one, and before the opening, so that a file that cannot be opened is not tried again.
    mVisitedFiles.insert(path);
    ZYNNXPart* part = ZynNXScanWrapper::OpenPart(path, ZynNXScanWrapper::ClassificationMode());
    if (!part)
    {
        ZynNXPartsAccess::Get().ReportUnloadableFile(path);
        gRoxLumen.SevereWarning("Cannot open file >" + path + "<");
        return;
    }
    ZynEngineServices::AddStats(path, kStatsFileExists);
    if (part->HasRefdFileNameConflict() &&
        ZynOptionList::Text("RoxLumenCaseSensitivityToleration", "Warning") == "Abort")
        gRoxLumen.Abort("Detcted filename casing conflicts, aborting. Consider to set "
                        "-RoxLumenCaseSensitivityToleration=Warning");
    if (root)
    {
        part->SetMarker(ZYN_NXOBJECT_MARKER_ROOT_PART);
        ZYNNXSession::DumpLoadedParts(2);
        node = CreateTopNode(part, path, structure);
    }
    ZYNNXComponent* rootComponent = part->GetRootComponent();
    // node can still be null here if the top node could not be classified and the abort returned.
    // A part without a root component has no children to follow, but a root call goes on to its
    // closing steps.
    if (node && rootComponent)
    {
        const ZynNXComponentListPtr list(rootComponent->GetDirectChildren());
        if (!list)
        {
            gRoxLumen.SevereWarning("Cannot get child list from >" + path + "<");
            return;
        }
        Trace([&]
              { return "Father >" + fatherName + "< has >" + std::to_string(list->count) + "< children"; });
        // Made once per father, since PrepareChild compares every child with it.
        const std::string uniquePath = ZynSystemTools::GetUniquePath(path);
        for (int i = 0; i < list->count; ++i)
        {
            // A fresh Child for each component: PrepareChild sets tcBased and tcKeys only in some
            // cases, and values left from the previous component would lead AddChild to the wrong
            // kind of lookup.
            Child child;
            if (PrepareChild(list.get(), i, path, uniquePath, child))
                AddChild(node, child, structure, level);
        }
    }
    else
        Trace([&] { return "Cannot get root component for >" + fatherName + "<"; });
    // By now the recursion has returned from all children, so these steps see the structure as the
    // scan left it.
    if (root)
    {
        StringMap noGeometry;
        StringMap noDrawings;
        // This road collects no geometry or drawing lists, so both maps go in empty.
        AsmStructUtils::CreateOrphansAsm(noGeometry, noDrawings);
        PostProcessAsmStruct(structure, doDrawings, doDesignTables, doKinematics, doMasterData,
                             doDisallowedCheck);
        // The estimates of the rest of the road follow the structure now known.
        ZynEngineServices::SetupEstimatesFromMasterStructure();
        if (WantsFinalDump())
        {
            gRoxLumen.InfoMessage("Asm in the end of " + kModule);
            AsmStruct::GetMainStruct()->Dump(1);
            if (ZynEngineOptions::TestSwitch("DumpManagedNXObjects"))
                ZynNXPDMTools::DumpMagicInfo(part);
        }
    }
    // Outside the root block, so with this switch set every file that gets this far is dumped, not
    // just the top one.
    if (ZynEngineOptions::TestSwitch("REALLYDumpManagedNXObjects"))
        ZynNXPDMTools::DumpMagicInfo(part);
}

// Makes the node of the scanned file itself. The tests run in the order product, part, drawing and
// the first match wins; a part that matches none of them aborts with code 298.
AsmNode* ZynNXScannerPDM::CreateTopNode(ZYNNXPart* part, const std::string& path, AsmStruct& structure)
{
    if (Debug())
        part->Dump(0, 2);
    AsmNode* node = nullptr;
    if (part->IsProduct())
        node = new AsmNodeNXProd(path);
    else if (part->IsPart())
        node = new AsmLeafNXPart(path);
    else if (part->IsDrawing())
        node = new AsmLeafNXDrw(path);
    if (!node)
    {
        gRoxLumen.AbortWithCode(298, "Cannot uniquely classify 'father document' >" + path +
                                         "< as PRODUCT/PART/DRAWING");
        return nullptr;
    }
    // The node gets its file names and part data before the structure receives it; AddChild keeps
    // the same order. There is no occurrence to pass, as the top file is not placed in a father.
    node->AdjustFileNames(0);
    node->SynchFrom(part, nullptr);
    structure.AddNode(node);
    return node;
}

// Returns true when AddChild may take the child. It then has a path, but prototype may still be
// null for a broken or suppressed component. The filters run in the order suppressed, drafting,
// broken, self-reference, folder, and a component dropped by one of them never reaches the next.
bool ZynNXScannerPDM::PrepareChild(ZYNNXComponentList* list, int i, const std::string& fatherPath,
                                   const std::string& uniqueFatherPath, Child& child)
{
    const std::string fatherName = ZynFileTools::GetFileName(fatherPath);
    // The two lists run in parallel: the instance supplies the transform in AddChild, while the
    // occurrence is used for name, type, state and prototype.
    child.instance = list->instances[i];
    child.occurrence = list->occurrences[i];
    if (!child.instance || !child.occurrence)
    {
        gRoxLumen.SevereWarning("Cannot get child instance/occurrence >" + std::to_string(i) + "<");
        return false;
    }
    ZYNNXComponent* occurrence = child.occurrence;
    const std::string childName = occurrence->GetShortObjectName();
    Trace([&] { return std::string(75, '-'); });
    Trace(
        [&]
        {
            return "Processing child component " + ZynStringTools::CounterTag(i + 1, list->count) + " " +
                   childName + " of father >" + fatherName + "<";
        });
    const bool addSuppressed = AddSuppressed();
    // Has to happen before GetPrototype below, so that the prototype asked for is the reloaded
    // one.
    if (occurrence->IsNXSuppressed() && addSuppressed)
    {
        gRoxLumen.Message("Unsuppressing >" + childName + "< due to -RoxLumenAddSuppressedLinks=Yes");
        occurrence->SetSuppression(0);
        occurrence->ReloadPrototype();
    }
    child.prototype = occurrence->GetPrototype();
    if (child.prototype)
        Trace([&] { return "Child part via GetPrototype() is >" + child.prototype->GetObjectName() + "<"; });
    const int cause = occurrence->IsBroken(0);
    child.broken = cause != 0;
    // Read after the attempt to unsuppress. If it is still true while suppressed links are wanted,
    // that attempt had no effect, and the child goes on marked as suppressed.
    child.suppressed = occurrence->IsNXSuppressed() != 0;
    Trace([&] { return "IsBroken()     = >" + ZYNNXPart::GetLoadFailureCauseAsString(cause) + "<"; });
    Trace([&] { return "IsSuppressed() = >" + std::string(child.suppressed ? "1" : "0") + "<"; });
    if (child.suppressed && !addSuppressed)
    {
        gRoxLumen.InfoMessage("Component >" + childName + "< of >" + fatherName + " < is suppressed",
                              "This will not be part of the scanned structure; consider to set "
                              "-AddSuppressedLinks=Yes");
        return false;
    }
    if (occurrence->IsDraftingComponent())
    {
        gRoxLumen.InfoMessage("Component >" + childName + "< of >" + fatherName +
                                  " < is a drafting component ('white sheet icon')",
                              "This will not be part of the scanned structure");
        return false;
    }
    std::string brokenName;
    if (!child.prototype)
    {
        // Without a part, the file name stored in the link is all there is, so the path is built
        // from it and the working folder.
        brokenName = ZynNXPDMTools::GetBrokenLinkFileName(occurrence);
        child.path = gRoxLumen.InWorkingDir(brokenName);
        // A second attempt, past the component and straight on the file. It is made only for load
        // failure cause 4, with the file present and the switch not set.
        if (!ZynEngineOptions::TestSwitch("Jira6974") && ZynFileTools::Exists(child.path) && cause == 4)
        {
            gRoxLumen.Message(
                "Try to explicitly open the exisiting file >" + ZynFileTools::GetFileName(child.path) + "<",
                "which could not be retrieved via the referencing component (refset conflict ?)");
            child.prototype = ZYNNXPart::Open(child.path.c_str(), nullptr, 0, 0, 1, "", 0);
        }
    }
    // A part in hand outweighs the cause read above, whether it came from the component or from
    // the explicit opening. With broken left set, ScanFile would turn the file away and its
    // children would be missing.
    if (child.prototype)
        child.broken = false;
    if (child.broken && !ScanBroken())
    {
        gRoxLumen.InfoMessage("Component >" + childName + "< of >" + fatherName + " < is broken");
        return false;
    }
    // The loaded part knows its real path, which replaces the one guessed from the link.
    if (child.prototype)
        child.path = ZynNXPDMTools::GetFullPath(child.prototype);
    else
    {
        if (occurrence->IsTCBased())
        {
            child.tcBased = true;
            GetTCKeysFromOpt(occurrence, nullptr, child.tcKeys);
        }
        // No part, yet neither broken nor suppressed: the states contradict each other, so the
        // scan does not go on with this child.
        if (!child.broken && !child.suppressed)
        {
            gRoxLumen.Abort("Unexpected flow (II) in " + kModule + ", childname >" + brokenName +
                            "< == fathername >" + fatherName + "<");
            return false;
        }
        // Comes after the suppressed, drafting and broken filters, so components dropped there
        // cause no report and no statistics.
        ReportUnloadedComponent(child.broken, child.suppressed, child.path, childName, fatherPath, brokenName,
                                occurrence);
    }
    // A file that seems to contain itself is refused. Unique paths are compared so that two
    // spellings of one file still match.
    if (ZynSystemTools::GetUniquePath(child.path) == uniqueFatherPath)
    {
        gRoxLumen.Abort("Unexpected flow in " + kModule + ", childname >" + child.path + "< == fathername >" +
                        fatherPath + "< !");
        return false;
    }
    return AcceptFile(child.path, child.prototype != nullptr) == 1;
}

// Turns an accepted child into a node and a link, then descends into its file. The node may
// already exist from an earlier use; the link is new each time.
void ZynNXScannerPDM::AddChild(AsmNode* father, Child& child, AsmStruct& structure, int level)
{
    ZYNNXComponent* occurrence = child.occurrence;
    const int isProduct = occurrence->IsProduct() ? 1 : 0;
    const int isPart = occurrence->IsPart() ? 1 : 0;
    const int isDrawing = occurrence->IsDrawing() ? 1 : 0;
    const int wrapperType = occurrence->IsJTWrapper();
    const int isJTWrapper = wrapperType == ZYN_JT_WRAPPER_PART ? 1 : 0;
    const int isJT = wrapperType == ZYN_JT_WRAPPER_JT_AS_JT ? 1 : 0;
    // Exactly one kind must hold, with part, JT and JT wrapper counted together as one. A wrapper
    // that also answers as a part gives 1 + 0 + 0 = 1 and passes; part and drawing together give
    // 2, no kind at all gives 0, and both abort. Broken children are exempt.
    if (!child.broken && ((isJTWrapper || isPart || isJT) ? 1 : 0) + isProduct + isDrawing != 1)
    {
        gRoxLumen.AbortWithCode(298, "Internal error in " + kModule + ", >" + child.path +
                                         "< does not uniquely qualify as product, part or drawing" +
                                         "(isprod = >" + std::to_string(isProduct) + "< ispart = >" +
                                         std::to_string(isPart) + "< isJT = >" + std::to_string(isJT) +
                                         "< isJTWrp = >" + std::to_string(isJTWrapper) + "< isdraw = >" +
                                         std::to_string(isDrawing) + "<) + isbroken = >" +
                                         std::to_string(child.broken ? 1 : 0) + "<)");
        return;
    }
    AsmNode* node = nullptr;
    if (child.tcBased)
    {
        // A TC-based child is looked up by path and key attributes together, not by path alone as
        // file-based children are.
        node = structure.GetNodeByPathAndAttributes(child.path, child.tcKeys, 0);
        if (node && !child.tcKeys.empty())
        {
            gRoxLumen.InfoMessage("Found an existing TC-based node >" + child.path +
                                  "< matching the following attribute(s):");
            ZynSTLTools::DumpMap(child.tcKeys, "[COMP-ATTRS]", 1, "");
        }
        else if (node)
            Trace([&]
                  { return "Found an existing TC-based node >" + child.path + "< (no attribute matching)"; });
    }
    else
        node = structure.GetFileNodeByPath(child.path, 0);
    if (!node)
    {
        // The order decides when several answers are true: JT is asked before part, so a JT that
        // also answers as a part becomes a JT leaf. A broken child that is neither product nor JT
        // becomes a part leaf, even if it answers as a drawing.
        if (isProduct)
            node = new AsmNodeNXProd(child.path);
        else if (isJT)
            node = new AsmLeafNXJT(child.path);
        else if (isPart || isJTWrapper || child.broken)
            node = new AsmLeafNXPart(child.path);
        else if (isDrawing)
            node = new AsmLeafNXDrw(child.path);
        else
        {
            gRoxLumen.Abort("Internal error (V) in " + kModule);
            return;
        }
        node->AdjustFileNames(0);
        node->SynchFrom(child.prototype, occurrence);
        structure.AddNode(node);
    }
    // One link per component, even when the node is shared: a screw placed four times gives one
    // node and four links, each with its own transform.
    auto* link = new AsmLink(father, node, 1);
    link->SetFromNXTransform(child.instance->GetTransform());
    const std::string instanceName = ZynNXPDMTools::GetInstanceName(occurrence);
    // A broken child has no part to read, so its properties come from the occurrence.
    if (child.broken)
        AddAddtlProps(occurrence, node, 0);
    // A name containing this marker is no real name; the link is then left without instance name
    // and number.
    if (!ZynStringTools::Contains(instanceName, "UNSET_ATTRIBUTE"))
    {
        link->SetInstanceName(instanceName);
        // Takes only the link, so the name has to be set on it first.
        AsmInstanceNames::SetInstanceNumberFromName(link);
        if (link->GetRelCount() < 1 && gRoxLumen.GetCustMode() == 1)
            gRoxLumen.InfoMessage("Cannot determine j0RelCount attribute from VEK_INSTANCENAME >" +
                                  instanceName + "<, prodid = >" + node->GetProductIdentifier() + "<");
    }
    if (!child.prototype)
    {
        CreateAsmStruct(child.path, child.broken, child.suppressed, structure, node, 0, 0, 0, 0, 0,
                        level + 1);
        return;
    }
    // The file of a loaded part is no folder: straight to its scan.
    TraceEntering(child.path, level + 1);
    ScanFile(child.path, child.broken, child.suppressed, structure, node, 0, 0, 0, 0, 0, level + 1);
}

const std::string& ZynNXScannerPDM::UniqueRootDir()
{
    // The stored form is remade whenever mRootDir no longer matches the folder it came from, so
    // changing mRootDir needs no extra reset.
    if (mUniqueRootDirOf != mRootDir || mUniqueRootDir.empty())
    {
        mUniqueRootDir = ZynSystemTools::GetUniquePath(mRootDir);
        mUniqueRootDirOf = mRootDir;
    }
    return mUniqueRootDir;
}

int ZynNXScannerPDM::AcceptFile(const std::string& path)
{
    return AcceptFile(path, false);
}

// With root folder /a, a file in /a is accepted, and so is an existing one in /a/sub. An existing
// file in /b is refused, but a missing /b/z.prt is accepted, because its name still belongs in the
// structure. An empty name that gets past the folder test is refused.
int ZynNXScannerPDM::AcceptFile(const std::string& path, bool knownFile)
{
    const std::string fileName = ZynFileTools::GetFileName(path);
    // A loaded part's path is a file: the disk need not be asked whether it is a folder.
    const std::string directory =
        knownFile ? ZynFileTools::GetDirectoryPath(path, false) : ZynFileTools::GetDirectoryPath(path);
    int result = 0;
    // Unique forms are compared, so another spelling of the root folder still counts as the same.
    // This test comes first and settles the usual case without asking whether the file exists.
    if (UniqueRootDir() == ZynSystemTools::GetUniquePath(directory))
        result = 1;
    else if (ZynFileTools::Exists(path))
    {
        if (ZynFolderTools::ContainsPath(mRootDir, directory))
        {
            gRoxLumen.InfoMessage("The (existing) node >" + fileName + "< is located in a subpath >" +
                                      directory + "< relative to the root node",
                                  "This file will still be part of the scanned structure (with the subpath)");
            result = 1;
        }
        else
            gRoxLumen.Message("The (existing) node >" + fileName + "< has a different (non-sub) path >" +
                                  directory + "< than the root node",
                              "This file will not be part of the scanned structure");
    }
    else if (!fileName.empty())
    {
        gRoxLumen.InfoMessage("The non-existing file >" + fileName +
                              "< will be part of the scanned structure");
        result = 1;
    }
    else
        gRoxLumen.Message("Encountered empty file name >" + fileName + "<");
    if (Debug())
        gRoxLumen.DebugMessage("ZynNXScannerPDM::AcceptFile",
                               "ret(" + path + ") = " + std::to_string(result));
    return result;
}

void ZynNXScannerPDM::FillFromPart(ZYNNXPart* part, AsmNode* node)
{
    const bool latin1 = ZynSystemTools::TestSwitchIsSetTo("Mantis6506") != 0;
    node->SetProductRevision(latin1 ? ZynNXPDMTools::GetRevisionLatin1(part, 1)
                                    : ZynNXPDMTools::GetRevision(part, 1));
    node->SetProductLabel(latin1 ? ZynNXPDMTools::GetNomenclatureLatin1(part, 1)
                                 : ZynNXPDMTools::GetNomenclature(part, 1));
    // Names the source of the identifier and is stored as a marker below. The Latin1 reader does
    // not receive it, so on that road this text is stored unchanged.
    std::string choice = "Part Property <PARTNUMBER>";
    node->SetProductIdentifier(latin1 ? ZynNXPDMTools::GetPartNumberLatin1(part, 1)
                                      : ZynNXPDMTools::GetPartNumber(part, 1, choice));
    const std::string labelEn =
        latin1 ? ZynNXPDMTools::GetNomenclatureEnFromUTF8(part) : ZynNXPDMTools::GetNomenclatureEn(part);
    // An empty English label is not written, so it cannot wipe one the node already has.
    if (!labelEn.empty())
        node->SetProductLabelEn(labelEn);
    node->SetMarker("ASM-NODE-PARTNUM-CHOICE", choice);
    if (part->HasAttribute("VEK_Catalog_Document"))
        node->SetMarker("ASM-NODE-IS-CATALOG-PART", "");
    AddAddtlProps(part, node, 1);
}
