#include "ZynFolderTools.h"
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynFilesBridge.h"
#include "ZynRoxLumen.h"
#include <cerrno>
#include <cstdio>
#include <cstring>

int ZynFolderTools::IsDirectory(const std::string& path)
{
    return ZynFileSystem::IsDir(path) ? 1 : 0;
}

std::list<std::string> ZynFolderTools::ScanDir(const std::string& directory, const std::string& pattern,
                                               int kind, int namesOnly,
                                               const std::list<std::string>* /*markers*/)
{
    // A trailing "$" anchors the fragment at the end of the name, with exact letter case.
    bool anchored = !pattern.empty() && pattern.back() == '$';
    std::string stem = anchored ? pattern.substr(0, pattern.size() - 1) : pattern;
    std::string osPattern = anchored ? "*" + stem : "*" + stem + "*";
    std::list<std::string> result;
    std::vector<ZynFileSystem::Entry> entries;
    if (!ZynFileSystem::ListDir(directory, entries))
        return result;
    for (const auto& entry : entries)
    {
        if (entry.isDir ? kind != SCAN_ALL && kind != SCAN_DIRS : kind == SCAN_DIRS)
            continue;
        if (!ZynFilesBridge::LocalIsLike(entry.name, osPattern, true))
            continue;
        if (anchored && (entry.name.size() < stem.size() ||
                         entry.name.compare(entry.name.size() - stem.size(), stem.size(), stem) != 0))
            continue;
        result.push_back(namesOnly ? entry.name : directory + "/" + entry.name);
    }
    return result;
}

std::string ZynFolderTools::GetDrive(const std::string& path)
{
    if (path.size() >= 2 && path[1] == ':')
        return path.substr(0, 2);
    gRoxLumen.DebugMessage("ZynFolderTools::GetDrive", "Wrong input >" + path + "<");
    return "<unknown drive>";
}

void ZynFolderTools::PrintLastOSError()
{
    // The console is written on purpose here, as the system's own error text.
    std::printf("Error message from OS:\n -> %s\n", std::strerror(errno));
}
