/*
 * Derives the paths of an NX kinematics file set from the full name of its root part and reads the
 * file lists from disk on request, so that little is kept besides names, flags, a hash and an
 * archive handle. The subdirectory path is the base for the file lists, the relative names and the
 * checks of an unpacked set. The scan type given at construction decides whether validity is
 * judged by the zip or by the unpacked directory. Renaming is separate state: a scheme must be set
 * before a name is asked for in its renamed form.
 */
#include "ZynNXKinematics.h"

#include "AsmKinematicsAccess.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZYNNXPart.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynKinematicsAccess.h"
#include "ZynNXKinTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynZipFile.h"
#include "ZynZipFileMgr.h"

#include <algorithm>

namespace
{
const int kAbortCode = 297;

std::vector<std::string> SortedScan(const std::string& dir, const std::string& pattern, int namesOnly)
{
    // A missing directory counts as one without files, so callers get an empty list and need no
    // check of their own.
    if (!ZynFolderTools::IsDirectory(dir))
        return {};
    const auto found = ZynFolderTools::ScanDir(dir, pattern, ZynFolderTools::SCAN_FILES, namesOnly);
    // "*.sim" names a suffix: "x.sim.txt" is no simulation file.
    const std::string suffix = pattern.rfind("*.", 0) == 0 ? pattern.substr(1) : "";
    std::vector<std::string> files;
    for (const std::string& file : found)
        if (ZynStringTools::EndsWith(file, suffix, false))
            files.push_back(file);
    // The sorted order gives simulation file indexes a fixed meaning and decides which of several
    // matching zips GetKinZipName takes.
    std::sort(files.begin(), files.end());
    return files;
}

class KinematicsAccess : public ZynKinematicsAccess
{
public:
    // The names come out of a map, so the list is sorted and free of duplicates.
    std::list<std::string> GetContainedFiles(ZynNXKinematics* kinematics) override
    {
        std::list<std::string> names;
        for (const auto& entry : kinematics->GetRelFileNames())
            names.push_back(entry.first);
        return names;
    }
};
} // namespace

ZynNXKinematics::ZynNXKinematics(const std::string& rootPartFullName, int scanType)
    : mRootPartFullName(rootPartFullName), mScanType(scanType)
{
    static uint64_t made = 0;
    // The first set gets serial 1. Only this constructor counts up, so a copied object keeps the
    // serial of its source.
    mSerial = ++made;
}

void ZynNXKinematics::RegisterAccess()
{
    // The object is static because its address is handed out here and has to stay valid after this
    // method returns.
    static KinematicsAccess access;
    ZynKinematicsAccess::Register(&access);
    // The node dump lists the simulation documents of the set a node carries.
    AsmKinematicsAccess::RegisterSimDocs(
        [](ZynNXKinematics* kinematics)
        {
            std::vector<std::string> paths;
            // The count is taken once, but each path lookup scans the directory again. If a file
            // disappears in between, GetSimFilePath warns and the list gets an empty path.
            const int count = kinematics->GetSimDocCount();
            for (int i = 0; i < count; ++i)
                paths.push_back(kinematics->GetSimDocPath(i));
            return paths;
        });
}

uint32_t ZynNXKinematics::GetHash()
{
    // Zero means "not computed yet". A path whose lower 32 bits hash to zero is simply hashed
    // again on each call.
    if (mHash == 0)
        mHash = static_cast<uint32_t>(ZynSystemTools::GetHash(mRootPartFullName) & 0xFFFFFFFFu);
    return mHash;
}

bool ZynNXKinematics::operator<(ZynNXKinematics& other)
{
    // The order is descending: a set with hash 7 sorts before one with hash 3. Sets with equal
    // hashes count as equivalent, even if their root parts differ.
    return other.GetHash() < GetHash();
}

std::string ZynNXKinematics::GetRootPartFileName() const
{
    return ZynFileTools::GetFileNamePart(mRootPartFullName);
}

// For root part "/w/gear.prt" the directory "/w" and the base name "gear" give "/w/gear".
std::string ZynNXKinematics::GetKinSubDirPath(const std::string& rootPartFullName)
{
    return ZynSystemTools::GetUniquePath(ZynFileTools::GetDirectoryPath(rootPartFullName) +
                                         ZynSystemTools::PathDelimStr() +
                                         ZynFileTools::GetBaseName(rootPartFullName));
}

