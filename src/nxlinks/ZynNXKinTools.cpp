/*
 * Finds NX kinematics sets in a directory and links them to an assembly structure. A search makes
 * one pass per wanted kind, joins the results, drops sets that share a root part name and returns
 * raw pointers, which the caller then owns. Two memories outlive the calls: ScanCache skips a
 * search that found nothing before, and DumpMemory does the same for dumps. The node functions
 * hang a leaf for a set below its root part node, or find that node again by the root part's file
 * name.
 */
#include "ZynNXKinTools.h"

#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynEngineOptions.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXKinematics.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"

#include <memory>

namespace
{
const int kAbortCode = 297;
const int kTrsfcnSubProcMode = 7;

// Number of sets a scan of directory, flag and kind found; a recorded 0 spares later scans.
std::map<std::string, int>& ScanCache()
{
    static std::map<std::string, int> cache;
    return cache;
}

// Sets the last dump found; -1 before the first dump.
int& DumpMemory()
{
    static int found = -1;
    return found;
}

bool Detailed()
{
    // The switches are read once, at the first call; setting them later in the run has no effect.
    static const bool on =
        ZynEngineOptions::TestSwitch("ZynNXKinTools") || ZynEngineOptions::TestSwitch("ZYNROXLDEBUG");
    return on;
}

void Trace(const std::string& module, const std::string& text)
{
    gRoxLumen.DebugMessage("ZynNXKinTools::" + module, text);
}

void InternalError(const std::string& module, int line, const std::string& text)
{
    gRoxLumen.AbortWithCode(kAbortCode,
                            ZynRoxLumen::InternalErrorText("ZynNXKinTools::" + module, line, __FILE__, text));
}

// Working folders of child runs are not named in traces, so logs of runs compare.
std::string ShownDir(const std::string& directory)
{
    // The match may be anywhere in the path, so a folder below a working folder, such as
    // "/x/tmp_3/arm", is hidden too.
    if (ZynStringTools::Contains(directory, "subassy_") || ZynStringTools::Contains(directory, "tmp_"))
        return "<subdir>";
    return directory;
}

std::string Plural(size_t count, const std::string& word)
{
    // The caller writes the opening bracket: with "NX kinematic", 1 ends as "(1) NX kinematic" and
    // 0 as "(0) NX kinematics".
    return std::to_string(count) + ") " + word + (count == 1 ? "" : "s");
}

std::list<std::string> Entries(const std::string& directory, const std::string& suffix, int kind)
{
    // A suffix such as ".prt" is searched as ".prt$", tied to the end of the name; an empty suffix
    // takes every name.
    return ZynFolderTools::ScanDir(directory, suffix.empty() ? "*" : suffix + "$", kind, 0);
}

// A kinematics collection that deletes the sets it still holds at its end.
class OwnedSets
{
public:
    // Sets still in the map at the end of the scope are deleted here, so one set must never sit in
    // two of these objects.
    ~OwnedSets()
    {
        for (auto& [kinematics, unused] : mSets)
            delete kinematics;
    }
    void Add(ZynNXKinematics* kinematics) { mSets[kinematics] = 1; }
    // Hands the given sets to the caller; the rest go with this object.
    ZynNXKinMap Keep(const ZynNXKinMap& kept)
    {
        // Taking the kept sets out of mSets is what saves them from the destructor.
        for (const auto& [kinematics, unused] : kept)
            mSets.erase(kinematics);
        return kept;
    }

private:
    ZynNXKinMap mSets;
};
} // namespace

bool ZynNXKinOrder::operator()(const ZynNXKinematics* left, const ZynNXKinematics* right) const
{
    // Ordering by serial and not by address keeps the order independent of where the sets lie in
    // memory. Both pointers are read, so they must be non-null and the sets still alive. Two sets
    // with equal serials would count as the same key.
    return left->GetSerial() < right->GetSerial();
}

