/*
 * Logs the contents of a directory, followed by counts per file type, a byte total and the disk
 * space. DumpDirectory gets its paths from ScanAllUpTo, reads the status of each once into a
 * DumpEntry and then walks them through a list of indexes, so that ordering moves no entries. Its
 * return value is the last entry shown, and GetLatestFile depends on this: changing the output
 * order changes what that method finds.
 */
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTime.h"
#include <algorithm>
#include <numeric>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace
{
// Exactly 2500 entries are still dumped; from 2501 on only the count is logged, unless the dump is
// enforced.
const size_t kMaxDumpEntries = 2500;

// One group of the summary lines of a dump.
struct DumpGroup
{
    const char* label;
    // Spaces put after the label so that the byte columns line up: label length plus blanks is 11
    // for every group, as in " CATPart" with 8 + 3 or " JT" with 3 + 8.
    int blanks;
    int count = 0;
    unsigned long long bytes = 0;
};

// If the status cannot be read, the defaults stay: size 0, no directory and an empty time, which
// sorts before all others.
struct DumpEntry
{
    std::string path;
    unsigned long long size = 0;
    std::string time;
    bool isDir = false;
};

// Index of the group of an entry in the table of DumpDirectory, -1 for none.
int GroupOf(const std::string& path)
{
    std::string suffix = ZynFileTools::GetSuffix(path);
    if (suffix == "CATProduct")
        return 0;
    if (suffix == "CATPart")
        return 1;
    if (suffix == "model")
        return 2;
    if (suffix == "cgr")
        return 3;
    if (suffix == "VXRArchive" || suffix == "zip")
        return 4;
    if (suffix == "drw" || suffix == "CATDrawing")
        return 5;
    // Must come before the plain "prt" test, which would otherwise claim these files. The length
    // check keeps size() - 7 from wrapping around for short paths.
    if (path.size() >= 7 && path.compare(path.size() - 7, 7, "_jt.prt") == 0)
        return 7;
    if (suffix == "prt")
        return 6;
    if (suffix == "jt")
        return 8;
    if (suffix == "dll")
        return 9;
    return -1;
}

void Info(const std::string& text)
{
    gRoxLumen.InfoMessage(text, "", ZynRoxLumen::MSG_INFO);
}

void WriteDiskLines(const std::string& indent, const std::string& directory)
{
    strucDiskSpaceInformation info;
    // Without disk information the lines are left out and the dump carries on.
    if (ZynSystemTools::GetDiskSpace(info, directory) != 0)
        return;
    auto line = [&](uint64_t value, const char* label)
    {
        Info(indent + "                [" + ZynStringTools::FillUp(ZynFileSystem::Grouped(value), 17, true) +
             label);
    };
    line(info.mTotal, "] Bytes TOTAL on disk");
    line(info.mTotalFree, "] Bytes FREE  on disk");
    // Shown only when the caller may use a different amount than is free in total.
    if (info.mFreeForCallerText != info.mTotalFreeText)
        line(info.mFreeForCaller, "] Bytes FREE FOR USER");
}
} // namespace

