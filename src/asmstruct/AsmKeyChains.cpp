#include "AsmKeyChains.h"
#include <functional>

AsmKeyChains::AsmKeyChains(size_t items)
{
    size_t capacity = 16;
    while (capacity < 2 * items)
        capacity *= 2;
    mSlots.resize(capacity);
    mMask = capacity - 1;
    mKeys.reserve(items);
}

uint32_t AsmKeyChains::Hash(std::string_view key)
{
    return static_cast<uint32_t>(std::hash<std::string_view>{}(key));
}

size_t AsmKeyChains::Add(std::string_view key, uint32_t hash)
{
    // A list longer than it was announced fills the table up: it grows to twice the items again.
    if (2 * (mKeys.size() + 1) > mSlots.size())
    {
        std::vector<Slot> old;
        old.swap(mSlots);
        mSlots.resize(2 * old.size());
        mMask = mSlots.size() - 1;
        for (const Slot& slot : old)
            if (slot.last != kFree)
            {
                size_t at = slot.hash & mMask;
                while (mSlots[at].last != kFree)
                    at = (at + 1) & mMask;
                mSlots[at] = slot;
            }
    }
    const auto item = static_cast<uint32_t>(mKeys.size());
    mKeys.push_back(key);
    for (size_t at = hash & mMask;; at = (at + 1) & mMask)
    {
        Slot& slot = mSlots[at];
        if (slot.last == kFree)
        {
            slot = {hash, item};
            return kNone;
        }
        if (slot.hash == hash && mKeys[slot.last] == key)
        {
            const size_t previous = slot.last;
            slot.last = item;
            return previous;
        }
    }
}