// The text must match exactly. Other values, among them "UnzippedOnly" and a misspelling, fall
// back to unzipped.
int ZynNXKinTools::GetKinScanMode(const std::string& optionValue)
{
    if (optionValue == "Unzipped_And_ZippedSimple")
        return ZynNXKinematics::SCAN_ZIPPED_SIMPLE;
    if (optionValue == "Unzipped_And_ZippedExact")
        return ZynNXKinematics::SCAN_ZIPPED_EXACT;
    return ZynNXKinematics::SCAN_UNZIPPED;
}

std::string ZynNXKinTools::GetKinTypeText(int kind)
{
    switch (kind)
    {
    case ZynNXKinematics::SCAN_ZIPPED_SIMPLE:
        return "zipped (simple)";
    case ZynNXKinematics::SCAN_ZIPPED_EXACT:
        return "zipped (exact)";
    case ZynNXKinematics::SCAN_UNZIPPED:
        return "unzipped";
    default:
        return "";
    }
}

std::string ZynNXKinTools::GetValidityText(int code)
{
    return ZynNXKinematics::GetValidityText(code);
}

std::string ZynNXKinTools::GetKinSubDir(const std::string& rootPartPath)
{
    return ZynNXKinematics::GetKinSubDirPath(rootPartPath);
}

ZynNXKinMap ZynNXKinTools::FindAllKinematics(const std::string& given, int onlyValid, int selection)
{
    // Without a working directory the run works in the current one.
    const std::string directory = given.empty() ? ZynFolderTools::GetCurrentDir() : given;
    const int scanKind = GetKinScanMode(ZynOptionList::Text("RoxLumenKinScanMode", "UnzippedOnly"));
    // The transientification child run works on sets its parent already found.
    if (ZynEngineOptions::SubProcMode() == kTrsfcnSubProcMode)
        return {};
    if (selection < 0 || selection > 2)
    {
        InternalError("FindAllKinematics", __LINE__, "Bad enum " + std::to_string(selection));
        return {};
    }
    // Selection 0 means unzipped, 1 zipped and 2 both. Zipped sets also need a zipped mode in the
    // option: with selection 1 and the option at its default, neither pass runs and the result is
    // empty.
    const bool zipped = selection != 0;
    const bool unzipped = selection != 1;
    OwnedSets found;
    ZynNXKinMap all;
    if (zipped && scanKind != ZynNXKinematics::SCAN_UNZIPPED)
        all = FindAllKinematicsSub(directory, onlyValid, scanKind);
    if (unzipped)
        ZynSTLTools::MergeMap(all,
                              FindAllKinematicsSub(directory, onlyValid, ZynNXKinematics::SCAN_UNZIPPED));
    for (const auto& [kinematics, unused] : all)
        found.Add(kinematics);
    // FilterDups picks the survivors and Keep takes them off found; the duplicates are deleted
    // when found goes out of scope. A set missing from found would leak if it were dropped.
    return found.Keep(FilterDups(all));
}

