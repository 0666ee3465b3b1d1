#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the first written placement relation of a type between two end classes became in the TSL file. A
// relation made only for the file is the same for every relation of that kind but for its id, ends, cells
// and link values, so later ones are written from this without an entity.
struct ZynTSLRelationShape
{
    // The texts of the cells of the placement written last, with its thirteen values (the rotation's rows,
    // the translation and the scale) bit for bit: siblings share their rotation and move along one axis, so
    // only the cells whose value changed are made again.
    struct Cells
    {
        bool made = false;
        std::array<uint64_t, 13> bits{};
        std::array<std::string, 16> texts;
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
    // The values of Class, Class1 and Class2 as written in the encoding of utf8.
    bool textsUtf8 = false;
    bool textsMade = false;
    std::string classText;
    std::string class1Text;
    std::string class2Text;
    Cells cells;
};
