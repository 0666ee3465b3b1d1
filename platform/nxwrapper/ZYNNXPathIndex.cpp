/*
 * Maps paths to parts it does not own; several paths may lead to one part, so Erase searches the
 * whole map.
 */
#include "ZYNNXPathIndex.h"

ZYNNXPart* ZYNNXPathIndex::Find(std::string_view path) const
{
    const auto found = mParts.find(path);
    return found == mParts.end() ? nullptr : found->second;
}

void ZYNNXPathIndex::Set(std::string_view path, ZYNNXPart* part)
{
    const auto found = mParts.find(path);
    if (found != mParts.end())
    {
        // Assigned here because emplace would leave an existing entry unchanged.
        if (part)
            found->second = part;
        else
            mParts.erase(found);
    }
    else if (part)
        mParts.emplace(path, part);
}

void ZYNNXPathIndex::Erase(const ZYNNXPart* part)
{
    if (part)
        std::erase_if(mParts, [part](const auto& entry) { return entry.second == part; });
}

void ZYNNXPathIndex::Clear()
{
    mParts.clear();
}
