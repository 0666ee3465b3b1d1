#pragma once
#include "ZynTSLTextHash.h"
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// The value of a decimal number as it is written (no leading zero, at most eighteen digits, so it never
// overflows); nothing for an empty text or any other.
inline std::optional<uint64_t> ZynTSLDecimalValue(std::string_view digits)
{
    if (digits.empty() || digits.size() > 18 || (digits.size() > 1 && digits[0] == '0'))
        return std::nullopt;
    uint64_t value = 0;
    const char* const end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// A look-up by entity id text, bare ("6975") or prefixed ("ID6975"). Keys stay distinct as texts: "ID7" and
// "ID007" are two entries. Nearly every id of a file is the prefix and a decimal number as it is written:
// such a key is kept by its number, any other by its text.
template <typename Value> class ZynTSLIdMap
{
public:
    // prefix: the text every numbered key starts with ("ID" for prefixed ids, "" for bare ones).
    explicit ZynTSLIdMap(std::string_view prefix) : mPrefix(prefix) {}
    // The entries lie in the map's own pool.
    ZynTSLIdMap(const ZynTSLIdMap&) = delete;
    ZynTSLIdMap& operator=(const ZynTSLIdMap&) = delete;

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
        auto it = mByNumber.find(number);
        return it != mByNumber.end() ? &it->second : nullptr;
    }

    // The entry of the key, made with a value-initialised value when missing.
    Value& operator[](std::string_view key)
    {
        if (const std::optional<uint64_t> number = Number(key))
            return mByNumber[*number];
        auto it = mByText.find(key);
        if (it == mByText.end())
            it = mByText.emplace(std::string(key), Value()).first;
        return it->second;
    }

    // operator[] of the prefix and the number as it is written, without the text.
    Value& AtNumber(uint64_t number) { return mByNumber[number]; }

    void Erase(std::string_view key)
    {
        if (const std::optional<uint64_t> number = Number(key))
            mByNumber.erase(*number);
        else if (auto it = mByText.find(key); it != mByText.end())
            mByText.erase(it);
    }

    void Clear()
    {
        mByNumber.clear();
        mByText.clear();
    }

    std::size_t Size() const { return mByNumber.size() + mByText.size(); }
    // Room for that many numbered keys, for a reader that knows how many it will add.
    void Reserve(std::size_t numbered) { mByNumber.reserve(numbered); }

private:
    // The value of a key that is the prefix and a decimal number as it is written; nothing for any other key.
    std::optional<uint64_t> Number(std::string_view key) const
    {
        if (key.size() <= mPrefix.size() || key.compare(0, mPrefix.size(), mPrefix) != 0)
            return std::nullopt;
        return ZynTSLDecimalValue(key.substr(mPrefix.size()));
    }

    std::string_view mPrefix;
    // A read adds an entry for nearly every element: the numbered entries lie side by side in the blocks of
    // one pool, in the order they were added, rather than in a block of memory each.
    std::pmr::unsynchronized_pool_resource mPool;
    std::pmr::unordered_map<uint64_t, Value> mByNumber{&mPool};
    std::unordered_map<std::string, Value, ZynTSLTextHash, std::equal_to<>> mByText;
};
