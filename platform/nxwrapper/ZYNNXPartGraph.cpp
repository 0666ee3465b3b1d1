/*
 * Works out which files a part refers to and walks those references depth-first. Build makes the
 * node of one file from the loaded part, a JT file or a part file on disk, and resolves its
 * references to paths at that moment. Get stores nodes in mNodes, so later answers from the same
 * graph do not notice changes on disk or in the session. WalkFrom is the one walk behind
 * ClosureOf, which keeps the nodes, and Walk, which drops them on the way.
 */
#include "ZYNNXPartGraph.h"
#include "ZYNNXComponent.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartFile.h"
#include "ZYNNXPartLoader.h"
#include "ZYNNXPathTools.h"
#include "ZYNNXReadAhead.h"
#include <deque>
#include <unordered_set>

namespace
{
// Stored references come before WAVE links, and this order becomes the order of the walk. A link
// without a source names no file and is left out.
void AddOthers(const std::string& ownerPath, const ZYNNXPartData& data,
               std::vector<ZYNNXPartGraph::Reference>& out)
{
    for (const ZYNNXReferenceData& ref : data.Records().references)
        out.push_back({ref.type, ZYNNXPathTools::FileName(ref.file),
                       ZYNNXPartGraph::ResolveBeside(ownerPath, ref.file)});
    for (const ZYNNXWaveLinkData& link : data.Records().waveLinks)
        if (!link.source.empty())
            out.push_back({ZYNNXPartGraph::WAVE, ZYNNXPathTools::FileName(link.source),
                           ZYNNXPartGraph::ResolveBeside(ownerPath, link.source)});
}

void AddComponent(const std::string& ownerPath, const ZYNNXComponentData& component,
                  std::vector<ZYNNXPartGraph::Reference>& out)
{
    // Teamcenter-based components have no file.
    if (component.file.empty())
        return;
    // FindReference wants a place for the failure cause, which is not used here: an empty path
    // already tells that nothing was found. Using the loader's search gives the file that loading
    // the component would pick.
    int cause = 0;
    out.push_back({ZYNNXPartGraph::COMPONENT, ZYNNXPathTools::FileName(component.file),
                   ZYNNXPartLoader::FindReference(ownerPath, component, cause)});
}
} // namespace

// A folder inside name is ignored: for the owner "/p/asm.prt", "/old/a.prt" is looked for as
// "/p/a.prt". For the owner "/p/kin/m.sim" the search goes through "/p/kin" and then "/p".
std::string ZYNNXPartGraph::ResolveBeside(const std::string& ownerPath, const std::string& name)
{
    auto found = [&](const std::string& dir)
    {
        std::string path = ZYNNXPathTools::Join(dir, ZYNNXPathTools::FileName(name));
        if (!IsNormal(path))
            path = ZYNNXPathTools::Normalize(path);
        // A part in the session counts as found even when it has no file on disk yet.
        return ZYNNXObjectManager::GetInstance().FindLoaded(path) || ZYNNXPathTools::Exists(path) ? path : "";
    };
    const std::string dir = ZYNNXPathTools::Directory(ownerPath);
    std::string path = found(dir);
    // A simulation file lies in its kinematics folder, one level below the parts it simulates.
    if (path.empty() && ZYNNXPathTools::HasExtension(ownerPath, ".sim"))
        path = found(ZYNNXPathTools::Directory(dir));
    return path;
}

// The path is the key as it stands, so two spellings of one file would make two nodes. Unreadable
// files are stored as well and not tried again. The returned reference stays valid when more nodes
// are added, because an unordered_map does not move its elements.
const ZYNNXPartGraph::Node& ZYNNXPartGraph::Get(const std::string& fullPath)
{
    auto found = mNodes.find(fullPath);
    if (found != mNodes.end())
        return found->second;
    return mNodes.emplace(fullPath, Build(fullPath)).first->second;
}

// The node built here is not stored: it has no references, and a later Get would take it for a
// file that refers to nothing.
int ZYNNXPartGraph::BestType(const std::string& fullPath)
{
    auto found = mNodes.find(fullPath);
    if (found != mNodes.end())
        return found->second.bestType;
    return Build(fullPath, false).bestType;
}

ZYNNXPartGraph::Node ZYNNXPartGraph::Build(const std::string& fullPath, bool withReferences)
{
    Node node;
    // The session is asked first, since a loaded part may hold changes that its file does not
    // have.
    if (ZYNNXPart* part = ZYNNXObjectManager::GetInstance().FindLoaded(fullPath))
    {
        node.readable = true;
        node.bestType = part->GetBestType();
        if (!withReferences)
            return node;
        // Components come from the instances, because the loader moves them out of the part's
        // data.
        for (ZYNNXComponent* instance : part->Instances())
            AddComponent(part->FullPath(), instance->Data(), node.references);
        AddOthers(part->FullPath(), part->Data(), node.references);
        return node;
    }
    if (ZYNNXPathTools::HasExtension(fullPath, ".jt"))
    {
        // A JT file gets no references, so a walk ends there.
        node.readable = ZYNNXPathTools::IsRegularFile(fullPath);
        node.bestType = node.readable ? ZYNNXPartLoader::ReadJtKind(fullPath) : 0;
        return node;
    }
    auto data = std::make_shared<ZYNNXPartData>();
    ZYNNXPartFile::Stamp stamp;
    // Whatever the reason, a failed read leaves the default node: not readable, best type 0, no
    // references.
    if (ZYNNXPartFile::Read(fullPath, *data, &stamp).status != ZYNNXPartFile::OK)
        return node;
    node.readable = true;
    node.bestType = ZYNNXPart::BestTypeOf(*data);
    if (withReferences)
    {
        for (const ZYNNXComponentData& component : data->components)
            AddComponent(fullPath, component, node.references);
        AddOthers(fullPath, *data, node.references);
    }
    // Has to stay the last step, as both branches move the content away. Content given to the
    // read-ahead can be taken by ZYNNXPartLoader::LoadOne, which then need not read the file.
    if (mKeepFileData)
        node.fileData = std::move(data);
    else
        ZYNNXReadAhead::Get().Keep(fullPath, stamp, std::move(*data));
    return node;
}

