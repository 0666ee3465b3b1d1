#pragma once
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string_view>
#include <vector>

// The run's known file names, each with its mapping as an old name and as a new name, and the names regardless
// of letter case with the roles they have. The texts lie side by side in blocks given back at once; the names
// are found through flat tables of their hashes: a table of every node's name would otherwise make a block and
// a key copy per name. Few runs ask for a name regardless of letter case: until the first question the roles
// wait beside their entries, and that question makes the table of them.
class AsmSendtoNames
{
public:
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Entry
    {
        std::string_view Key() const { return {text, size}; }
        // The name's text, kept by the table (see Keep): a pointer and a 32-bit length, where a view would take
        // a further eight bytes of every entry.
        const char* text = nullptr;
        uint32_t size = 0;
        // The entries whose keys are the new name (where the name is old) and the old name (where it is new),
        // the entry itself for a name kept as it is: each name's text is kept once, as a key.
        uint32_t newEntry = kNone;
        uint32_t oldEntry = kNone;
        bool isOld = false;
        bool isNew = false;
        unsigned char noCaseRoles = 0; // the roles added before the letter-case table was made
    };

    // The entry of the name, or kNone.
    uint32_t Find(std::string_view name) const;
    // The entry of the name, made empty where the name is new.
    uint32_t Insert(std::string_view name);
    Entry& At(uint32_t entry) { return mEntries[entry]; }
    const Entry& At(uint32_t entry) const { return mEntries[entry]; }
    // A copy of the text that lives as long as the table's names.
    std::string_view Keep(std::string_view text);
    // The roles (bits) of the name regardless of letter case; adding inserts it with the key of the entry.
    void AddNoCaseRoles(uint32_t entry, unsigned char roles);
    unsigned char NoCaseRoles(std::string_view name);
    // Room for that many more names without regrowing.
    void Reserve(size_t more);
    // Forgets every name and gives the memory back.
    void Clear();

    // Names that differ only in letter case hash alike.
    static size_t NoCaseHash(std::string_view name);
    static bool EqualNoCase(std::string_view a, std::string_view b);

private:
    struct Slot
    {
        uint32_t hash = 0;        // the low half of the name's hash
        uint32_t entry = kNone;   // kNone: the slot is free
    };
    struct NoCaseSlot
    {
        uint32_t hash = 0;
        uint32_t entry = kNone; // the entry whose key stands for its letter-case variants
        unsigned char roles = 0;
    };
    size_t FindSlot(std::string_view name, size_t hash) const;
    size_t FindNoCaseSlot(std::string_view name, size_t hash) const;
    static size_t SlotsFor(size_t names);
    void Rehash(size_t slots);
    void RehashNoCase(size_t slots);
    void InsertNoCaseRoles(uint32_t entry, unsigned char roles);
    void MakeNoCaseTable();
    std::pmr::monotonic_buffer_resource mTexts;
    std::vector<Entry> mEntries;
    std::vector<Slot> mSlots;
    std::vector<NoCaseSlot> mNoCaseSlots;
    size_t mNoCaseCount = 0;
    bool mNoCaseMade = false;
    // The slot the last roles went to: a name kept as it is gets both roles one after the other.
    uint32_t mLastRolesEntry = kNone;
    size_t mLastRolesSlot = 0;
};
