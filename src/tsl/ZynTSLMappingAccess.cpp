/*
 * Resolves access codes to items in a mapping entry's nested lists and serves the registered
 * access's item map, or an empty one before registration.
 */
#include "ZynTSLMappingAccess.h"
#include <charconv>
#include <iterator>

namespace
{
ZynTSLMappingAccess* gMappingAccess = nullptr;
}

void ZynTSLMappingAccess::Register(ZynTSLMappingAccess* access)
{
    gMappingAccess = access;
}

const ZynTSLItemMap& ZynTSLMappingAccess::ItemMap()
{
    static const ZynTSLItemMap empty;
    return gMappingAccess ? gMappingAccess->GetItemMap() : empty;
}

const ZynTSLMapItem* ZynTSLMappingAccess::Find(const ZynTSLMapEntity& entry, const std::string& accessCode)
{
    const std::list<ZynTSLMapItem>* level = &entry.items;
    const ZynTSLMapItem* found = nullptr;
    std::size_t pos = 0;
    // Each step is a 1-based position closed by 'p': "2p1p" takes the second item, then the first
    // of its sub-list; an empty code gives null.
    while (pos < accessCode.size())
    {
        const std::size_t p = accessCode.find('p', pos);
        if (p == std::string::npos || !level)
            return nullptr;
        int index = 0;
        auto [end, ec] = std::from_chars(accessCode.data() + pos, accessCode.data() + p, index);
        // The number must fill the whole step, so "p", "2xp" and "0p" give null.
        if (ec != std::errc() || end != accessCode.data() + p || index < 1 ||
            index > static_cast<int>(level->size()))
            return nullptr;
        found = &*std::next(level->begin(), index - 1);
        level = found->IsAggregate() ? found->subList.get() : nullptr;
        pos = p + 1;
    }
    return found;
}

std::string ZynTSLMappingAccess::RemoveQuotes(const std::string& text)
{
    // The size test keeps a lone quote from matching as both ends.
    if (text.size() > 1 && text.front() == '\'' && text.back() == '\'')
        return text.substr(1, text.size() - 2);
    return text;
}
