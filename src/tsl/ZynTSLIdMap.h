#pragma once
#include "ZynTSLIdHash.h"
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The value of a decimal number as it is written (no leading zero, at most eighteen digits, so it never
// overflows); nothing for an empty text or any other.
inline std::optional<uint64_t> ZynTSLDecimalValue(std::string_view digits)
{
    if (digits.empty() || digits.size() > 18 || (digits.size() > 1 && digits[0] == '0'))
        return std::nullopt;
    uint64_t value = 0;
    for (char c : digits)
    {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

// A look-up by entity id text. Nearly every id of a file is a decimal number after a fixed prefix ("ID6975"
// or "6975"): such a key is kept as its value instead of a text of its own; any other key ("007", "IDX1",
// "id5") is kept as its text. Keys stay distinct as texts: "ID7" and "ID007" are two entries. A file hands
// out its numbers close together, though not always from a small start (a written file numbers its entities
// above the ones its writer held): the numbers of a span a few times the number of entries wide lie in a
// table indexed by the number from the span's start (a slot of one value each, no block of memory per entry);
// a number far outside it is hashed. Looked up only, never walked; an entry may move when another is added.
template <typename Value> class ZynTSLIdMap
{
public:
    // prefix: the text every numbered key starts with ("ID" for prefixed ids, "" for bare ones).
    explicit ZynTSLIdMap(std::string_view prefix) : mPrefix(prefix) {}

    Value* Find(std::string_view key)
    {
        if (const std::optional<uint64_t> number = Number(key))
            return FindNumbered(*number);
        auto it = mByText.find(key);
        return it != mByText.end() ? &it->second : nullptr;
    }
    const Value* Find(std::string_view key) const { return const_cast<ZynTSLIdMap*>(this)->Find(key); }
    // Find of the prefix and the number as it is written, without the text.
    Value* FindNumbered(uint64_t number)
    {
        if (InTable(number))
            return mUsed[number - mBase] ? &mSlots[number - mBase] : nullptr;
        // Most files hash no number at all: a writer asks for many that were never read.
        if (mByNumber.empty())
            return nullptr;
        auto it = mByNumber.find(number);
        return it != mByNumber.end() ? &it->second : nullptr;
    }

    // The entry of the key, made with a value-initialised value when missing.
    Value& operator[](std::string_view key)
    {
        if (const std::optional<uint64_t> number = Number(key))
            return Numbered(*number);
        auto it = mByText.find(key);
        if (it == mByText.end())
            it = mByText.emplace(std::string(key), Value()).first;
        return it->second;
    }

    // operator[] of the prefix and the number as it is written, without the text.
    Value& AtNumber(uint64_t number) { return Numbered(number); }

    void Erase(std::string_view key)
    {
        if (const std::optional<uint64_t> number = Number(key))
            EraseNumbered(*number);
        else if (auto it = mByText.find(key); it != mByText.end())
            mByText.erase(it);
    }

    void Clear()
    {
        mSlots.clear();
        mUsed.clear();
        mBase = 0;
        mInSlots = 0;
        mByNumber.clear();
        mByText.clear();
    }

    std::size_t Size() const { return mInSlots + mByNumber.size() + mByText.size(); }
    // Room for that many numbered keys in all, for a reader that knows how many it will add.
    void Reserve(std::size_t numbered)
    {
        mSlots.reserve(numbered);
        mUsed.reserve(numbered);
    }

private:
    // The table may span this many numbers however few entries there are.
    static constexpr uint64_t kLeastTableSize = 1024;
    // The table grows, doubling at a time so that hashed numbers are taken over rarely, to at most as many
    // slots for every entry as take the room of a hashed entry (its value, the key, a link, a bucket and the
    // block's header): four or five for a word, two for a list.
    static constexpr uint64_t kSlotsPerEntry = std::max<std::size_t>(1, (sizeof(Value) + 32) / sizeof(Value));

    bool InTable(uint64_t number) const { return number >= mBase && number - mBase < mSlots.size(); }

    Value& Numbered(uint64_t number)
    {
        if (!InTable(number))
            WidenTable(number);
        if (InTable(number))
        {
            const uint64_t slot = number - mBase;
            if (!mUsed[slot])
            {
                mUsed[slot] = true;
                ++mInSlots;
            }
            return mSlots[slot];
        }
        return mByNumber[number];
    }

    void EraseNumbered(uint64_t number)
    {
        if (!InTable(number))
        {
            mByNumber.erase(number);
            return;
        }
        const uint64_t slot = number - mBase;
        if (!mUsed[slot])
            return;
        // A slot left behind holds a value-initialised value again, as a new entry would.
        mUsed[slot] = false;
        mSlots[slot] = Value();
        --mInSlots;
    }

    // Makes the table reach the number, towards higher or lower numbers, when its span then stays within
    // the room the entries may take; a first number starts the span. Growing down moves every slot: the span
    // then grows by a quarter at least (unless it reaches zero), so that numbers read downwards close to the
    // room's limit do not move the table at every few entries; a number it cannot reach is hashed.
    void WidenTable(uint64_t number)
    {
        const uint64_t most = kLeastTableSize + kSlotsPerEntry * (uint64_t{Size()} + 1);
        if (mSlots.empty())
            mBase = number;
        const uint64_t size = mSlots.size();
        const uint64_t end = mBase + size;
        const uint64_t doubled = std::min<uint64_t>(2 * size, most);
        if (number >= end)
        {
            if (number - mBase >= most)
                return;
            GrowTable(mBase, std::max(number + 1, mBase + doubled));
        }
        else
        {
            const uint64_t begin = std::min(number, end >= doubled ? end - doubled : 0);
            if (end - begin > most || (begin > 0 && end - begin < size + size / 4))
                return;
            GrowTable(begin, end);
        }
    }

    // Makes the table hold the numbers from begin to end (not included), a span that holds the one it had,
    // taking the hashed ones among them into it.
    void GrowTable(uint64_t begin, uint64_t end)
    {
        const uint64_t below = mBase - begin;
        mSlots.insert(mSlots.begin(), below, Value());
        mUsed.insert(mUsed.begin(), below, false);
        mSlots.resize(end - begin);
        mUsed.resize(end - begin);
        mBase = begin;
        for (auto it = mByNumber.begin(); it != mByNumber.end();)
        {
            if (!InTable(it->first))
            {
                ++it;
                continue;
            }
            mSlots[it->first - mBase] = std::move(it->second);
            mUsed[it->first - mBase] = true;
            ++mInSlots;
            it = mByNumber.erase(it);
        }
    }

    // The value of a key that is the prefix and a decimal number as it is written (no leading zero, at
    // most eighteen digits, so it never overflows); nothing for any other key.
    std::optional<uint64_t> Number(std::string_view key) const
    {
        if (key.size() <= mPrefix.size() || key.compare(0, mPrefix.size(), mPrefix) != 0)
            return std::nullopt;
        return ZynTSLDecimalValue(key.substr(mPrefix.size()));
    }

    std::string_view mPrefix;
    // The numbers of the table's span, from mBase on: the value of each, and whether it is an entry.
    uint64_t mBase = 0;
    std::vector<Value> mSlots;
    std::vector<bool> mUsed;
    std::size_t mInSlots = 0;
    std::unordered_map<uint64_t, Value> mByNumber;
    std::unordered_map<std::string, Value, ZynTSLIdHash, std::equal_to<>> mByText;
};
