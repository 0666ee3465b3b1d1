/*
 * Prepares how NX loads parts and answers questions about part files. SetLoadOptions turns the run
 * mode into static settings on ZYNNXLoadOptions and ZYNNXPartClassificator and lets engine
 * switches adjust them, so it has to run before the parts it should affect are opened.
 * SetLoadFromInFileDirs supplies the folders to load from and has CheckMultipleDirectories warn
 * about file names found more than once. IsTypeOf opens a file that passes the suffix test of
 * CanBeOpened and remembers its type by path.
 */
#include "ZYNNXLoadOptions.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartClassificator.h"
#include "ZynEngineOptions.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXPDMTools.h"
#include "ZynNXPartsAccess.h"
#include "ZynNXSingleton.h"
#include "ZynNXTextBuffers.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <map>
#include <vector>

namespace
{
// The readers receive only the buffer pointer, not its length, so this size has to cover the
// longest path they write, with its terminator.
constexpr int kPathBuffer = 512;

// Best type of every path IsTypeOf opened, keyed by the path exactly as asked.
std::map<std::string, int>& TypeCache()
{
    // Created on first use and kept until the process ends. An entry is not refreshed when its
    // file changes on disk.
    static std::map<std::string, int> cache;
    return cache;
}

// Runs after the mode's own choice of load source. The switches do not exclude each other: with
// several set, the calls follow in this order and the search directories come last.
void SetLoadFromSwitches()
{
    if (ZynEngineOptions::TestSwitch("LOAD_FROM_SUB_DIRS"))
        ZynNXPDMTools::SetLoadFromInFileDirs();
    if (ZynEngineOptions::TestSwitch("LOAD_FROM_DIR"))
        ZYNNXLoadOptions::SetLoadFrom(ZYN_NXLOAD_FROM_PART_DIRECTORY);
    if (ZynEngineOptions::TestSwitch("LOAD_FROM_AS_SAVED"))
        ZYNNXLoadOptions::SetLoadFrom(ZYN_NXLOAD_FROM_AS_SAVED);
    if (ZynEngineOptions::TestSwitch("LOAD_FROM_SEARCH_DIRS"))
        ZYNNXLoadOptions::SetLoadFrom(ZYN_NXLOAD_FROM_SEARCH_DIRECTORIES);
}

// Takes the getter as a member function pointer, so that both path getters share the null check
// and the buffer handling. The placeholder for a null part keeps messages readable but is not a
// usable path.
template <class Reader> std::string ReadPath(ZYNNXPart* part, const char* placeholder, Reader reader)
{
    if (!part)
        return placeholder;
    return ZynNXTextBuffers::Read(kPathBuffer, [&](char* buffer) { return (part->*reader)(buffer); });
}
} // namespace

void ZynNXPDMTools::ResetTypeCacheForTests()
{
    TypeCache().clear();
}

