#pragma once
#include "ZynTSLTextHash.h"
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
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

// A look-up by entity id text, bare ("6975") or prefixed ("ID6975"). Keys are texts: "ID7" and "ID007" are
// two entries. The numbered forms take the prefix and a number as it would be written.
template <typename Value> class ZynTSLIdMap
{
public:
    // prefix: the text every numbered key starts with ("ID" for prefixed ids, "" for bare ones).
    explicit ZynTSLIdMap(std::string_view prefix) : mPrefix(prefix) {}

    Value* Find(std::string_view key)
    {
        auto it = mByText.find(key);
        return it != mByText.end() ? &it->second : nullptr;
    }
    const Value* Find(std::string_view key) const { return const_cast<ZynTSLIdMap*>(this)->Find(key); }
    // Find of the prefix and the number as it is written, without the text.
    Value* FindNumbered(uint64_t number)
    {
        KeyText text;
        return Find(KeyOf(number, text));
    }

    // The entry of the key, made with a value-initialised value when missing.
    Value& operator[](std::string_view key)
    {
        auto it = mByText.find(key);
        if (it == mByText.end())
            it = mByText.emplace(std::string(key), Value()).first;
        return it->second;
    }

    // operator[] of the prefix and the number as it is written, without the text.
    Value& AtNumber(uint64_t number)
    {
        KeyText text;
        return (*this)[KeyOf(number, text)];
    }

    void Erase(std::string_view key)
    {
        if (auto it = mByText.find(key); it != mByText.end())
            mByText.erase(it);
    }

    void Clear() { mByText.clear(); }

    std::size_t Size() const { return mByText.size(); }
    // Room for that many keys in all, for a reader that knows how many it will add.
    void Reserve(std::size_t count) { mByText.reserve(count); }

private:
    // Room for the longest prefix a map is given and twenty digits.
    using KeyText = std::array<char, 32>;

    std::string_view KeyOf(uint64_t number, KeyText& text) const
    {
        const std::size_t prefix = mPrefix.copy(text.data(), text.size() - 20);
        const auto [end, error] = std::to_chars(text.data() + prefix, text.data() + text.size(), number);
        return error == std::errc()
                   ? std::string_view(text.data(), static_cast<std::size_t>(end - text.data()))
                   : std::string_view();
    }

    std::string_view mPrefix;
    std::unordered_map<std::string, Value, ZynTSLTextHash, std::equal_to<>> mByText;
};
