/*
 * Builds changed copies of strings: it replaces substrings, trims endings, shortens long texts and
 * masks characters for exported names. ReplaceSubString drives a SearchWindow through find,
 * replace and advance; the written part of the result grows with each step until TakeResult
 * appends what is still unread. For file names the path is taken apart first, so that just the
 * base name passes through Exportify. The debug state is read once per call and adds trace output
 * without changing the result.
 */
#include "ZynFileInfo.h"
#include "ZynLog.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <string_view>

namespace
{
// The result of ReplaceSubString under construction and its search window, which is always a tail of
// the result. The window is the last characters already written (those in front of the latest
// replacement, until the search moves past them), the text carried over from that replacement and the
// unread rest of the input. Replacing and moving the window cost only the characters they touch.
class SearchWindow
{
public:
    explicit SearchWindow(const std::string& text) : mText(text) { mDone.reserve(text.size()); }

    size_t Length() const { return mPending + UnreadLength(); }

    std::string Text() const { return mDone.substr(mDone.size() - mPending) + Unread(); }

    std::string Result() const { return mDone + Unread(); }

    // True when the window holds part at pos.
    bool HasAt(size_t pos, const std::string& part) const
    {
        // This check has to come first, because At does none of its own and would read behind the
        // end of the input.
        if (pos + part.size() > Length())
            return false;
        for (size_t k = 0; k < part.size(); ++k)
            if (At(pos + k) != part[k])
                return false;
        return true;
    }

    size_t Find(const std::string& sub) const
    {
        // A hit that begins in the written or carried characters may run on into the unread input,
        // so these starts are compared one by one. Behind them a plain search is enough, and its
        // index is turned into a window position: for "33" in "333122333" with the carry "#" and
        // mRest 2, the input gives 6 and the result is 1 + 6 - 2 = 5.
        const size_t ahead = mPending + mCarry.size();
        for (size_t pos = 0; pos < ahead; ++pos)
            if (HasAt(pos, sub))
                return pos;
        const size_t found = mText.find(sub, mRest);
        return found == std::string::npos ? found : ahead + found - mRest;
    }

    // Replaces length characters at pos by replacement; pos lies behind the written characters.
    void Replace(size_t pos, size_t length, const std::string& replacement)
    {
        // The text in front of the hit goes to the result, the hit is dropped and the replacement
        // becomes the front of the carry. Raising mPending by the moved characters keeps pos valid
        // for the caller, where it now marks the first character of the replacement. A pos below
        // mPending would wrap this unsigned subtraction.
        const size_t head = pos - mPending;
        MoveUnread(head);
        DropUnread(length);
        mCarry.insert(0, replacement);
        mPending += head;
    }

    // The window loses its first count characters.
    void Advance(size_t count)
    {
        if (count <= mPending)
        {
            mPending -= count;
            return;
        }
        // After a replacement at pos, mPending equals pos, so an advance past pos ends up here and
        // leaves no written characters in the window. That is why the next Find returns a position
        // that Replace can accept.
        MoveUnread(count - mPending);
        mPending = 0;
    }

    std::string TakeResult()
    {
        MoveUnread(UnreadLength());
        return std::move(mDone);
    }

private:
    size_t UnreadLength() const { return mCarry.size() + mText.size() - mRest; }

    std::string Unread() const { return mCarry + mText.substr(mRest); }

    char At(size_t k) const
    {
        if (k < mPending)
            return mDone[mDone.size() - mPending + k];
        k -= mPending;
        return k < mCarry.size() ? mCarry[k] : mText[mRest + k - mCarry.size()];
    }

    void MoveUnread(size_t count)
    {
        // The carry lies in front of the unread input: with the carry "ab" and count 3, two
        // characters come from it and one from the input. The appends must precede DropUnread,
        // which discards the same characters.
        const size_t fromCarry = std::min(count, mCarry.size());
        mDone.append(mCarry, 0, fromCarry);
        mDone.append(mText, mRest, count - fromCarry);
        DropUnread(count);
    }

