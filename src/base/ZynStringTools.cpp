/*
 * Does the basic work on 8-bit texts: padding, prefix and suffix tests, case change, trimming, and
 * searches in lists and files. Inputs stay unchanged and results come back as new strings. The
 * list and file searches rest on Contains and EndsWith, and path trimming rests on Strip. The
 * debug decision is kept between calls; while it is on, Contains goes through ReplaceSubString
 * instead of a plain find. Unusable arguments or files are reported through gRoxLumen, and the
 * call then returns its input or zero.
 */
#include "ZynStringTools.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <cctype>
#include <fstream>

int ZynStringTools::smDebugFlag = 0;
int ZynStringTools::smDebugDecided = 0;

namespace
{
// Longest line FindLineInFile reads; a longer one ends the reading.
const size_t kMaxLineLength = 0x400000 - 1;

bool SameIgnoringCase(char a, char b)
{
    // The casts matter: toupper is undefined for negative values, which a plain char above 0x7F
    // may have.
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

// The caller must have checked that part fits into text at offset; the case-insensitive branch
// reads part.size() characters without a check of its own.
bool EqualAt(const std::string& text, size_t offset, const std::string& part, bool exact)
{
    if (exact)
        return text.compare(offset, part.size(), part) == 0;
    return std::equal(part.begin(), part.end(), text.begin() + offset, SameIgnoringCase);
}
} // namespace

bool ZynStringTools::IsDebugOn()
{
    if (smDebugDecided == 0)
    {
        // Marked as decided before the switches are asked, so a call that came back here meanwhile
        // would get the current flag instead of asking again.
        smDebugDecided = 1;
        smDebugFlag = ZynSystemTools::TestSwitchIsSetTo("ZynStringTools") ||
                              ZynSystemTools::TestSwitchIsSetTo("ZYNTOOLSDEBUG")
                          ? 1
                          : 0;
    }
    return smDebugFlag != 0;
}

void ZynStringTools::ResetDebugFlagForTests()
{
    smDebugFlag = 0;
    smDebugDecided = 0;
}

void ZynStringTools::InternalError(const std::string& operation, int line, const std::string& file,
                                   const std::string& reason)
{
    std::string text = "Internal error in ZynStringTools::" + operation;
    if (line > 0)
        text += ", line " + std::to_string(line) + " of file >" + ZynFileTools::GetFileName(file) + "<";
    if (!reason.empty())
        text += " --- " + reason;
    gRoxLumen.SevereWarning(text, "");
}

std::string ZynStringTools::FillUp(const std::string& text, int maxlen, bool atFront, char fill)
{
    // A negative maxlen becomes a huge value in this cast, so it passes this test and reaches the
    // warning below. Text that is already long enough is returned whole, never cut.
    if (text.size() >= static_cast<size_t>(maxlen))
        return text;
    if (maxlen < 0)
    {
        gRoxLumen.Message("ZynStringTools::FillUp : maxlen < 0", "", ZynRoxLumen::MSG_WARNING);
        return text;
    }
    std::string padding(static_cast<size_t>(maxlen) - text.size(), fill);
    return atFront ? padding + text : text + padding;
}

bool ZynStringTools::StartsWith(const std::string& text, const std::string& prefix, bool exact)
{
    return text.size() >= prefix.size() && EqualAt(text, 0, prefix, exact);
}

bool ZynStringTools::EndsWith(const std::string& text, const std::string& suffix, bool exact)
{
    return text.size() >= suffix.size() && EqualAt(text, text.size() - suffix.size(), suffix, exact);
}

bool ZynStringTools::StartsWith(const std::u16string& text, const std::u16string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool ZynStringTools::EndsWith(const std::u16string& text, const std::u16string& suffix)
{
    // The size test must come first, since the subtraction after it would wrap around for a suffix
    // longer than the text.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool ZynStringTools::Contains(const std::string& text, const std::string& sub)
{
    if (sub.empty())
        return true;
    if (IsDebugOn())
    {
        // The counting pass writes its trace lines.
        int count = 0;
        ReplaceSubString(text, sub, "", &count);
        return count > 0;
    }
    return text.find(sub) != std::string::npos;
}

std::string ZynStringTools::ToLower(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string ZynStringTools::ToUpper(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// Mode 0 strips both ends, 1 the front, 2 the end; another mode returns the text as it is. Only
// the first character of ch counts, and a null ch means a blank. "--a-b--" with "-" gives "a-b" in
// mode 0 and "a-b--" in mode 1.
std::string ZynStringTools::Strip(const std::string& text, const char* ch, int mode)
{
    if (mode < 0 || mode > 2)
        return text;
    const char c = ch ? ch[0] : ' ';
    size_t begin = 0;
    size_t end = text.size();
    if (mode == 0 || mode == 1)
        while (begin < end && text[begin] == c)
            ++begin;
    // Stopping at begin keeps the length below from going negative when the whole text consists of
    // the character.
    if (mode == 0 || mode == 2)
        while (end > begin && text[end - 1] == c)
            --end;
    return text.substr(begin, end - begin);
}

std::string ZynStringTools::CutCharacters(const std::string& text, int n, int mode)
{
    // A negative n counts as zero, so nothing is cut.
    const size_t count = n > 0 ? static_cast<size_t>(n) : 0;
    if (count >= text.size())
        return "";
    switch (mode)
    {
    case 0:
        // Cuts count characters from both ends: "abcdef" with n = 2 leaves "cd", while n = 3
        // leaves nothing.
        return 2 * count >= text.size() ? std::string() : text.substr(count, text.size() - 2 * count);
    case 1:
        return text.substr(count);
    case 2:
        return text.substr(0, text.size() - count);
    default:
        return text;
    }
}

std::string ZynStringTools::TrimFromChar(const std::string& text, char ch, int occurrence, int side,
                                         int withChar)
{
    // Occurrence 1 takes the first ch, any other value the last. Side 1 keeps what follows it, any
    // other side what precedes it. "a/b/c" with '/', occurrence 2 and side 1 gives "c", or "/c"
    // when withChar is set.
    const size_t pos = occurrence == 1 ? text.find(ch) : text.rfind(ch);
    if (pos == std::string::npos)
        return text;
    if (side == 1)
        return text.substr(withChar ? pos : pos + 1);
    return text.substr(0, withChar ? pos + 1 : pos);
}

bool ZynStringTools::HasNoUmlauts(const std::string& text)
{
    // Latin-1 ä, Ä, ö, Ö, ü, Ü.
    return text.find_first_of("\xE4\xC4\xF6\xD6\xFC\xDC") == std::string::npos;
}

std::string ZynStringTools::StripTrailingDelimiters(const std::string& path)
{
    // Slashes go first, then the backslashes they uncover, so "dir\/" becomes "dir". A path made
    // of slashes alone becomes empty.
    return Strip(Strip(path, "/", 2), "\\", 2);
}

std::string ZynStringTools::FindFirstContaining(const std::list<std::string>& items, const std::string& sub)
{
    // Without this test the first item would be returned, because Contains finds an empty text
    // everywhere. An empty result therefore also means that nothing matched.
    if (sub.empty())
        return "";
    for (const std::string& item : items)
        if (Contains(item, sub))
            return item;
    return "";
}

std::string ZynStringTools::FindFirstEndingWith(const std::list<std::string>& items,
                                                const std::string& suffix)
{
    if (suffix.empty())
        return "";
    for (const std::string& item : items)
        if (EndsWith(item, suffix, true))
            return item;
    return "";
}

// Returns the 1-based number of the last line that contains sub, or 0 without a match. The line
// argument is emptied once the file is known to exist, and filled only by a match.
int ZynStringTools::FindLineInFile(const std::string& fileName, const std::string& sub, std::string* line)
{
    if (!ZynFileTools::Exists(fileName))
    {
        gRoxLumen.Message(fileName + " does not exist", "", ZynRoxLumen::MSG_WARNING);
        return 0;
    }
    if (line)
        line->clear();
    if (sub.empty())
        return 1;
    std::ifstream in(fileName);
    if (!in)
    {
        gRoxLumen.Message(fileName + " cannot be opened", "", ZynRoxLumen::MSG_WARNING);
        return 0;
    }
    int found = 0;
    std::string current;
    for (int number = 1; std::getline(in, current); ++number)
    {
        // Matches found before an overlong line remain valid, since found is returned after the
        // loop.
        if (current.size() > kMaxLineLength)
            break;
        // Drops the carriage return of CRLF files so that it does not end up in the returned line.
        if (!current.empty() && current.back() == '\r')
            current.pop_back();
        if (Contains(current, sub))
        {
            // No break here: each later match overwrites the earlier one.
            found = number;
            if (line)
                *line = current;
        }
    }
    return found;
}
