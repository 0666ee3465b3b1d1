#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <array>
#include <map>
#include <string>

namespace
{
const char* const kXmlModule = "ZynStringTools::ReplaceSpecialXMLChars";
const std::string kTraceSwitch = "ReplaceSpecialXMLChars";

// The characters XML text cannot hold as they are, in byte order, with their entities.
const std::map<char, std::string>& CharacterTable(int withLineFeeds)
{
    static const std::map<char, std::string> plain = {
        {'\t', "&#x9;"}, {'"', "&quot;"}, {'\'', "&apos;"}, {'<', "&lt;"}, {'>', "&gt;"}};
    static const std::map<char, std::string> withNewLine = []
    {
        std::map<char, std::string> table = plain;
        table['\n'] = "&#xA;";
        return table;
    }();
    return withLineFeeds ? withNewLine : plain;
}

// True when no pass could change the text: nothing to escape, or no reference to resolve.
bool NothingToReplace(const std::string& text, int toXml, int withLineFeeds)
{
    if (!toXml)
        return text.find('&') == std::string::npos;
    return !ZynStringTools::HasSpecialXMLChars(text, withLineFeeds);
}
} // namespace

bool ZynStringTools::HasSpecialXMLChars(const std::string& text, int withLineFeeds)
{
    // One table look-up per byte: a search for a set of characters scans the set again for every byte.
    static const std::array<std::array<bool, 256>, 2> special = []
    {
        std::array<std::array<bool, 256>, 2> table{};
        for (const char c : std::string("&\t\"'<>"))
            table[0][static_cast<unsigned char>(c)] = table[1][static_cast<unsigned char>(c)] = true;
        table[1][static_cast<unsigned char>('\n')] = true;
        return table;
    }();
    const std::array<bool, 256>& isSpecial = special[withLineFeeds ? 1 : 0];
    return std::any_of(text.begin(), text.end(),
                       [&](char c) { return isSpecial[static_cast<unsigned char>(c)]; });
}

std::string ZynStringTools::ReplaceSpecialXMLChars(const std::string& text, int toXml, int withLineFeeds)
{
    // Most values hold no special character; they come back as they are unless a trace wants every step.
    if (NothingToReplace(text, toXml, withLineFeeds) && !IsDebugOn() &&
        !ZynSystemTools::TestSwitchIsSetTo(kTraceSwitch))
        return text;
    const bool log = ZynSystemTools::TestSwitchIsSetTo(kTraceSwitch) != 0;
    auto trace = [&](const char* step, const std::string& value)
    {
        if (log)
            gRoxLumen.DebugMessage(kXmlModule, step + value + "<", "", 0, 1, 0, 0, 0);
    };
    std::string result = text;
    // A pass that has nothing to replace is left out, unless the class's trace wants to see it.
    const bool everyPass = IsDebugOn();
    auto replace = [&](const std::string& from, const std::string& to)
    {
        if (everyPass || result.find(from) != std::string::npos)
            result = ReplaceSubString(result, from, to);
    };
    trace("ret orig  = >", result);
    // Every ampersand is escaped, also one that begins a reference: the value comes back unchanged
    // when it is read, and no bare ampersand reaches the file.
    if (toXml)
        replace("&", "&amp;");
    trace("ret 1     = >", result);
    for (const auto& [character, entity] : CharacterTable(withLineFeeds))
    {
        const std::string plain(1, character);
        if (toXml)
            replace(plain, entity);
        else
            replace(entity, plain);
        trace("ret 2     = >", result);
    }
    trace("ret 3     = >", result);
    // Last, so that an escaped reference becomes the text of the reference and not its character.
    if (!toXml)
        replace("&amp;", "&");
    trace("ret final = >", result);
    if (result != text)
        gRoxLumen.DebugMessage(kXmlModule,
                               "toXml=>" + std::to_string(toXml) + "<, Converting >" + text + "< to ",
                               std::string(67, ' ') + ">" + result + "<", 0, 1, 0, 0, 0);
    return result;
}
