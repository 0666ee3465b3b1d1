/*
 * Finds the drawings of the working directory, hangs each under the assembly node it documents,
 * and reports the view status of single drawings. For each candidate the dependent files are
 * sorted by kind, then a target node is sought from the assemblies or, if there are none, from the
 * geometry files. Both searches fill one Association, whose null node means that no drawing node
 * is created. Target nodes are looked up in the main structure, while new nodes and connectors go
 * into the structure passed in. In the drawing-association subprocess only a range of files is
 * handled, and the findings also go to an info file.
 */
#include "ZynNXDRWTools.h"
#include "AsmConnector.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmSubAssAccess.h"
#include "ZYNNXDrawing.h"
#include "ZYNNXPart.h"
#include "ZYNNXSession.h"
#include "ZynEngineOptions.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXDrawingAccess.h"
#include "ZynNXPDMTools.h"
#include "ZynNXScannerPDM.h"
#include "ZynNXSingleton.h"
#include "ZynNXSubProcInfoAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <memory>

// Initialized at program start like other namespace-scope objects, so static initializers of other
// source files must not rely on it.
const std::string ZynNXDRWTools::RULER(52, '-');

namespace
{
const char* const kAdd = "ZynNXDRWTools::AddDrawingsToAsmStruct";
const char* const kCheck = "ZynNXDRWTools::CheckDrwLinkStatus";
// Nodes with this marker are expected to turn up again among the candidates and are passed over
// without a message.
const char* const kOrphan = "ASM-NODE-IS-DRW-ORPHAN";
constexpr int kSubProcDrawingAssoc = 11;
constexpr int kDrawingType = 4;
constexpr int kProductType = 2;
constexpr int kGeometryType = 1;
constexpr int kJtType = 8;
constexpr int kAllTypes = 127;
constexpr int kAllReferences = 255;
constexpr int kConnectorDrawing = 3;
constexpr int kImproved = 0;
constexpr int kRegressed = 1;
constexpr int kProgressStep = 100;
constexpr int kSmallStructure = 500;

// Holds -1 while undecided, then 0 or 1.
int gDebug = -1;

// The dependencies of one drawing by kind, in the order of the dependency list.
struct Dependencies
{
    // The list all joins the other two in their original order; the drawing itself and files of
    // other types are in none of them.
    std::list<std::string> assemblies, geometry, all;
};

// What phases II and III decide for one drawing.
struct Association
{
    // Null means that no target was settled; the reason then tells why.
    AsmNode* node = nullptr;
    // For a drawing of geometry this lists the parts, such as p1/p2, although node is their common
    // father.
    std::string name;
    std::string reason;
    std::string message;
};

// The path is made unique first, since the structure is searched by unique path. Null means that
// the file is not in the main structure.
AsmNode* MainNodeFor(const std::string& path)
{
    return AsmStruct::GetMainStruct()->GetNodeByUniquePath(ZynSystemTools::GetUniquePath(path));
}

Dependencies Classify(const std::string& drawing)
{
    Dependencies deps;
    const std::list<std::string> all =
        ZynNXPDMTools::GetDependentPrts(drawing, 1, 1, 1, 1, kAllTypes, kAllReferences, 0);
    const int total = static_cast<int>(all.size());
    int j = 0;
    for (const std::string& dep : all)
    {
        // The counter runs over all dependencies, including those dropped below: 250 files give a
        // progress line at 100 and at 200.
        if (++j % kProgressStep == 0)
            gRoxLumen.InfoMessage("Analysis phase I " + ZynStringTools::CounterTag(j, total));
        // The product test comes first, so a file that also passed a later test would still count
        // as an assembly. That matters because one assembly is enough to leave the geometry search
        // out.
        if (ZynNXPDMTools::IsTypeOf(dep, kProductType))
            deps.assemblies.push_back(dep);
        else if (ZynNXPDMTools::IsTypeOf(dep, kGeometryType) || ZynNXPDMTools::IsTypeOf(dep, kJtType))
            deps.geometry.push_back(dep);
        else
        {
            // A drawing may list itself among its dependencies, which is dropped silently. Another
            // file of unexpected type is logged, then dropped as well, so it cannot spoil the
            // subset test later.
            if (ZynSystemTools::GetUniquePath(dep) != ZynSystemTools::GetUniquePath(drawing))
                gRoxLumen.Message(std::string("Unexpected flow in ") + kAdd);
            continue;
        }
        deps.all.push_back(dep);
    }
    return deps;
}

// Accepts the drawing only if one root covers its assemblies and the remaining dependencies belong
// to that root. On each way out without a node the reason has been set and reported.
void AssociateToAssembly(const std::string& drawing, const Dependencies& deps, Association& assoc,
                         std::ostream* infoFile, bool debug)
{
    ZynNXDrawingAccess& tools = ZynNXDrawingAccess::Get();
    // An empty root means that the assemblies do not lead to a single top, so there is no
    // candidate node to go on with.
    const std::string root = ZynNXPDMTools::CheckForRoot(deps.assemblies);
    if (root.empty())
    {
        assoc.reason = "assoc.to zero, two, or more assembly prts";
        tools.ReportNonAssignableDrawing(drawing, assoc.message, assoc.reason, infoFile);
        return;
    }
    std::list<std::string> children;
    {
        ZynNXScannerPDM scanner;
        scanner.GetAllChildren(root, false, true, children);
    }
    if (debug)
    {
        ZynSTLTools::DumpList(children, "[ROOT CHILDREN]");
        ZynSTLTools::DumpList(deps.all, "[DRAWDEPSPRODPARTS]");
    }
    const std::string rootName = ZynFileTools::GetFileNamePart(root);
    AsmNode* rootNode = MainNodeFor(root);
    // The comparison uses all kept dependencies, geometry included. With root A and children B and
    // C, a drawing of A and B goes to A, whereas one of A and D is reported because D is no child
    // of A.
    if (ZynSTLTools::PathListIsSubset(root, deps.all, children))
    {
        if (rootNode)
        {
            assoc.node = rootNode;
            assoc.name = rootNode->GetExternalName();
            return;
        }
        assoc.reason =
            "assoc.to a single assembly prt (" + rootName + ") that is not within the master structure";
        tools.ReportNonAssignableDrawing(drawing, assoc.message, assoc.reason, infoFile);
        return;
    }
    assoc.reason = "assoc.to a single assembly prt (" + rootName + ") and a file that is not a child of it";
    tools.ReportNonAssignableDrawing(drawing, assoc.message, assoc.reason, infoFile);
    // The mismatch has been reported by now in either case; this option only adds the assignment
    // to the root, provided that the root is in the main structure.
    if (ZynOptionList::Text("RoxLumenDrawingAssignments") == "ToLeastCommonMultiple" && rootNode)
    {
        assoc.node = rootNode;
        assoc.name = rootNode->GetExternalName();
        gRoxLumen.InfoMessage("Enforce assignment of >" + ZynFileTools::GetFileNamePart(drawing) +
                              "< to the least common Asm product node >" + assoc.name + "<");
    }
}

// Needs at least one geometry file. The unique father of the first file sets the target and the
// later files can only confirm or cancel it: p1 and p2 both under A give node A and name p1/p2,
// while p2 under B leaves no node.
void AssociateToGeometry(const std::string& drawing, const Dependencies& deps, Association& assoc,
                         std::ostream* infoFile)
{
    ZynNXDrawingAccess& tools = ZynNXDrawingAccess::Get();
    auto report = [&] { tools.ReportNonAssignableDrawing(drawing, assoc.message, assoc.reason, infoFile); };
    const std::string first = deps.geometry.front();
    if (AsmNode* firstNode = MainNodeFor(first))
    {
        // The father becomes the target, but the name is taken from the geometry part itself, so
        // that the later messages tell which parts the drawing shows.
        assoc.node = tools.GetUniqueFather(firstNode, assoc.reason);
        if (assoc.node)
            assoc.name = firstNode->GetExternalName();
        else
            report();
    }
    else
    {
        assoc.reason = "assoc.to geom model (" + ZynFileTools::GetFileNamePart(first) +
                       ") that is not within the master structure";
        report();
    }
    // A later file outside the main structure is reported but does not cancel a target already
    // found.
    for (auto it = std::next(deps.geometry.begin()); it != deps.geometry.end(); ++it)
    {
        AsmNode* node = MainNodeFor(*it);
        if (!node)
        {
            assoc.reason = "assoc.to geom prt (" + ZynFileTools::GetFileNamePart(*it) +
                           ") that is not within the master structure";
            report();
            continue;
        }
        assoc.name += "/" + node->GetExternalName();
        AsmNode* father = tools.GetUniqueFather(node, assoc.reason);
        // Without a target from the first file no later one can supply it, so the search ends at
        // the first further file that is in the structure.
        if (!assoc.node)
        {
            report();
            return;
        }
        // Two different fathers make the assignment ambiguous. The node is reset to null after the
        // report, because the caller takes any node left here as the result.
        if (father && father != assoc.node)
        {
            assoc.reason = "assoc.to two or more geom prts (" + ZynFileTools::GetFileNamePart(first) + "/" +
                           ZynFileTools::GetFileNamePart(*it) + ") with distinct fathers";
            report();
            assoc.node = nullptr;
            return;
        }
    }
}

// Outside the drawing-association child run every candidate counts; inside, only its range of files.
bool OutsideRange(const std::string& path, const std::string& name, bool rangeMode)
{
    if (!rangeMode)
        return false;
    // Both limits are inclusive and compared as text on the whole path. With c.prt and f.prt of
    // the same folder as limits, b.prt and g.prt are left out, while c.prt and f.prt are handled.
    const std::string min = ZynOptionList::Text("RoxLumenSubProcMinFile");
    const std::string max = ZynOptionList::Text("RoxLumenSubProcMaxFile");
    const std::string pad = ZynStringTools::FillUp(name + "<", 30);
    // A limit without a file name is open, so either end of the range can be left unset.
    if (!ZynFileTools::GetFileName(min).empty() && path < min)
    {
        gRoxLumen.DebugMessage(kAdd, ">" + pad + " is 'left of' firstfile >" +
                                         ZynFileTools::GetFileName(min) +
                                         "<, omit the processing in this subproc");
        return true;
    }
    if (!ZynFileTools::GetFileName(max).empty() && path > max)
    {
        gRoxLumen.DebugMessage(kAdd, ">" + pad + "< is 'right of' lastfile >" +
                                         ZynFileTools::GetFileName(max) +
                                         "<,  omit the processing in this subproc");
        return true;
    }
    return false;
}
} // namespace

