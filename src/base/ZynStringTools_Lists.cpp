/*
 * Works on lists that are held in maps, in std::list or in delimited text. It looks a value up
 * among typed entries, checks key and value pairs against a bracketed pattern, compares two lists
 * and shortens separated text. The bracketed forms are first cut into items and then into parts at
 * "|", and keys and values are upper-cased unless an exact comparison is asked for. Shortening
 * drops middle tokens first and merges repeated separators afterwards, so both kinds of gap end up
 * as one separator.
 */
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <set>

namespace
{
const char* const kMultiPatternModule = "ZynStringTools::CheckMultiPattern";
const char* const kShrinkModule = "ZynStringTools::Shrink";

using ValueSets = std::map<std::string, std::set<std::string>>;

// Pattern and values must both pass through here with the same flag, otherwise the lookups in
// CheckMultiPattern would compare upper-cased text with text as written.
std::string KeyOf(const std::string& key, bool exact)
{
    return exact ? key : ZynStringTools::ToUpper(key);
}

// Bracketed items '[a][b]' without their outer brackets.
std::list<std::string> BracketItems(const std::string& text)
{
    return ZynStringTools::Tokenize(ZynStringTools::Strip(ZynStringTools::Strip(text, "[", 1), "]", 2), "][",
                                    0);
}

void ShrinkDebug(bool log, const std::string& text)
{
    if (log)
        gRoxLumen.DebugMessage(kShrinkModule, text, "", 0, 1, 0, 0, 0);
}

// Keeps the first and the last token and, once, every middle token that matches one of the patterns.
std::string ShrinkByPatterns(const std::string& text, const std::string& separator,
                             const std::string& keepPatterns, bool log)
{
    // The patterns come as "(p1)(p2)": the outer parentheses are stripped, then the rest is cut at
    // ")(". With separator "/" and patterns "(b*)", the text "a/b1/c/b2/d" becomes "a/b1/b2/d".
    const std::vector<std::string> patterns = ZynStringTools::TokenizeToVector(
        ZynStringTools::Strip(ZynStringTools::Strip(keepPatterns, "(", 1), ")", 2), ")(", 0);
    const std::vector<std::string> tokens = ZynStringTools::TokenizeToVector(text, separator, 0);
    std::string result;
    for (size_t index = 0; index < tokens.size(); ++index)
    {
        const std::string& token = tokens[index];
        const std::string number = std::to_string(index + 1);
        ShrinkDebug(log, "token[" + number + "] = >" + token + "<");
        if (index == 0)
        {
            // The first token is kept without a pattern test and without a leading separator. This
            // case comes before the test for the last token, so a text with a single token is not
            // added twice.
            result = token;
            ShrinkDebug(log, "ret00[" + number + "] = >" + result + "<");
            continue;
        }
        if (index + 1 == tokens.size())
        {
            result += separator + token;
            ShrinkDebug(log, "retLL[" + number + "] = >" + result + "<");
            continue;
        }
        ShrinkDebug(log, "ret1 [" + number + "] = >" + result + "<");
        for (const std::string& pattern : patterns)
        {
            ShrinkDebug(log, "pattern = >" + pattern + "<");
            if (ZynStringTools::IsLike(token, pattern))
            {
                ShrinkDebug(log, "Token >" + token + "< is     matching pattern >" + pattern + "<");
                result += separator + token;
                ShrinkDebug(log, "ret2 [" + number + "] = >" + result + "<");
                // One match keeps the token; further patterns would only repeat it.
                break;
            }
            ShrinkDebug(log, "Token >" + token + "< is not matching pattern >" + pattern + "<");
        }
    }
    return result;
}
} // namespace

// A full match entry must equal the value. For a partial match it is enough that one of the two
// contains the other, in either direction.
bool ZynStringTools::ListContains(const std::map<std::string, int>& entries, const std::string& value)
{
    for (const auto& [entry, type] : entries)
    {
        if (type != FULL_MATCH && type != PARTIAL_MATCH)
        {
            gRoxLumen.Abort("Internal error in ZynStringTools::ListContains, line " +
                                std::to_string(__LINE__) + " of file >" +
                                ZynFileTools::GetFileName(__FILE__) + "< --- This is NYI",
                            1);
            // An entry with another match type takes no part in the search if Abort returns.
            continue;
        }
        if (type == FULL_MATCH ? entry == value : Contains(entry, value) || Contains(value, entry))
            return true;
    }
    return false;
}

