/*
 * Compares strings without regard to case and tests characters and bytes one at a time.
 */
#include "ZynStringTools.h"
#include <cctype>

namespace
{
int UpperOf(char c)
{
    // toupper is undefined for negative values other than EOF, so the byte goes through unsigned
    // char first.
    return std::toupper(static_cast<unsigned char>(c));
}
} // namespace

bool ZynStringTools::EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperOf(a[i]) != UpperOf(b[i]))
            return false;
    return true;
}

// Returns 1 for equal strings, 2 when they differ only in case, and 0 otherwise.
int ZynStringTools::CompareCase(const std::string& a, const std::string& b)
{
    if (a == b)
        return 1;
    return EqualsNoCase(a, b) ? 2 : 0;
}

bool ZynStringTools::IsAsciiLetter(int c)
{
    const signed char low = static_cast<signed char>(c & 0xFF);
    return (low >= 'A' && low <= 'Z') || (low >= 'a' && low <= 'z');
}

int ZynStringTools::CharSumParity(const std::string& text)
{
    int sum = 0;
    for (char c : text)
        sum += static_cast<signed char>(c);
    // Bytes are added signed, so an odd negative sum gives -1, as the single byte 0xE9 (-23) does.
    return sum % 2;
}