// Works in layers whose order matters: general defaults, the mode's settings, then the component
// switches, so that a switch is applied after the mode's choice. An unknown mode returns after
// Abort, before those switches are read. tslSubMode makes a difference only in modes 2 and 5.
void ZynNXPDMTools::SetLoadOptions(int tslMode, int tslSubMode)
{
    ZYNNXLoadOptions::SetPartNameStyle(0);
    // The text must be exactly Always; with another value the update lock is not touched here.
    if (ZynOptionList::Text("RoxLumenPrtUpdateLocking") == "Always")
        ZYNNXLoadOptions::SetUpdateLock(true);
    if (ZynEngineOptions::TestSwitch("NeverLoadPMIOnJT"))
        ZYNNXLoadOptions::SetLoadPMIOnJT(1);
    if (ZynEngineOptions::TestSwitch("JT_EXTRACT_TYPE_NONE"))
        ZYNNXLoadOptions::SetJtExtract(ZYN_NXLOAD_JT_EXTRACT_NONE);
    if (ZynEngineOptions::TestSwitch("JT_EXTRACT_TYPE_ONLY_XTBREP"))
        ZYNNXLoadOptions::SetJtExtract(ZYN_NXLOAD_JT_EXTRACT_XT_BREP);
    if (ZynEngineOptions::TestSwitch("JT_EXTRACT_TYPE_ALL"))
        ZYNNXLoadOptions::SetJtExtract(ZYN_NXLOAD_JT_EXTRACT_ALL);
    // One of the two values is set either way, so the outcome does not hang on what an earlier
    // call chose.
    ZYNNXLoadOptions::SetComponentLoad(ZynEngineOptions::TestSwitch("COMPONENT_LOAD_NOT_LIGHTWEIGHT")
                                           ? ZYN_NXLOAD_COMPONENTS_NOT_LIGHTWEIGHT
                                           : ZYN_NXLOAD_COMPONENTS_LIGHTWEIGHT);
    switch (tslMode)
    {
    case 2: // IMPORT_CREATE
    case 3: // IMPORT_PATCH
    case 5: // IMPORT_CREATE_PLMXML
        ZYNNXLoadOptions::SetComponentLoad(ZYN_NXLOAD_COMPONENTS_PARTIAL);
        ZYNNXLoadOptions::SetComponentLoad(ZYN_NXLOAD_COMPONENTS_WITHOUT_WAVE);
        ZYNNXPartClassificator::SetInvalidationMode(ZYN_NXPART_INVALIDATION_MODE_IMPORT);
        // Mode 3 takes the part directory whatever the sub mode. Mode 2 with sub mode 1 does the
        // same, while mode 2 with sub mode 0 takes the folders found from InFile.
        if (tslSubMode == 1 || tslMode == 3)
            ZYNNXLoadOptions::SetLoadFrom(ZYN_NXLOAD_FROM_PART_DIRECTORY);
        else
            SetLoadFromInFileDirs();
        SetLoadFromSwitches();
        break;
    case 1: // EXPORT_REPAIR
        ZYNNXLoadOptions::SetComponentLoad(ZYN_NXLOAD_COMPONENTS_FULL);
        ZYNNXPartClassificator::SetInvalidationMode(ZYN_NXPART_INVALIDATION_MODE_EXPORT_REPAIR);
        break;
    case 4: // IMPORT_REPAIR
        // Sub-process mode 6 gets the same reduced component load as the import modes. Neither
        // repair mode chooses a load source, and SetLoadFromSwitches is not called for them.
        if (ZynEngineOptions::SubProcMode() == 6)
        {
            ZYNNXLoadOptions::SetComponentLoad(ZYN_NXLOAD_COMPONENTS_PARTIAL);
            ZYNNXLoadOptions::SetComponentLoad(ZYN_NXLOAD_COMPONENTS_WITHOUT_WAVE);
        }
        else
            ZYNNXLoadOptions::SetComponentLoad(ZYN_NXLOAD_COMPONENTS_FULL);
        ZYNNXPartClassificator::SetInvalidationMode(ZYN_NXPART_INVALIDATION_MODE_IMPORT_REPAIR);
        break;
    default:
        gRoxLumen.Abort("Internal error in ZynNXPDMTools::SetLoadOptions");
        return;
    }
    static const std::pair<const char*, int> componentSwitches[] = {
        {"COMPONENT_LOAD_FULL", ZYN_NXLOAD_COMPONENTS_FULL},
        {"COMPONENT_LOAD_PARTIAL", ZYN_NXLOAD_COMPONENTS_PARTIAL},
        {"COMPONENT_LOAD_NONE", ZYN_NXLOAD_COMPONENTS_NONE},
        {"COMPONENT_LOAD_WAVE_DATA", ZYN_NXLOAD_COMPONENTS_WITH_WAVE},
        {"COMPONENT_LOAD_NO_WAVE_DATA", ZYN_NXLOAD_COMPONENTS_WITHOUT_WAVE},
    };
    // More than one switch may be set; they are applied in table order, so COMPONENT_LOAD_NONE
    // comes after FULL and PARTIAL.
    for (const auto& [name, value] : componentSwitches)
        if (ZynEngineOptions::TestSwitch(name))
            ZYNNXLoadOptions::SetComponentLoad(value);
    ZYNNXLoadOptions::SetComponentLoad(ZynEngineOptions::TestSwitch("COMPONENT_LOAD_DISALLOW_SUBSTITUTION")
                                           ? ZYN_NXLOAD_COMPONENTS_SUBSTITUTION_DISALLOWED
                                           : ZYN_NXLOAD_COMPONENTS_SUBSTITUTION_ALLOWED);
}

