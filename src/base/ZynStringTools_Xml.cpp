#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <map>

namespace
{
const char* const kXmlModule = "ZynStringTools::ReplaceSpecialXMLChars";

// The characters XML text cannot hold as they are, in byte order, with their entities.
std::map<char, std::string> CharacterTable(int withLineFeeds)
{
    std::map<char, std::string> table = {
        {'\t', "&#x9;"}, {'"', "&quot;"}, {'\'', "&apos;"}, {'<', "&lt;"}, {'>', "&gt;"}};
    if (withLineFeeds)
        table['\n'] = "&#xA;";
    return table;
}
} // namespace

std::string ZynStringTools::ReplaceSpecialXMLChars(const std::string& text, int toXml, int withLineFeeds)
{
    const bool log = ZynSystemTools::TestSwitchIsSetTo("ReplaceSpecialXMLChars") != 0;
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
