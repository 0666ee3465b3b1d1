#pragma once
#include <cctype>
#include <string>

// Character comparison without regard to letter case, for names read from files and options.
struct ZynNoCaseTraits : public std::char_traits<char>
{
    static int Upper(char c) { return std::toupper(static_cast<unsigned char>(c)); }
    static bool eq(char a, char b) { return Upper(a) == Upper(b); }
    static bool lt(char a, char b) { return Upper(a) < Upper(b); }
    static int compare(const char* p, const char* q, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            if (!eq(p[i], q[i]))
                return lt(p[i], q[i]) ? -1 : 1;
        return 0;
    }
};

using ZynNoCaseString = std::basic_string<char, ZynNoCaseTraits>;
