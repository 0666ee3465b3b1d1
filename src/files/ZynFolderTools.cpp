/*
 * Lists the entries of directories and picks them by name pattern, kind and marker. ScanDir
 * translates its fragment pattern with ScanPattern, lets Win32ScanDir collect full paths and then
 * filters them; ScanAllUpTo makes the same name tests during a single visit, so that a huge
 * directory need not be held in memory. A change to the matching in one of the two must be made in
 * the other. GetSubdirectories builds its tree listing on ScanDir. Markers have no effect until
 * SetNodeMarkerTest has installed a test in smNodeMarkerTest.
 */
#include "ZynFolderTools.h"
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

ZynFolderTools::NodeMarkerTest ZynFolderTools::smNodeMarkerTest = nullptr;

int ZynFolderTools::IsDirectory(const std::string& path)
{
    return ZynFileSystem::IsDir(path) ? 1 : 0;
}

namespace
{
void WarnOfLongDirectory(const std::string& dir)
{
    // Only a message: the scan goes on with the full, uncut path.
    if (dir.size() > 220)
        gRoxLumen.Message("Potential buffer overflow in ZynFolderTools::Win32ScanDir, len = " +
                          std::to_string(dir.size()));
}

// An OS pattern ending in "$" matches names by the rest and wants the full path to end with it, in exact
// case.
std::string SplitOffEnding(std::string& osPattern)
{
    // For "abc$" the caller's pattern is shortened to "abc" and "abc" is returned as the ending. A
    // lone "$" stays an ordinary pattern and yields no ending.
    if (osPattern.size() < 2 || osPattern.back() != '$')
        return {};
    osPattern.pop_back();
    return osPattern;
}

// A ScanDir pattern as an OS pattern; a trailing "$" anchors the fragment (the stem) at the end of the name,
// with exact letter case.
struct ScanPattern
{
    // The fields are initialized in the order declared here, and each one is computed from those
    // before it, so the order must stay.
    bool anchored;
    std::string stem;
    std::string osPattern;

    // "log" becomes "*log*" and matches anywhere in the name; "log$" becomes the stem "log" with
    // the OS pattern "*log".
    explicit ScanPattern(const std::string& pattern)
        : anchored(ZynStringTools::EndsWith(pattern, "$", true)),
          stem(anchored ? pattern.substr(0, pattern.size() - 1) : pattern),
          osPattern(anchored ? "*" + stem : "*" + pattern + "*")
    {
    }
};
} // namespace

std::list<std::string> ZynFolderTools::Win32ScanDir(const char* directory, const char* osPattern, int kind)
{
    // Null arguments are taken as empty strings, which std::string could not be built from
    // directly.
    std::string dir = directory ? directory : "";
    std::string pattern = osPattern ? osPattern : "";
    const std::string ending = SplitOffEnding(pattern);
    WarnOfLongDirectory(dir);
    std::list<std::string> result;
    std::vector<ZynFileSystem::Entry> entries;
    // A directory that cannot be listed gives an empty list, the same as one without matches.
    if (!ZynFileSystem::ListDir(dir, entries))
        return result;
    const std::string prefix = dir.empty() ? std::string() : dir + "/";
    for (const auto& entry : entries)
    {
        if (!ZynFileSystem::MatchesOsPattern(entry.name, pattern))
            continue;
        std::string full = prefix + entry.name;
        bool endOk = ending.empty() || ZynStringTools::EndsWith(full, ending, true);
        bool kindOk = entry.isDir ? kind == SCAN_ALL || kind == SCAN_DIRS : kind != SCAN_DIRS;
        if (endOk && kindOk)
            result.push_back(full);
    }
    return result;
}

std::list<std::string> ZynFolderTools::ScanDir(const std::string& directory, const std::string& pattern,
                                               int kind, int namesOnly, const std::list<std::string>* markers)
{
    const ScanPattern scan(pattern);
    const bool anchored = scan.anchored;
    const std::string& stem = scan.stem;
    std::list<std::string> entries = Win32ScanDir(directory.c_str(), scan.osPattern.c_str(), kind);
    // Markers are looked at only for anchored patterns; with any other pattern the list passes
    // unfiltered.
    if (anchored)
    {
        for (auto it = entries.begin(); it != entries.end();)
        {
            // ScanPattern has already taken the "$" off, so Win32ScanDir normally sees no ending
            // to check, and the exact-case test is made here.
            bool drop = !ZynStringTools::EndsWith(*it, stem, true);
            if (!drop && markers && smNodeMarkerTest)
            {
                std::string name = ZynFileTools::GetFileName(*it);
                for (const auto& marker : *markers)
                {
                    if (smNodeMarkerTest(name, marker))
                    {
                        gRoxLumen.DebugMessage("ZynFolderTools::ScanDir",
                                               "Omitting >" + name + "< due to marker >" + marker + "<");
                        drop = true;
                        break;
                    }
                }
            }
            it = drop ? entries.erase(it) : std::next(it);
        }
    }
    // Shortened last, because the filter above works on full paths.
    if (namesOnly)
        for (auto& entry : entries)
            entry = ZynFileTools::GetFileName(entry);
    return entries;
}

