/*
 * Matches strings against a small pattern language and evaluates match types and conditions built
 * on it. IsLike chooses between two matchers: FastMatcher works on positions in the text, while
 * IsLikeLogged recurses on copies, writes the trace and issues the pattern warnings. Both decide
 * single-character elements through ElementMatches, and the warnings and the choice of matcher
 * both rest on PatternProblem. Matches maps a match type to equality, containment or IsLike, and
 * the condition methods add negation and a logical "and" on top. A change to the meaning of a
 * pattern character has to be made in both matchers.
 */
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <string_view>

namespace
{
const char* const kIsLikeModule = "ZynStringTools::IsLike";
const char* const kCharIsLikeModule = "ZynStringTools::CharIsLike";

void Debug(const char* module, const std::string& text)
{
    gRoxLumen.DebugMessage(module, text, "", 0, 1, 0, 0, 0);
}

const char* TruthText(bool value)
{
    return value ? "TRUE" : "FALSE";
}

// '!' and '\\' belong here because they introduce an element that consumes one character of the
// value, although they take more than one character of the pattern.
bool IsSingleCharacterElement(char c)
{
    return c == '@' || c == '^' || c == '?' || c == '#' || c == '\\' || c == '!';
}

// Number of pattern characters the single-character element at the head of pattern uses.
size_t ElementLength(std::string_view pattern)
{
    // The pattern must not be empty. "!\\#" has length 3, "!#" and "\\#" have length 2, and "#"
    // has length 1. These lengths must agree with the advance that ElementMatches reports, or the
    // tail check would look at other positions than the matcher.
    if (pattern[0] == '!')
        return pattern.size() > 1 && pattern[1] == '\\' ? 3 : 2;
    return pattern[0] == '\\' ? 2 : 1;
}

// Whether c matches the single-character element at the head of pattern; advance gets its length.
bool ElementMatches(char c, std::string_view pattern, int& advance)
{
    bool negate = false;
    bool escape = false;
    advance = 1;
    if (pattern.size() > 0 && pattern[0] == '!')
    {
        negate = true;
        advance = 2;
        if (pattern.size() > 1 && pattern[1] == '\\')
        {
            escape = true;
            advance = 3;
        }
    }
    else if (pattern.size() > 0 && pattern[0] == '\\')
    {
        escape = true;
        advance = 2;
    }
    // The character to compare is the last one of the element: index 0 for "#", 1 for "!#" or
    // "\\#", 2 for "!\\#". If the pattern ends before it, a zero character stands in, which avoids
    // a read past the end.
    const size_t at = static_cast<size_t>(advance - 1);
    const char element = at < pattern.size() ? pattern[at] : '\0';
    bool result;
    // After a backslash the character stands for itself, so "\\#" matches only '#', while a plain
    // "#" matches any digit.
    if (escape)
        result = c == element;
    else
    {
        switch (element)
        {
        case '#':
            result = c >= '0' && c <= '9';
            break;
        case '?':
            result = true;
            break;
        case '@':
            result = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            break;
        case '^':
            result = c >= 'A' && c <= 'Z';
            break;
        default:
            result = c == element;
            break;
        }
    }
    // Negation comes last and so covers classes, literals and escaped characters alike: "!#"
    // accepts 'x' and rejects '7'.
    return negate ? !result : result;
}

// Matcher over positions of value and pattern, without copies and without recursion per character.
// It gives the answer of the recursive matcher for patterns whose every element tail passes the
// pattern check; the recursive matcher itself runs where its log or its warnings are wanted.
class FastMatcher
{
public:
    // Only views are stored, so the strings behind value and pattern must outlive the matcher. The
    // failure table has one slot for each pattern position and starts at npos, meaning that no
    // star has failed yet.
    FastMatcher(std::string_view value, std::string_view pattern)
        : mValue(value), mPattern(pattern), mStarFailsFrom(pattern.size(), std::string::npos)
    {
    }