// If A refers to B and C, and B refers to C, the visits are B, then C below B; the second
// reference to C is skipped. The walk uses its own stack of frames, so deep assemblies do not
// deepen the call stack.
bool ZYNNXPartGraph::WalkFrom(const std::string& path, bool (*follow)(int), bool keep,
                              const std::function<void(const Reference&, int)>& visit)
{
    // The references of each file on the way down and the next one to look at. A kept node's references
    // are read where the graph holds them (its nodes never move once made); else the frame holds them.
    struct Frame
    {
        std::vector<Reference> owned;
        const std::vector<Reference>* references = nullptr;
        size_t next = 0;
    };
    std::deque<Frame> frames; // stays where it is while frames are added and taken off
    auto enter = [&](const std::string& from) -> int
    {
        // A frame is added even for an unreadable file; its reference list is empty, so the loop
        // takes it off again at its next turn.
        Frame& frame = frames.emplace_back();
        if (keep)
        {
            const Node& node = Get(from);
            frame.references = &node.references;
            return node.readable ? node.bestType : -1;
        }
        Node node = Build(from);
        frame.owned = std::move(node.references);
        frame.references = &frame.owned;
        return node.readable ? node.bestType : -1;
    };
    // The texts compared stay in the graph's nodes when it keeps them; else the walk keeps its own copy.
    std::deque<std::string> copies;
    auto held = [&](const std::string& text) -> std::string_view
    { return keep ? std::string_view(text) : std::string_view(copies.emplace_back(text)); };
    if (enter(path) < 0)
        return false;
    // The starting file counts as seen, so a cycle leading back to it does not report it.
    std::unordered_set<std::string_view> seen{held(path)};
    std::unordered_set<std::string_view> unknown;
    while (!frames.empty())
    {
        Frame& frame = frames.back();
        if (frame.next == frame.references->size())
        {
            frames.pop_back();
            continue;
        }
        // The position moves on before the walk goes down, so the frame later resumes at the
        // following reference. ref stays valid during enter, because adding to the end of a deque
        // does not move its elements.
        const Reference& ref = (*frame.references)[frame.next++];
        // A reference of an unwanted kind is not marked as seen, so its file can still be reached
        // through a wanted one.
        if (!follow(ref.type))
            continue;
        if (ref.path.empty())
        {
            // Without a path the name is all there is to compare: two parts that both miss "x.prt"
            // give one visit.
            if (!unknown.contains(ref.name))
            {
                unknown.insert(held(ref.name));
                visit(ref, 0);
            }
            continue;
        }
        if (seen.contains(ref.path))
            continue;
        // Marked before its own references are looked at, which is what ends cycles.
        seen.insert(held(ref.path));
        const int bestType = enter(ref.path);
        // The file is entered first because visit needs its best type; its references follow only
        // in later turns, which keeps the pre-order. The -1 for an unreadable file is turned into
        // 0.
        visit(ref, bestType < 0 ? 0 : bestType);
    }
    return true;
}

// The pointers lead into nodes in mNodes, hence the walk with keep set. An unreadable path gives
// an empty list, just like a file without references.
std::vector<const ZYNNXPartGraph::Reference*> ZYNNXPartGraph::ClosureOf(const std::string& path,
                                                                        bool (*follow)(int))
{
    std::vector<const Reference*> out;
    WalkFrom(path, follow, true, [&](const Reference& ref, int) { out.push_back(&ref); });
    return out;
}

bool ZYNNXPartGraph::Walk(const std::string& path, bool (*follow)(int),
                          const std::function<void(const Reference&, int)>& visit)
{
    return WalkFrom(path, follow, false, visit);
}

// Copies the references, so the result may outlive the graph.
std::vector<ZYNNXPartGraph::Reference> ZYNNXPartGraph::Closure(const std::string& path, bool (*follow)(int))
{
    const std::vector<const Reference*> found = ClosureOf(path, follow);
    std::vector<Reference> out;
    out.reserve(found.size());
    for (const Reference* ref : found)
        out.push_back(*ref);
    return out;
}

bool ZYNNXPartGraph::IsNormal(std::string_view path)
{
    if (path.size() < 2 || path.front() != '/' || path.back() == '/' ||
        path.find('\\') != std::string_view::npos)
        return false;
    // For "/a/b" the parts are "a" from 1 to 2 and "b" from 3 to 4; start then becomes 5, past the
    // size of 4, and the loop ends. "/a//b" fails on the empty part between the slashes.
    for (size_t start = 1; start <= path.size();)
    {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string ZYNNXPartGraph::EntryText(const Reference& reference)
{
    return reference.path.empty() ? "<unknown path>/" + reference.name : reference.path;
}