ZynNXKinMap ZynNXKinTools::FindAllKinematicsSub(const std::string& directory, int onlyValid, int kind)
{
    const std::string module = "FindAllKinematicsSub";
    // onlyValid is folded to 0 or 1, so the values 1 and 5 share an entry: directory "/w" gives a
    // key that starts with "/w_1_" for both.
    const std::string key = directory + "_" + std::to_string(onlyValid ? 1 : 0) + "_" + std::to_string(kind);
    const auto cached = ScanCache().find(key);
    // Only a recorded 0 cuts the scan short. Other counts do not, because the sets themselves are
    // not stored and have to be built again. Files that appear after a 0 was recorded stay unseen
    // under this key until ResetForTests.
    if (cached != ScanCache().end() && cached->second == 0)
        return {};
    if (!ZynFileTools::Exists(directory))
    {
        gRoxLumen.Message(">" + directory + "< does not exist");
        // This case is not recorded, so a directory created later is still scanned.
        return {};
    }
    const std::string what =
        "[" + std::string(onlyValid ? "only valid" : "valid+invalid") + "] [" + GetKinTypeText(kind) + "]";
    Trace(module, "Start    scanning for " + ZynStringTools::FillUp(what, 34) + " NX kinematics within >" +
                      ShownDir(directory) + "<");
    if (kind == ZynNXKinematics::SCAN_UNZIPPED)
    {
        const auto subDirs = Entries(directory, "", ZynFolderTools::SCAN_DIRS);
        if (subDirs.empty())
            Trace(module, "No subdirs present");
        bool candidate = false;
        // An unpacked set is a folder with a part of the same name beside it: "arm" needs
        // "arm.prt". One such pair is enough to go on; without any, no set object is built.
        for (const std::string& subDir : subDirs)
            candidate = candidate || ZynFileTools::Exists(subDir + ".prt");
        if (!candidate)
        {
            ScanCache()[key] = 0;
            return {};
        }
    }
    else if (Entries(directory, ".zip", ZynFolderTools::SCAN_FILES).empty())
    {
        Trace(module, "No zip files present");
        ScanCache()[key] = 0;
        return {};
    }
    ZynNXKinMap result;
    for (const std::string& rootPart :
         ZynSTLTools::SortList(Entries(directory, ".prt", ZynFolderTools::SCAN_FILES)))
    {
        auto kinematics = std::make_unique<ZynNXKinematics>(rootPart, kind);
        if (!kinematics->LooksLikeKinematics())
            continue;
        // An invalid set is reported either way; onlyValid decides only whether it is dropped as
        // well.
        if (!kinematics->IsValid())
        {
            gRoxLumen.Message("Detected a file conglomerate in subdir [" + kinematics->GetSubDirName(0) +
                                  "] that looks like an NX kinematics, but cannot be processed",
                              "Reason: " + GetValidityText(kinematics->GetValidity()));
            if (onlyValid)
                continue;
        }
        // A rejected candidate is deleted by its unique_ptr. This one is released into the map,
        // and from then on the caller has to delete it.
        result[kinematics.release()] = 1;
    }
    Trace(module, "Finished scanning for (" + Plural(result.size(), "NX kinematic"));
    // With onlyValid set, a directory of invalid sets alone records 0 too, so the next scan under
    // the same key does not repeat the messages.
    ScanCache()[key] = static_cast<int>(result.size());
    return result;
}

// Two sets are duplicates when their root part file names are equal, whatever their kinds. A
// dropped set is only left out of the result, not deleted; the caller still reaches it through the
// map it passed in.
ZynNXKinMap ZynNXKinTools::FilterDups(const ZynNXKinMap& kinematics)
{
    const std::string module = "FilterDups";
    Trace(module,
          "Start    scanning for duplicates in map of size (" + std::to_string(kinematics.size()) + ")");
    ZynNXKinMap result = kinematics;
    for (bool removed = true; removed;)
    {
        removed = false;
        for (auto a = result.begin(); a != result.end() && !removed; ++a)
        {
            for (auto b = result.begin(); b != result.end(); ++b)
            {
                if (a == b || a->first->GetRootPartFileName() != b->first->GetRootPartFileName())
                    continue;
                // The lower kind goes; between equal kinds the later one.
                ZynNXKinematics* gone =
                    a->first->GetScanType() < b->first->GetScanType() ? a->first : b->first;
                // The choice above falls on b when the kinds are equal, which is right only if b
                // is the later one. With serials 9 at a and 4 at b, this test moves the choice to
                // a, so 9 goes.
                if (a->first->GetScanType() == b->first->GetScanType() && ZynNXKinOrder()(b->first, a->first))
                    gone = a->first;
                gRoxLumen.Message("'Removing' duplicate kinematics node [" + gone->GetName() +
                                  "], maybe it's data is present both zipped *AND* unzipped");
                result.erase(gone);
                removed = true;
                break;
            }
        }
    }
    Trace(module, "Finished scanning for duplicates, ret size = (" + std::to_string(result.size()) + ")");
    return result;
}

