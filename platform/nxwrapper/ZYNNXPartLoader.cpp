/*
 * Brings part files, JT files and newly created parts into the session and ties component
 * instances to the parts they name. LoadOne makes a single part and does not touch its components;
 * LoadChildren then works through a queue of parts until no newly loaded one is left. Content
 * becomes session objects in Adopt, whichever way it came. Since the object manager is asked
 * before a file is read, a part already in the session is used again, and this also ends cycles
 * between assemblies. A component that stays without its part carries a load failure cause.
 */
#include "ZYNNXPartLoader.h"
#include "ZYNNXComponent.h"
#include "ZYNNXConstraint.h"
#include "ZYNNXControls.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXLoadOptions.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartFile.h"
#include "ZYNNXPathTools.h"
#include "ZYNNXReadAhead.h"
#include "ZYNNXSession.h"
#include "ZYNNXSysUtilsState.h"
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <unistd.h>

namespace
{
ZYNNXObjectManager& Manager()
{
    return ZYNNXObjectManager::GetInstance();
}

// A type not listed, the JT types among them, gives an ordinary part.
const char* KindOfType(int partType)
{
    switch (partType)
    {
    case ZYN_NXPART_TYPE_PRODUCT:
        return ZYNNX_KIND_PRODUCT;
    case ZYN_NXPART_TYPE_DRAWING:
        return ZYNNX_KIND_DRAWING;
    case ZYN_NXPART_TYPE_SIMULATION:
        return ZYNNX_KIND_SIMULATION;
    default:
        return ZYNNX_KIND_PART;
    }
}

// Test entry of a JT file: the line "fixture saveFailure" makes its wrapper part fail to save.
bool JtHasSaveFailure(const std::string& path)
{
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
    {
        // getline leaves the '\r' of a Windows line end in place, and the exact comparison below
        // would then fail.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "fixture saveFailure")
            return true;
    }
    return false;
}

std::string ReasonOf(const ZYNNXPartFile::Result& result)
{
    switch (result.status)
    {
    case ZYNNXPartFile::NOT_A_PART_FILE:
        return "Not a part file";
    case ZYNNXPartFile::CORRUPT:
        return "Corrupt part file";
    default:
        return "Cannot read the file";
    }
}
} // namespace

// A JT file is opaque to the library except for the line "kind assembly".
int ZYNNXPartLoader::ReadJtKind(const std::string& path)
{
    // Searches for the first line that matches exactly. A file that cannot be opened yields no
    // lines and so counts as a plain JT file.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "kind assembly")
            return ZYN_NXPART_TYPE_JT_ASSEMBLY;
    }
    return ZYN_NXPART_TYPE_JT;
}

// Joins the process id, the microseconds since 1970 and a counter, which tells apart ids made
// within one microsecond. The widths are minimums: current times take 13 hex digits, so the text
// has 28 characters and fits the buffer. The counter part starts again after 65536 ids.
std::string ZYNNXPartLoader::NewUid()
{
    static unsigned counter = 0;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    char text[64];
    std::snprintf(
        text, sizeof text, "ZYN%08X%012llX%04X", static_cast<unsigned>(getpid()),
        static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()),
        ++counter & 0xFFFF);
    return text;
}

// The revision tag and the classification mode are taken as the session takes them, and nothing asks for
// them again.
ZYNNXPart* ZYNNXPartLoader::Open(const char* path, const char* /*revisionTag*/, int createIfMissing,
                                 int createTransient, int /*cvMode*/, const char* templateName, int partType)
{
    ZYNNX_MONITOR();
    if (!path || !*path)
        return nullptr;
    const std::string full = ZYNNXPathTools::Normalize(path);
    if (ZYNNXPart* loaded = Manager().FindLoaded(full))
        return loaded;
    const std::string refdName = ZYNNXPathTools::FileName(path);
    ZYNNXPart* part = Load(full, refdName);
    // A part is created only where no file exists. A file that is there but could not be loaded
    // gives null, so that an empty part does not take its place. If both create arguments are set,
    // the part is transient.
    if (!part && (createTransient || createIfMissing) && !ZYNNXPathTools::Exists(full))
        part = Create(full, refdName, templateName, partType, createTransient != 0);
    return part;
}

