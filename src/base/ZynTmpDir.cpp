/*
 * Creates a temporary directory, lists or copies its contents, and removes it with the object. The
 * constructor only chooses a name; Create makes the directory and may change the name, so the path
 * is settled only once Create has succeeded. The destructor removes just what this object created
 * itself, unless a setting asks to keep it. Unique names draw on a counter shared by all objects.
 */
#include "ZynTmpDir.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynSystemTools_Support.h"
#include <cerrno>
#include <sys/stat.h>

int ZynTmpDir::smCounter = 0;
int ZynTmpDir::smDetail = 0;
int ZynTmpDir::smDetailRead = 0;

namespace
{
// A unique name that is taken already is left alone; the next counter value is tried instead.
const int kMaxNameAttempts = 1000;

// lstat does not follow links, so a symbolic link to a directory does not count as one here.
bool IsRealDirectory(const std::string& path)
{
    struct stat status
    {
    };
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}
} // namespace

ZynTmpDir::ZynTmpDir(const std::string& name, const std::string& parentDir, int unique)
    : mParentDir(parentDir), mBaseName(name), mUnique(unique)
{
    ++smCounter;
    mName = NameFor(smCounter);
}

std::string ZynTmpDir::NameFor(int counter) const
{
    if (!mUnique)
        return mBaseName;
    // With base name "conv", process 4711 and counter 3 the result is "conv_4711_3".
    return mBaseName + "_" + ZynSystemTools::Itoa(ZynSystemTools::GetPID()) + "_" +
           ZynSystemTools::Itoa(counter);
}

bool ZynTmpDir::IsDetailOn()
{
    // The switches are read once per process; changing them later has no effect here.
    if (!smDetailRead)
    {
        smDetail = ZynSystemTools::TestSwitchIsSetTo("ZynTmpDir") ||
                   ZynSystemTools::TestSwitchIsSetTo("ZYNROXLDEBUG");
        smDetailRead = 1;
    }
    return smDetail != 0;
}

bool ZynTmpDir::Kept()
{
    return ZynOptionList::Bool("KeepBatchConversionTmpDir") ||
           ZynSystemTools::TestSwitchIsSetTo("KeepEverything");
}

std::string ZynTmpDir::GetPath() const
{
    return ZynSystemToolsSupport::JoinPath(mParentDir, mName);
}

int ZynTmpDir::Create()
{
    const bool detail = IsDetailOn();
    // No parent is the current folder (the working folder of a bare input name).
    if (!mParentDir.empty() && !ZynFileTools::Exists(mParentDir))
    {
        gRoxLumen.SevereWarning(">" + mParentDir + "< does not exist, cannot create temporary directory", "");
        return 1;
    }
    // Without a name the object would stand for its parent folder.
    if (mBaseName.empty())
    {
        gRoxLumen.SevereWarning("Temporary directory >" + GetPath() + "< cannot be created",
                                "A name is needed");
        return 1;
    }
    std::string path = GetPath();
    // Only a fixed name reuses or clears what is already there. A real directory is kept as it is
    // or removed with its contents, depending on Kept; a file or link of that name makes Create
    // fail.
    if (ZynFileTools::Exists(path) && !mUnique)
    {
        if (detail)
            gRoxLumen.DebugMessage("ZynTmpDir::Create", ">" + path + "< does exist, cleaning up", "");
        // mCreated stays false on this path, so the destructor leaves the existing directory
        // alone.
        if (Kept() && IsRealDirectory(path))
            return 0;
        if (!IsRealDirectory(path) || !ZynSystemToolsSupport::RemoveTreeNoFollow(path))
        {
            gRoxLumen.SevereWarning("Temporary directory >" + path + "< cannot be created", "");
            return 1;
        }
    }
    // A name with folders in it gets its missing folders below the parent.
    const size_t lastDelim = path.find_last_of('/');
    // A delimiter at position 0 means the parent is the root folder, which needs no creating.
    if (lastDelim != std::string::npos && lastDelim > 0 && !IsRealDirectory(path.substr(0, lastDelim)))
        ZynFolderTools::CreateDirRec(path.substr(0, lastDelim));
    // Access is for the owner alone. mkdir fails if the name exists, so success proves that this
    // call made the directory.
    int result = mkdir(path.c_str(), 0700);
    for (int attempt = 1; result != 0 && errno == EEXIST && mUnique && attempt < kMaxNameAttempts; ++attempt)
    {
        // The new name is stored in mName so that GetPath and the destructor follow it. Counting
        // the first try, at most 1000 names are attempted, and an error other than EEXIST ends the
        // loop at once.
        mName = NameFor(++smCounter);
        path = GetPath();
        result = mkdir(path.c_str(), 0700);
    }
    if (result != 0)
    {
        gRoxLumen.SevereWarning("Temporary directory >" + path + "< cannot be created", "");
        return 1;
    }
    mCreated = true;
    if (detail)
        gRoxLumen.DebugMessage("ZynTmpDir::Create", ">" + path + "< was created", "");
    return 0;
}

ZynTmpDir::~ZynTmpDir()
{
    const bool detail = IsDetailOn();
    // The keep settings are looked up at this moment, not remembered from Create.
    if (!mCreated || Kept())
        return;
    const std::string path = GetPath();
    if (!ZynSystemToolsSupport::RemoveTreeNoFollow(path))
        gRoxLumen.SevereWarning("Temporary directory >" + path + "< could not be removed", "");
    if (detail)
        gRoxLumen.DebugMessage("ZynTmpDir::~ZynTmpDir", ">" + path + "< was removed", "");
}

// Passing the result of an earlier call as skip returns only the entries added since. Both calls
// need the same fullPaths value, because the keys are either paths or bare file names.
void ZynTmpDir::GetContents(std::map<std::string, std::string>& contents,
                            const std::map<std::string, std::string>* skip, int fullPaths)
{
    const bool detail = IsDetailOn();
    std::map<std::string, std::string> found;
    for (const std::string& entry : ZynFolderTools::ScanDir(GetPath(), "*", ZynFolderTools::SCAN_ALL, 0))
    {
        std::string key = ZynSystemTools::GetUniquePath(entry, 0);
        if (!fullPaths)
            key = ZynFileTools::GetFileName(key);
        if (skip && skip->count(key))
            continue;
        // Only the key carries information; the value is the same marker for every entry.
        found[key] = std::string(1, '\x01');
    }
    if (detail)
        DumpContents();
    // Assigned last, so contents and skip may refer to the same map.
    contents = found;
}

void ZynTmpDir::CopyContents(const std::string& targetDir, int move)
{
    if (!ZynFileTools::IsDirectory(targetDir))
    {
        gRoxLumen.SevereWarning(
            std::string("ZynTmpDir::CopyContents") + " >" + targetDir + "< does not exist", "");
        return;
    }
    std::map<std::string, std::string> contents;
    // Full paths are requested because each key serves as the source of the copy.
    GetContents(contents, nullptr, 1);
    for (const auto& [entry, marker] : contents)
        ZynFileTools::ZynCopyFile(
            entry, ZynSystemToolsSupport::JoinPath(targetDir, ZynFileTools::GetFileNamePart(entry)), move);
}

void ZynTmpDir::DumpContents()
{
    ZynFolderTools::DumpDirectory(GetPath(), "*", 1, 0);
}
