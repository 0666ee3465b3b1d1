/*
 * Compares strings without regard to letter case and with a blank equal to an underscore, so "Part
 * Name" equals "PART_name"; both characters pass through Blank before ZynNoCaseTraits sees them.
 */
#pragma once
#include "ZynNoCaseTraits.h"

// As ZynNoCaseTraits, and a blank counts as an underscore.
struct ZynNoCaseBlankTraits : public std::char_traits<char>
{
    static char Blank(char c) { return c == ' ' ? '_' : c; }
    static bool eq(char a, char b) { return ZynNoCaseTraits::eq(Blank(a), Blank(b)); }
    static bool lt(char a, char b) { return ZynNoCaseTraits::lt(Blank(a), Blank(b)); }
    static int compare(const char* p, const char* q, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            if (!eq(p[i], q[i]))
                return lt(p[i], q[i]) ? -1 : 1;
        return 0;
    }
};

using ZynNoCaseBlankString = std::basic_string<char, ZynNoCaseBlankTraits>;