// Components are resolved only when this call brought the part in; for a part already in the
// session that was started by whoever loaded it.
ZYNNXPart* ZYNNXPartLoader::Load(const std::string& fullPath, const std::string& refdName)
{
    bool loadedNow = false;
    ZYNNXPart* part = LoadOne(fullPath, refdName, loadedNow);
    if (part && loadedNow)
        LoadChildren({part});
    return part;
}

// Leaves two traces: the file name with the short reason in the object manager, and the full path
// with the detailed text in the log.
void ZYNNXPartLoader::Reject(const std::string& fullPath, const std::string& reason,
                             const std::string& logText)
{
    Manager().AddUnloadable(ZYNNXPathTools::FileName(fullPath), reason);
    ZYNNXLibLog::Warning("Cannot load part file >" + fullPath + "<: " + logText);
}

// loadedNow tells the caller that the part is new and that its components still have to be
// resolved; it is false for a part found in the session. opened may be null; the caller closes it,
// and it goes unused when the content comes from the read-ahead or the file is a JT file.
ZYNNXPart* ZYNNXPartLoader::LoadOne(const std::string& fullPath, const std::string& refdName, bool& loadedNow,
                                    std::FILE* opened)
{
    loadedNow = false;
    if (ZYNNXPart* loaded = Manager().FindLoaded(fullPath))
        return loaded;
    // A save of this folder that was killed left its temporary file beside the part file.
    ZYNNXPartFile::RemoveStaleTempsOnce(ZYNNXPathTools::Directory(fullPath));
    if (ZYNNXPathTools::HasExtension(fullPath, ".jt"))
        return OpenJt(fullPath, refdName, loadedNow);
    ZYNNXPartData data;
    // A file a dependency query has just read is not read again.
    ZYNNXPartFile::Result result;
    // When the read-ahead has the content, result keeps its default value, so a default Result
    // must have the status OK for the load to go on.
    if (!ZYNNXReadAhead::Get().Take(fullPath, data))
        result = opened ? ZYNNXPartFile::Read(opened, data, nullptr) : ZYNNXPartFile::Read(fullPath, data);
    // A missing file is not rejected or logged here: Open may go on to create the part, and
    // ResolveOne sets a cause on its instance.
    if (result.status == ZYNNXPartFile::MISSING)
        return nullptr;
    if (result.status != ZYNNXPartFile::OK)
    {
        std::string where = result.line > 0 ? "line " + std::to_string(result.line) + ": " : "";
        Reject(fullPath, ReasonOf(result), ReasonOf(result) + " (" + where + result.message + ")");
        return nullptr;
    }
    // Checked before Adopt, so that a forced failure leaves no part behind in the session.
    if (data.Fixture().openFailure)
    {
        std::string reason = data.Fixture().openFailureReason.empty() ? "Forced open failure"
                                                                      : data.Fixture().openFailureReason;
        Reject(fullPath, reason, reason);
        return nullptr;
    }
    if (data.Fixture().abortCode != 0)
        ZYNNXLibLog::Abort(data.Fixture().abortReason.empty()
                               ? "Forced abort while loading >" + fullPath + "<"
                               : data.Fixture().abortReason,
                           data.Fixture().abortCode);
    for (const std::string& line : data.Fixture().sysLogLines)
        ZYNNXSession::AppendToSysLog(line);

    // data is moved from here on; what is needed later has to be read from part->mData.
    ZYNNXPart* part = Adopt(fullPath, std::move(data));
    part->mRefdFileName = refdName;
    part->mWritten = false;
    if (part->mData.kind == ZYNNX_KIND_JT_WRAPPER)
    {
        // The JT file lies beside its wrapper. With the source "bolt.jt", the wrapper
        // "/p/bolt_jt.prt" also gets the alias "/p/bolt.jt", so a request for the JT file leads to
        // this part.
        part->mJtWrapperType = ZYN_JT_WRAPPER_PART;
        part->ExtrasForWrite().jtPath =
            ZYNNXPathTools::Join(ZYNNXPathTools::Directory(fullPath), part->mData.Records().jtSource);
        Manager().AddAlias(part, part->JtPath());
    }
    if (ZYNNXLibLog::IsOn(ZYN_NXLOG_LEVEL_TRACE))
        ZYNNXLibLog::Trace("Loaded part file >" + fullPath + "<");
    loadedNow = true;
    return part;
}

