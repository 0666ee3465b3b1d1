#pragma once
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string_view>
#include <unordered_map>
#include <vector>

// The run's known file names, each with its mapping as an old name and as a new name, and the names
// regardless of letter case with the roles they have. The texts lie side by side in one resource given back
// at once; the maps are keyed by views of them. Few runs ask for a name regardless of letter case: until the
// first question the roles wait beside their entries, and that question makes the map of them.
class AsmSendtoNames
{
public:
    static constexpr std::size_t kNone = SIZE_MAX;
    struct Entry
    {
        std::string_view Key() const { return key; }
        std::string_view key; // the name's text, kept by the table
        // The entries whose keys are the new name (where the name is old) and the old name (where it is new),
        // the entry itself for a name kept as it is: each name's text is kept once, as a key.
        std::size_t newEntry = kNone;
        std::size_t oldEntry = kNone;
        bool isOld = false;
        bool isNew = false;
        unsigned char noCaseRoles = 0; // the roles added before the letter-case map was made
    };

    // The entry of the name, or kNone.
    std::size_t Find(std::string_view name) const;
    // The entry of the name, made empty where the name is new.
    std::size_t Insert(std::string_view name);
    Entry& At(std::size_t entry) { return mEntries[entry]; }
    const Entry& At(std::size_t entry) const { return mEntries[entry]; }
    // The roles (bits) of the name regardless of letter case; adding inserts it with the key of the entry.
    void AddNoCaseRoles(std::size_t entry, unsigned char roles);
    unsigned char NoCaseRoles(std::string_view name);
    // Room for that many more names without regrowing.
    void Reserve(std::size_t more);
    // Forgets every name and gives the memory back.
    void Clear();

    // Names that differ only in letter case hash alike.
    static std::size_t NoCaseHash(std::string_view name);
    static bool EqualNoCase(std::string_view a, std::string_view b);

private:
    struct NoCaseHasher
    {
        std::size_t operator()(std::string_view name) const { return NoCaseHash(name); }
    };
    struct NoCaseEqual
    {
        bool operator()(std::string_view a, std::string_view b) const { return EqualNoCase(a, b); }
    };
    std::string_view Keep(std::string_view text);
    void MakeNoCaseMap();

    std::pmr::monotonic_buffer_resource mTexts;
    std::vector<Entry> mEntries;
    std::unordered_map<std::string_view, std::size_t> mIndex;
    // Keyed by the first variant's text.
    std::unordered_map<std::string_view, unsigned char, NoCaseHasher, NoCaseEqual> mNoCaseRoles;
    bool mNoCaseMade = false;
};
