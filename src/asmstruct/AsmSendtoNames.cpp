#include "AsmSendtoNames.h"
#include <algorithm>
#include <cctype>

namespace
{
// Upper case as ToUpper makes it, one character at a time. The program keeps the C character classes, where
// the call raises the ASCII letters alone and leaves the rest of ASCII: those bytes need no call.
unsigned char Upper(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 'a' && byte <= 'z')
        return static_cast<unsigned char>(byte - ('a' - 'A'));
    if (byte < 0x80)
        return byte;
    return static_cast<unsigned char>(std::toupper(byte));
}
} // namespace

// FNV-1a over the upper-case form, without making that form.
std::size_t AsmSendtoNames::NoCaseHash(std::string_view name)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name)
        hash = (hash ^ Upper(c)) * 1099511628211ull;
    return static_cast<std::size_t>(hash);
}

bool AsmSendtoNames::EqualNoCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return Upper(x) == Upper(y); });
}

std::string_view AsmSendtoNames::Keep(std::string_view text)
{
    if (text.empty())
        return {};
    char* copy = std::pmr::polymorphic_allocator<char>(&mTexts).allocate(text.size());
    std::copy(text.begin(), text.end(), copy);
    return {copy, text.size()};
}

std::size_t AsmSendtoNames::Find(std::string_view name) const
{
    const auto found = mIndex.find(name);
    return found == mIndex.end() ? kNone : found->second;
}

std::size_t AsmSendtoNames::Insert(std::string_view name)
{
    if (const std::size_t known = Find(name); known != kNone)
        return known;
    Entry& entry = mEntries.emplace_back();
    entry.key = Keep(name);
    mIndex.emplace(entry.key, mEntries.size() - 1);
    return mEntries.size() - 1;
}

void AsmSendtoNames::AddNoCaseRoles(std::size_t entry, unsigned char roles)
{
    if (mNoCaseMade)
        mNoCaseRoles[mEntries[entry].key] |= roles;
    else
        mEntries[entry].noCaseRoles |= roles;
}

// The roles of every name variant together, whichever entry adds them first: the same map as the roles added
// one by one would have made.
void AsmSendtoNames::MakeNoCaseMap()
{
    mNoCaseMade = true;
    const auto named = std::count_if(mEntries.begin(), mEntries.end(),
                                     [](const Entry& entry) { return entry.noCaseRoles != 0; });
    mNoCaseRoles.reserve(static_cast<std::size_t>(named));
    for (const Entry& entry : mEntries)
        if (entry.noCaseRoles != 0)
            mNoCaseRoles[entry.key] |= entry.noCaseRoles;
}

unsigned char AsmSendtoNames::NoCaseRoles(std::string_view name)
{
    if (!mNoCaseMade)
        MakeNoCaseMap();
    const auto found = mNoCaseRoles.find(name);
    return found == mNoCaseRoles.end() ? 0 : found->second;
}

void AsmSendtoNames::Reserve(std::size_t more)
{
    mEntries.reserve(mEntries.size() + more);
    mIndex.reserve(mIndex.size() + more);
    if (mNoCaseMade)
        mNoCaseRoles.reserve(mNoCaseRoles.size() + more);
}

void AsmSendtoNames::Clear()
{
    // Swapped with empty ones: clearing alone keeps the buckets.
    decltype(mIndex)().swap(mIndex);
    decltype(mNoCaseRoles)().swap(mNoCaseRoles);
    std::vector<Entry>().swap(mEntries);
    mNoCaseMade = false;
    mTexts.release();
}