bool ZynNXDRWTools::DebugOn()
{
    // The switches are read once; later changes count only after ResetForTests.
    if (gDebug < 0)
        gDebug =
            ZynEngineOptions::TestSwitch("ZynNXDRWTools") || ZynEngineOptions::TestSwitch("ZYNROXLDEBUG");
    return gDebug == 1;
}

void ZynNXDRWTools::ResetForTests()
{
    gDebug = -1;
}

// The file type is known only from the opened part, so each matching file is opened, and one that
// cannot be opened is logged and skipped. The TIFF files are appended last, after the drawings
// found by this scan.
std::list<std::string> ZynNXDRWTools::GetAllDrawingsToScan()
{
    const char* module = "ZynNXDRWTools::GetAllDrawingsToScan";
    const std::string dir = gRoxLumen.GetWorkingDir(0);
    const int mode = ZynNXSingleton::GetInstance().GetClassificationAndValidation();
    std::list<std::string> drawings;
    for (const std::string& file : ZynFolderTools::ScanDir(dir, "prt$", ZynFolderTools::SCAN_FILES, 0))
    {
        const std::string name = ZynFileTools::GetFileName(file);
        ZYNNXPart* part = ZYNNXPart::Open(file.c_str(), nullptr, 0, 0, mode, nullptr, 0);
        if (!part)
        {
            gRoxLumen.Message("Cannot open existing file >" + file + "<");
            continue;
        }
        gRoxLumen.LazyDebugMessage(module, [&] { return "Checking >" + name + "<"; });
        if (part->IsTypeOf(kDrawingType))
        {
            gRoxLumen.LazyDebugMessage(module, [&] { return ">" + name + "< is a drawing"; });
            if (ZynFileTools::ExistsInDirectory(file, dir))
                drawings.push_back(file);
        }
        else
            gRoxLumen.LazyDebugMessage(module, [&] { return ">" + name + "< is not a drawing"; });
    }
    ZynNXDrawingAccess::Get().AddTiffFiles(dir, drawings);
    if (!drawings.empty())
    {
        gRoxLumen.InfoMessage("All drawings subject to analysis: ");
        ZynSTLTools::DumpList(drawings, "[DRWS]");
    }
    return drawings;
}