std::string ZynNXKinematics::GetSubDirFullPath() const
{
    return GetKinSubDirPath(mRootPartFullName);
}

// With a nonzero argument the rename scheme must have been set before, because GetRenameScheme
// aborts without one.
std::string ZynNXKinematics::GetSubDirName(int applyRenameScheme)
{
    const std::string name = ZynFileTools::GetLastPathElement(GetSubDirFullPath());
    return applyRenameScheme ? ApplyRenameScheme(name) : name;
}

bool ZynNXKinematics::SubDirExists() const
{
    return ZynFolderTools::IsDirectory(GetSubDirFullPath()) != 0;
}

// Recognises the zip by its content, not by its name: it has to contain the directory "<subDir>/".
// If "a.zip" and "b.zip" both hold "gear/", "a.zip" is returned and a warning names both. Every
// call goes through all zips of the working directory.
std::string ZynNXKinematics::GetKinZipName()
{
    const std::string subDir = GetSubDirName();
    std::string first;
    for (const std::string& zip : SortedScan(gRoxLumen.GetWorkingDir(0), "*.zip", 0))
    {
        const std::string name = ZynFileTools::GetFileName(zip);
        if (!ZynZipFileMgr::GetInstance().GetZipFile(name)->Contains(subDir + "/"))
            continue;
        if (first.empty())
            first = name;
        else
            gRoxLumen.SevereWarning("Found two zip files ( " + first + " , " + name +
                                        " ) which appear to be a kinematic zip for >" + subDir +
                                        "<, because they contain a directory >" + subDir + "/<",
                                    "Only >" + first + "< will be respected !");
    }
    // Without a match this is only the expected name, and no such file need exist. Callers
    // therefore test for existence themselves.
    return first.empty() ? subDir + ".zip" : first;
}

std::string ZynNXKinematics::GetKinZipFullPath()
{
    return ZynFileTools::GetDirectoryPath(mRootPartFullName) + GetKinZipName();
}

// Nothing is cached, so the list follows the disk, for instance after Unzip has filled the
// directory.
std::vector<std::string> ZynNXKinematics::GetSimFiles() const
{
    return SortedScan(GetSubDirFullPath(), "*.sim", 0);
}

int ZynNXKinematics::GetNumSimFiles() const
{
    return static_cast<int>(GetSimFiles().size());
}

// The keys carry the result and the value is 1 throughout. Full paths serve copying and deleting,
// bare names serve lookups and relative names.
std::map<std::string, int> ZynNXKinematics::GetFiles(int fullPaths) const
{
    std::map<std::string, int> files;
    for (const std::string& path : SortedScan(GetSubDirFullPath(), "*", 0))
        files[fullPaths ? path : ZynFileTools::GetFileName(path)] = 1;
    return files;
}

int ZynNXKinematics::GetNumFiles() const
{
    return static_cast<int>(GetFiles(1).size());
}

// Only the file name is compared. "/other/gear.sim" counts as contained if the set has a
// "gear.sim" of its own.
bool ZynNXKinematics::ContainsFile(const std::string& path) const
{
    return GetFiles(0).count(ZynFileTools::GetFileName(path)) != 0;
}

// Yields names such as "gear/gear.sim", with the subdirectory in its original, not renamed, form.
std::map<std::string, int> ZynNXKinematics::GetRelFileNames()
{
    std::map<std::string, int> names;
    const std::string subDir = GetSubDirName();
    for (const auto& entry : GetFiles(0))
        names[subDir + ZynSystemTools::PathDelimStr() + entry.first] = 1;
    return names;
}

std::string ZynNXKinematics::GetSimFilePath(int index) const
{
    // A missing subdirectory gives an empty path without a warning, whereas an existing one
    // without simulation files is reported.
    if (!SubDirExists())
        return "";
    const auto sims = GetSimFiles();
    if (sims.empty())
    {
        gRoxLumen.SevereWarning("Found NO .sim file in subdirectory >" + GetSubDirFullPath() + "<");
        return "";
    }
    // The index counts from 0: with two files, 0 and 1 are accepted, while 2 or -1 leads to the
    // warning and an empty path.
    if (index < 0 || index >= static_cast<int>(sims.size()))
    {
        gRoxLumen.SevereWarning("Found [" + std::to_string(sims.size()) + "] .sim files in subdirectory >" +
                                GetSubDirFullPath() + "<, cannot access the " + std::to_string(index) +
                                ".th");
        return "";
    }
    return sims[static_cast<size_t>(index)];
}

