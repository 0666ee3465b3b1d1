#pragma once
#include <cstddef>
#include <functional>
#include <string_view>

// Hashes an entity id text, bare ("6975") or prefixed ("ID6975"). A decimal id hashes to its value, so the
// ids of neighbouring entities, which a file hands out one after the other and a reader looks up close
// together, fall into neighbouring buckets instead of all over a large table; any other text hashes as text.
// Keys stay texts compared whole: "007" and "7" share a hash, never an entry.
struct ZynTSLIdHash
{
    using is_transparent = void;

    std::size_t operator()(std::string_view id) const
    {
        std::string_view digits = id;
        if (digits.size() > 2 && (digits[0] == 'I' || digits[0] == 'i') &&
            (digits[1] == 'D' || digits[1] == 'd'))
            digits.remove_prefix(2);
        // Eighteen digits never overflow the value.
        if (digits.empty() || digits.size() > 18)
            return std::hash<std::string_view>()(id);
        std::size_t value = 0;
        for (char c : digits)
        {
            if (c < '0' || c > '9')
                return std::hash<std::string_view>()(id);
            value = value * 10 + static_cast<std::size_t>(c - '0');
        }
        return value;
    }
};