// Needs a structure with a root node. A candidate that gets no target is reported and passed over,
// and the loop goes on with the next one.
void ZynNXDRWTools::AddDrawingsToAsmStruct(AsmStruct* structure)
{
    if (DebugOn())
    {
        gRoxLumen.DebugMessage(kAdd, "Entering with AsmStruct:");
        structure->Dump(1);
    }
    if (!structure->GetRootNode())
    {
        gRoxLumen.Abort(std::string("Internal error (VII) in ") + kAdd);
        return;
    }
    const bool rangeMode = AsmSubAssAccess::Get().GetSubProcMode() == kSubProcDrawingAssoc;
    std::string infoPath;
    std::unique_ptr<std::ostream> infoFile;
    // Outside the subprocess the stream stays null, and the helpers are handed that null pointer.
    if (rangeMode)
        infoFile = ZynNXSubProcInfoAccess::Get().OpenSubProcInfoFile("drawing assoc info", infoPath);
    ZynNXDrawingAccess& tools = ZynNXDrawingAccess::Get();
    AsmStruct* main = AsmStruct::GetMainStruct();
    const std::list<std::string> candidates = GetAllDrawingsToScan();
    const int total = static_cast<int>(candidates.size());
    int i = 0;
    for (const std::string& path : candidates)
    {
        // Counted before any skip, so a line such as [7|20] gives the position among all
        // candidates and not the number analyzed.
        ++i;
        const std::string name = ZynFileTools::GetFileName(path);
        // The name is looked up before the costly dependency analysis, which also prevents a
        // second node for a drawing that the main structure already holds.
        if (AsmNode* known = main->GetNodeByExtName(name, 0, 0))
        {
            if (!known->HasMarker(kOrphan))
                gRoxLumen.Message(
                    ">" + name +
                    "< is already part of the assembly struct, this should only happen with artificial "
                    "root nodes");
            continue;
        }
        // The range test must stay in front: the TIFF call adds the file itself, and a TIFF
        // outside the range would otherwise be added by this subprocess too.
        if (OutsideRange(path, name, rangeMode) || tools.AddTiffDrawing(path, infoFile.get()))
            continue;
        gRoxLumen.ForcedInfo("Start    analyzing the dependencies for >" + name + "< [" + std::to_string(i) +
                             "|" + std::to_string(total) + "]");
        if (DebugOn())
            gRoxLumen.DebugMessage(kAdd, "Check the dependent products for " + path);
        const Dependencies deps = Classify(path);
        gRoxLumen.InfoMessage("Analysis phase II");
        Association assoc;
        // The message is set before the search because the helpers print it together with the
        // reason they find.
        assoc.message = ">" + name + "< cannot be assigned unambiguously to the master structure";
        if (!deps.assemblies.empty())
            AssociateToAssembly(path, deps, assoc, infoFile.get(), DebugOn());
        else if (!deps.geometry.empty())
            AssociateToGeometry(path, deps, assoc, infoFile.get());
        else
        {
            assoc.reason = "no assoc.to any prt";
            tools.ReportNonAssignableDrawing(path, assoc.message, assoc.reason, infoFile.get());
        }
        gRoxLumen.InfoMessage("Analysis phase III");
        // Called for drawings without a target as well, so it has to stay ahead of the null test.
        // Its result is handed on to AddDrawingToNode, and a value other than 0 suppresses the
        // usual progress line.
        const int forced = tools.AssignOrphanDrawing(path, structure, assoc.node);
        if (!assoc.node)
            continue;
        // From here on the target is known. The drawing node joins the structure before the
        // connector that starts at it.
        auto* drawing = new AsmLeafNXDrw(path);
        structure->AddNode(drawing);
        tools.AddDrawingToNode(drawing, assoc.node, forced, assoc.name, infoFile.get());
        if (forced == 0)
            gRoxLumen.ForcedInfo("Proceed NX drawing detection: adding file >" +
                                     ZynFileTools::GetFileNamePart(path) + "<",
                                 "(points to >" + assoc.node->GetExternalName() + "< or a child of it)");
        auto* connector = new AsmConnector(drawing, assoc.node);
        connector->SetType(kConnectorDrawing);
        structure->AddConnector(connector);
    }
    if (infoFile)
    {
        // Closing the stream first makes sure that everything written has reached the file before
        // it is copied into the log.
        infoFile.reset();
        gRoxLumen.InfoMessage("Info file >" + infoPath + "< after Drawing assoc analysis");
        ZynFileTools::AppendFileToLog(infoPath, "[INFOFILE-DRA]");
    }
    // The size limit keeps large dumps out of the log: with 500 nodes or more in the main
    // structure, only the switch EnforceAsmDump brings the dump.
    if (main->GetNumNodes() < kSmallStructure || ZynEngineOptions::TestSwitch("EnforceAsmDump"))
    {
        gRoxLumen.InfoMessage(std::string(kAdd) + " - Exiting with AsmStruct:");
        structure->Dump(1);
    }
}