size_t ZynFolderTools::ScanAllUpTo(const std::string& directory, const std::string& pattern, size_t limit,
                                   bool whole, std::list<std::string>& paths)
{
    paths.clear();
    // The same tests as ScanDir makes through Win32ScanDir for entries of every kind.
    ScanPattern scan(pattern);
    const bool anchored = scan.anchored;
    const std::string& stem = scan.stem;
    // A reference, because SplitOffEnding shortens the pattern in place and the visit below must
    // use the shortened one.
    std::string& osPattern = scan.osPattern;
    const std::string ending = SplitOffEnding(osPattern);
    WarnOfLongDirectory(directory);
    std::vector<std::string> names;
    size_t count = 0;
    // An empty directory is the current one: its entries are named bare, not below the root.
    const std::string prefix = directory.empty() ? std::string() : directory + "/";
    // Kept outside the callback so that its buffer is reused from entry to entry.
    std::string full;
    const bool listed =
        ZynFileSystem::VisitDir(directory,
                                [&](const char* item, unsigned char)
                                {
                                    const std::string name = item;
                                    if (!ZynFileSystem::MatchesOsPattern(name, osPattern))
                                        return;
                                    full.assign(prefix).append(name);
                                    if ((!ending.empty() && !ZynStringTools::EndsWith(full, ending, true)) ||
                                        (anchored && !ZynStringTools::EndsWith(full, stem, true)))
                                        return;
                                    // With limit 2, whole false and five matches, two names are
                                    // collected, the third match discards them and the rest are
                                    // only counted: the result is 5 with empty paths. Swapping
                                    // with a fresh vector releases the memory, which clear() would
                                    // keep.
                                    if (++count <= limit || whole)
                                        names.push_back(name);
                                    else if (!names.empty())
                                        std::vector<std::string>().swap(names);
                                });
    // A failed visit reports 0 and leaves paths empty, even if some entries had been counted by
    // then.
    if (!listed)
        return 0;
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        paths.push_back(prefix + name);
    return count;
}

std::list<std::string> ZynFolderTools::GetSubdirectories(const std::string& path, int recursive,
                                                         int includeSelf,
                                                         const std::vector<ZynMatchCondition>* filter)
{
    bool detail = ZynSystemTools::TestSwitchIsSetTo("ZynFolderTools::GetSubdirectories");
    std::list<std::string> result;
    if (!ZynFileTools::Exists(path))
    {
        gRoxLumen.SevereWarning("ZynFolderTools::GetSubdirectories - wrong input " + path);
        return result;
    }
    // For a file, the folder that contains it is searched.
    std::string base = ZynFileTools::IsDirectory(path) ? path : ZynFileTools::GetDirectoryPath(path);
    if (includeSelf)
        result.push_back(base);
    for (const auto& sub : ScanDir(base, "*", SCAN_DIRS, 0))
    {
        // Each directory stands before its own subdirectories. The recursive call passes no
        // filter, so filtering happens once, on the whole list, and the children of a directory
        // that the filter rejects are still considered.
        result.push_back(sub);
        // A link to a directory is listed but not descended into: it may lead back up the tree.
        if (recursive && !ZynFileSystem::IsLink(sub))
            result.splice(result.end(), GetSubdirectories(sub, 1, 0, nullptr));
    }
    if (filter)
    {
        if (detail)
            ZynSTLTools::DumpList(result, "[SUBDIRS OF " + path + " before filtering]");
        result = ZynSTLTools::FilterList(result, *filter);
    }
    if (detail)
        ZynSTLTools::DumpList(result, "[SUBDIRS OF " + path + "]");
    return result;
}

unsigned long long ZynFolderTools::SumFileSizes(const std::list<std::string>& entries)
{
    unsigned long long sum = 0;
    for (const auto& entry : entries)
        sum += ZynFileTools::GetFileSize(entry);
    return sum;
}

// Reads errno, so it must be called right after the failed system call, before another call can
// overwrite it.
void ZynFolderTools::PrintLastOSError()
{
    // The console is written on purpose: the system's own error text.
    std::printf("Error message from OS:\n -> %s\n", std::strerror(errno));
}
