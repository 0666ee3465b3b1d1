#pragma once
#include <cstddef>
#include <functional>
#include <string_view>

// Hashes any text as a view, so that maps keyed by std::string are looked up by views without a copy.
struct ZynTSLTextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