// Expects content that is ready to use, and has the manager take ownership of the part and its
// constraints; the pointer returned is not the caller's to delete. mRefdFileName and the new,
// modified and transient marks are left to the caller.
ZYNNXPart* ZYNNXPartLoader::Adopt(const std::string& fullPath, ZYNNXPartData data)
{
    std::vector<ZYNNXComponentData> components = std::move(data.components);
    std::vector<ZYNNXConstraintData> constraints = std::move(data.constraints);
    // The part's data must not keep these lists beside the instances and constraints made from
    // them, or the two could drift apart.
    data.components.clear();
    data.constraints.clear();
    ZYNNXPart* part = Manager().Adopt(std::make_unique<ZYNNXPart>(fullPath, std::move(data)));
    for (ZYNNXComponentData& c : components)
        part->AddInstance(std::move(c));
    for (ZYNNXConstraintData& c : constraints)
        part->mConstraints.push_back(Manager().Adopt(std::make_unique<ZYNNXConstraint>(part, std::move(c))));
    if (!part->mConstraints.empty())
        Manager().NoteConstraints(part);
    if (part->mData.fem)
        part->SetMarker(ZYN_NXOBJECT_MARKER_FEM);
    // Registration comes after the instances and constraints have been added, so the part is
    // complete when it becomes known by its path.
    Manager().RegisterPart(part, fullPath);
    ZYNNXLibLog::Stats(fullPath, ZYN_NXSTATS_OPEN);
    ZYNNXLibLog::Tachometer();
    return part;
}

// With JT-as-JT instantiation the part goes by the JT file's own path. Otherwise it stands for a
// wrapper beside it: a base name of "bolt" in "/p" gives "/p/bolt_jt.prt".
ZYNNXPart* ZYNNXPartLoader::OpenJt(const std::string& jtPath, const std::string& refdName, bool& loadedNow)
{
    loadedNow = false;
    if (!ZYNNXPathTools::IsRegularFile(jtPath))
        return nullptr;
    const bool jtAsJt = Manager().GetJtInstantiation() == ZYN_JT_WRAPPER_JT_AS_JT;
    const std::string partPath = jtAsJt ? jtPath
                                        : ZYNNXPathTools::Join(ZYNNXPathTools::Directory(jtPath),
                                                               ZYNNXPathTools::BaseName(jtPath) + "_jt.prt");
    // The caller looked for the JT path, but the wrapper may be in the session under its own path.
    // The alias lets the next lookup by JT path find it directly.
    if (ZYNNXPart* loaded = Manager().FindLoaded(partPath))
    {
        Manager().AddAlias(loaded, jtPath);
        return loaded;
    }
    ZYNNXPartData data;
    data.kind = ZYNNX_KIND_JT_WRAPPER;
    data.RecordsForWrite().jtSource = ZYNNXPathTools::FileName(jtPath);
    data.jtKind = ReadJtKind(jtPath);
    if (JtHasSaveFailure(jtPath))
        data.FixtureForWrite().saveFailure = true;
    data.uid = NewUid();
    ZYNNXPart* part = Adopt(partPath, std::move(data));
    part->ExtrasForWrite().jtPath = jtPath;
    part->mRefdFileName = refdName;
    Manager().AddAlias(part, jtPath);
    if (jtAsJt)
        part->mJtWrapperType = ZYN_JT_WRAPPER_JT_AS_JT;
    else
    {
        // This wrapper was made in memory and not read from a part file, hence the new and
        // transient marks. A wrapper read by LoadOne does not get them.
        part->mJtWrapperType = ZYN_JT_WRAPPER_PART;
        part->mNew = true;
        part->mTransient = true;
        part->SetMarker(ZYN_NXOBJECT_MARKER_TRANSIENT);
        part->SetMarker(ZYN_NXOBJECT_MARKER_NO_SAVE_TIME_CHECK);
    }
    ZYNNXLibLog::Trace("Instantiated JT file >" + jtPath + "< as >" + partPath + "<");
    loadedNow = true;
    return part;
}

