/*
 * Holds the executable path, the run's working directory and its working base directory, and
 * answers whether a path lies in or below them. Directories and queried paths are brought to the
 * same normal form first, so the answers come from plain compares of strings or path parts.
 * SetWorkingDir has to run before SetWorkingBaseDir, which takes over mWorkingDir when no base is
 * given. The queries read what these two have stored and mean nothing before that.
 */
#include "ZYNNXSysUtils.h"
#include "ZynEngineOptions.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynSystemTools_Support.h"
#include <vector>

namespace
{
std::string NormalForm(const std::string& path)
{
    return ZynSystemTools::GetUniquePath(path, 0);
}

std::string NormalDirectoryOf(const std::string& path)
{
    return NormalForm(ZynFileTools::GetDirectoryPath(path));
}

// The parts of a path; both '/' and '\' separate them, empty parts are dropped.
std::vector<std::string> PathParts(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : path)
    {
        if (c == '/' || c == '\\')
        {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        }
        else
            part += c;
    }
    // The last part has no separator behind it, so the loop leaves it in part; without this step
    // "a/b" would give only "a".
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

bool IsAbsolute(const std::string& path)
{
    return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

// Whether directory lies below base, part by part (a relative directory lies below an empty base).
bool IsBelow(const std::string& directory, const std::string& base)
{
    // PathParts drops a leading separator, so "/a/b" and "a/b" give the same parts; this check
    // keeps them apart. An empty directory lies below nothing.
    if (directory.empty() || IsAbsolute(directory) != IsAbsolute(base))
        return false;
    const std::vector<std::string> dirParts = PathParts(directory);
    const std::vector<std::string> baseParts = PathParts(base);
    // Below is meant strictly: "/a/b" is not below "/a/b", as both have two parts. Past this check
    // dirParts is the longer list, so the loop can index it up to the size of baseParts. Comparing
    // parts instead of text keeps "/a/bc/d" from passing as below "/a/b".
    if (dirParts.size() <= baseParts.size())
        return false;
    for (size_t i = 0; i < baseParts.size(); ++i)
        if (dirParts[i] != baseParts[i])
            return false;
    return true;
}

// Serves the log text only: a directory whose name contains one of the two markers is shown as
// "<subdir>", while the stored path stays complete.
std::string ShownDirectory(const std::string& directory)
{
    return ZynStringTools::Contains(directory, "subassy_") || ZynStringTools::Contains(directory, "tmp_")
               ? "<subdir>"
               : directory;
}
} // namespace

void ZynRoxLumen::SetExecutable(const std::string& path)
{
    mExecutable = path;
    mExecutableDir = ZynFileTools::GetDirectoryPath(path);
}

std::string ZynRoxLumen::GetWorkingDir(int withDelimiter) const
{
    // Without a working directory the current one is meant: no delimiter, which would name the root.
    const std::string delimiter = ZynSystemTools::PathDelimStr();
    if (!withDelimiter || mWorkingDir.empty() || ZynStringTools::EndsWith(mWorkingDir, delimiter, true))
        return mWorkingDir;
    return mWorkingDir + delimiter;
}

std::string ZynRoxLumen::InWorkingDir(const std::string& name) const
{
    return ZynSystemToolsSupport::JoinPath(mWorkingDir, name);
}

std::string ZynRoxLumen::WorkingDirOrCurrent() const
{
    return mWorkingDir.empty() ? std::string(".") : mWorkingDir;
}

void ZynRoxLumen::SetWorkingDir()
{
    // A refused input file does not determine the directory; the current one is used then. Both
    // ways end in the normal form, which the == compares in IsInWorkingDir rely on.
    mWorkingDir = mInputRefused ? NormalForm(ZynSystemTools::GetCurrentWorkingDir())
                                : NormalDirectoryOf(ZynOptionList::Text("InFile"));
    DebugMessage("", "Working     dir = " + ShownDirectory(mWorkingDir));
}

void ZynRoxLumen::SetWorkingBaseDir()
{
    const std::string given = ZynOptionList::Text("RoxLumenWorkingBaseDir");
    const int level = ZynOptionList::Int("RoxLumenSubProcLevel");
    // With no base given this run's own directory becomes the base, and it is also passed to the
    // option of that name. The internal errors here and in the other branch are only reported; the
    // base is set all the same.
    if (given.empty())
    {
        if (level > 0 && ZynEngineOptions::SubProcMode() != 15)
            SevereWarning("Internal error I in SetWorkingBaseDir");
        ZynEngineOptions::Switch("RoxLumenWorkingBaseDir", mWorkingDir);
        mWorkingBaseDir = mWorkingDir;
    }
    else
    {
        if (level == 0)
            SevereWarning("Internal error II in SetWorkingBaseDir");
        mWorkingBaseDir = NormalDirectoryOf(given);
    }
    DebugMessage("", "Working base dir = " + mWorkingBaseDir);
    ZYNNXSysUtils_SetWorkingBaseDir(mWorkingBaseDir.c_str());
    // A child run working in a folder of its own hands its files back to the top-level folder: the
    // components it adds name that folder as their saved folder.
    if (level > 0 && mWorkingBaseDir != mWorkingDir)
        ZYNNXSysUtils_SetHandBackDir(mWorkingDir.c_str(), mWorkingBaseDir.c_str());
}

int ZynRoxLumen::IsInWorkingDir(const std::string& path) const
{
    // The first test finds files directly in the directory, the second the directory itself. With
    // "/w" as working directory, "/w/a.prt" matches by its folder and "/w" by its own name, while
    // "/w/s/a.prt" matches neither.
    return NormalDirectoryOf(path) == mWorkingDir || NormalForm(path) == mWorkingDir ? 1 : 0;
}

int ZynRoxLumen::IsInWorkingBaseDir(const std::string& path) const
{
    return NormalDirectoryOf(path) == mWorkingBaseDir || NormalForm(path) == mWorkingBaseDir ? 1 : 0;
}

int ZynRoxLumen::IsInWorkingSubDir(const std::string& path) const
{
    // The folder holding the path is tested, not the path: below "/w" the file "/w/s/a.prt" gives
    // 1, but "/w/s" gives 0, since its folder is "/w" itself. IsInWorkingDirOrSubDir still accepts
    // "/w/s" through IsInWorkingDir.
    return IsBelow(NormalDirectoryOf(path), mWorkingDir) ? 1 : 0;
}

int ZynRoxLumen::IsInWorkingDirOrSubDir(const std::string& path) const
{
    return IsInWorkingDir(path) ? 1 : IsInWorkingSubDir(path);
}
