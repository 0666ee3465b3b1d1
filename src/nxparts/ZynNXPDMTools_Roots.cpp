/*
 * Finds or builds a single top product above a list of NX files. CheckForRoot looks for a file
 * whose children cover all the others, CreateArtificialNXFather writes a new product part with the
 * given files as components, and RerouteArtificialRoot replaces the artificial root file in the
 * working directory. The smaller methods ask whether a part is loaded, map JT names to part names
 * and back, and put a type on a part. The creating steps change both the disk and the NX session,
 * so their order matters.
 */
#include "AsmAddServices.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartClassificator.h"
#include "ZYNNXSession.h"
#include "ZYNNXTransform.h"
#include "ZynFileTools.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynNXPartsAccess.h"
#include "ZynNXTextBuffers.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
constexpr int kArtificialTopSaved = 15;
constexpr int kInstanceChildren = 2;

std::string ArtificialRootFile()
{
    return std::string(ZynNXPDMTools::ARTIFICIAL_ROOT) + ".prt";
}

// The type text is written into a buffer whose length is not passed on, so 64 has to cover the
// longest type name with its terminator.
std::string TypeName(int type)
{
    return ZynNXTextBuffers::Read(64, [&](char* buffer)
                                  { return ZYNNXPartClassificator::GetPartTypeAsStringC(type, buffer); });
}
} // namespace

// Gives the one path whose children include all the other paths, or an empty string when there is
// none or more than one. For a, b and c, where a contains b and c, and b contains c, the result is
// a. An empty list runs no loop and also gives an empty string.
std::string ZynNXPDMTools::CheckForRoot(const std::list<std::string>& paths)
{
    // A lone path is its own root, so its children are not read.
    if (paths.size() == 1)
        return paths.front();
    const char* module = "ZynNXPDMTools::CheckForRoot";
    std::string result;
    bool found = false;
    for (const std::string& path : paths)
    {
        Debug(module, "-------------------------------");
        Debug(module, "Processing " + path);
        std::list<std::string> children;
        ZynNXPartsAccess::Get().GetAllChildren(path, children);
        if (DebugOn())
        {
            Debug(module, "List of all children");
            ZynSTLTools::DumpList(children, "[CHILD]");
        }
        if (!ZynSTLTools::PathListIsSubset(path, paths, children))
        {
            Debug(module, path + " is not father of all the other products ");
            continue;
        }
        Debug(module, path + " is father of all the other products ");
        // A second father makes the choice ambiguous, so the first one is given up too.
        if (found)
            return "";
        found = true;
        result = path;
    }
    return result;
}