// Returns false only when strictTemplates is set and the named template is not found or cannot be
// read. Otherwise data is usable, at worst as an empty part of the kind that partType asks for.
bool ZYNNXPartLoader::ReadTemplate(const char* templateName, int partType, ZYNNXPartData& data)
{
    data = ZYNNXPartData();
    data.kind = KindOfType(partType);
    if (!templateName || !*templateName)
        return true;
    const ZYNNXControls& controls = ZYNNXControls::Get();
    std::string name = templateName;
    std::vector<std::string> candidates;
    // A name with a folder is taken as it is; a bare name is looked for in the template folder
    // first, if one is set.
    if (name.find_first_of("/\\") != std::string::npos)
        candidates.push_back(ZYNNXPathTools::Normalize(name));
    else
    {
        if (!controls.templateDir.empty())
            candidates.push_back(ZYNNXPathTools::Join(controls.templateDir, name));
        candidates.push_back(ZYNNXPathTools::Normalize(name));
    }
    // The count is fixed before the loop because the loop itself adds to the list. With the
    // template folder "/t", the name "block" gives "/t/block" and the normalized "block", then
    // both again with ".prt".
    if (ZYNNXPathTools::FileName(name).find('.') == std::string::npos)
        for (size_t i = 0, n = candidates.size(); i < n; ++i)
            candidates.push_back(candidates[i] + ".prt");
    // The first candidate that is a regular file decides: if it cannot be read, the later ones are
    // not tried.
    for (const std::string& candidate : candidates)
    {
        if (!ZYNNXPathTools::IsRegularFile(candidate))
            continue;
        ZYNNXPartFile::Result result = ZYNNXPartFile::Read(candidate, data);
        if (result.status == ZYNNXPartFile::OK)
        {
            // The template's forced failures and its version belong to the template and must not
            // pass to the parts made from it.
            data.fixture.reset();
            data.version = "";
            return true;
        }
        ZYNNXLibLog::Warning("Cannot load part template >" + candidate + "<: " + ReasonOf(result) +
                             " (line " + std::to_string(result.line) + ": " + result.message + ")");
        // A failed read may have filled in part of the content, so data starts afresh.
        data = ZYNNXPartData();
        data.kind = KindOfType(partType);
        return !controls.strictTemplates;
    }
    if (controls.strictTemplates)
    {
        ZYNNXLibLog::Error("Unknown part template >" + name + "<");
        return false;
    }
    ZYNNXLibLog::Trace("Unknown part template >" + name + "<: an empty part is made");
    return true;
}

ZYNNXPart* ZYNNXPartLoader::Create(const std::string& fullPath, const std::string& refdName,
                                   const char* templateName, int partType, bool transient)
{
    ZYNNXPartData data;
    if (!ReadTemplate(templateName, partType, data))
        return nullptr;
    // Replaces the uid that came with the template, as parts made from one template would
    // otherwise share it.
    data.uid = NewUid();
    ZYNNXPart* part = Adopt(fullPath, std::move(data));
    part->mRefdFileName = refdName;
    part->mNew = true;
    part->mModified = true;
    if (transient)
    {
        part->mTransient = true;
        part->SetMarker(ZYN_NXOBJECT_MARKER_TRANSIENT);
        part->SetMarker(ZYN_NXOBJECT_MARKER_NO_SAVE_TIME_CHECK);
    }
    ZYNNXLibLog::Trace(std::string("Created ") + (transient ? "transient" : "new") + " part >" + fullPath +
                       "<");
    // A template can bring components of its own, which need resolving like those of a loaded
    // part.
    LoadChildren({part});
    return part;
}