std::string ZynFolderTools::DumpDirectory(const std::string& directory, const std::string& pattern,
                                          int fullPaths, int details, int timeOrder, int recursive,
                                          int indentation)
{
    // A negative indentation counts as 0, as it would otherwise turn into a huge length.
    std::string indent(indentation > 0 ? static_cast<size_t>(indentation) : 0, ' ');
    if (!recursive && ZynSystemTools::TestSwitchIsSetTo("EnforceRecursiveDirDump"))
        recursive = 1;
    // Given a file, the dump covers the folder that contains it.
    std::string dir = IsDirectory(directory) ? directory : ZynFileTools::GetDirectoryPath(directory);
    // A large directory is only counted, unless its dump is enforced.
    const bool enforced = ZynSystemTools::TestSwitchIsSetTo("EnforceDirDump") ||
                          !ZynSystemTools::GetEnvVar("ZYNEnforceDirDump").empty();
    std::list<std::string> paths;
    const size_t count = ScanAllUpTo(dir, pattern, kMaxDumpEntries, enforced, paths);
    if (count > kMaxDumpEntries)
    {
        Info(indent + dir + " contains more than " + std::to_string(kMaxDumpEntries) + " files (" +
             std::to_string(count) +
             "), do not dump it unless test switch -rlts=EnforceDirDump or envvar ZYNEnforceDirDump is set");
        // An enforced dump logs the line above as well and then continues; otherwise paths is
        // empty here and the caller gets an empty string.
        if (!enforced)
            return "";
    }
    std::vector<DumpEntry> entries;
    entries.reserve(paths.size());
    // Not const, because each path is moved into its entry below.
    for (auto& path : paths)
    {
        // One look at the file gives size, time and kind.
        DumpEntry entry;
        struct stat status;
        if (ZynFileSystem::Stat(path, status))
        {
            entry.size = static_cast<unsigned long long>(status.st_size);
            entry.time = ZynTime(status.st_mtime).GetDateTimeString(true);
            entry.isDir = S_ISDIR(status.st_mode);
        }
        entry.path = std::move(path);
        entries.push_back(std::move(entry));
    }
    bool omit = dir.find("subassy_") != std::string::npos || dir.find("tmp_") != std::string::npos;
    Info(indent + (omit ? "[OMIT-IN-DIFF] " : "") + "Start    dumping the contents of    >" +
         ZynSystemTools::GetUniquePath(dir) + "<" +
         (pattern == "*" ? "" : "  [pattern = >" + pattern + "<]"));

    // The positions are the indexes GroupOf returns, so both must be changed together.
    DumpGroup groups[] = {{" CATProduct", 0}, {" CATPart", 3},    {" model", 5}, {" cgr", 7},
                          {" zip/VXRArc", 0}, {" CATDrawing", 0}, {" prt", 7},   {" _jt.prt", 3},
                          {" JT", 8},         {" dll", 7}};
    unsigned long long total = 0;
    std::string result;
    // Without time order the entries come in reverse listing order; with it oldest first, and among
    // equal times the later listed first.
    std::vector<size_t> order(entries.size());
    std::iota(order.rbegin(), order.rend(), size_t{0});
    // The sort has to be stable to keep the reversed order among equal times. For entries 0, 1, 2
    // with times 5, 3, 5, the order 2, 1, 0 becomes 1, 2, 0, so of the two newest the first listed
    // comes last and is returned.
    if (timeOrder)
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return entries[a].time < entries[b].time; });
    for (size_t index : order)
    {
        const DumpEntry& entry = entries[index];
        int group = GroupOf(entry.path);
        if (group >= 0)
        {
            ++groups[group].count;
            groups[group].bytes += entry.size;
        }
        total += entry.size;
        std::string detail;
        // Subdirectories are entered only when details are asked for. The nested dump is logged
        // before the line of the directory itself, and its counts and bytes are not added to the
        // sums here.
        if (details)
        {
            std::string sizeText = entry.isDir ? "<dir>" : ZynFileSystem::Grouped(entry.size);
            detail = "[" + entry.time + "] [" + ZynStringTools::FillUp(sizeText + "] ", 13, true);
            // A link to a directory is not descended into: it may lead back up the tree.
            if (entry.isDir && recursive && !ZynFileSystem::IsLink(entry.path))
                DumpDirectory(entry.path, pattern, fullPaths, details, timeOrder, recursive,
                              indentation + 22);
        }
        std::string shown = fullPaths ? entry.path : ZynFileTools::GetFileName(entry.path);
        Info(indent + detail + shown);
        // Overwritten in each round, so the last entry shown remains; with time order that is the
        // newest.
        result = shown;
    }
    for (const auto& group : groups)
    {
        if (group.count == 0)
            continue;
        std::string bytes =
            details ? "  with [" + ZynStringTools::FillUp(ZynFileSystem::Grouped(group.bytes), 11, true) +
                          "] Bytes"
                    : "";
        // The plural "s" or a space takes one character either way, which keeps the columns
        // aligned.
        Info(indent + ZynStringTools::FillUp(std::to_string(group.count), 3, true) + group.label +
             (group.count == 1 ? " " : "s") + std::string(static_cast<size_t>(group.blanks), ' ') + bytes);
    }
    Info(indent + (details
                       ? "                      [" +
                             ZynStringTools::FillUp(ZynFileSystem::Grouped(total), 11, true) + "] Bytes TOTAL"
                       : std::string()));
    WriteDiskLines(indent, directory);
    return result;
}

// Writes the listing to the log as a side effect. Directories compete with files for the latest
// entry. The result is empty when nothing matches or when the directory is too large to be dumped
// without being enforced.
std::string ZynFolderTools::GetLatestFile(const std::string& directory, const std::string& pattern)
{
    return DumpDirectory(directory, pattern.empty() ? "*" : pattern, 1, 0, 1, 0, 0);
}