// Returns the path of the saved file, or an empty string on failure. The file goes into the folder
// of the first path, so the order of paths decides the place as well as the order in which
// components are added. A null partNumber selects ARTIFICIAL_ROOT as the stem. The Abort calls are
// followed by a return, so the code does not count on Abort ending the program.
std::string ZynNXPDMTools::CreateArtificialNXFather(const std::list<std::string>& paths,
                                                    const std::string* partNumber)
{
    const char* module = "ZynNXPDMTools::CreateArtificialNXFather";
    gRoxLumen.InfoMessage("Start    creating an artificial NX top node", "");
    if (DebugOn())
    {
        Debug(module, "atop of:");
        ZynSTLTools::DumpList(paths, "[ATOP OF]");
    }
    // Must come before paths.front() is used, which is undefined on an empty list.
    if (paths.empty())
        return "";
    const std::string stem = partNumber ? *partNumber : std::string(ARTIFICIAL_ROOT);
    // The stem names one file in the first part's folder: no folder of its own, no way out of it.
    if (!ZynFileTools::IsPlainFileName(stem))
    {
        gRoxLumen.Abort("Cannot create an artificial top document: >" + stem + "< is no bare file name");
        return "";
    }
    const std::string fileName = stem + ".prt";
    const std::string target =
        ZynFileTools::GetDirectoryPath(paths.front()) + ZynSystemTools::PathDelimStr() + fileName;
    // A file that is loaded is left alone. The session is asked by bare file name, not by full
    // path.
    if (ZynFileTools::Exists(target) && !IsLoadedInSession(fileName))
    {
        // Only a stale file of the run's own folders is ever removed.
        if (gRoxLumen.IsInWorkingDirOrSubDir(target))
        {
            gRoxLumen.InfoMessage("File >" + target + "< already exists and is not loaded, deleting", "");
            ZynFileTools::RemoveFile(target);
        }
        else
            gRoxLumen.Message("File >" + target +
                                  "< already exists outside the working directory, not deleting it",
                              "", ZynRoxLumen::MSG_WARNING);
    }
    ZYNNXPart* top = ZYNNXPart::Open(target.c_str(), nullptr, 1, 0, 1, nullptr, ZYN_NXPART_TYPE_PRODUCT);
    if (!top)
    {
        gRoxLumen.Abort("Cannot create an artificial top document");
        return "";
    }
    top->SetVEKType(ZYN_NXPART_TYPE_PRODUCT);
    // One failed open or AddComponent gives up the whole father: the method returns before Save,
    // so no partly filled assembly is saved here.
    for (const std::string& path : paths)
    {
        Debug(module, "CreateArtificialNXFather processing : " + path);
        const std::string childName = ZynFileTools::GetFileName(path);
        gRoxLumen.ForcedInfo("Start    opening file  : " + childName, "");
        ZYNNXPart* child = ZYNNXPart::Open(path.c_str(), nullptr, 1, 0, 1, nullptr, 0);
        if (!child)
        {
            gRoxLumen.AbortWithCode(220, "Cannot open document " + childName);
            return "";
        }
        if (!AsmAddServices::AddComponent(top, child))
            return "";
        Debug(module, "Successfully added ref to : " + path);
    }
    // Checks the file on disk as well as the result of Save, because the returned path has to name
    // an existing file.
    if (top->Save() != 0 || !ZynFileTools::Exists(target))
    {
        gRoxLumen.Abort("Could not save artificial father document " + target);
        return "";
    }
    gRoxLumen.InfoMessage("Successfully saved the artificial top node", "");
    // Set after the save, so the marker stands for a top part that has reached the disk.
    top->SetMarker(kArtificialTopSaved);
    const int children = top->GetChildCount(kInstanceChildren);
    // A wrong count only raises a warning, and the path is still returned. The brackets show found
    // and expected, so [2|3] means that one of three paths is missing as a child.
    if (children != static_cast<int>(paths.size()))
    {
        gRoxLumen.SevereWarning("Artificial root does not have the expected number of children [" +
                                    std::to_string(children) + "|" + std::to_string(paths.size()) + "]",
                                "");
        top->Dump(0, 0);
    }
    gRoxLumen.InfoMessage("Finished creating an artificial NX top node", "");
    return target;
}

