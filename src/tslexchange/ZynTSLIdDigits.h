#pragma once
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

// An id number's text, as std::to_string spells it, kept with the number: siblings share their father's
// id, and a link's child was written just before it.
struct ZynTSLIdDigits
{
    ZynTSLIdDigits() = default;
    explicit ZynTSLIdDigits(int id) { Set(id); }
    void Set(int id)
    {
        number = id;
        size = static_cast<std::size_t>(std::to_chars(text, text + sizeof text, id).ptr - text);
    }
    // The digits of the number, spelled anew only when the number changed.
    std::string_view Keep(int id)
    {
        if (number != id || size == 0)
            Set(id);
        return View();
    }
    std::string_view View() const { return {text, size}; }
    std::string String() const { return std::string(View()); }
    int number = -1;
    std::size_t size = 0;
    char text[16] = {};
};