// Builds the folder list anew from the InFile option on each call. At home, the negated pattern
// drops folders matching *orig; elsewhere no filter is passed.
void ZynNXPDMTools::SetLoadFromInFileDirs()
{
    std::vector<ZynMatchCondition> filter;
    if (ZynNXPartsAccess::Get().IsAtHome())
    {
        ZynMatchCondition dropOrig;
        dropOrig.pattern = "*orig";
        dropOrig.matchType = PATTERN_MATCH;
        dropOrig.negate = 1;
        filter.push_back(dropOrig);
    }
    const std::list<std::string> dirs = ZynFolderTools::GetSubdirectories(ZynOptionList::Text("InFile"), 1, 1,
                                                                          filter.empty() ? nullptr : &filter);
    CheckMultipleDirectories(dirs);
    // These pointers borrow the character data of the strings in dirs, so dirs must stay alive and
    // unchanged at least until SetLoadFromDirs returns.
    std::vector<const char*> texts;
    for (const std::string& dir : dirs)
        texts.push_back(dir.c_str());
    // Marks the end of the array, as no count is passed. With no folders found, it is the only
    // entry.
    texts.push_back(nullptr);
    ZYNNXLoadOptions::SetLoadFromDirs(texts.data());
}

// Only warns and leaves the load settings alone. Files are grouped by name: wheel.prt in folders a
// and b gives one entry with two directories and is reported, while a name with one directory is
// passed over.
void ZynNXPDMTools::CheckMultipleDirectories(const std::list<std::string>& dirs)
{
    std::map<std::string, std::list<std::string>> directoriesByName;
    for (const std::string& dir : dirs)
    {
        const std::string normalized = ZynSystemTools::GetUniquePath(dir, 0);
        for (const char* pattern : {"prt$", "jt$"})
            for (const std::string& file : ZynFolderTools::ScanDir(normalized, pattern, 1, 0))
                directoriesByName[ZynFileTools::GetFileName(file)].push_back(normalized);
    }
    for (const auto& [name, directories] : directoriesByName)
    {
        if (directories.size() < 2)
            continue;
        gRoxLumen.Message("[" + name +
                              "] is detected in multiple directories, scan/repair results are potentially "
                              "unpredictable",
                          "", ZynRoxLumen::MSG_WARNING);
        // Set before DumpList so that the list appears with the same severity as the message above
        // it.
        ZynSTLTools::SetDumpMessageType(ZynRoxLumen::MSG_WARNING);
        ZynSTLTools::DumpList(directories, "[MULTIPLE DIRECTORIES]");
    }
}

std::string ZynNXPDMTools::GetFullPath(ZYNNXPart* part)
{
    return ReadPath(part, "<unknown full path>", &ZYNNXPart::GetFullPathC);
}

std::string ZynNXPDMTools::GetFileName(ZYNNXPart* part)
{
    return ReadPath(part, "<unknown file name>", &ZYNNXPart::GetFileNameC);
}

// Judges by suffix, not by content. With mustExist 0 existence is not tested, so the path of a
// missing file can pass.
int ZynNXPDMTools::CanBeOpened(const std::string& path, int mustExist)
{
    std::string fullPath = path;
    if (ZynFileTools::GetFileNamePart(path).empty())
        fullPath = gRoxLumen.InWorkingDir(path);
    if (mustExist && !ZynFileTools::Exists(fullPath))
    {
        gRoxLumen.DebugMessage("ZynNXPDMTools::CanBeOpened", ">" + fullPath + "< does not exist", "");
        return 0;
    }
    // NX opens "rim.PRT" as it opens "rim.prt": a file the structure names in other letter case is taken as
    // the part it is, not dropped from its father.
    const std::string suffix = ZynStringTools::ToLower(ZynFileTools::GetSuffix(fullPath));
    return suffix == "prt" || suffix == "jt" || suffix == "sim" ? 1 : 0;
}

// A known path is answered from the cache without a look at the disk. Only a successful open adds
// an entry: a missing file, a foreign suffix or a failed open gives 0 and is tried anew the next
// time.
int ZynNXPDMTools::IsTypeOf(const std::string& path, ZYN_NXPART_TYPE type)
{
    auto cached = TypeCache().find(path);
    if (cached != TypeCache().end())
        return cached->second == type ? 1 : 0;
    // Existence is tested right here, hence the 0 for mustExist in the second call.
    if (!ZynFileTools::Exists(path) || !CanBeOpened(path, 0))
        return 0;
    const int mode = ZynNXSingleton::GetInstance().GetClassificationAndValidation();
    ZYNNXPart* part = ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, mode, nullptr, 0);
    if (!part)
    {
        gRoxLumen.Message("Cannot open >" + path + "<", "", ZynRoxLumen::MSG_WARNING);
        return 0;
    }
    const int result = part->IsTypeOf(type) ? 1 : 0;
    TypeCache()[path] = part->GetBestType();
    return result;
}
