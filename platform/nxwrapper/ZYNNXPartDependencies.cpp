/*
 * Collects the files a part file depends on and hands them out as text, filtered by part type.
 * Retrieve reads the references and stores one list per reference type; GetSize, Get and GetEach
 * work on that stored list, so Retrieve must have succeeded for the same refType first. Without it
 * GetSize gives 0, while Get and GetEach give -1. A caller of Get sizes its buffers with GetSize,
 * using the same partTypes and refType.
 */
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
// Filter for the ASSEMBLY walk: references of other kinds, such as WAVE links, are not accepted.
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
    // A null or empty path stays empty, which Retrieve answers with -1 without asking the graph.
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
    // The old list goes before anything is read, so a failed retrieval leaves no outdated entries
    // behind: Get then returns -1 for this type. Lists of other types stay.
    mEntries.erase(refType);
    Entries entries;
    // The best type is stored with the text, because the graph ends with this call and later
    // filtering has just the entries to go by.
    const auto add = [&](const ZYNNXPartGraph::Reference& ref, int bestType)
    { entries.push_back({ZYNNXPartGraph::EntryText(ref), bestType}); };
    ZYNNXPartGraph graph;
    bool readable = false;
    // ASSEMBLY and ALL walk on through the referenced files; the other types list the direct
    // references of this part alone.
    if (refType == ZYN_NXPART_REF_TYPE_ASSEMBLY || refType == ZYN_NXPART_REF_TYPE_ALL)
        // The closure is walked without keeping the graph: only the entries stay.
        readable = !mPath.empty() &&
                   graph.Walk(mPath, refType == ZYN_NXPART_REF_TYPE_ASSEMBLY ? FollowComponents : FollowAll, add);
    else if (!mPath.empty() && graph.Get(mPath).readable)
    {
        readable = true;
        // References with the same entry text are listed once. The set just detects repeats, so
        // the entries keep the order in which the graph holds them.
        std::set<std::string> seen;
        std::vector<ZYNNXPartGraph::Reference> direct;
        for (const ZYNNXPartGraph::Reference& ref : graph.Get(mPath).references)
            if (ref.type == refType && seen.insert(ZYNNXPartGraph::EntryText(ref)).second)
                direct.push_back(ref);
        // A part with WAVE links lists itself ahead of its sources.
        if (refType == ZYN_NXPART_REF_TYPE_WAVE && !direct.empty())
            direct.insert(direct.begin(), {ZYNNXPartGraph::WAVE, ZYNNXPathTools::FileName(mPath), mPath});
        // A reference without a path has no file to take a type from and gets 0. With two
        // different WAVE sources this loop adds three entries: the part itself, then the sources.
        for (const ZYNNXPartGraph::Reference& ref : direct)
            add(ref, ref.path.empty() ? 0 : graph.BestType(ref.path));
    }
    if (!readable)
    {
        ZYNNXLibLog::Trace("Cannot retrieve the dependencies of >" + mPath +
                           "<: the part file cannot be read");
        return journal.Result(-1);
    }
    // An empty list is stored as well, so a readable part without such references gives success
    // and no entries instead of -1.
    mEntries[refType] = std::move(entries);
    return journal.Result(0);
}

// Uses the same Passes test as VisitPassing; the two must stay in step, or the size told to a
// caller would no longer match what Get writes.
size_t ZYNNXPartDependencies::CountPassing(int partTypes, int refType) const
{
    size_t count = 0;
    if (const auto found = mEntries.find(refType); found != mEntries.end())
        for (const Entry& entry : found->second)
            count += Passes(entry.bestType, partTypes) ? 1 : 0;
    return count;
}

int ZYNNXPartDependencies::GetSize(int s1, int s2, int s3, int s4, int partTypes, int refType)
{
    ZYNNXJournal journal("ZYNNXPartDependencies::GetSize");
    journal.Args(mPath, s1, s2, s3, s4, partTypes, refType);
    mSelectors = {s1, s2, s3, s4};
    return journal.Result(static_cast<int>(CountPassing(partTypes, refType)));
}

void ZYNNXPartDependencies::VisitPassing(const Entries& entries, int partTypes,
                                         const std::function<void(std::string_view text)>& visit)
{
    for (const Entry& entry : entries)
        if (Passes(entry.bestType, partTypes))
            visit(entry.text);
}

// The caller provides at least as many path buffers as GetSize returned, each of ZYN_NXBUF_NAME
// characters. Null paths are accepted when no entry passes. The second array is optional; its
// buffers receive empty text.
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
    if (!paths && CountPassing(partTypes, refType) != 0)
        return journal.Result(-1);
    // Counts written entries, not visited ones, so the output has no gaps: if the first and third
    // of three entries pass, they land in paths[0] and paths[1].
    size_t n = 0;
    VisitPassing(found->second, partTypes,
                 [&](std::string_view text)
                 {
                     ZYNNXTextTools::CopyToBuffer(paths[n], ZYN_NXBUF_NAME, text);
                     if (second)
                         ZYNNXTextTools::CopyToBuffer(second[n], ZYN_NXBUF_NAME, "");
                     ++n;
                 });
    return journal.Result(0);
}

int ZYNNXPartDependencies::GetEach(int s1, int s2, int s3, int s4, int partTypes, int refType,
                                   const std::function<void(const char* path)>& visit)
{
    ZYNNXJournal journal("ZYNNXPartDependencies::GetEach");
    journal.Args(mPath, s1, s2, s3, s4, partTypes, refType);
    mSelectors = {s1, s2, s3, s4};
    const auto found = mEntries.find(refType);
    if (found == mEntries.end())
        return journal.Result(-1);
    // One buffer serves all entries, so visit must copy a text it wants to keep. It must not call
    // Retrieve for this refType on the same object either, as that would erase the list being
    // walked.
    char buffer[ZYN_NXBUF_NAME];
    VisitPassing(found->second, partTypes,
                 [&](std::string_view text)
                 {
                     ZYNNXTextTools::CopyToBuffer(buffer, ZYN_NXBUF_NAME, text);
                     visit(buffer);
                 });
    return journal.Result(0);
}

void ZYNNXPartDependencies::Dump(int indent)
{
    ZYNNXLibLog::Dump(indent, "Dependencies of >" + mPath + "<");
    // Lists what was retrieved so far, without a part type filter.
    for (const auto& [refType, entries] : mEntries)
    {
        char type[ZYN_NXBUF_SHORT_TEXT] = "";
        RefTypeToStringC(refType, type);
        ZYNNXLibLog::Dump(indent + 2, std::string(type) + ": " + std::to_string(entries.size()));
        for (const Entry& entry : entries)
            ZYNNXLibLog::Dump(indent + 4, entry.text);
    }
}

// Fills the buffer in either case; an unknown type returns 0 and leaves its number in the text,
// which is why Dump can ignore the result.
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