std::string ZYNNXPartLoader::FindReference(const std::string& ownerPath, const ZYNNXComponentData& data,
                                           int& cause)
{
    // Without a place for an opened file, the search checks only whether files exist;
    // ZYNNXPartGraph uses it this way.
    return FindReference(ownerPath, data, cause, nullptr);
}

// Returns the path found, or an empty text with cause set; cause is left alone on success. From
// data.file the file name is joined to each folder in turn. As saved, with the owner in "/new" and
// the savedDir "/old", "/new/bolt.prt" is tried before "/old/bolt.prt".
std::string ZYNNXPartLoader::FindReference(const std::string& ownerPath, const ZYNNXComponentData& data,
                                           int& cause, OpenedFile* opened)
{
    const std::string name = ZYNNXPathTools::FileName(data.file);
    const std::string ownerDir = ZYNNXPathTools::Directory(ownerPath);
    std::vector<std::string> dirs;
    switch (ZYNNXLoadOptions::GetLoadFrom())
    {
    case ZYN_NXLOAD_FROM_SEARCH_DIRECTORIES:
        dirs = ZYNNXLoadOptions::GetLoadFromDirs();
        break;
    case ZYN_NXLOAD_FROM_AS_SAVED:
        // A component whose file lies beside its owner loads from there, as when it was saved beside it: an
        // assembly copied to another folder must not load, change and save the parts it was copied from.
        dirs.push_back(ownerDir);
        if (!data.savedDir.empty())
            dirs.push_back(data.savedDir);
        else if (data.file.find_first_of("/\\") != std::string::npos)
            dirs.push_back(ZYNNXPathTools::Directory(data.file));
        break;
    default:
        break;
    }
    // The owner's folder is the last resort for search directories and the only folder in the
    // default case. The check keeps it from being tried twice when it is already listed.
    if (std::find(dirs.begin(), dirs.end(), ownerDir) == dirs.end())
        dirs.push_back(ownerDir);
    for (const std::string& dir : dirs)
    {
        std::string candidate = ZYNNXPathTools::Normalize(ZYNNXPathTools::Join(dir, name));
        // Asked before the disk, so a part that exists only in the session is found too.
        if (Manager().FindLoaded(candidate))
            return candidate;
        // A part file that opens is there; one that is not there is no candidate. Any other refusal is
        // decided by looking for the file, as for a JT file.
        if (opened && !ZYNNXPathTools::HasExtension(candidate, ".jt"))
        {
            // The C standard does not oblige fopen to set errno, so it is cleared first; an old
            // ENOENT would otherwise make an existing file look missing.
            errno = 0;
            opened->reset(std::fopen(candidate.c_str(), "rb"));
            if (*opened)
                return candidate;
            // Any other error, such as a denied permission, goes on to the existence check. The
            // path is then returned, and the load reports an unloadable file, not a missing one.
            if (errno == ENOENT)
                continue;
        }
        if (ZYNNXPathTools::Exists(candidate))
            return candidate;
    }
    // A file in the working folder is not used; it only changes the cause, so that the caller
    // learns that the file exists somewhere else.
    const std::string& workDir = ZYNNXSysUtilsState::Get().workingBaseDir;
    cause = !workDir.empty() && ZYNNXPathTools::Exists(ZYNNXPathTools::Join(workDir, name))
                ? ZYN_NXPART_LOAD_FAILURE_FOUND_BUT_NOT_LOADED
                : ZYN_NXPART_LOAD_FAILURE_FILE_NOT_FOUND;
    return "";
}

