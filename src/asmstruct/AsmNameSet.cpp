#include "AsmNameSet.h"
#include <algorithm>
#include <cstring>
#include <functional>

size_t AsmNameSet::Find(std::string_view name, size_t hash) const
{
    const size_t mask = mSlots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask)
    {
        const Slot& slot = mSlots[at];
        if (!slot.text || (slot.hash == static_cast<uint32_t>(hash) && slot.size == name.size() &&
                           std::memcmp(slot.text, name.data(), name.size()) == 0))
            return at;
    }
}

void AsmNameSet::Grow()
{
    Rehash(std::max<size_t>(16, 2 * mSlots.size()));
}

void AsmNameSet::Reserve(size_t names)
{
    size_t slots = std::max<size_t>(16, mSlots.size());
    while (slots < 2 * names)
        slots *= 2;
    if (slots > mSlots.size())
        Rehash(slots);
}

void AsmNameSet::Rehash(size_t slots)
{
    std::vector<Slot> old(slots);
    old.swap(mSlots);
    const size_t mask = mSlots.size() - 1;
    for (const Slot& slot : old)
        if (slot.text)
        {
            size_t at = slot.hash & mask;
            while (mSlots[at].text)
                at = (at + 1) & mask;
            mSlots[at] = slot;
        }
}

void AsmNameSet::Insert(std::string_view name)
{
    // At most half the slots are taken.
    if (2 * (mCount + 1) > mSlots.size())
        Grow();
    const size_t hash = std::hash<std::string_view>{}(name);
    Slot& slot = mSlots[Find(name, hash)];
    if (slot.text)
        return;
    // An empty name gets a text of its own too: a slot without one is free.
    char* text = static_cast<char*>(mTexts.allocate(name.size() + 1, 1));
    std::memcpy(text, name.data(), name.size());
    slot = {text, static_cast<uint32_t>(hash), static_cast<uint32_t>(name.size())};
    ++mCount;
}

bool AsmNameSet::Contains(std::string_view name) const
{
    if (mSlots.empty())
        return false;
    return mSlots[Find(name, std::hash<std::string_view>{}(name))].text != nullptr;
}

void AsmNameSet::Clear()
{
    std::vector<Slot>().swap(mSlots);
    mCount = 0;
    mTexts.release();
}