    // Tells whether the value from position i on matches the pattern from position j on. Elements
    // of fixed width are handled in the loop; only a star leads to a nested call.
    bool Match(size_t i, size_t j)
    {
        while (true)
        {
            // This test must come before the next one, because an exhausted pattern accepts
            // nothing but an exhausted value.
            if (j >= mPattern.size())
                return i == mValue.size();
            // With the value used up, only a single remaining star matches. "ab" is therefore like
            // "ab*" but not like "ab&": '&' needs at least one character. The test also guards the
            // reads of mValue[i] below.
            if (i == mValue.size())
                return mPattern.substr(j) == "*";
            const char g = mPattern[j];
            if (IsSingleCharacterElement(g))
            {
                int advance = 1;
                if (!ElementMatches(mValue[i], mPattern.substr(j), advance))
                    return false;
                ++i;
                j += static_cast<size_t>(advance);
            }
            else if (g == '*')
                return MatchStar(i, j);
            else if (g == '&')
                return true;
            else if (g == '$')
            {
                // '$' skips the rest of the current word together with its blank: for "ab cd" and
                // "$c*" matching goes on at 'c'. If no blank follows, or the blank is the last
                // character, the match succeeds at once and the rest of the pattern is not looked
                // at.
                const size_t blank = NextBlank(i);
                if (blank == std::string::npos || blank + 1 == mValue.size())
                    return true;
                i = blank + 1;
                ++j;
            }
            else
            {
                if (mValue[i] != g)
                    return false;
                ++i;
                ++j;
            }
        }
    }

private:
    // Every split is tried, shortest first; a star that failed from some position fails from every
    // later one, so each star scans each position of the value at most once.
    bool MatchStar(size_t i, size_t j)
    {
        // The bound is the value size plus one because a star may also take everything, which
        // leaves the empty tail to the rest of the pattern. Positions from the recorded failure on
        // are left out, since they have already been tried in vain.
        const size_t end = std::min(mStarFailsFrom[j], mValue.size() + 1);
        for (size_t k = i; k < end; ++k)
            if (Match(k, j + 1))
                return true;
        // Reached only when no position from i to the end worked, so i becomes the new lower limit
        // for this star. Without this record, patterns with several stars would repeat the same
        // failing searches again and again.
        mStarFailsFrom[j] = std::min(mStarFailsFrom[j], i);
        return false;
    }

    // Returns the position of the first blank at or after the given one, or npos. The list of
    // blanks is built on the first call, so patterns without '$' do not pay for it.
    size_t NextBlank(size_t from)
    {
        if (!mBlanksKnown)
        {
            for (size_t k = 0; k < mValue.size(); ++k)
                if (mValue[k] == ' ')
                    mBlanks.push_back(k);
            mBlanksKnown = true;
        }
        // The star tries positions in rising order, so the cursor mostly walks forward.
        if (mCursor > 0 && mBlanks[mCursor - 1] >= from)
            mCursor =
                static_cast<size_t>(std::lower_bound(mBlanks.begin(), mBlanks.end(), from) - mBlanks.begin());
        // The cursor stops at the first blank not before the wanted position. The step back above
        // is needed when an outer star restarts the search further left than the last call.
        while (mCursor < mBlanks.size() && mBlanks[mCursor] < from)
            ++mCursor;
        return mCursor < mBlanks.size() ? mBlanks[mCursor] : std::string::npos;
    }