// Acts only with at least two original roots and at least one NX drawing file in the structure.
// The new root is built under a TMP_ name through CreateArtificialRoof and then copied to the
// regular name.
void ZynNXPDMTools::RerouteArtificialRoot()
{
    const char* module = "ZynNXPDMTools::RerouteArtificialRoot";
    AsmStruct* structure = AsmStruct::GetMainStruct();
    if (DebugOn())
    {
        Debug(module, "Entering");
        structure->Dump(1);
    }
    // With an artificial root in place, the nodes flagged as original roots are counted, since the
    // plain root count would include the artificial one instead of those below it.
    const int originalRoots = AsmStruct::GetArtificialRoot() ? structure->GetNumOrigRootFlaggedNodes()
                                                             : structure->GetNumRootNodes();
    if (originalRoots < 2)
        return;
    if (AsmStructUtils::GetAllFiles(structure, ASMNODE_TYPE_NX_DRAWING, 0, 1).empty())
        return;
    gRoxLumen.InfoMessage("Start    to reroute the artificial father to the ASM-PRTs", "");
    const std::string oldRoot = gRoxLumen.InWorkingDir(ArtificialRootFile());
    // Removing the old file first lets the existence test after the copy prove the new file and
    // not a leftover.
    if (ZynFileTools::Exists(oldRoot))
    {
        gRoxLumen.DebugMessage(module, "Removing the old artificial root " + ArtificialRootFile(), "");
        ZynFileTools::RemoveFile(oldRoot);
    }
    const std::string stem = "TMP_" + std::string(ARTIFICIAL_ROOT);
    const std::string targetFile = gRoxLumen.InWorkingDir(stem + ".prt");
    if (!ZynNXPartsAccess::Get().CreateArtificialRoof(stem))
        return;
    // A missing source is reported but does not end the method; the test after the copy decides
    // which final message appears.
    if (!ZynFileTools::Exists(targetFile))
        gRoxLumen.SevereWarning(
            std::string(module) + " - could not recreate the artificial root " + targetFile, "");
    ZynFileTools::ZynCopyFileInWorkDir(stem + ".prt", ArtificialRootFile(), 1);
    if (!ZynFileTools::Exists(gRoxLumen.InWorkingDir(ArtificialRootFile())))
        gRoxLumen.SevereWarning(
            std::string(module) + " - could not recreate the artificial root " + ArtificialRootFile(), "");
    else
        gRoxLumen.InfoMessage("Finished to reroute the artificial father to the ASM-PRTs", "");
}

// Hands on the session's own value, so test it for zero or non-zero rather than for 1.
int ZynNXPDMTools::IsLoadedInSession(const std::string& name)
{
    const int loaded = ZYNNXSession::IsLoadedPart(name.c_str());
    gRoxLumen.DebugMessage("", ">" + name + "< is " + (loaded ? "" : "NOT") + " loaded in session", "");
    return loaded;
}

// Turns wheel.jt into wheel_jt.prt, so the part name still shows that it stems from a JT file.
std::string ZynNXPDMTools::GetJtPrtName(const std::string& name)
{
    return ZynStringTools::ReplaceTrailingSubString(name, ".jt", "_jt.prt");
}

// Inverse of GetJtPrtName: wheel_jt.prt becomes wheel.jt. The suffixes in both methods must be
// changed together, or names no longer map back.
std::string ZynNXPDMTools::GetJtNameOfJtPrt(const std::string& name)
{
    return ZynStringTools::ReplaceTrailingSubString(name, "_jt.prt", ".jt");
}

// Returns 0 on success and 1 on failure, the reverse of the yes/no methods. Type 0 asks for the
// part's own best type; if that is 0 as well, nothing is set. The type goes onto the open part,
// and this method does not save it.
int ZynNXPDMTools::AddVEKType(ZYNNXPart* part, ZYN_NXPART_TYPE type)
{
    if (!part)
    {
        gRoxLumen.Abort("Internal error in ZynNXPDMTools::AddVEKType");
        return 1;
    }
    const std::string fileName = GetFileName(part);
    gRoxLumen.DebugMessage("", "Start    to set VEK type  on >" + fileName + "<", "");
    const int effective = type != 0 ? type : part->GetBestType();
    if (effective == 0)
    {
        gRoxLumen.SevereWarning("Cannot determine 'best type' for " + ZynNXObjectUtils::GetObjectName(part),
                                "");
        return 1;
    }
    const std::string name = TypeName(effective);
    part->SetVEKType(effective);
    gRoxLumen.InfoMessage("Finished to set 'best type' " + ZynStringTools::FillUp(">" + name + "<", 10) +
                              " as VEK type on >" + fileName + "<",
                          "");
    return 0;
}

// A null part gives an empty string here, whereas AddVEKType calls Abort for it.
std::string ZynNXPDMTools::GetPartTypeName(ZYNNXPart* part)
{
    return part ? TypeName(part->GetBestType()) : std::string();
}

int ZynNXPDMTools::PrepareMirrorPart(const std::string&, const ZYNNXTransform&, const std::string&)
{
    return 0;
}
