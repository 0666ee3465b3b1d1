#include "ZYNNXPartGraph.h"
#include "ZYNNXComponent.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartFile.h"
#include "ZYNNXPartLoader.h"
#include "ZYNNXPathTools.h"
#include "ZYNNXReadAhead.h"
#include <unordered_set>

namespace
{
void AddOthers(const std::string& ownerPath, const ZYNNXPartData& data,
               std::vector<ZYNNXPartGraph::Reference>& out)
{
    for (const ZYNNXReferenceData& ref : data.references)
        out.push_back({ref.type, ZYNNXPathTools::FileName(ref.file),
                       ZYNNXPartGraph::ResolveBeside(ownerPath, ref.file)});
    for (const ZYNNXWaveLinkData& link : data.waveLinks)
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
    int cause = 0;
    out.push_back({ZYNNXPartGraph::COMPONENT, ZYNNXPathTools::FileName(component.file),
                   ZYNNXPartLoader::FindReference(ownerPath, component, cause)});
}
} // namespace

std::string ZYNNXPartGraph::ResolveBeside(const std::string& ownerPath, const std::string& name)
{
    auto found = [&](const std::string& dir)
    {
        std::string path = ZYNNXPathTools::Join(dir, ZYNNXPathTools::FileName(name));
        if (!IsNormal(path))
            path = ZYNNXPathTools::Normalize(path);
        return ZYNNXObjectManager::GetInstance().FindLoaded(path) || ZYNNXPathTools::Exists(path) ? path : "";
    };
    const std::string dir = ZYNNXPathTools::Directory(ownerPath);
    std::string path = found(dir);
    // A simulation file lies in its kinematics folder, one level below the parts it simulates.
    if (path.empty() && ZYNNXPathTools::HasExtension(ownerPath, ".sim"))
        path = found(ZYNNXPathTools::Directory(dir));
    return path;
}

const ZYNNXPartGraph::Node& ZYNNXPartGraph::Get(const std::string& fullPath)
{
    auto found = mNodes.find(fullPath);
    if (found != mNodes.end())
        return found->second;
    return mNodes.emplace(fullPath, Build(fullPath)).first->second;
}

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
    if (ZYNNXPart* part = ZYNNXObjectManager::GetInstance().FindLoaded(fullPath))
    {
        node.readable = true;
        node.bestType = part->GetBestType();
        if (!withReferences)
            return node;
        for (ZYNNXComponent* instance : part->Instances())
            AddComponent(part->FullPath(), instance->Data(), node.references);
        AddOthers(part->FullPath(), part->Data(), node.references);
        return node;
    }
    if (ZYNNXPathTools::HasExtension(fullPath, ".jt"))
    {
        node.readable = ZYNNXPathTools::IsRegularFile(fullPath);
        node.bestType = node.readable ? ZYNNXPartLoader::ReadJtKind(fullPath) : 0;
        return node;
    }
    auto data = std::make_shared<ZYNNXPartData>();
    ZYNNXPartFile::Stamp stamp;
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
    if (mKeepFileData)
        node.fileData = std::move(data);
    else
        ZYNNXReadAhead::Get().Keep(fullPath, stamp, std::move(*data));
    return node;
}

std::vector<const ZYNNXPartGraph::Reference*> ZYNNXPartGraph::ClosureOf(const std::string& path,
                                                                       bool (*follow)(int))
{
    std::vector<const Reference*> out;
    // The walk keeps no copies: the texts it compares and the references it gives stay in the graph's
    // nodes, which never move once made.
    std::unordered_set<std::string_view> seen{path};
    std::unordered_set<std::string_view> unknown;
    // An explicit stack keeps deep assemblies off the call stack; references are pushed in reverse so
    // that they come off in their stored order.
    std::vector<const Reference*> stack;
    auto push = [&](const std::string& from)
    {
        const std::vector<Reference>& references = Get(from).references;
        for (auto ref = references.rbegin(); ref != references.rend(); ++ref)
            if (follow(ref->type))
                stack.push_back(&*ref);
    };
    push(path);
    while (!stack.empty())
    {
        const Reference* ref = stack.back();
        stack.pop_back();
        if (ref->path.empty())
        {
            if (unknown.insert(ref->name).second)
                out.push_back(ref);
            continue;
        }
        if (!seen.insert(ref->path).second)
            continue;
        out.push_back(ref);
        push(ref->path);
    }
    return out;
}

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
