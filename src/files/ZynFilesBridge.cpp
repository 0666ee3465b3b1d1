/*
 * Compares a text with a wildcard pattern in which '*' stands for any run of characters and '?'
 * for exactly one.
 */
#include "ZynFilesBridge.h"
#include <cctype>

namespace ZynFilesBridge
{
bool LocalIsLike(const std::string& text, const std::string& pattern, bool ignoreCase)
{
    auto same = [ignoreCase](char a, char b)
    {
        if (ignoreCase)
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        return a == b;
    };
    size_t t = 0, p = 0, starP = std::string::npos, starT = 0;
    while (t < text.size())
    {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], text[t]))))
        {
            ++t;
            ++p;
        }
        else if (p < pattern.size() && pattern[p] == '*')
        {
            starP = p++;
            starT = t;
        }
        else if (starP != std::string::npos)
        {
            // The latest '*' swallows one more character and the rest is tried again: for "aab"
            // and "*ab", 'b' fails at the second 'a', the star takes the first 'a', and "ab" then
            // fits.
            p = starP + 1;
            t = ++starT;
        }
        else
            return false;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
} // namespace ZynFilesBridge