// A null part or one that is no drawing is passed over silently. The validity covers the drawing
// as a whole, hence the wording about at least one view.
void ZynNXDRWTools::CheckDrwLinkStatus(ZYNNXPart* part, const std::string& label)
{
    if (ZynEngineOptions::TestSwitch("OmitCheckDrwLinkStatus") || !part || part->IsDrawing() == 0)
        return;
    const std::string file = ZynNXPDMTools::GetFileName(part);
    const std::string heading = "checking drawing link status for >" + file + "<";
    gRoxLumen.DebugMessage(kCheck, "Start    " + heading);
    if (DebugOn())
        ZYNNXSession::DumpLoadedParts(0);
    const int validity = ZYNNXDrawing(part).GetValidity();
    const std::string message = "At least one view of " + ZynStringTools::FillUp(">" + file + "<", 30) +
                                " is " + ZYNNXObject::GetValidityAsString(validity);
    // The tracking call also carries the history forward, so it must run exactly once a check. Its
    // answer decides the wording, and the validity decides how severe the message is.
    switch (part->TrackValidity(label.c_str(), validity))
    {
    case kImproved:
        gRoxLumen.InfoMessage(message, "This is an improvement since the last check");
        part->ReportValidityChange(2);
        break;
    case kRegressed:
        // A fall to validity 1 is an ordinary message; other regressions are severe.
        if (validity == 1)
            gRoxLumen.Message(message, "This is a regression since the last check within this processing");
        else
            gRoxLumen.SevereWarning(message,
                                    "This is a regression since the last check within this processing");
        part->ReportValidityChange(2);
        break;
    default:
        // An unchanged drawing stays quiet at validity 0, but a lasting problem is repeated at
        // each check: 1 as a message, higher values as a severe warning.
        if (validity == 1)
            gRoxLumen.Message(message);
        else if (validity > 1)
            gRoxLumen.SevereWarning(message);
        break;
    }
    gRoxLumen.DebugMessage(kCheck, "Finished " + heading);
}
