#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// What the first written placement relation of a type between two end classes became in the TSL file. A
// relation made only for the file is the same for every relation of that kind but for its id, ends, cells
// and link values, so later ones are written from this without an entity.
struct ZynTSLRelationShape
{
    // A placement relation's element as the last one of its shape was written, up to the end of its cells,
    // and where the texts that change from relation to relation lie in it, each in a slot: the ids of x-id
    // and Obid, the ends' ids and the cells' values. Relations of a shape come in runs of siblings that
    // differ in their ids and a cell or two: the next one writes only those over the kept ones, and a text
    // of another length moves what follows it.
    struct KeptElement
    {
        static constexpr std::size_t kIdSlot = 0;
        static constexpr std::size_t kObidSlot = 1;
        static constexpr std::size_t kLeftSlot = 2;
        static constexpr std::size_t kRightSlot = 3;
        static constexpr std::size_t kFirstCellSlot = 4;
        struct Slot
        {
            std::size_t at = 0;
            std::size_t size = 0;
        };
        // Writes the value over the one kept in the slot. Mostly it keeps its length: in place.
        void Set(std::size_t slot, std::string_view value)
        {
            const Slot& place = slots[slot];
            if (value.size() == place.size)
                std::memcpy(text.data() + place.at, value.data(), value.size());
            else
                Move(slot, value);
        }
        // The same for a value of another length: the text after it moves.
        void Move(std::size_t slot, std::string_view value);

        bool made = false;
        std::string text;
        std::array<Slot, kFirstCellSlot + 16> slots{};
        // The link's thirteen placement values the cells show (the rotation's rows, the translation and the
        // scale), bit for bit.
        std::array<uint64_t, 13> bits{};
    };

    bool Matches(const std::string& relationType, const std::string& left, const std::string& right) const
    {
        return rightClass == right && type == relationType && leftClass == left;
    }

    std::string type;
    std::string leftClass;
    std::string rightClass;
    std::string elementType;
    std::string className;
    std::string class1;
    std::string class2;
    // False when the entity's writing does more than write its element (a warning, a trace, a changed
    // attribute list): then every relation of the kind is made and written as an entity.
    bool direct = false;
    // A relation between a master and its version or a version and its folder: no cells, and an empty
    // effective-OBID code after the Obid when effObid.
    bool ends = false;
    bool effObid = false;
    // The element's fixed texts around the id, as written in the encoding of utf8: up to the id of x-id,
    // from there up to the id of Obid, and from the right end up to the cells.
    bool textsUtf8 = false;
    std::string open;
    std::string afterId;
    std::string afterRight;
    // The last placement relation written from these texts.
    KeptElement element;
};