    void DropUnread(size_t count)
    {
        if (count <= mCarry.size())
        {
            mCarry.erase(0, count);
            return;
        }
        // The cap keeps mRest a legal start for substr and find when count exceeds what is left.
        mRest = std::min(mText.size(), mRest + count - mCarry.size());
        mCarry.clear();
    }

    // Held by reference, so the input must outlive the window and stay unchanged meanwhile.
    const std::string& mText;
    std::string mDone;
    size_t mPending = 0;
    std::string mCarry;
    size_t mRest = 0;
};

void Trace(const std::string& line)
{
    gFileLog << ZynLog::Always << "@@ DEBUG   : ReplaceSubString " << line << std::endl;
}

std::string PositionText(size_t pos)
{
    return pos == std::string::npos ? std::string("-1") : std::to_string(pos);
}

void TraceState(const char* step, const SearchWindow& window)
{
    Trace(std::string(step) + "newStr    = " + window.Result());
    Trace(std::string(step) + "searchStr = " + window.Text());
}

bool OmitHits(const SearchWindow& window, size_t pos, const std::vector<std::string>& omitList, bool trace)
{
    // An entry protects a hit when it begins at the same position: with "foobar" listed, replacing
    // "foo" by "X" turns "foobar foo" into "foobar X". Empty entries are passed over, since they
    // would match everywhere and block every replacement.
    for (const std::string& entry : omitList)
    {
        if (trace)
            Trace("2 check omit match = " + entry);
        if (!entry.empty() && window.HasAt(pos, entry))
        {
            if (trace)
                Trace("2 omit match = " + entry);
            return true;
        }
    }
    return false;
}
} // namespace

std::string ZynStringTools::ReplaceSubString(const std::string& text, const std::string& substring,
                                             const std::string& replacement, int* count,
                                             const std::vector<std::string>* omitList)
{
    const bool trace = IsDebugOn();
    // On entry a positive *count limits the replacements; zero, a negative value or a null pointer
    // means no limit. On return it holds the number made, so a caller that reuses the variable
    // must reset it, or the last result becomes the next limit.
    const int limit = count && *count > 0 ? *count : 0;
    if (trace)
    {
        Trace("----------------");
        Trace("0  start ");
        Trace("0  str       = " + text);
        Trace("0  substring = " + substring);
        Trace("0  repl      = " + replacement);
    }
    SearchWindow window(text);
    // Extra length of a longer replacement, which the search has to pass as well. For "33" by
    // "___" it is 1, so the step below moves two of the three underscores to the result and leaves
    // one in the carry.
    const size_t advance = replacement.size() > substring.size() ? replacement.size() - substring.size() : 0;
    int replaced = 0;
    size_t pos = window.Find(substring);
    while (pos != std::string::npos)
    {
        if (trace)
        {
            Trace("1  pos       = " + PositionText(pos));
            TraceState("1  ", window);
        }
        if (omitList && OmitHits(window, pos, *omitList, trace))
        {
            if (trace)
                Trace("2 do not replace pos = " + PositionText(pos));
        }
        else
        {
            if (trace)
            {
                Trace("3a repl  pos = " + PositionText(pos));
                TraceState("3a ", window);
            }
            window.Replace(pos, substring.size(), replacement);
            ++replaced;
            if (trace)
                TraceState("3b ", window);
            if (limit > 0 && replaced == limit)
                break;
        }
        if (trace)
        {
            Trace("4a searchStr = " + window.Text());
            Trace("4a pos       = " + PositionText(pos));
            Trace("4a advance   = " + std::to_string(advance));
        }
        // The search resumes one character behind pos + advance, also after an omitted occurrence.
        if (pos + advance + 1 >= window.Length())
            break;
        window.Advance(pos + advance + 1);
        pos = window.Find(substring);
        if (trace)
        {
            Trace("4b pos       = " + PositionText(pos));
            Trace("4b searchStr = " + window.Text());
        }
    }
    if (trace)
    {
        Trace("5  final ");
        TraceState("5  ", window);
    }
    if (count)
        *count = replaced;
    return window.TakeResult();
}

