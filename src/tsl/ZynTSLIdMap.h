#pragma once
#include "ZynTSLIdHash.h"
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// A look-up by entity id text. Nearly every id of a file is a decimal number after a fixed prefix ("ID6975"
// or "6975"): such a key is kept as its value, an entry of three words, instead of a text of its own; any
// other key ("007", "IDX1", "id5") is kept as its text. Keys stay distinct as texts: "ID7" and "ID007" are
// two entries. Looked up only, never walked.
template <typename Value> class ZynTSLIdMap
{
public:
    // prefix: the text every numbered key starts with ("ID" for prefixed ids, "" for bare ones).
    explicit ZynTSLIdMap(std::string_view prefix) : mPrefix(prefix) {}

    Value* Find(std::string_view key)
    {
        if (const std::optional<uint64_t> number = Number(key))
        {
            auto it = mByNumber.find(*number);
            return it != mByNumber.end() ? &it->second : nullptr;
        }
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
    // Room for that many numbered keys in all, so that adding them never moves the entries made so far.
    void Reserve(std::size_t numbered) { mByNumber.reserve(numbered); }

private:
    // The value of a key that is the prefix and a decimal number as it is written (no leading zero, at
    // most eighteen digits, so it never overflows); nothing for any other key.
    std::optional<uint64_t> Number(std::string_view key) const
    {
        if (key.size() <= mPrefix.size() || key.compare(0, mPrefix.size(), mPrefix) != 0)
            return std::nullopt;
        const std::string_view digits = key.substr(mPrefix.size());
        if (digits.size() > 18 || (digits.size() > 1 && digits[0] == '0'))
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

    std::string_view mPrefix;
    std::unordered_map<uint64_t, Value> mByNumber;
    std::unordered_map<std::string, Value, ZynTSLIdHash, std::equal_to<>> mByText;
};
