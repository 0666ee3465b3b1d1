#include "ZYNNXPathIndex.h"

ZYNNXPart* ZYNNXPathIndex::Find(std::string_view path) const
{
    const auto found = mParts.find(path);
    return found == mParts.end() ? nullptr : found->second;
}

void ZYNNXPathIndex::Set(std::string_view path, ZYNNXPart* part)
{
    const auto found = mParts.find(path);
    if (!part)
    {
        if (found != mParts.end())
            mParts.erase(found);
    }
    else if (found != mParts.end())
        found->second = part;
    else
        mParts.emplace(path, part);
}

void ZYNNXPathIndex::Erase(const ZYNNXPart* part)
{
    if (part)
        std::erase_if(mParts, [part](const auto& entry) { return entry.second == part; });
}
