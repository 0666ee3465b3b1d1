// XML escaping of the string tools (ReplaceSpecialXMLChars). First input byte: with line feeds or not.
// Promised: the escaped text holds none of the characters XML text cannot hold as they are, every
// ampersand in it begins an entity, and turning it back gives the original text.
#include "FuzzSupport.h"
#include "ZynStringTools.h"

namespace
{
const char* const kEntities[] = {"&amp;", "&quot;", "&apos;", "&lt;", "&gt;", "&#x9;", "&#xA;"};

bool AmpersandsBeginEntities(const std::string& text)
{
    for (size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 1))
    {
        bool known = false;
        for (const char* entity : kEntities)
            known = known || text.compare(at, std::char_traits<char>::length(entity), entity) == 0;
        if (!known)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const fuzz::Scope scope;
    const int withLineFeeds = data[0] & 1;
    const std::string text = fuzz::Text(data, size, 1);
    const std::string escaped = ZynStringTools::ReplaceSpecialXMLChars(text, 1, withLineFeeds);
    const std::string detail = "text " + fuzz::Show(text) + " escaped " + fuzz::Show(escaped) +
                               " line feeds " + std::to_string(withLineFeeds);
    FUZZ_CHECK(escaped.find_first_of(withLineFeeds ? "<>\"'\t\n" : "<>\"'\t") == std::string::npos, detail);
    FUZZ_CHECK(AmpersandsBeginEntities(escaped), detail);
    FUZZ_CHECK(ZynStringTools::ReplaceSpecialXMLChars(escaped, 0, withLineFeeds) == text, detail);
    // A text without anything to escape is left as it is.
    if (text.find_first_of(withLineFeeds ? "&<>\"'\t\n" : "&<>\"'\t") == std::string::npos)
        FUZZ_CHECK(escaped == text, detail);
    return 0;
}
