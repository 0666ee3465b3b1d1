/*
 * Splits texts into lists, vectors and maps and joins such containers into text again. Tokenize
 * does the basic cut at a delimiter string, and TokenizeToVector, the set, the pair parsers and
 * the bracket list build on it. SplitAtChar scans on its own and treats runs of separators
 * differently. No function here escapes anything, so a delimiter inside a value is taken as a
 * delimiter when the text is read back.
 */
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
void AddItem(std::list<std::string>& items, std::string&& item, int dropEmpty)
{
    if (!item.empty() || !dropEmpty)
        items.push_back(std::move(item));
}
} // namespace

std::list<std::string> ZynStringTools::Tokenize(const std::string& text, const std::string& delimiter,
                                                int dropEmpty)
{
    std::list<std::string> items;
    // An empty text yields no item, even when empty items are to be kept.
    if (text.empty())
        return items;
    if (delimiter.empty())
    {
        // An empty delimiter never separates anything.
        items.push_back(text);
        return items;
    }
    // Delimiters are taken left to right without overlap.
    size_t pos = 0;
    // The delimiter counts as a whole string and not as a set of characters. With "," the text
    // "a,,b" gives "a", "" and "b", or just "a" and "b" when dropEmpty is set.
    for (size_t found = text.find(delimiter); found != std::string::npos; found = text.find(delimiter, pos))
    {
        AddItem(items, text.substr(pos, found - pos), dropEmpty);
        pos = found + delimiter.size();
    }
    // The rest behind the last delimiter is an item too: "a," ends with an empty one unless
    // dropEmpty is set. A pos equal to the text's size is still legal for substr.
    AddItem(items, text.substr(pos), dropEmpty);
    return items;
}

std::vector<std::string> ZynStringTools::TokenizeToVector(const std::string& text,
                                                          const std::string& delimiter, int dropEmpty)
{
    std::list<std::string> items = Tokenize(text, delimiter, dropEmpty);
    return std::vector<std::string>(std::make_move_iterator(items.begin()),
                                    std::make_move_iterator(items.end()));
}

std::map<std::string, std::string> ZynStringTools::TokenizeToSet(const std::string& text,
                                                                 const std::string& delimiter, int dropEmpty)
{
    std::map<std::string, std::string> set;
    // The map serves as a sorted set: duplicates fall together and the order of the text is lost.
    for (std::string& item : Tokenize(text, delimiter, dropEmpty))
        set.try_emplace(std::move(item), "1");
    return set;
}

std::map<std::string, std::string> ZynStringTools::DblTokenize(const std::string& text,
                                                               const std::string& first,
                                                               const std::string& second, int dropEmpty)
{
    std::map<std::string, std::string> pairs;
    for (const std::string& item : TokenizeToVector(text, first, dropEmpty))
    {
        if (item.empty())
            continue;
        std::vector<std::string> parts = TokenizeToVector(item, second, dropEmpty);
        // An item must have exactly two parts. The first one that has not ends the parsing with a
        // warning, and the pairs read so far are returned. With dropEmpty set, "a=" has one part
        // and counts as such a case; without it the value is empty.
        if (parts.size() != 2)
        {
            gRoxLumen.SevereWarning(
                "Internal error in ZynStringTools::DblTokenize. Cannot handle >" + text + "<", "");
            break;
        }
        pairs[parts[0]] = parts[1];
    }
    return pairs;
}

void ZynStringTools::SplitAtChar(const char* text, std::vector<std::string>* items, const char* separator)
{
    if (!text || !items || text[0] == '\0')
        return;
    const char sep = separator ? *separator : '\t';
    if (sep == '\0')
    {
        // A NUL separator cannot occur inside the text.
        items->push_back(text);
        return;
    }
    std::string current;
    for (const char* p = text;; ++p)
    {
        // Of a run of separators only the last one ends an item. With ',' the text ",,a,,b," gives
        // "", "a", "b" and "". Reading p[1] stays inside the text because *p is not the final NUL
        // here.
        if (*p == sep && p[1] == sep)
            continue;
        if (*p != sep && *p != '\0')
        {
            current += *p;
            continue;
        }
        items->push_back(current);
        current.clear();
        if (*p == '\0')
            break;
    }
}

