/*
 * Remembers only the latest item number per key; Add hands back the one it replaces.
 */
#include "AsmKeyChains.h"

size_t AsmKeyChains::Add(std::string_view key)
{
    const size_t item = mItems++;
    const auto [entry, fresh] = mLast.try_emplace(key, item);
    if (fresh)
        return kNone;
    // Keys a, b, a return kNone, kNone, 0, and a then maps to 2.
    const size_t previous = entry->second;
    entry->second = item;
    return previous;
}

size_t AsmKeyChains::Last(std::string_view key) const
{
    const auto entry = mLast.find(key);
    return entry == mLast.end() ? kNone : entry->second;
}
