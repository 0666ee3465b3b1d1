#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ZYNNXPart;

// The loaded parts by their normalised paths (a part's own path and its aliases), compared byte for byte.
// Asked once per link and per reference in queries over whole assemblies, so it is kept compact: open
// addressing over a table of small slots, each with the path's hash, where its text lies in one shared
// text and its part; the path itself is compared only when the hashes agree.
class ZYNNXPathIndex
{
public:
    // The part of that path, or null.
    ZYNNXPart* Find(std::string_view path) const;
    // Sets the part of the path, in place of any part it had; a null part takes the path out.
    void Set(std::string_view path, ZYNNXPart* part);
    // Forgets every path of the part.
    void Erase(const ZYNNXPart* part);
    void Clear();
    size_t Size() const { return mCount; }

private:
    struct Slot
    {
        uint32_t hash = 0;
        uint32_t length = 0;
        uint64_t offset = 0; // into mText
        ZYNNXPart* part = nullptr; // null: the slot is free
    };

    static uint32_t HashOf(std::string_view path);
    std::string_view TextOf(const Slot& slot) const
    {
        return std::string_view(mText).substr(slot.offset, slot.length);
    }
    // The slot of the path, or the free slot where it would go.
    size_t SlotOf(std::string_view path, uint32_t hash) const;
    // Places a slot whose path is not in the table yet.
    void Place(const Slot& slot);
    // Keeps the paths of the wanted slots only, their text packed anew.
    void Keep(const std::function<bool(const Slot&)>& wanted);
    void Rebuild(size_t capacity, std::vector<Slot> slots, std::string text);

    std::vector<Slot> mSlots; // a power of two in size, at most half of them taken
    std::string mText;        // the paths, one after the other
    size_t mCount = 0;
};
