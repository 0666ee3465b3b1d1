/*
 * Copies a root file and the files it reaches into a target directory, some under new names, and
 * rewrites the references inside the copies to match. Run reads what the setters stored, so they
 * have to come first. It takes the closure from a part graph, adds the companions of a kinematics
 * folder, settles a target name per file and passes it to CopyOne, which sends parsed parts
 * through Rewrite and copies other content byte for byte. TargetName compares exact strings, so
 * paths are normalised before they are stored or looked up. A refused or failed file turns the
 * result to -1, but the remaining files are still processed.
 */
#include "ZYNNXAssemblyClone.h"
#include "ZYNNXJournal.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXPartFile.h"
#include "ZYNNXPartGraph.h"
#include "ZYNNXPartLoader.h"
#include "ZYNNXPathTools.h"
#include "ZYNNXSysUtilsState.h"
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>

namespace
{
// Handed to the graph's Closure as the filter; it answers true for every value, so no reference is
// left out.
bool FollowAll(int)
{
    return true;
}

// A kinematics file's name after the set's renaming: the old base name replaced by the new one, also in
// lower case; ".afu" files keep their names.
std::string KinFileName(const std::string& name, const std::string& oldBase, const std::string& newBase)
{
    // An empty old base would match at every position without moving on, and the loop below would
    // never end.
    if (ZYNNXPathTools::HasExtension(name, ".afu") || oldBase.empty())
        return name;
    auto lower = [](std::string text)
    {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold.
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string oldLower = lower(oldBase);
    const std::string newLower = lower(newBase);
    // One pass: a new name that holds the old one is not renamed twice.
    std::string result;
    // With old base "Arm" and new base "Leg", "Arm_arm.xml" becomes "Leg_leg.xml", while "ARM.xml"
    // stays, as it fits neither spelling. A match may start anywhere in the name.
    for (size_t at = 0; at < name.size();)
    {
        // The exact spelling is tried first: for an old base that is already lower case, the new
        // base then goes in with its own capitals.
        if (name.compare(at, oldBase.size(), oldBase) == 0)
        {
            result += newBase;
            at += oldBase.size();
        }
        else if (name.compare(at, oldLower.size(), oldLower) == 0)
        {
            result += newLower;
            at += oldLower.size();
        }
        else
            result += name[at++];
    }
    return result;
}

// stat follows symbolic links, so a link to a directory counts as one. A path that is missing or
// cannot be examined gives false.
bool IsDirectory(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

void ZYNNXAssemblyClone::SetupRootC(const char* rootPath)
{
    ZYNNXJournal journal("ZYNNXAssemblyClone::SetupRootC");
    journal.Args(rootPath);
    // Null and empty text both leave the root empty, which Run refuses.
    mRoot = rootPath && *rootPath ? ZYNNXPathTools::Normalize(rootPath) : "";
}

void ZYNNXAssemblyClone::SetupTargetDirC(const char* dir)
{
    ZYNNXJournal journal("ZYNNXAssemblyClone::SetupTargetDirC");
    journal.Args(dir);
    mTargetDir = dir && *dir ? ZYNNXPathTools::Normalize(dir) : "";
}

void ZYNNXAssemblyClone::SetupSavedDirC(const char* dir)
{
    ZYNNXJournal journal("ZYNNXAssemblyClone::SetupSavedDirC");
    journal.Args(dir);
    mSavedDir = dir && *dir ? ZYNNXPathTools::Normalize(dir) : "";
}

void ZYNNXAssemblyClone::SetupMap(const char** src, const char** tgt)
{
    ZYNNXJournal journal("ZYNNXAssemblyClone::SetupMap");
    journal.Args(src, tgt);
    // A second call replaces the earlier map instead of adding to it.
    mMap.clear();
    mTargets.clear();
    // The first null in either array ends the loop, so the shorter array decides how many pairs
    // are taken.
    for (int i = 0; src && tgt && src[i] && tgt[i]; ++i)
    {
        // mMap keeps the order and spelling given, for Dump; mTargets serves the look-ups. When
        // two sources normalise to the same path, the later target wins there, while both stay in
        // mMap.
        mMap.emplace_back(src[i], tgt[i]);
        mTargets[ZYNNXPathTools::Normalize(src[i])] = tgt[i];
    }
}

void ZYNNXAssemblyClone::Dump(int indent)
{
    ZYNNXLibLog::Dump(indent, "Clone of >" + mRoot + "< into >" + mTargetDir +
                                  "<: " + std::to_string(mMap.size()) + " mapped files");
    for (const auto& [source, target] : mMap)
        ZYNNXLibLog::Dump(indent + 2, source + " -> " + target);
}

// An empty path counts as unmapped, so callers can pass on the result of a failed search
// unchecked. A source mapped to an empty name is answered the same way.
std::string ZYNNXAssemblyClone::TargetName(const std::string& path) const
{
    auto found = path.empty() ? mTargets.end() : mTargets.find(path);
    return found == mTargets.end() ? "" : found->second;
}

// Changes the data in place. The owner path is that of the source file, because references are
// resolved from where the original lies, not from where the copy goes.
void ZYNNXAssemblyClone::Rewrite(const std::string& ownerPath, ZYNNXPartData& data) const
{
    for (ZYNNXComponentData& component : data.components)
    {
        if (component.file.empty())
            continue;
        int cause = 0;
        const std::string path = ZYNNXPartLoader::FindReference(ownerPath, component, cause);
        // A component whose file cannot be found keeps its stored reference unchanged.
        if (path.empty())
            continue;
        const std::string target = TargetName(path);
        // The reference is split into a bare name and a saved folder. An unmapped "x.prt" found in
        // "/a/lib" keeps "x.prt" and gets the folder SavedDirFor answers for "/a/lib"; a mapped
        // one gets its new name and the clone's folder.
        component.file = target.empty() ? ZYNNXPathTools::FileName(component.file) : target;
        if (!target.empty())
            component.savedDir = mSavedDir.empty() ? mTargetDir : mSavedDir;
        else
            component.savedDir = ZYNNXSysUtilsState::Get().SavedDirFor(ZYNNXPathTools::Directory(path));
    }
    auto rename = [&](std::string& name)
    {
        const std::string target = TargetName(ZYNNXPartGraph::ResolveBeside(ownerPath, name));
        if (!target.empty())
            name = target;
    };
    ZYNNXVisitReferencedNames(data, rename);
    // Writable records are requested only when there is a JT source to rename.
    if (!data.Records().jtSource.empty())
        rename(data.RecordsForWrite().jtSource);
}

// For the root "/w/Arm/run.sim" the folder is "/w/Arm", the old base "Arm" and the part looked up
// "/w/Arm.prt". If that is mapped to "Leg.prt", the new base is "Leg".
ZYNNXAssemblyClone::KinFolder ZYNNXAssemblyClone::FindKinFolder() const
{
    if (!ZYNNXPathTools::HasExtension(mRoot, ".sim"))
        return {};
    const std::string dir = ZYNNXPathTools::Directory(mRoot);
    const std::string oldBase = ZYNNXPathTools::FileName(dir);
    const std::string rootPart = ZYNNXPathTools::Join(ZYNNXPathTools::Directory(dir), oldBase + ".prt");
    const std::string newName = TargetName(ZYNNXPathTools::Normalize(rootPart));
    // More than four characters guarantees that something remains once ".prt" is cut off. The name
    // has to be bare because the rest becomes a folder directly below the target directory.
    if (newName.size() <= 4 || !ZYNNXPathTools::HasExtension(newName, ".prt") ||
        !ZYNNXPathTools::IsBareName(newName))
        return {};
    return {dir, oldBase, newName.substr(0, newName.size() - 4)};
}

// Resolves references in the same way as Rewrite: components through FindReference, other names
// through ResolveBeside. The two have to stay in step, or a part could be copied without a renamed
// reference, or left out despite one. Only direct references are tested.
bool ZYNNXAssemblyClone::RefersToMapped(const std::string& path, const ZYNNXPartData* fileData) const
{
    ZYNNXPartData data;
    // Works on a copy, since the visitor takes names by non-const reference and the caller's data
    // is const.
    if (fileData)
        data = *fileData;
    else if (ZYNNXPathTools::HasExtension(path, ".jt") ||
             ZYNNXPartFile::Read(path, data).status != ZYNNXPartFile::OK)
        return false;
    bool refers = false;
    for (const ZYNNXComponentData& component : data.components)
    {
        int cause = 0;
        if (!component.file.empty() &&
            !TargetName(ZYNNXPartLoader::FindReference(path, component, cause)).empty())
            refers = true;
    }
    auto visit = [&](std::string& name)
    {
        if (!TargetName(ZYNNXPartGraph::ResolveBeside(path, name)).empty())
            refers = true;
    };
    ZYNNXVisitReferencedNames(data, visit);
    if (!data.Records().jtSource.empty())
        visit(data.RecordsForWrite().jtSource);
    return refers;
}

ZYNNXAssemblyClone::CopyResult ZYNNXAssemblyClone::CopyOne(const std::string& source,
                                                           const ZYNNXPartData* fileData,
                                                           const std::string& target, bool dryRun,
                                                           std::string& error) const
{
    ZYNNXPartData data;
    std::string content;
    // The graph read the file already unless the part is loaded; the clone copies the file either way.
    if (fileData)
        data = *fileData;
    // A part that cannot be parsed takes the other branch and is copied as raw bytes.
    if (fileData || (!ZYNNXPathTools::HasExtension(source, ".jt") &&
                     ZYNNXPartFile::Read(source, data).status == ZYNNXPartFile::OK))
    {
        // Tested ahead of the dry-run exit, so a dry run reports omitted parts too.
        if (data.Fixture().cloneOmit)
            return OMITTED;
        Rewrite(source, data);
        content = ZYNNXPartFile::Format(data);
    }
    else
    {
        // JT files and the other files of a kinematics set are copied as they are.
        std::ifstream in(source, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Checked after reading, because a read error shows only then; a stream that never opened
        // just yields empty content.
        if (!in.is_open() || in.bad())
        {
            error = "cannot read the file";
            return FAILED;
        }
    }
    // A dry run gets this far so that unreadable files are reported; only write errors stay
    // undetected.
    if (dryRun)
        return COPIED;
    return ZYNNXPartFile::Write(target, content, error) ? COPIED : FAILED;
}

int ZYNNXAssemblyClone::Run(bool dryRun)
{
    ZYNNXJournal journal("ZYNNXAssemblyClone::Run");
    journal.Args(dryRun);
    ZYNNX_MONITOR();
    // The directory has to exist beforehand, for a dry run as well.
    if (mTargetDir.empty() || !IsDirectory(mTargetDir))
    {
        ZYNNXLibLog::Warning("Clone target directory >" + mTargetDir + "< does not exist");
        return journal.Result(-1);
    }
    ZYNNXPartGraph graph(true);
    if (mRoot.empty() || !graph.Get(mRoot).readable)
    {
        ZYNNXLibLog::Warning("Clone root >" + mRoot + "< cannot be read");
        return journal.Result(-1);
    }
    std::vector<ZYNNXPartGraph::Reference> files = graph.Closure(mRoot, FollowAll);
    // The root goes first: when two files want the same target name, the earlier one gets it.
    files.insert(files.begin(), {ZYNNXPartGraph::COMPONENT, ZYNNXPathTools::FileName(mRoot), mRoot});

    // The other files of a kinematics folder travel with its simulation file; further simulation files
    // have clones of their own.
    const KinFolder kin = FindKinFolder();
    if (!kin.dir.empty())
    {
        std::vector<std::string> companions;
        // Only regular files directly in the folder are taken; subfolders are not entered.
        for (const auto& entry : std::filesystem::directory_iterator(kin.dir))
            if (entry.is_regular_file() && !ZYNNXPathTools::HasExtension(entry.path().string(), ".sim"))
                companions.push_back(ZYNNXPathTools::Normalize(entry.path().string()));
        // Directory iteration has no defined order; sorting makes the log and the outcome of name
        // clashes repeatable.
        std::sort(companions.begin(), companions.end());
        for (const std::string& path : companions)
            files.push_back({ZYNNXPartGraph::COMPONENT, ZYNNXPathTools::FileName(path), path});
        if (!dryRun)
            std::filesystem::create_directories(ZYNNXPathTools::Join(mTargetDir, kin.newBase));
    }

    std::vector<std::string> log{"Clone of >" + mRoot + "< into >" + mTargetDir + "<"};
    std::set<std::string> usedTargets;
    std::set<std::string> handled;
    int result = 0;
    for (const ZYNNXPartGraph::Reference& file : files)
    {
        // A reference that was not found is logged but does not change the result.
        if (file.path.empty())
        {
            log.push_back("UNKNOWN >" + file.name + "< not found");
            continue;
        }
        // Noted before the outcome is known, so a refused or failed source is not listed as unused
        // as well.
        handled.insert(file.path);
        // The name is chosen in a fixed order: the map, then the file's own name if it refers to a
        // mapped file, then the kinematics renaming.
        std::string target = TargetName(file.path);
        // An unmapped part that refers to a renamed file is cloned under its own name, so that the clone of
        // the assembly refers to the new names throughout.
        if (target.empty() && RefersToMapped(file.path, graph.Get(file.path).fileData.get()))
            target = ZYNNXPathTools::FileName(file.path);
        const bool inKinFolder = !kin.dir.empty() && ZYNNXPathTools::Directory(file.path) == kin.dir;
        if (target.empty() && inKinFolder)
            target = KinFileName(ZYNNXPathTools::FileName(file.path), kin.oldBase, kin.newBase);
        if (target.empty())
        {
            log.push_back("KEPT    >" + file.path + "< not mapped");
            continue;
        }
        // Names in the kinematics folder are recorded with their folder, so "Leg/a.xml" and
        // "a.xml" do not clash. A name that is not bare is refused before it is recorded.
        if (!ZYNNXPathTools::IsBareName(target) ||
            !usedTargets.insert(inKinFolder ? kin.newBase + "/" + target : target).second)
        {
            log.push_back("REFUSED >" + file.path + "< target name >" + target + "<");
            result = -1;
            continue;
        }
        if (inKinFolder)
            target = kin.newBase + "/" + target;
        std::string error;
        switch (CopyOne(file.path, graph.Get(file.path).fileData.get(),
                        ZYNNXPathTools::Join(mTargetDir, target), dryRun, error))
        {
        case COPIED:
            log.push_back((dryRun ? "DRY RUN >" : "CLONED  >") + file.path + "< as >" + target + "<");
            break;
        case OMITTED:
            log.push_back("OMITTED >" + file.path + "<");
            break;
        case FAILED:
            log.push_back("FAILED  >" + file.path + "<: " + error);
            result = -1;
            break;
        }
    }
    // Mapped sources that never turned up are only reported; the result stays as it is.
    for (const auto& [source, target] : mTargets)
        if (!handled.count(source))
            log.push_back("UNUSED  >" + source + "< not part of the assembly");

    std::string text;
    for (const std::string& line : log)
    {
        ZYNNXLibLog::Trace("Clone: " + line);
        text += line + "\n";
    }
    std::string error;
    // A dry run leaves its log in the trace only. If the log cannot be written the result is -1,
    // although the copies are already in place.
    if (!dryRun && !ZYNNXPartFile::Write(ZYNNXPathTools::Join(mTargetDir, LOG_NAME), text, error))
    {
        ZYNNXLibLog::Warning("Cannot write the clone log: " + error);
        result = -1;
    }
    return journal.Result(result);
}
