#include "ZYNNXPartDependencies.h"
#include "ZYNNXJournal.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXPartGraph.h"
#include "ZYNNXPathTools.h"
#include "ZYNNXTextTools.h"
#include "ZYNNXTypes.h"
#include <set>

namespace
{
bool FollowComponents(int type)
{
    return type == ZYNNXPartGraph::COMPONENT;
}
bool FollowAll(int)
{
    return true;
}
} // namespace

namespace
{
// A path asked for is nearly always normal already: it is taken as it is instead of being built anew.
std::string NormalPath(const char* path)
{
    if (!path || !*path)
        return "";
    return ZYNNXPartGraph::IsNormal(path) ? std::string(path) : ZYNNXPathTools::Normalize(path);
}
} // namespace

ZYNNXPartDependencies::ZYNNXPartDependencies(const char* path) : mPath(NormalPath(path)) {}

int ZYNNXPartDependencies::Retrieve(int refType)
{
    ZYNNXJournal journal("ZYNNXPartDependencies::Retrieve");
    journal.Args(mPath, refType);
    mEntries.erase(refType);
    ZYNNXPartGraph graph;
    if (mPath.empty() || !graph.Get(mPath).readable)
    {
        ZYNNXLibLog::Trace("Cannot retrieve the dependencies of >" + mPath +
                           "<: the part file cannot be read");
        return journal.Result(-1);
    }
    // The closures are taken where the graph keeps them: a copy of every reference would stand beside
    // the graph and the entries.
    std::vector<const ZYNNXPartGraph::Reference*> found;
    std::vector<ZYNNXPartGraph::Reference> direct;
    switch (refType)
    {
    case ZYN_NXPART_REF_TYPE_ASSEMBLY:
        found = graph.ClosureOf(mPath, FollowComponents);
        break;
    case ZYN_NXPART_REF_TYPE_ALL:
        found = graph.ClosureOf(mPath, FollowAll);
        break;
    default:
    {
        std::set<std::string> seen;
        for (const ZYNNXPartGraph::Reference& ref : graph.Get(mPath).references)
            if (ref.type == refType && seen.insert(ZYNNXPartGraph::EntryText(ref)).second)
                direct.push_back(ref);
        // A part with WAVE links lists itself ahead of its sources.
        if (refType == ZYN_NXPART_REF_TYPE_WAVE && !direct.empty())
            direct.insert(direct.begin(), {ZYNNXPartGraph::WAVE, ZYNNXPathTools::FileName(mPath), mPath});
        for (const ZYNNXPartGraph::Reference& ref : direct)
            found.push_back(&ref);
    }
    }
    Entries& entries = mEntries[refType];
    entries.ends.reserve(found.size());
    entries.shared.reserve(found.size());
    entries.bestTypes.reserve(found.size());
    for (const ZYNNXPartGraph::Reference* ref : found)
        entries.Add(ZYNNXPartGraph::EntryText(*ref), ref->path.empty() ? 0 : graph.BestType(ref->path));
    entries.Close();
    entries.rests.shrink_to_fit();
    return journal.Result(0);
}

size_t ZYNNXPartDependencies::CountPassing(int partTypes, int refType) const
{
    size_t count = 0;
    if (const auto found = mEntries.find(refType); found != mEntries.end())
        for (int bestType : found->second.bestTypes)
            count += Passes(bestType, partTypes) ? 1 : 0;
    return count;
}

int ZYNNXPartDependencies::GetSize(int s1, int s2, int s3, int s4, int partTypes, int refType)
{
    ZYNNXJournal journal("ZYNNXPartDependencies::GetSize");
    journal.Args(mPath, s1, s2, s3, s4, partTypes, refType);
    mSelectors = {s1, s2, s3, s4};
    return journal.Result(static_cast<int>(CountPassing(partTypes, refType)));
}

int ZYNNXPartDependencies::Get(char** paths, char** second, int s1, int s2, int s3, int s4, int partTypes,
                               int refType)
{
    ZYNNXJournal journal("ZYNNXPartDependencies::Get");
    journal.Args(mPath, s1, s2, s3, s4, partTypes, refType);
    mSelectors = {s1, s2, s3, s4};
    const auto found = mEntries.find(refType);
    if (found == mEntries.end())
        return journal.Result(-1);
    // The passing entries are written as they are met: a list of their places would stand beside the
    // caller's buffers, which are at their largest now.
    const Entries& all = found->second;
    if (!paths && CountPassing(partTypes, refType) != 0)
        return journal.Result(-1);
    size_t n = 0;
    all.ForEach(
        [&](size_t i, std::string_view text)
        {
            if (!Passes(all.bestTypes[i], partTypes))
                return;
            ZYNNXTextTools::CopyToBuffer(paths[n], ZYN_NXBUF_NAME, text);
            if (second)
                ZYNNXTextTools::CopyToBuffer(second[n], ZYN_NXBUF_NAME, "");
            ++n;
        });
    return journal.Result(0);
}

void ZYNNXPartDependencies::Dump(int indent)
{
    ZYNNXLibLog::Dump(indent, "Dependencies of >" + mPath + "<");
    for (const auto& [refType, entries] : mEntries)
    {
        char type[ZYN_NXBUF_SHORT_TEXT] = "";
        RefTypeToStringC(refType, type);
        ZYNNXLibLog::Dump(indent + 2, std::string(type) + ": " + std::to_string(entries.Size()));
        entries.ForEach([&](size_t, std::string_view text) { ZYNNXLibLog::Dump(indent + 4, std::string(text)); });
    }
}

int ZYNNXPartDependencies::RefTypeToStringC(int refType, char* buf)
{
    const char* text = nullptr;
    switch (refType)
    {
    case ZYN_NXPART_REF_TYPE_ASSEMBLY:
        text = "ASSEMBLY";
        break;
    case ZYN_NXPART_REF_TYPE_REF_TO_REF_EXPR:
        text = "REF-TO-REF-EXPR";
        break;
    case ZYN_NXPART_REF_TYPE_IN_CONTEXT:
        text = "IN-CONTEXT";
        break;
    case ZYN_NXPART_REF_TYPE_REF_TO_REF_OTHER:
        text = "REF-TO-REF-OTHER";
        break;
    case ZYN_NXPART_REF_TYPE_WAVE:
        text = "WAVE";
        break;
    case ZYN_NXPART_REF_TYPE_ALL:
        text = "ALL";
        break;
    default:
        ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_SHORT_TEXT, "UNKNOWN(" + std::to_string(refType) + ")");
        return 0;
    }
    return ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_SHORT_TEXT, text);
}
