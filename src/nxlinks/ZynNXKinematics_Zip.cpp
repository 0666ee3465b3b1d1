/*
 * Moves a kinematics set between its zip and its unpacked subdirectory. Unzip checks the entry
 * names, clears an old directory and extracts into the working directory, after which the set is
 * flagged as unzipped. Zip goes the other way through a staging directory filled by CopyTo and
 * puts the finished archive in place by a rename. RenameZip brings an existing archive to another
 * path. Problems are reported through the global gRoxLumen, and the validity check during packing
 * and unpacking only logs.
 */
#include "ZynNXKinematics.h"

#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTmpDir.h"
#include "ZynZipTools.h"

#include <filesystem>
#include <unistd.h>

namespace
{
const int kAbortCode = 297;

void InternalError(const std::string& op, int line, const std::string& text)
{
    gRoxLumen.AbortWithCode(kAbortCode,
                            ZynRoxLumen::InternalErrorText("ZynNXKinematics::" + op, line, __FILE__, text));
}

// A packed archive not yet renamed over the old one; removed unless it was handed over.
class PendingArchive
{
public:
    explicit PendingArchive(std::string path) : mPath(std::move(path)) {}
    // Runs on every way out of the scope, so an early return after a failed packing leaves no
    // partial archive behind. The error code overload is used because a destructor must not throw;
    // a file that is already gone is no error.
    ~PendingArchive()
    {
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove(mPath, ignored);
    }
    const std::string& Path() const { return mPath; }
    // An empty path tells the destructor that there is nothing left to remove.
    void Release() { mPath.clear(); }

private:
    std::string mPath;
};

// A path as a log line shows it: child runs' working folders are abbreviated.
std::string Shown(const std::string& path)
{
    // Only the directory part is searched: "/w/tmp_1/a.zip" is shown as "<subdir>/a.zip", while
    // "/w/tmp_a.zip" is shown in full.
    const std::string dir = ZynFileTools::GetDirectoryPath(path);
    if (ZynStringTools::Contains(dir, "subassy_") || ZynStringTools::Contains(dir, "tmp_"))
        return "<subdir>/" + ZynFileTools::GetFileName(path);
    return path;
}
} // namespace

// Accepts "gear/" and "gear/gear.sim"; refuses "gear", "/gear/a.sim", "../a.sim" and
// "gear/sub/a.sim".
bool ZynNXKinematics::IsSafeEntryName(const std::string& entry)
{
    // Backslash and colon are refused because some platforms read them as path separator and drive
    // mark, which would get round the slash tests below.
    if (entry.empty() || entry[0] == '/' || entry.find('\\') != std::string::npos ||
        entry.find(':') != std::string::npos)
        return false;
    // Exactly one slash is required, and it must not come first.
    const size_t slash = entry.find('/');
    if (slash == 0 || slash == std::string::npos || entry.find('/', slash + 1) != std::string::npos)
        return false;
    const std::string dir = entry.substr(0, slash);
    const std::string file = entry.substr(slash + 1);
    // With a single slash, ".." can only be a whole part, so comparing whole parts is enough and a
    // name like "..a" is still accepted. An empty file part stands for the directory entry.
    return dir != "." && dir != ".." && file != "." && file != "..";
}

// The keys of expected are the archive's entry names. The map is also handed on to the extraction.
void ZynNXKinematics::Unzip(const std::map<std::string, std::string>& expected)
{
    const std::string module = "ZynNXKinematics::Unzip";
    gRoxLumen.DebugMessage(module, "Entering for >" + GetSubDirName() + "<");
    const std::string zip = GetKinZipFullPath();
    const std::string subDir = GetSubDirFullPath();
    // Both states are read before anything is changed, since the branches below depend on how zip
    // and directory were found.
    const bool zipPresent = ZynFileTools::Exists(zip) != 0;
    const bool dirPresent = ZynFolderTools::IsDirectory(subDir) != 0;
    // A repeated call extracts nothing; it only makes sure that the directory is still there.
    if (IsUnzipped())
    {
        if (!dirPresent)
            InternalError("Unzip", __LINE__,
                          "KIN_ERROR : >" + subDir + "< does not exist, even though >" + GetKinZipName() +
                              "< was unzipped");
        else
            gRoxLumen.DebugMessage(module, ">" + GetSubDirName() + "< was already unzipped");
        return;
    }
    // Without a zip the unzipped flag stays unset, so a later call looks for the archive again.
    if (!zipPresent)
    {
        if (dirPresent)
            gRoxLumen.Message(">" + zip + "< does not exist, >" + subDir + "< does exist. Is this intended?");
        else
            gRoxLumen.SevereWarning("KIN_ERROR : Neither >" + zip + "< nor >" + subDir + "< exist");
        return;
    }
    // Entry names come from the archive: only "<dir>/<file>" may be used below the working directory.
    for (const auto& entry : expected)
        if (!IsSafeEntryName(entry.first))
            gRoxLumen.AbortWithCode(kAbortCode,
                                    "Failed to unzip >" + zip + "<: unsafe entry >" + entry.first + "<");
    if (dirPresent)
    {
        gRoxLumen.Message("Both >" + zip + "< and >" + subDir + "< exist", "Removing the directory...");
        // Files left from before would otherwise count as members of the set, because GetFiles
        // lists whatever lies in the directory.
        ZynFolderTools::RemoveDirRec(subDir);
    }
    if (ZynZipTools::Unzip(zip, gRoxLumen.GetWorkingDir(0), &expected) != 0)
        gRoxLumen.AbortWithCode(kAbortCode, "Failed to unzip >" + zip + "<");
    // The flag is set only after a successful extraction, as it makes later calls skip the work.
    SetUnzipped();
    CheckValidity();
    gRoxLumen.DebugMessage(module, "Exiting  for >" + GetSubDirName() + "<");
}

