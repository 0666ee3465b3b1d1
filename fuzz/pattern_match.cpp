// The wildcard matcher of the string tools (IsLike, Matches). Input: value, a zero byte, pattern.
// Promised: a pattern without refused element pairs gives the answer of the pattern language (checked
// against a small reference matcher); an all-escaped copy of a value matches exactly that value; "*"
// matches everything; the match kinds agree with plain comparisons.
#include "FuzzSupport.h"
#include "ZynStringTools.h"
#include <optional>
#include <vector>

namespace
{
bool IsElement(char c)
{
    return c == '@' || c == '^' || c == '?' || c == '#' || c == '\\' || c == '!';
}

// Whether c matches the one-character element at pattern[j]; length gets the pattern bytes it uses.
bool ElementMatches(char c, const std::string& pattern, size_t j, size_t& length)
{
    bool negate = false;
    if (pattern[j] == '!')
    {
        negate = true;
        ++j;
    }
    bool escaped = false;
    if (j < pattern.size() && pattern[j] == '\\')
    {
        escaped = true;
        ++j;
    }
    length = (negate ? 1 : 0) + (escaped ? 1 : 0) + 1;
    const char element = j < pattern.size() ? pattern[j] : '\0';
    bool result = c == element;
    if (!escaped)
    {
        if (element == '#')
            result = c >= '0' && c <= '9';
        else if (element == '?')
            result = true;
        else if (element == '@')
            result = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        else if (element == '^')
            result = c >= 'A' && c <= 'Z';
    }
    return negate != result;
}

// The pattern language, memoised over (value position, pattern position).
class Reference
{
public:
    Reference(const std::string& value, const std::string& pattern)
        : mValue(value), mPattern(pattern), mMemo((value.size() + 1) * (pattern.size() + 1))
    {
    }

    bool Match(size_t i, size_t j)
    {
        std::optional<bool>& known = mMemo[i * (mPattern.size() + 1) + j];
        if (!known)
            known = Compute(i, j);
        return *known;
    }

private:
    bool Compute(size_t i, size_t j)
    {
        if (j == mPattern.size())
            return i == mValue.size();
        if (i == mValue.size())
            return mPattern.compare(j, std::string::npos, "*") == 0;
        const char g = mPattern[j];
        if (IsElement(g))
        {
            size_t length = 1;
            return ElementMatches(mValue[i], mPattern, j, length) && Match(i + 1, j + length);
        }
        if (g == '*')
        {
            for (size_t k = i; k <= mValue.size(); ++k)
                if (Match(k, j + 1))
                    return true;
            return false;
        }
        if (g == '&')
            return true;
        if (g == '$')
        {
            const size_t blank = mValue.find(' ', i);
            if (blank == std::string::npos || blank + 1 == mValue.size())
                return true;
            return Match(blank + 1, j + 1);
        }
        return mValue[i] == g && Match(i + 1, j + 1);
    }

    const std::string& mValue;
    const std::string& mPattern;
    std::vector<std::optional<bool>> mMemo;
};

// No pair the matcher refuses and no dangling negation or escape, in any tail of the pattern.
bool PlainlyAccepted(const std::string& pattern)
{
    for (const char* pair : {"!!", "**", "!*", "!&", "!$"})
        if (pattern.find(pair) != std::string::npos)
            return false;
    return pattern.empty() || (pattern.back() != '!' && pattern.back() != '\\');
}

std::string EscapeAll(const std::string& text)
{
    std::string escaped;
    for (char c : text)
    {
        escaped += '\\';
        escaped += c;
    }
    return escaped;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Longer texts add no new paths, only time.
    if (size > 512)
        return 0;
    const fuzz::Scope scope;
    const std::vector<std::string> parts = fuzz::Split(fuzz::Text(data, size), '\0', 2);
    const std::string& value = parts[0];
    const std::string pattern = parts.size() > 1 ? parts[1] : std::string();
    using ST = ZynStringTools;
    const std::string detail = "value " + fuzz::Show(value) + " pattern " + fuzz::Show(pattern);

    const bool like = ST::IsLike(value, pattern);
    if (PlainlyAccepted(pattern))
        FUZZ_CHECK(like == Reference(value, pattern).Match(0, 0), detail);
    FUZZ_CHECK(ST::Matches(value, pattern, PATTERN_MATCH) == like, detail);

    FUZZ_CHECK(ST::IsLike(value, "*"), detail);
    FUZZ_CHECK(ST::IsLike(value, EscapeAll(value)), detail);
    FUZZ_CHECK(!ST::IsLike(value + "x", EscapeAll(value)), detail);
    if (!value.empty())
        FUZZ_CHECK(ST::IsLike(value, EscapeAll(value.substr(0, value.size() - 1)) + "&"), detail);

    FUZZ_CHECK(ST::Matches(value, pattern, FULL_MATCH) == (value == pattern), detail);
    FUZZ_CHECK(ST::Matches(value, pattern, PARTIAL_MATCH) == (value.find(pattern) != std::string::npos),
               detail);
    if (value == pattern)
        FUZZ_CHECK(ST::Matches(value, ST::ToLower(pattern), FULL_MATCH_NON_CASE_SENSITIVE), detail);
    return 0;
}
