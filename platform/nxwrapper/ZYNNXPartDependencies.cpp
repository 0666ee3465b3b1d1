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
    std::vector<ZYNNXPartGraph::Reference> found;
    switch (refType)
    {
    case ZYN_NXPART_REF_TYPE_ASSEMBLY:
        found = graph.Closure(mPath, FollowComponents);
        break;
    case ZYN_NXPART_REF_TYPE_ALL:
        found = graph.Closure(mPath, FollowAll);
        break;
    default:
    {
        std::set<std::string> seen;
        for (const ZYNNXPartGraph::Reference& ref : graph.Get(mPath).references)
            if (ref.type == refType && seen.insert(ZYNNXPartGraph::EntryText(ref)).second)
                found.push_back(ref);
        // A part with WAVE links lists itself ahead of its sources.
        if (refType == ZYN_NXPART_REF_TYPE_WAVE && !found.empty())
            found.insert(found.begin(), {ZYNNXPartGraph::WAVE, ZYNNXPathTools::FileName(mPath), mPath});
    }
    }
    std::vector<Entry>& entries = mEntries[refType];
    entries.reserve(found.size());
    for (const ZYNNXPartGraph::Reference& ref : found)
        entries.push_back({ZYNNXPartGraph::EntryText(ref), ref.path.empty() ? 0 : graph.BestType(ref.path)});
    return journal.Result(0);
}

std::vector<const ZYNNXPartDependencies::Entry*> ZYNNXPartDependencies::Filtered(int partTypes,
                                                                                 int refType) const
{
    std::vector<const Entry*> out;
    auto found = mEntries.find(refType);
    if (found == mEntries.end())
        return out;
    for (const Entry& entry : found->second)
        if ((entry.bestType & partTypes) != 0 || partTypes == ZYN_NXPART_TYPE_ALL)
            out.push_back(&entry);
    return out;
}

int ZYNNXPartDependencies::GetSize(int s1, int s2, int s3, int s4, int partTypes, int refType)
{
    ZYNNXJournal journal("ZYNNXPartDependencies::GetSize");
    journal.Args(mPath, s1, s2, s3, s4, partTypes, refType);
    mSelectors = {s1, s2, s3, s4};
    return journal.Result(static_cast<int>(Filtered(partTypes, refType).size()));
}

int ZYNNXPartDependencies::Get(char** paths, char** second, int s1, int s2, int s3, int s4, int partTypes,
                               int refType)
{
    ZYNNXJournal journal("ZYNNXPartDependencies::Get");
    journal.Args(mPath, s1, s2, s3, s4, partTypes, refType);
    mSelectors = {s1, s2, s3, s4};
    if (mEntries.find(refType) == mEntries.end())
        return journal.Result(-1);
    const std::vector<const Entry*> entries = Filtered(partTypes, refType);
    if (!paths && !entries.empty())
        return journal.Result(-1);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        ZYNNXTextTools::CopyToBuffer(paths[i], ZYN_NXBUF_NAME, entries[i]->text);
        if (second)
            ZYNNXTextTools::CopyToBuffer(second[i], ZYN_NXBUF_NAME, "");
    }
    return journal.Result(0);
}

void ZYNNXPartDependencies::Dump(int indent)
{
    ZYNNXLibLog::Dump(indent, "Dependencies of >" + mPath + "<");
    for (const auto& [refType, entries] : mEntries)
    {
        char type[ZYN_NXBUF_SHORT_TEXT] = "";
        RefTypeToStringC(refType, type);
        ZYNNXLibLog::Dump(indent + 2, std::string(type) + ": " + std::to_string(entries.size()));
        for (const Entry& entry : entries)
            ZYNNXLibLog::Dump(indent + 4, entry.text);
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