// For "gear.zip" and process 4711 the archive is first written as "gear.zip.4711.part.zip" in the
// same directory. The process number keeps parallel runs from writing to the same file.
void ZynNXKinematics::Zip()
{
    const std::string module = "ZynNXKinematics::Zip";
    gRoxLumen.DebugMessage(module, "Entering for >" + GetSubDirName() + "<");
    const std::string zip = GetKinZipFullPath();
    const std::string subDir = GetSubDirFullPath();
    if (!ZynFolderTools::IsDirectory(subDir))
    {
        InternalError("Zip", __LINE__, ">" + subDir + "< does not exist");
        return;
    }
    CheckValidity();
    ZynTmpDir staging("tmp_archive_packaging", gRoxLumen.GetWorkingDir(0), 1);
    if (staging.Create() != 0)
        gRoxLumen.AbortWithCode(kAbortCode, "Cannot create temporary directory >" + staging.GetPath() + "<");
    // The copy adds the folder level that the entries need: "gear.sim" is staged as
    // "gear/gear.sim".
    CopyTo(staging.GetPath());
    // The new archive is packed beside the old one and takes its place only once it is complete, so a
    // failed packing leaves the old archive as it was.
    PendingArchive pending(zip + "." + std::to_string(::getpid()) + ".part.zip");
    // The entries are the set's files below its folder name; readers know the folder from them.
    if (ZynZipTools::Zip(pending.Path(), staging.GetPath()) != 0 || !ZynFileTools::Exists(pending.Path()))
    {
        gRoxLumen.AbortWithCode(kAbortCode, "Failed to zip >" + zip + "<");
        return;
    }
    // This only reports the old archive; it is the rename below that replaces it.
    if (ZynFileTools::Exists(zip))
        gRoxLumen.InfoMessage(">" + zip + "< exists, removing...");
    std::error_code error;
    // Source and target lie in the same directory, so the rename needs no copying of data.
    std::filesystem::rename(pending.Path(), zip, error);
    if (error)
    {
        gRoxLumen.AbortWithCode(kAbortCode, "Failed to zip >" + zip + "<");
        return;
    }
    // Must come after the successful rename, because until then each return has to remove the
    // partial archive.
    pending.Release();
    gRoxLumen.DebugMessage(module, "Exiting  for >" + GetSubDirName() + "<");
}

// The target directory has to exist already; the subfolder with the set's name is created here and
// the files are placed directly in it.
void ZynNXKinematics::CopyTo(const std::string& targetDir)
{
    const std::string module = "ZynNXKinematics::CopyTo";
    gRoxLumen.DebugMessage(module, "Entering for >" + GetSubDirName() + "<");
    if (!ZynFolderTools::IsDirectory(targetDir))
    {
        InternalError("CopyTo", __LINE__, ">" + targetDir + "< does not exist");
        return;
    }
    // Zip packs the whole target directory, so a foreign file in it would end up in the archive.
    if (!ZynFolderTools::GetLatestFile(targetDir, "*").empty())
    {
        InternalError("CopyTo", __LINE__, ">" + targetDir + "< is not empty");
        return;
    }
    const std::string copyDir = targetDir + ZynSystemTools::PathDelimStr() + GetSubDirName();
    ZynFolderTools::CreateDirRec(copyDir);
    for (const auto& entry : GetFiles(1))
        ZynFileTools::ZynCopyFile(entry.first, copyDir + ZynSystemTools::PathDelimStr() +
                                                   ZynFileTools::GetFileName(entry.first));
    gRoxLumen.DebugMessage(module, "Exiting  for >" + GetSubDirName() + "<");
}

void ZynNXKinematics::RenameZip(const std::string& newPath)
{
    const std::string module = "ZynNXKinematics::RenameZip";
    const std::string zip = GetKinZipFullPath();
    if (!ZynFileTools::Exists(zip))
    {
        gRoxLumen.DebugMessage(module, ">" + zip + "< does not exist");
        return;
    }
    // An empty path means that no move is wanted. Both paths are normalised first, so two
    // spellings of one path do not lead to copying the file onto itself.
    if (newPath.empty() || ZynSystemTools::GetUniquePath(newPath) == ZynSystemTools::GetUniquePath(zip))
    {
        gRoxLumen.DebugMessage(module, "No need to handle >" + ZynFileTools::GetFileName(zip) + "< ");
        return;
    }
    gRoxLumen.InfoMessage("Moving >" + Shown(zip) + "< to >" + Shown(newPath) + "<");
    ZynFileTools::ZynCopyFile(zip, newPath, 1);
}