    std::string_view mValue;
    std::string_view mPattern;
    // Indexed by the pattern position of a star: the smallest value position from which that star
    // is known to fail.
    std::vector<size_t> mStarFailsFrom;
    std::vector<size_t> mBlanks;
    // Index into mBlanks, not a position in the value. It may equal the size of the list when no
    // blank is left.
    size_t mCursor = 0;
    bool mBlanksKnown = false;
};

// True when "pair" occurs in the pattern and no occurrence stands right after a backslash.
bool HasUnescapedPair(const std::string& pattern, const std::string& pair)
{
    return ZynStringTools::Contains(pattern, pair) && !ZynStringTools::Contains(pattern, "\\" + pair);
}

// The warning that refuses the pattern, or the empty text when it may be matched.
std::string PatternProblem(const std::string& pattern)
{
    struct Rule
    {
        const char* pair;
        const char* head;
        const char* tail;
    };
    // The rules are tried in this order and the first that applies supplies the message, so a
    // pattern with several problems reports just one.
    static const Rule rules[] = {
        {"!!", "Matching for >", "< is not implemented (duplicate negation)"},
        {"**", "Matching for >", "< is not implemented (duplicate any match)"},
        {"!*", "Pattern >", "< has a negated star match, this does not make sense"},
        {"!&", "Pattern >", "< has a negated string remainder match, this does not make sense"},
        {"!$", "Pattern >", "< has a negated space termination match, this does not make sense"},
    };
    for (const Rule& rule : rules)
        if (HasUnescapedPair(pattern, rule.pair))
            return rule.head + pattern + rule.tail;
    // A negation at the end has nothing to negate. The escaped form is accepted because there the
    // '!' is an ordinary character.
    if (ZynStringTools::EndsWith(pattern, "!", true) && !ZynStringTools::EndsWith(pattern, "\\!", true))
        return "Pattern >" + pattern + "< ends with a (non-escaped) negation, this does not make sense";
    if (ZynStringTools::EndsWith(pattern, "\\", true) && !ZynStringTools::EndsWith(pattern, "\\\\", true))
        return "Pattern >" + pattern + "< ends with a (non-escaped) escape, this does not make sense";
    return "";
}

// Every tail of the pattern that the matcher visits (one behind each element) may be matched.
bool EveryElementTailPasses(const std::string& pattern)
{
    // Testing the whole pattern is not enough. "\\***a" passes as a whole because its \"**\"
    // follows a backslash, but behind the element "\\*" the tail "**a" remains, which is refused.
    // Such a pattern has to go to the recursive matcher, which warns when it reaches that tail.
    for (size_t j = 0; j < pattern.size();
         j += IsSingleCharacterElement(pattern[j]) ? ElementLength(std::string_view(pattern).substr(j)) : 1)
        if (!PatternProblem(pattern.substr(j)).empty())
            return false;
    return true;
}

bool IsLikeLogOn()
{
    return ZynStringTools::IsDebugOn() || ZynSystemTools::TestSwitchIsSetTo("ZSTIsLike");
}

bool CharIsLikeLogOn()
{
    return ZynStringTools::IsDebugOn() || ZynSystemTools::TestSwitchIsSetTo(kCharIsLikeModule);
}

// The matcher as it logs: one level per element, every level checks its remaining pattern.
bool IsLikeLogged(const std::string& value, const std::string& pattern)
{
    const bool log = IsLikeLogOn();
    // The check also protects the substr by advance below: a lone '!' or backslash at the end
    // would make the element longer than the pattern, and substr would throw.
    if (!ZynStringTools::CheckPattern(pattern))
        return false;
    bool result = false;
    if (pattern.empty())
        result = value.empty();
    else if (value.empty())
        result = pattern == "*";
    else
    {
        const char g = pattern[0];
        const std::string element(1, g);
        if (IsSingleCharacterElement(g))
        {
            if (log)
                Debug(kIsLikeModule, element + " is a single character");
            int advance = 1;
            if (ZynStringTools::CharIsLike(value.substr(0, 1), pattern, advance))
                result = IsLikeLogged(value.substr(1), pattern.substr(static_cast<size_t>(advance)));
        }
        else if (g == '*')
        {
            if (log)
                Debug(kIsLikeModule, element + " is a multi match character");
            // The star first takes nothing, then one character more each time, up to the whole
            // value. The loop stops at the first success.
            for (size_t n = 0; n <= value.size() && !result; ++n)
                result = IsLikeLogged(value.substr(n), pattern.substr(1));
        }
        else if (g == '&')
        {
            if (log)
                Debug(kIsLikeModule, element + " is a string remainder matcher");
            result = true;
        }
        else if (g == '$')
        {
            if (log)
                Debug(kIsLikeModule, element + " is a space terminate matcher");
            const size_t blank = value.find(' ');
            if (log)
                Debug(kIsLikeModule,
                      "blankpos within >" + value + "< = >" +
                          (blank == std::string::npos ? std::string("-1") : std::to_string(blank)) + "<");
            if (blank == std::string::npos || blank + 1 == value.size())
                result = true;
            else
                result = IsLikeLogged(value.substr(blank + 1), pattern.substr(1));
        }
        else
        {
            if (log)
                Debug(kIsLikeModule, element + " is not a pattern-style character");
            if (value[0] == g)
                result = IsLikeLogged(value.substr(1), pattern.substr(1));
        }
    }
    // The result is written after the nested calls have returned, so the innermost level appears
    // first in the log.
    if (log)
        Debug(kIsLikeModule, ZynStringTools::FillUp(">" + value + "<", 15) + " islike " +
                                 ZynStringTools::FillUp(">" + pattern + "<", 10) + " returns " +
                                 ZynStringTools::FillUp(TruthText(result), 5));
    return result;
}
} // namespace

std::string ZynStringTools::MatchTypeToString(int type)
{
    switch (type)
    {
    case FULL_MATCH:
        return "FULL_MATCH";
    case FULL_MATCH_NON_CASE_SENSITIVE:
        return "FULL_MATCH_NON_CASE_SENSITIVE";
    case PARTIAL_MATCH:
        return "PARTIAL_MATCH";
    case PARTIAL_MATCH_NON_CASE_SENSITIVE:
        return "PARTIAL_MATCH_NON_CASE_SENSITIVE";
    case PATTERN_MATCH:
        return "PATTERN_MATCH";
    case PATTERN_MATCH_NON_CASE_SENSITIVE:
        return "PATTERN_MATCH_NON_CASE_SENSITIVE";
    default:
        break;
    }
    InternalError("MatchTypeToString", __LINE__, __FILE__, "string match type is not defined");
    return "<unknown match type>";
}