std::string ZynNXKinematics::GetSimFileName(int index) const
{
    return ZynFileTools::GetFileNamePart(GetSimFilePath(index));
}

std::string ZynNXKinematics::GetSimFileRelPath(int index)
{
    return GetSubDirName() + ZynSystemTools::PathDelimStr() + GetSimFileName(index);
}

std::string ZynNXKinematics::GetValidityText(int code)
{
    switch (code)
    {
    case ZIP_MISSING:
        return "UNKNOWN";
    case ROOT_MISSING:
        return "The referred root prt does not exist";
    case DIR_MISSING:
        return "A directory with the expected name does not exist";
    case NO_SIM_FILE:
        return "No .sim file is present in the subdirectory";
    case FEM_SIMULATION:
        return "A .sim file is present in the subdirectory, but also a .fem file. This actually appears to "
               "be a "
               "FEM simulation, rather than a kinematics simulation.";
    case VALID:
        return "VALID";
    default:
        return "<unknown>";
    }
}

// The tests run from the outside in and the first failure is returned. This is the only check that
// yields FEM_SIMULATION; the unzipped check does not look for ".fem" files.
int ZynNXKinematics::GetZippedExactValidity()
{
    const std::string zip = GetKinZipFullPath();
    if (!ZynFileTools::Exists(zip))
        return ZIP_MISSING;
    // The handle is fetched at the first check and reused by later ones; this class never deletes
    // it.
    if (!mArchive)
        mArchive = ZynZipFileMgr::GetInstance().GetZipFile(ZynFileTools::GetFileName(zip));
    // Exactly one directory is accepted. An archive with two is reported as DIR_MISSING, even if
    // one of them is the right one.
    const auto dirs = mArchive->GetDirectories(0);
    if (dirs.size() != 1 || dirs.begin()->first != GetSubDirFullPath())
        return DIR_MISSING;
    if (mArchive->GetFiles(0, ".sim").empty())
        return NO_SIM_FILE;
    if (!mArchive->GetFiles(0, ".fem").empty())
        return FEM_SIMULATION;
    return VALID;
}

// The root part is tested first for every scan type. LooksLikeKinematics compares the result with
// DIR_MISSING by size, so the numeric order of the codes matters: 3, 4 and 999 pass, while 0, 1
// and 2 do not.
int ZynNXKinematics::GetValidity()
{
    if (!ZynFileTools::Exists(mRootPartFullName))
        return ROOT_MISSING;
    switch (mScanType)
    {
    case SCAN_ZIPPED_SIMPLE:
        // The simple scan is content with the zip's existence and does not test what kind of files
        // it holds.
        return ZynFileTools::Exists(GetKinZipFullPath()) ? VALID : ZIP_MISSING;
    case SCAN_ZIPPED_EXACT:
        return GetZippedExactValidity();
    case SCAN_UNZIPPED:
        if (!SubDirExists())
            return DIR_MISSING;
        return GetSimFiles().empty() ? NO_SIM_FILE : VALID;
    // A scan type outside the three known ones counts as valid as soon as the root part exists.
    default:
        return VALID;
    }
}

// Only reports a problem and hands back the code. Unzip and Zip ignore the result and carry on, so
// a caller that must stop has to test it.
int ZynNXKinematics::CheckValidity()
{
    const int code = GetValidity();
    if (code != VALID)
        gRoxLumen.Message(">" + GetSubDirName() +
                          "< does not seem to be a valid NX kinematic file conglomerate, reason: [" +
                          GetValidityText(code) + "]");
    return code;
}