// Begins by clearing the prototype and the cause, so it can be run again for an instance. A part
// that was newly loaded is added to the queue, and the caller has to pass that queue on to
// LoadChildren.
void ZYNNXPartLoader::ResolveOne(ZYNNXComponent* instance, std::deque<ZYNNXPart*>& loaded)
{
    ZYNNXComponentData& data = instance->Mine().data;
    instance->Mine().prototype = nullptr;
    instance->SetLoadFailureCause(ZYN_NXPART_LOAD_FAILURE_NOT_BROKEN);
    // A cause stored with the component wins over everything else, and no file is looked for.
    if (data.loadFailureCause != 0)
    {
        instance->SetLoadFailureCause(data.loadFailureCause);
        return;
    }
    // Neither case is a failure: the instance stays without a prototype and counts as not broken.
    if (data.file.empty() || data.suppressed)
        return;
    if (!ZYNNXLoadOptions::LoadsComponents())
    {
        instance->SetLoadFailureCause(ZYN_NXPART_LOAD_FAILURE_NOT_LOADED);
        return;
    }
    int cause = 0;
    // Closes whatever file FindReference leaves open, also on an early return. Handing that file
    // to LoadOne saves opening it a second time.
    OpenedFile opened(nullptr, &std::fclose);
    std::string path = FindReference(instance->Owner()->FullPath(), data, cause, &opened);
    if (path.empty())
    {
        instance->SetLoadFailureCause(cause);
        return;
    }
    bool loadedNow = false;
    ZYNNXPart* part = LoadOne(path, ZYNNXPathTools::FileName(data.file), loadedNow, opened.get());
    opened.reset();
    if (!part)
    {
        instance->SetLoadFailureCause(ZYN_NXPART_LOAD_FAILURE_UNLOADABLE_FILE);
        return;
    }
    instance->Mine().prototype = part;
    part->NoteReferencingInstance(instance);
    // A part found in the session is not queued again. If A holds B and B holds A, resolving B's
    // instance finds A loaded, and the work ends there.
    if (loadedNow)
        loaded.push_back(part);
}

// Works level by level from a queue instead of calling itself, so the depth of an assembly does
// not matter to the call stack. The queue is taken by value because it is used up.
void ZYNNXPartLoader::LoadChildren(std::deque<ZYNNXPart*> loaded)
{
    while (!loaded.empty())
    {
        ZYNNXPart* part = loaded.front();
        loaded.pop_front();
        for (ZYNNXComponent* instance : part->mInstances)
            ResolveOne(instance, loaded);
        if (part->mData.kind != ZYNNX_KIND_SIMULATION)
            continue;
        // A simulation loads the parts it simulates.
        const std::string dir = ZYNNXPathTools::Directory(part->FullPath());
        for (const ZYNNXReferenceData& ref : part->mData.Records().references)
        {
            // Other kinds of references do not bring their files into the session.
            if (ref.type != ZYN_NXPART_REF_TYPE_IN_CONTEXT)
                continue;
            bool loadedNow = false;
            ZYNNXPart* target = LoadOne(
                ZYNNXPathTools::Normalize(ZYNNXPathTools::Join(dir, ZYNNXPathTools::FileName(ref.file))),
                ZYNNXPathTools::FileName(ref.file), loadedNow);
            // No instance is there to carry a cause, so a target that did not load is simply
            // passed over.
            if (target && loadedNow)
                loaded.push_back(target);
        }
    }
}

// Resolves one instance and then everything below a part that this brought in. When the part was
// already loaded, the queue stays empty and LoadChildren has nothing to do.
void ZYNNXPartLoader::Resolve(ZYNNXComponent* instance)
{
    std::deque<ZYNNXPart*> loaded;
    ResolveOne(instance, loaded);
    LoadChildren(std::move(loaded));
}