std::string ZynStringTools::ReplaceTrailingSubString(const std::string& text, const std::string& suffix,
                                                     const std::string& replacement)
{
    if (!EndsWith(text, suffix, true))
        return text;
    return text.substr(0, text.size() - suffix.size()) + replacement;
}

// The slash goes first and then the backslash, at most one of each: "a\/" becomes "a", while "a//"
// and "a/\" both become "a/".
std::string ZynStringTools::ChopTrailingDelimiter(const std::string& path)
{
    return ReplaceTrailingSubString(ReplaceTrailingSubString(path, "/", ""), "\\", "");
}

std::string ZynStringTools::ShortenInMiddle(const std::string& text, int maxLength, int keptLength)
{
    if (maxLength < 2 || text.size() <= static_cast<size_t>(maxLength))
        return text;
    int kept = keptLength < 0 ? 0 : keptLength;
    // The cap keeps head and tail from overlapping and leaves room for the blanks. The head is
    // filled up to maxLength - kept - 1 characters, then one blank and the tail complete
    // maxLength: the lower-case alphabet with 10 and 3 becomes "abc .. xyz".
    if (kept >= maxLength / 2)
        kept = maxLength / 2 - 1;
    const size_t k = static_cast<size_t>(kept);
    return FillUp(text.substr(0, k) + " ", maxLength - kept - 1, false, '.') + " " +
           text.substr(text.size() - k);
}

std::string ZynStringTools::Exportify(const std::string& text, const char* charList,
                                      const std::string* target)
{
    const std::string replacement = target ? *target : std::string("_");
    const bool trace = IsDebugOn();
    const char* module = "ZynStringTools::Exportify";
    std::string result;
    result.reserve(text.size());
    for (size_t index = 0; index < text.size(); ++index)
    {
        const char c = text[index];
        // With a list just its characters are replaced, so an empty list changes nothing. The test
        // goes byte by byte: without a list, a UTF-8 letter of two bytes yields two replacements.
        const bool replace = charList ? std::string_view(charList).find(c) != std::string_view::npos
                                      : !(ZynSystemTools::IsAlphaNum(c) || c == '_');
        if (replace)
        {
            result += replacement;
            if (trace)
                gRoxLumen.DebugMessage(module, "replace : " + std::to_string(index) + "|" + std::string(1, c),
                                       "", 0, 1, 0, 0, 0);
        }
        else
            result += c;
        if (trace)
            gRoxLumen.DebugMessage(module, "ret     : " + std::to_string(index) + "|" + result, "", 0, 1, 0,
                                   0, 0);
    }
    if (trace)
    {
        gRoxLumen.DebugMessage(module, "In       = " + text, "", 0, 1, 0, 0, 0);
        gRoxLumen.DebugMessage(module, "Out      = " + result, "", 0, 1, 0, 0, 0);
        gRoxLumen.DebugMessage(module, "tgtchar  = >" + replacement + "<", "", 0, 1, 0, 0, 0);
    }
    return result;
}

std::string ZynStringTools::ExportifyFileName(const std::string& path, const char* charList,
                                              const std::string* target)
{
    ZynFileInfo info(path);
    const std::string extension = info.FileExtension();
    const std::string directory = info.DirPath();
    // Directory and extension are put back as they were, because masking their delimiters would
    // yield a different path.
    std::string result = Exportify(info.BaseName(), charList, target);
    if (!directory.empty())
        result = directory + ZynSystemTools::PathDelimStr() + result;
    if (!extension.empty())
        result += "." + extension;
    return result;
}