void ZynNXKinTools::DumpAllKinematics(const std::string& directory, int onlyValid, int selection)
{
    // A last count of 0 stops further dumps; the -1 from before the first dump does not.
    if (DumpMemory() == 0 || ZynOptionList::Text("RoxLumenJTInstantiation") == "JtAsWrapperOnly")
        return;
    // owned is declared before found and so is destroyed after it: first the map goes, then the
    // sets its keys point to.
    OwnedSets owned;
    const ZynNXKinMap found = FindAllKinematics(directory, onlyValid, selection);
    for (const auto& [kinematics, unused] : found)
        owned.Add(kinematics);
    for (ZynNXKinematics* kinematics : ZynSTLTools::SortMap(found))
        ZynFolderTools::DumpDirectory(kinematics->GetSubDirFullPath(), "*", 0, 1);
    DumpMemory() = static_cast<int>(found.size());
}

AsmNode* ZynNXKinTools::AddKinAsmNode(AsmStruct& structure, AsmNode* rootNode, int useNewNames,
                                      ZynNXKinematics* kinematics)
{
    if (!rootNode || !kinematics)
    {
        InternalError("AddKinAsmNode", __LINE__, "NULL ptr");
        return nullptr;
    }
    // useNewNames affects only the product texts of the new leaf, which name the root part.
    const std::string rootName = useNewNames ? rootNode->GetExternalNameNew() : rootNode->GetExternalName();
    if (Detailed())
    {
        Trace("AddKinAsmNode", "Asm before Kin addition:");
        structure.Dump(1);
    }
    // The leaf gets the zip's path for an unzipped set too. The same name and path are entered as
    // old and new ones, so the archive starts out as not renamed.
    const std::string zip = kinematics->GetKinZipFullPath();
    const std::string name = ZynFileTools::GetFileNamePart(zip);
    const std::string path = ZynFileTools::GetDirectoryPath(zip);
    auto* node = new AsmLeafNXKinArc("NX Kinematics");
    node->SetFilename(zip);
    node->SetId(node->GetAddressString());
    node->SetExternalName(name, 0);
    node->SetExternalPath(path, 0);
    node->SetExternalNameNew(name, 0);
    node->SetExternalPathNew(path, 0);
    node->SetMetaDataEncoding(1);
    node->SetProductIdentifier("NX kinematics for " + rootName);
    node->SetProductRevision("");
    node->SetProductLabel("NX kinematics for " + rootName);
    structure.AddNode(node);
    AsmStructUtils::AddAsLeaf(*node, *rootNode);
    if (Detailed())
    {
        Trace("AddKinAsmNode", "Asm after Kin addition:");
        structure.Dump(1);
    }
    return node;
}

AsmNode* ZynNXKinTools::GetKinAsmRootNode(ZynNXKinematics* kinematics, AsmStruct& structure)
{
    AsmNode* node = structure.GetNodeByExtName(kinematics->GetRootPartFileName(), 0, 0);
    // The error is followed by a null return, so callers have to test the result as
    // GetKinRootNames does.
    if (!node)
        InternalError("GetKinAsmRootNode", __LINE__,
                      "Did not find asm root >" + kinematics->GetRootPartFileName() + "< for NXKin >" +
                          kinematics->GetName() + "<");
    return node;
}

void ZynNXKinTools::GetKinRootNames(ZynNXKinematics* kinematics, AsmStruct& structure, std::string& oldName,
                                    std::string& newName)
{
    AsmNode* node = GetKinAsmRootNode(kinematics, structure);
    // Without a node both names keep what the caller had put in them.
    if (!node)
        return;
    oldName = ZynFileTools::GetBaseName(node->GetExternalName());
    newName = ZynFileTools::GetBaseName(node->GetExternalNameNew());
}

void ZynNXKinTools::DeactivateContainedFiles(AsmNode* node)
{
    // A null node and a node without a file entity are passed over without a message. The
    // attribute is switched off, not removed.
    ZynTSLEntity* file = node ? node->GetTslFileEntity() : nullptr;
    if (file && file->HasAttr("Containedfiles"))
        file->SetAttrActive("Containedfiles", 0);
}

void ZynNXKinTools::ResetForTests()
{
    // Both memories would outlast a test, and a recorded 0 would hide files that the next test
    // creates. The switch value held in Detailed is not reset.
    ScanCache().clear();
    DumpMemory() = -1;
}