// Returns 1 when the values name exactly the keys of the pattern and each value is among those
// allowed for its key, otherwise 0. The pattern "[color|red|blue][size|*]" accepts
// "[color|red][size|9]": both pairs are satisfied and there are two allowed keys. With
// "[color|red]" alone only one of two is satisfied, so the result is 0.
int ZynStringTools::CheckMultiPattern(const std::string& pattern, const std::string& values,
                                      const std::string& caseSensitivity, std::list<std::string>* keys)
{
    gRoxLumen.DebugMessage(kMultiPatternModule, "pattern         = >" + pattern + "<", "", 0, 1, 0, 0, 0);
    gRoxLumen.DebugMessage(kMultiPatternModule, "values          = >" + values + "<", "", 0, 1, 0, 0, 0);
    gRoxLumen.DebugMessage(kMultiPatternModule, "caseSensitivity = >" + caseSensitivity + "<", "", 0, 1, 0, 0,
                           0);
    const std::list<std::string> patternItems = BracketItems(pattern);
    const std::list<std::string> valueItems = BracketItems(values);
    // The text may hold "Key", "Value", both or neither; each word found makes that side case
    // sensitive.
    const bool exactKeys = Contains(caseSensitivity, "Key");
    const bool exactValues = Contains(caseSensitivity, "Value");

    ValueSets allowed;
    for (const std::string& item : patternItems)
    {
        const std::vector<std::string> parts = TokenizeToVector(item, "|", 0);
        // An item needs a key and at least one allowed value.
        if (parts.size() < 2)
        {
            gRoxLumen.Abort("Internal error (II) in ZynStringTools::CheckMultiPattern", 1);
            continue;
        }
        std::set<std::string> set;
        for (size_t k = 1; k < parts.size(); ++k)
            set.insert(KeyOf(parts[k], exactValues));
        // The caller's list receives the keys in pattern order and as written, before any
        // upper-casing. It is appended to, not cleared.
        if (keys)
            keys->push_back(parts[0]);
        // A key that comes twice in the pattern keeps only the set of its last item.
        allowed[KeyOf(parts[0], exactKeys)] = std::move(set);
    }
    // This stands after the pattern loop so that a caller can pass empty values just to collect
    // the keys.
    if (values.empty())
        return 0;

    std::map<std::string, std::string> given;
    for (const std::string& item : valueItems)
    {
        const std::vector<std::string> parts = TokenizeToVector(item, "|", 0);
        if (parts.size() != 2)
        {
            gRoxLumen.Abort("Internal error (III) in ZynStringTools::CheckMultiPattern", 1);
            continue;
        }
        // When a key is given twice, the last value wins. Keys in the map are therefore unique,
        // which the count below relies on.
        given[KeyOf(parts[0], exactKeys)] = KeyOf(parts[1], exactValues);
    }
    size_t satisfied = 0;
    for (const auto& [key, value] : given)
    {
        auto it = allowed.find(key);
        // A key unknown to the pattern fails the whole check at once.
        if (it == allowed.end())
            return 0;
        if (it->second.count(value) || it->second.count("*"))
            ++satisfied;
    }
    // Each satisfied pair stands for a different allowed key, so equal counts mean that no key of
    // the pattern is left out.
    const int result = satisfied == allowed.size() ? 1 : 0;
    gRoxLumen.DebugMessage(kMultiPatternModule, "result          = >" + std::to_string(result) + "<", "", 0,
                           1, 0, 0, 0);
    return result;
}

std::map<std::string, std::string> ZynStringTools::ListDifference(const std::list<std::string>& a,
                                                                  const std::list<std::string>& b)
{
    // The sets remove duplicates, so how often an item occurs in a list has no influence. Items in
    // both lists do not appear in the result.
    const std::set<std::string> left(a.begin(), a.end());
    const std::set<std::string> right(b.begin(), b.end());
    std::map<std::string, std::string> difference;
    for (const std::string& item : left)
        if (!right.count(item))
            difference[item] = "onlyleft";
    for (const std::string& item : right)
        if (!left.count(item))
            difference[item] = "onlyright";
    return difference;
}

// Mode 0 only merges repeated separators. Any other mode also removes middle tokens, which works
// for a separator of one character; a longer one gives a warning and is then merely merged.
std::string ZynStringTools::Shrink(const std::string& text, const std::string& separator, int mode,
                                   const std::string& keepPatterns)
{
    const bool log = ZynSystemTools::TestSwitchIsSetTo(kShrinkModule) != 0;
    ShrinkDebug(log, "Entering with:");
    ShrinkDebug(log, "s   = >" + text + "<");
    ShrinkDebug(log, "sub = >" + separator + "<");
    ShrinkDebug(log, "ric = >" + std::to_string(mode) + "<");
    ShrinkDebug(log, "kip = >" + keepPatterns + "<");
    std::string result = text;
    if (mode != 0 && separator.size() >= 2)
        gRoxLumen.SevereWarning("NYI func in ZynStringTools::Shrink", "");
    else if (mode != 0 && separator.size() == 1 && keepPatterns.empty())
    {
        const size_t first = text.find(separator);
        const size_t last = text.rfind(separator);
        // The tail starts at the last separator and so brings its own: "a/b/c/d" becomes "a" plus
        // "/d". With no separator or just one there is no middle to remove.
        if (first != std::string::npos && first != last)
            result = text.substr(0, first) + text.substr(last);
    }
    else if (mode != 0 && separator.size() == 1)
        result = ShrinkByPatterns(text, separator, keepPatterns, log);
    ShrinkDebug(log, "ret3 = >" + result + "<");
    // Every run of separators ends as one; an empty separator has no runs.
    if (!separator.empty())
    {
        const std::string doubled = separator + separator;
        // Replacing pairs can leave new pairs behind, as in a run of four, so the replacement is
        // repeated until a pass reports a count of zero.
        for (int count = 1; count > 0;)
        {
            count = 1;
            result = ReplaceSubString(result, doubled, separator, &count);
        }
    }
    ShrinkDebug(log, "Exiting  with ret = >" + result + "<");
    return result;
}