// The variants without case sensitivity upper-case both sides. For patterns this means that '^'
// also accepts a letter that was lower case in the value, since "a" is tested as "A".
bool ZynStringTools::Matches(const std::string& value, const std::string& pattern, int type)
{
    switch (type)
    {
    case FULL_MATCH:
        return value == pattern;
    case FULL_MATCH_NON_CASE_SENSITIVE:
        return ToUpper(value) == ToUpper(pattern);
    case PARTIAL_MATCH:
        return Contains(value, pattern);
    case PARTIAL_MATCH_NON_CASE_SENSITIVE:
        return Contains(ToUpper(value), ToUpper(pattern));
    case PATTERN_MATCH:
        return IsLike(value, pattern);
    case PATTERN_MATCH_NON_CASE_SENSITIVE:
        return IsLike(ToUpper(value), ToUpper(pattern));
    default:
        break;
    }
    InternalError("Matches", __LINE__, __FILE__, "string match type is not defined");
    return false;
}

bool ZynStringTools::IsLike(const std::string& value, const std::string& pattern)
{
    // The switch of CharIsLike counts here as well, because FastMatcher does not call CharIsLike
    // and its trace would otherwise be missing.
    const bool logged = IsLikeLogOn() || ZynSystemTools::TestSwitchIsSetTo(kCharIsLikeModule);
    if (logged || !EveryElementTailPasses(pattern))
        return IsLikeLogged(value, pattern);
    return FastMatcher(value, pattern).Match(0, 0);
}

// Tests one character against the element at the head of the pattern. On return advance holds the
// number of pattern characters used, whether or not the character matched; the error exit leaves
// it unchanged.
bool ZynStringTools::CharIsLike(const std::string& c, const std::string& pattern, int& advance)
{
    const bool log = CharIsLikeLogOn();
    if (c.size() != 1 && pattern.empty())
    {
        gRoxLumen.SevereWarning("Internal error in ZynStringTools::CharIsLike", "");
        return false;
    }
    const char tested = c.empty() ? '\0' : c[0];
    const bool result = ElementMatches(tested, pattern, advance);
    const bool negated = !pattern.empty() && pattern[0] == '!';
    // These two flags serve the log text only; the result has already been determined by
    // ElementMatches.
    const bool escaped =
        (negated && pattern.size() > 1 && pattern[1] == '\\') || (!pattern.empty() && pattern[0] == '\\');
    if (log)
    {
        if (escaped)
            Debug(kCharIsLikeModule, ">" + pattern + "< is escaped");
        if (negated)
            Debug(kCharIsLikeModule, ">" + pattern + "< match will be negated");
        Debug(kCharIsLikeModule, ">" + c + "<" + " char-islike " + (escaped ? " (escaped)" : "") +
                                     (negated ? " (negated)" : "") + ">" + pattern + "<" + " returns " +
                                     TruthText(result) + " (advance = " + std::to_string(advance) + ")");
    }
    return result;
}

// Returns false after a warning for a refused pattern and stays silent otherwise. Only the pattern
// as a whole is judged here; the tails are judged as the recursive matcher reaches them.
bool ZynStringTools::CheckPattern(const std::string& pattern)
{
    const std::string problem = PatternProblem(pattern);
    if (problem.empty())
        return true;
    gRoxLumen.Message(problem, "", ZynRoxLumen::MSG_WARNING);
    return false;
}

// With oneLine set, the text is returned, such as "Len == >12< [PARTIAL_MATCH]" for a value that
// is matched partially. Otherwise name and value go out as two info messages, the result is empty,
// and only then do prefix and indent matter.
std::string ZynStringTools::AttrMatchToString(const ZynAttrMatch& match, const std::string& prefix,
                                              int indent, int oneLine)
{
    const std::string gap = oneLine ? " " : "  ";
    // A full match is the ordinary case and gets no tag.
    auto tag = [&](int type)
    { return type == FULL_MATCH ? std::string() : gap + "[" + MatchTypeToString(type) + "]"; };
    if (oneLine)
        return match.attrName + tag(match.nameMatchType) + " == >" + match.attrVal + "<" +
               tag(match.valMatchType);
    const std::string blanks = FillUp("", indent, true, ' ');
    gRoxLumen.InfoMessage(blanks + prefix + "attrname = " + FillUp(">" + match.attrName + "<", 20) +
                              tag(match.nameMatchType),
                          "", ZynRoxLumen::MSG_INFO);
    gRoxLumen.InfoMessage(blanks + prefix + "attrval  = " + FillUp(">" + match.attrVal + "<", 20) +
                              tag(match.valMatchType),
                          "", ZynRoxLumen::MSG_INFO);
    return "";
}

bool ZynStringTools::MatchesCondition(const std::string& value, const ZynMatchCondition& condition)
{
    const bool result = Matches(value, condition.pattern, condition.matchType);
    return condition.negate ? !result : result;
}

// All conditions must hold, and testing stops at the first that does not. An empty list accepts
// every value.
bool ZynStringTools::MatchesAllConditions(const std::string& value,
                                          const std::vector<ZynMatchCondition>& conditions)
{
    for (const ZynMatchCondition& condition : conditions)
        if (!MatchesCondition(value, condition))
            return false;
    return true;
}
