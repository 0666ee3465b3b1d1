/*
 * Recognises booleans and numbers in text, groups digits, and builds or splits names and tags that
 * contain numbers. The tests work on characters and convert nothing, so the length of a number
 * does not matter.
 */
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

bool ZynStringTools::IsTrue(const std::string& text)
{
    const std::string upper = ToUpper(text);
    return upper == "YES" || upper == "TRUE" || upper == "1";
}

bool ZynStringTools::IsFalse(const std::string& text)
{
    const std::string upper = ToUpper(text);
    return upper == "NO" || upper == "FALSE" || upper == "0";
}

bool ZynStringTools::IsBoolean(const std::string& text)
{
    return IsTrue(text) || IsFalse(text);
}

bool ZynStringTools::IsNumber(const std::string& text)
{
    if (text.empty())
        return false;
    // At most one exponent marker, lower case with an explicit sign, wherever it stands.
    const std::string digits = ReplaceSubString(ReplaceSubString(text, "e+", ""), "e-", "");
    // Each marker removes two characters, so a difference of 2 means exactly one. "11,3e+5"
    // shrinks to "11,35" and passes with one separator.
    const size_t removed = text.size() - digits.size();
    if ((removed != 0 && removed != 2) || digits.empty())
        return false;
    int separators = 0;
    for (size_t k = 0; k < digits.size(); ++k)
    {
        const char c = digits[k];
        if (k == 0 && (c == '+' || c == '-'))
            continue;
        if (c == '.' || c == ',')
            ++separators;
        else if (c < '0' || c > '9')
            return false;
    }
    return separators <= 1;
}

bool ZynStringTools::IsDigitsOnly(const std::string& text)
{
    if (text.empty())
        return false;
    // Signs and separators are refused here, unlike in IsNumber.
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string ZynStringTools::GroupDigits(const std::string& text, const std::string& separator, int groupSize)
{
    const size_t length = text.size();
    std::string reversed;
    for (size_t k = length; k-- > 0;)
    {
        reversed += text[k];
        const size_t toEnd = length - k;
        // Groups are counted from the right, with no separator at either end: "1234567" with "."
        // and 3 gives "1.234.567". A group size of zero or less inserts none. The separator goes
        // in backwards because the whole text is reversed at the end.
        if (groupSize > 0 && k != 0 && k != length - 1 && toEnd % static_cast<size_t>(groupSize) == 0)
            reversed.append(separator.rbegin(), separator.rend());
    }
    // A separator that falls between padding blanks becomes a blank.
    return ReplaceSubString(std::string(reversed.rbegin(), reversed.rend()), " .", "  ");
}

std::string ZynStringTools::RemoveNumberSeparators(const std::string& text)
{
    return ReplaceSubString(ReplaceSubString(text, ".", ""), ",", "");
}

std::string ZynStringTools::CounterTag(int index, int total)
{
    const std::string indexText = ZynSystemTools::Itoa(index);
    std::string tag(1, '[');
    // A negative total means that it is not known: index 3 gives "[3|?]".
    if (total < 0)
    {
        tag += indexText;
        tag += "|?]";
        return tag;
    }
    const std::string totalText = ZynSystemTools::Itoa(total);
    // The index is filled up to the width of the total, so the tags of one run have equal length.
    tag += FillUp(indexText, static_cast<int>(totalText.size()), true);
    tag += '|';
    tag += totalText;
    tag += ']';
    return tag;
}

// Splits "ABC_12" into "ABC" and "12"; "ABC_VEK_MIRRORED_12" gives the base "ABC_M". Both outputs
// stay empty when the result is false. They are cleared before name is read, so neither may be the
// same object as name.
bool ZynStringTools::SplitTrailingNumber(const std::string& name, std::string& base, std::string& number)
{
    base.clear();
    number.clear();
    if (name.empty())
        return false;
    const std::string copy = ReplaceSubString(name, "_VEK_MIRRORED", "");
    const bool mirrored = copy != name;
    const std::vector<std::string> items = TokenizeToVector(copy, "_", 0);
    if (items.size() < 2 || !IsDigitsOnly(items.back()))
        return false;
    // The extra 1 removes the underscore in front of the number.
    const std::string candidate = copy.substr(0, copy.size() - items.back().size() - 1);
    // The base must begin with a capital letter from A to Z.
    if (!IsLike(candidate, "^*"))
        return false;
    base = candidate + (mirrored ? "_M" : "");
    number = items.back();
    return true;
}
