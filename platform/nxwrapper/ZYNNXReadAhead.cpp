/*
 * Parsed contents live in a list in insertion order and a map leads from each path to its list
 * node; Keep and Take both remove through Erase, which keeps the two in step, and Take hands out
 * an entry at most once.
 */
#include "ZYNNXReadAhead.h"

ZYNNXReadAhead& ZYNNXReadAhead::Get()
{
    // Never destroyed, like the object manager that clears it.
    static ZYNNXReadAhead* instance = new ZYNNXReadAhead;
    return *instance;
}

void ZYNNXReadAhead::Erase(std::list<Entry>::iterator entry)
{
    // The map goes first because its key is read from the list node that the next line destroys.
    mByPath.erase(entry->path);
    mEntries.erase(entry);
}

void ZYNNXReadAhead::Keep(const std::string& fullPath, const ZYNNXPartFile::Stamp& stamp, ZYNNXPartData data)
{
    if (auto found = mByPath.find(fullPath); found != mByPath.end())
        Erase(found->second);
    if (mEntries.size() >= CAPACITY)
        Erase(mEntries.begin());
    mEntries.push_back({fullPath, stamp, std::move(data)});
    mByPath.emplace(fullPath, std::prev(mEntries.end()));
}

bool ZYNNXReadAhead::Take(const std::string& fullPath, ZYNNXPartData& data)
{
    auto found = mByPath.find(fullPath);
    if (found == mByPath.end())
        return false;
    const auto entry = found->second;
    ZYNNXPartFile::Stamp now;
    const bool unchanged = ZYNNXPartFile::StampOf(fullPath, now) && now == entry->stamp;
    if (unchanged)
        data = std::move(entry->data);
    Erase(entry);
    return unchanged;
}

void ZYNNXReadAhead::Clear()
{
    mByPath.clear();
    mEntries.clear();
}
