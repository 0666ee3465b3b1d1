/*
 * Collects the names of all parts used below one NX file, or below each part file of a folder, and
 * writes them to a text file. FlatScan drives the run: each file goes through the
 * GetAllPartChildren overloads down to GetAllCompChildren, and the returned maps are merged. The
 * maps serve as sets: the key is a file name and the value is the constant "1". No assembly
 * structure is built, so neither quantities nor levels are kept.
 */
#include "ZYNNXComponent.h"
#include "ZYNNXComponentList.h"
#include "ZYNNXPart.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXScanWrapper.h"
#include "ZynNXScannerPDM.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynSystemTools.h"

void ZynNXScannerPDM::FlatScan()
{
    const std::string in = ZynOptionList::Text("InFile");
    const bool directory = ZynFileTools::IsDirectory(in) != 0;
    if (!directory && !ZynFileTools::Exists(in))
    {
        gRoxLumen.AbortWithCode(
            224, ZynRoxLumen::InternalErrorText("ZynNXScannerPDM::FlatScan", __LINE__, __FILE__,
                                                "-InFile points to an invalid file/directory >" + in + "<"));
        return;
    }
    const std::list<std::string> analysed =
        directory ? ZynFolderTools::ScanDir(in, "prt$", ZynFolderTools::SCAN_FILES, 0)
                  : std::list<std::string>{in};
    StringMap result;
    for (const std::string& file : analysed)
    {
        StringMap names = GetAllPartChildren(file);
        // The analysed file counts as a part too. It is added even when it could not be opened and
        // the map came back empty.
        names[ZynFileTools::GetFileName(file)] = "1";
        // insert leaves existing keys alone; as the values are all "1", this is a plain union.
        result.insert(names.begin(), names.end());
    }
    gRoxLumen.DebugMessage("", "result for >" + in + "<");
    ZynSTLTools::DumpMap(result, "[ALL PRTS]", 1, "");
    // Each analysed file adds its own name, so this is true only when the folder held no matching
    // file.
    if (result.empty())
    {
        gRoxLumen.Message("Did not find ANY dependencies for -InFile=" + in);
        return;
    }
    std::string out = ZynOptionList::Text("OutFile");
    // An -OutFile folder /tmp/o gives /tmp/o/DependentParts.txt, and the list of analysed files
    // goes beside it as DependentParts.txt.analyzed_files.txt.
    if (ZynFileTools::IsDirectory(out))
        out += ZynSystemTools::PathDelimStr() + "DependentParts.txt";
    ZynSTLTools::WriteMapToFile(result, out, 0, "");
    ZynSTLTools::WriteMapToFile(ZynSTLTools::ListToMap(analysed), out + ".analyzed_files.txt", 0, "");
    gRoxLumen.ForcedInfo("'Flat Scan' result was written to >" + out + "<");
}

// An empty map can mean a missing file, one that cannot be opened, or a part without components;
// only the messages tell them apart.
ZynNXScannerPDM::StringMap ZynNXScannerPDM::GetAllPartChildren(const std::string& path)
{
    const std::string label =
        "to retrieve all part children of >" + ZynFileTools::GetFileNamePart(path) + "<";
    gRoxLumen.InfoMessage("Start    " + label);
    if (!ZynFileTools::Exists(path))
    {
        gRoxLumen.SevereWarning("ZynNXScannerPDM::GetAllPartChildren - file >" + path + "< does not exist");
        return {};
    }
    ZYNNXPart* part = ZynNXScanWrapper::OpenPart(path, ZYN_CLASSIFY_VALIDATE_MODE_NEVER);
    if (!part)
    {
        gRoxLumen.SevereWarning("ZynNXScannerPDM::GetAllPartChildren - file >" + path + "< cannot be opened");
        return {};
    }
    StringMap result = GetAllPartChildren(part);
    gRoxLumen.InfoMessage("Finished " + label);
    return result;
}

ZynNXScannerPDM::StringMap ZynNXScannerPDM::GetAllPartChildren(ZYNNXPart* part)
{
    if (!part)
    {
        gRoxLumen.SevereWarning("ZynNXScannerPDM::GetAllPartChildren - NULL part");
        return {};
    }
    ZYNNXComponent* root = part->GetRootComponent();
    if (!root)
    {
        gRoxLumen.DebugMessage("", "NULL root component, this is okay for geo prts");
        return {};
    }
    return GetAllCompChildren(root);
}

ZynNXScannerPDM::StringMap ZynNXScannerPDM::GetAllCompChildren(ZYNNXComponent* component)
{
    StringMap result;
    // Asks for all levels at once, unlike ScanFile, which takes direct children and descends
    // itself. A null component ends in the same early return as a null list, which is why
    // component can be used freely below.
    const ZynNXComponentListPtr list(component ? component->GetAllChildren() : nullptr);
    if (!list)
        return result;
    for (int i = 0; i < list->count; ++i)
    {
        ZYNNXComponent* child = list->occurrences[i];
        if (!child)
        {
            gRoxLumen.Message("ZynNXScannerPDM::GetAllCompChildren - unexpected NULL OCC");
            continue;
        }
        // Occurrences with the display name abc all land on the one key abc.prt, however often the
        // part is placed.
        result[ZynNXObjectUtils::GetDisplayName(child) + ".prt"] = "1";
    }
    gRoxLumen.DebugMessage("", "result for >" + component->GetShortObjectName() + "<");
    ZynSTLTools::DumpMap(result, "[ALL OCCS]", 1, "");
    return result;
}