std::map<std::string, std::string> ZynStringTools::ParsePairList(const std::string& text,
                                                                 const std::string& separator, int numbered)
{
    std::map<std::string, std::string> pairs;
    if (!StartsWith(text, "(", true) || !EndsWith(text, ")", true) || text.size() < 2)
        return pairs;
    int counter = 0;
    // Without the outer brackets, "(a=1)(b=2)" is "a=1)(b=2", which ")(" cuts into the pairs.
    // Empty parts are kept, so "(a=)" gives an empty value; items without exactly two parts are
    // skipped and not counted.
    for (const std::string& item : TokenizeToVector(text.substr(1, text.size() - 2), ")(", 0))
    {
        std::vector<std::string> parts = TokenizeToVector(item, separator, 0);
        if (parts.size() != 2)
            continue;
        std::string key = parts[0];
        if (numbered)
        {
            ++counter;
            // The zeros make the map's text order equal to the order of the pairs up to 99999, as
            // in "00001_a". The number also keeps equal keys apart, whereas without it the later
            // value wins.
            key = FillUp(ZynSystemTools::Itoa(counter), 5, true, '0') + "_" + parts[0];
        }
        pairs[key] = parts[1];
    }
    return pairs;
}

std::string ZynStringTools::MakePairList(const std::map<std::string, std::string>& pairs,
                                         const std::string& separator)
{
    std::string text;
    // ParsePairList reads this form back if neither keys nor values contain the separator or ")(".
    // The pairs come in key order.
    for (const auto& [key, value] : pairs)
        text += "(" + key + separator + value + ")";
    return text;
}

std::list<std::string> ZynStringTools::SplitBracketList(const std::string& text,
                                                        const std::string& openingBracket)
{
    // Any opening bracket other than "(" is paired with "]".
    const std::string closingBracket = openingBracket == "(" ? ")" : "]";
    if (StartsWith(text, openingBracket, true) && EndsWith(text, closingBracket, true) && text.size() >= 2)
    {
        std::vector<std::string> items =
            TokenizeToVector(text.substr(1, text.size() - 2), closingBracket + openingBracket, 0);
        return std::list<std::string>(items.begin(), items.end());
    }
    // A text without brackets is a list of one item. Brackets in other places, as in "a[b]", give
    // an empty list.
    if (!Contains(text, openingBracket) && !Contains(text, closingBracket))
        return {text};
    return {};
}

std::string ZynStringTools::JoinToString(const std::list<std::string>& items, const char* separator)
{
    std::string text(1, '[');
    text += JoinWithSeparator(items, separator ? separator : ",");
    text += ']';
    return text;
}

std::string ZynStringTools::JoinWithSeparator(const std::list<std::string>& items,
                                              const std::string& separator)
{
    std::string text;
    for (auto it = items.begin(); it != items.end(); ++it)
    {
        if (it != items.begin())
            text += separator;
        text += *it;
    }
    return text;
}

std::string ZynStringTools::JoinMapKeys(const std::map<std::string, std::string>& map,
                                        const std::string& prefix, const std::string& separator,
                                        const std::string& suffix)
{
    std::string text;
    for (auto it = map.begin(); it != map.end(); ++it)
    {
        if (it != map.begin())
            text += separator;
        text += prefix + it->first + suffix;
    }
    return text;
}

std::string ZynStringTools::RepeatChar(char c, int count)
{
    // A count of zero or less means the default width of 80, not an empty text.
    return std::string(count > 0 ? static_cast<size_t>(count) : 80, c);
}

std::string ZynStringTools::RulerLine()
{
    return "@@ " + std::string(76, '=');
}
