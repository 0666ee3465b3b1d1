#include "AsmSendtoNames.h"
#include "AsmKeyChains.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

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

size_t Hash(std::string_view name)
{
    return std::hash<std::string_view>{}(name);
}

// Walks the table from the hash's home slot to the first slot the test takes; the tables are never full, so a
// free slot always ends the walk.
template <class SlotType, class Takes>
size_t Probe(const std::vector<SlotType>& slots, size_t hash, Takes takes)
{
    const size_t mask = slots.size() - 1;
    size_t at = hash & mask;
    while (!takes(slots[at]))
        at = (at + 1) & mask;
    return at;
}

template <class SlotType> bool IsFree(const SlotType& slot)
{
    return slot.entry == AsmSendtoNames::kNone;
}

uint64_t Mix(uint64_t hash, uint64_t word)
{
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}
} // namespace

size_t AsmSendtoNames::NoCaseHash(std::string_view name)
{
    uint64_t hash = 14695981039346656037ull ^ name.size();
    for (const char c : name)
        hash = Mix(hash, Upper(c));
    // The low bits choose the slot: they take in every bit above.
    hash ^= hash >> 32;
    hash *= 0xD6E8FEB86659FD93ull;
    return static_cast<size_t>(hash ^ (hash >> 32));
}

bool AsmSendtoNames::EqualNoCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return Upper(x) == Upper(y); });
}

// At most half the slots are taken, and there are at least 16.
size_t AsmSendtoNames::SlotsFor(size_t names)
{
    size_t slots = 16;
    while (slots < 2 * names)
        slots *= 2;
    return slots;
}

size_t AsmSendtoNames::FindSlot(std::string_view name, size_t hash) const
{
    return Probe(mSlots, hash,
                 [&](const Slot& slot) {
                     return IsFree(slot) ||
                            (slot.hash == static_cast<uint32_t>(hash) && mEntries[slot.entry].Key() == name);
                 });
}

size_t AsmSendtoNames::FindNoCaseSlot(std::string_view name, size_t hash) const
{
    return Probe(mNoCaseSlots, hash,
                 [&](const NoCaseSlot& slot)
                 {
                     return IsFree(slot) || (slot.hash == static_cast<uint32_t>(hash) &&
                                             EqualNoCase(mEntries[slot.entry].Key(), name));
                 });
}

void AsmSendtoNames::Rehash(size_t slots)
{
    std::vector<Slot>(slots).swap(mSlots);
    for (uint32_t entry = 0; entry < mEntries.size(); ++entry)
    {
        const size_t hash = Hash(mEntries[entry].Key());
        mSlots[Probe(mSlots, hash, IsFree<Slot>)] = {static_cast<uint32_t>(hash), entry};
    }
}

void AsmSendtoNames::RehashNoCase(size_t slots)
{
    mLastRolesEntry = kNone;
    std::vector<NoCaseSlot> old(slots);
    old.swap(mNoCaseSlots);
    for (const NoCaseSlot& slot : old)
        if (!IsFree(slot))
            mNoCaseSlots[Probe(mNoCaseSlots, NoCaseHash(mEntries[slot.entry].Key()), IsFree<NoCaseSlot>)] =
                slot;
}

uint32_t AsmSendtoNames::Find(std::string_view name) const
{
    if (mSlots.empty())
        return kNone;
    return mSlots[FindSlot(name, Hash(name))].entry;
}

uint32_t AsmSendtoNames::Insert(std::string_view name)
{
    if (2 * (mEntries.size() + 1) > mSlots.size())
        Rehash(std::max<size_t>(16, 2 * mSlots.size()));
    const size_t hash = Hash(name);
    Slot& slot = mSlots[FindSlot(name, hash)];
    if (slot.entry != kNone)
        return slot.entry;
    if (name.size() > UINT32_MAX)
        throw std::length_error("file name too long for the send-to table");
    Entry entry;
    const std::string_view kept = Keep(name);
    entry.text = kept.data();
    entry.size = static_cast<uint32_t>(kept.size());
    mEntries.push_back(entry);
    slot = {static_cast<uint32_t>(hash), static_cast<uint32_t>(mEntries.size() - 1)};
    return slot.entry;
}

std::string_view AsmSendtoNames::Keep(std::string_view text)
{
    if (text.empty())
        return {};
    char* copy = static_cast<char*>(mTexts.allocate(text.size(), 1));
    std::memcpy(copy, text.data(), text.size());
    return {copy, text.size()};
}

void AsmSendtoNames::AddNoCaseRoles(uint32_t entry, unsigned char roles)
{
    if (!mNoCaseMade)
    {
        mEntries[entry].noCaseRoles |= roles;
        return;
    }
    InsertNoCaseRoles(entry, roles);
}

void AsmSendtoNames::InsertNoCaseRoles(uint32_t entry, unsigned char roles)
{
    if (entry == mLastRolesEntry)
    {
        mNoCaseSlots[mLastRolesSlot].roles |= roles;
        return;
    }
    if (2 * (mNoCaseCount + 1) > mNoCaseSlots.size())
        RehashNoCase(std::max<size_t>(16, 2 * mNoCaseSlots.size()));
    const std::string_view key = mEntries[entry].Key();
    const size_t hash = NoCaseHash(key);
    const size_t at = FindNoCaseSlot(key, hash);
    NoCaseSlot& slot = mNoCaseSlots[at];
    if (slot.entry == kNone)
    {
        slot.hash = static_cast<uint32_t>(hash);
        slot.entry = entry;
        ++mNoCaseCount;
    }
    slot.roles |= roles;
    mLastRolesEntry = entry;
    mLastRolesSlot = at;
}

// The roles of every name variant together, whichever entry adds them first: the same table as the roles
// added one by one would have made.
void AsmSendtoNames::MakeNoCaseTable()
{
    mNoCaseMade = true;
    size_t named = 0;
    for (const Entry& entry : mEntries)
        named += entry.noCaseRoles != 0 ? 1 : 0;
    if (mNoCaseSlots.size() < SlotsFor(named))
        RehashNoCase(SlotsFor(named));
    for (uint32_t entry = 0; entry < mEntries.size(); ++entry)
        if (const unsigned char roles = mEntries[entry].noCaseRoles)
            InsertNoCaseRoles(entry, roles);
}

unsigned char AsmSendtoNames::NoCaseRoles(std::string_view name)
{
    if (!mNoCaseMade)
        MakeNoCaseTable();
    if (mNoCaseSlots.empty())
        return 0;
    return mNoCaseSlots[FindNoCaseSlot(name, NoCaseHash(name))].roles;
}

void AsmSendtoNames::Reserve(size_t more)
{
    mEntries.reserve(mEntries.size() + more);
    if (mSlots.size() < SlotsFor(mEntries.size() + more))
        Rehash(SlotsFor(mEntries.size() + more));
    if (mNoCaseMade && mNoCaseSlots.size() < SlotsFor(mNoCaseCount + more))
        RehashNoCase(SlotsFor(mNoCaseCount + more));
}

void AsmSendtoNames::Clear()
{
    std::vector<Entry>().swap(mEntries);
    std::vector<Slot>().swap(mSlots);
    std::vector<NoCaseSlot>().swap(mNoCaseSlots);
    mNoCaseCount = 0;
    mNoCaseMade = false;
    mLastRolesEntry = kNone;
    mTexts.release();
}
