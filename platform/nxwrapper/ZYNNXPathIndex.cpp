#include "ZYNNXPathIndex.h"
#include <algorithm>
#include <functional>
#include <utility>

namespace
{
constexpr size_t kFirstCapacity = 64;
}

uint32_t ZYNNXPathIndex::HashOf(std::string_view path)
{
    return static_cast<uint32_t>(std::hash<std::string_view>()(path));
}

size_t ZYNNXPathIndex::SlotOf(std::string_view path, uint32_t hash) const
{
    const size_t mask = mSlots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask)
    {
        const Slot& slot = mSlots[at];
        if (!slot.part || (slot.hash == hash && TextOf(slot) == path))
            return at;
    }
}

ZYNNXPart* ZYNNXPathIndex::Find(std::string_view path) const
{
    if (mCount == 0)
        return nullptr;
    return mSlots[SlotOf(path, HashOf(path))].part;
}

void ZYNNXPathIndex::Place(const Slot& slot)
{
    mSlots[SlotOf(TextOf(slot), slot.hash)] = slot;
    ++mCount;
}

void ZYNNXPathIndex::Set(std::string_view path, ZYNNXPart* part)
{
    const uint32_t hash = HashOf(path);
    if (mCount > 0)
        if (Slot& slot = mSlots[SlotOf(path, hash)]; slot.part)
        {
            if (part)
                slot.part = part;
            else
                Keep([&](const Slot& other) { return &other != &slot; });
            return;
        }
    if (!part)
        return;
    if (2 * (mCount + 1) > mSlots.size())
    {
        const size_t capacity = std::max(kFirstCapacity, 2 * mSlots.size());
        Rebuild(capacity, std::move(mSlots), std::move(mText));
    }
    Slot slot{hash, static_cast<uint32_t>(path.size()), mText.size(), part};
    mText.append(path);
    Place(slot);
}

void ZYNNXPathIndex::Erase(const ZYNNXPart* part)
{
    if (part && mCount > 0)
        Keep([part](const Slot& slot) { return slot.part != part; });
}

void ZYNNXPathIndex::Keep(const std::function<bool(const Slot&)>& wanted)
{
    std::vector<Slot> kept;
    for (const Slot& slot : mSlots)
        if (slot.part && wanted(slot))
            kept.push_back(slot);
    if (kept.size() == mCount)
        return;
    std::string text;
    for (Slot& slot : kept)
    {
        const std::string_view path = TextOf(slot);
        slot.offset = text.size();
        text.append(path);
    }
    const size_t capacity = mSlots.size();
    Rebuild(capacity, std::move(kept), std::move(text));
}

// Takes the given slots, dense or from the old table, into a free table of the given capacity.
void ZYNNXPathIndex::Rebuild(size_t capacity, std::vector<Slot> slots, std::string text)
{
    mText = std::move(text);
    mSlots.assign(capacity, Slot{});
    mCount = 0;
    for (const Slot& slot : slots)
        if (slot.part)
            Place(slot);
}

void ZYNNXPathIndex::Clear()
{
    mSlots.clear();
    mText.clear();
    mCount = 0;
}