void ZynNXKinematics::LoadSimFiles()
{
    for (const std::string& sim : GetSimFiles())
    {
        const std::string name = ZynFileTools::GetFileName(sim);
        // A file that fails to open is reported and the loop goes on, so one bad file does not
        // keep the others from being loaded.
        if (ZYNNXPart::Open(sim.c_str(), nullptr, 0, 0, 1, "", 32))
            gRoxLumen.ForcedInfo("Successfully loaded simulation file >" + name + "<");
        else
            gRoxLumen.SevereWarning("Failed to load simulation file >" + name +
                                    "<, transience switches may result in corrupted kinematics");
    }
}

void ZynNXKinematics::Dump(int indent)
{
    // A negative indent is raised to 0, since its conversion to size_t would ask for an enormous
    // string.
    const std::string pad(static_cast<size_t>(std::max(indent, 0)), ' ');
    auto line = [&](const std::string& text) { gRoxLumen.InfoMessage(pad + text); };
    line("Start    dumping NX kinematic");
    line("RootPartFullName  = >" + mRootPartFullName + "<");
    const auto sims = GetSimFiles();
    line("#SimFiles         = >" + std::to_string(sims.size()) + "<");
    for (const std::string& sim : sims)
        line("SimFile           = >" + sim + "<");
    for (const auto& entry : GetFiles(1))
        line("File              = >" + entry.first + "<");
    line("Validity          = >" + GetValidityText(GetValidity()) + "<");
    line("Finished dumping NX kinematic");
}

// Takes the old and new name from the root part's node in the structure, so that node must already
// carry its new name.
void ZynNXKinematics::SetRenameScheme(AsmStruct& structure)
{
    std::string oldName, newName;
    ZynNXKinTools::GetKinRootNames(this, structure, oldName, newName);
    SetRenameScheme(oldName, newName);
}

// The names are stored unchecked. An empty one is noticed only when GetRenameScheme is called.
void ZynNXKinematics::SetRenameScheme(const std::string& oldName, const std::string& newName)
{
    mRenameOld = oldName;
    mRenameNew = newName;
}

void ZynNXKinematics::GetRenameScheme(std::string& oldName, std::string& newName)
{
    // One empty name is enough to count as "not set". Equal names are a proper scheme, for which
    // NeedsRenaming returns false.
    if (mRenameOld.empty() || mRenameNew.empty())
    {
        gRoxLumen.AbortWithCode(
            kAbortCode, ZynRoxLumen::InternalErrorText("ZynNXKinematics::GetRenameScheme", __LINE__, __FILE__,
                                                       "Wrong renaming scheme, forgot to call "
                                                       "SetRenameScheme()"));
    }
    oldName = mRenameOld;
    newName = mRenameNew;
}

bool ZynNXKinematics::NeedsRenaming()
{
    std::string oldName, newName;
    GetRenameScheme(oldName, newName);
    return oldName != newName;
}

// Replaces each occurrence of the old name, either as spelled or wholly in lower case. With "ABC"
// to "XYZ", "ABC_1.sim" becomes "XYZ_1.sim" and "abc_1.sim" becomes "xyz_1.sim", but "Abc_1.sim"
// stays as it is.
std::string ZynNXKinematics::ApplyRenameScheme(const std::string& text)
{
    std::string oldName, newName;
    GetRenameScheme(oldName, newName);
    // An empty old name would match at every position without moving forward, and the loop below
    // would never end.
    if (oldName.empty())
        return text;
    const std::string oldLower = ZynStringTools::ToLower(oldName);
    const std::string newLower = ZynStringTools::ToLower(newName);
    // One pass over the text: a new name that contains the old one is not renamed a second time.
    std::string result;
    bool lowerCase = false;
    for (size_t at = 0; at < text.size();)
    {
        // The exact spelling is tried first, so an old name that is all lower case gets the new
        // name with its capitals kept. Near the end of the text the compared piece is shorter than
        // the name and does not match.
        if (text.compare(at, oldName.size(), oldName) == 0)
        {
            result += newName;
            at += oldName.size();
        }
        else if (text.compare(at, oldLower.size(), oldLower) == 0)
        {
            result += newLower;
            at += oldLower.size();
            lowerCase = true;
        }
        else
            result += text[at++];
    }
    if (lowerCase)
        gRoxLumen.DebugMessage("ZynNXKinematics::ApplyRenameScheme",
                               "lower case scenario: [" + text + "] => [" + result + "]");
    return result;
}
