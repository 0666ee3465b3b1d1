#include "AsmKeyChains.h"
#include <cstring>

AsmKeyChains::AsmKeyChains(size_t items)
{
    size_t capacity = 16;
    while (capacity < 2 * items)
        capacity *= 2;
    mSlots.resize(capacity);
    mMask = capacity - 1;
    mKeys.reserve(items);
}

// Eight bytes of the key at a time, each folded in by one full product: a name of twenty bytes takes three
// steps, where the library's hash of bytes takes several times the instructions.
uint32_t AsmKeyChains::Hash(std::string_view key)
{
    constexpr uint64_t kMultiplier = 0x9FB21C651E98DF25ull;
    auto fold = [](uint64_t value)
    {
        const unsigned __int128 product = static_cast<unsigned __int128>(value) * kMultiplier;
        return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
    };
    uint64_t hash = fold(key.size() + kMultiplier);
    const char* bytes = key.data();
    size_t left = key.size();
    for (; left >= sizeof hash; bytes += sizeof hash, left -= sizeof hash)
    {
        uint64_t word = 0;
        std::memcpy(&word, bytes, sizeof word);
        hash = fold(hash ^ word);
    }
    if (left > 0)
    {
        // The tail as the last eight bytes of a longer key, shifted down; a short key byte by byte.
        uint64_t word = 0;
        if (key.size() >= sizeof word)
        {
            std::memcpy(&word, bytes + left - sizeof word, sizeof word);
            word >>= 8 * (sizeof word - left);
        }
        else
            for (size_t at = 0; at < left; ++at)
                word |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at])) << (8 * at);
        hash = fold(hash ^ word);
    }
    return static_cast<uint32_t>(hash ^ (hash >> 32));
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

size_t AsmKeyChains::Last(std::string_view key, uint32_t hash) const
{
    for (size_t at = hash & mMask;; at = (at + 1) & mMask)
    {
        const Slot& slot = mSlots[at];
        if (slot.last == kFree)
            return kNone;
        if (slot.hash == hash && mKeys[slot.last] == key)
            return slot.last;
    }
}
