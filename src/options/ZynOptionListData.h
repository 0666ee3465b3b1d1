#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

class ZynOption;
class ZynOptionListImpl;

// Applicability bits of an option: low 16 bits output formats, high 16 bits input formats.
enum ZynFormatBit : uint32_t
{
    ZYN_OUT_CATIA = 0x00000002,
    ZYN_OUT_0004 = 0x00000004,
    ZYN_OUT_STEP = 0x00000008,
    ZYN_OUT_VDAFS = 0x00000010,
    ZYN_OUT_JT = 0x00000080,
    ZYN_OUT_PLMXML = 0x00000200,
    ZYN_OUT_0400 = 0x00000400,
    ZYN_OUT_GEOLIST = 0x00000800,
    ZYN_OUT_KBL = 0x00002000,
    ZYN_OUT_TSL = 0x00004000,
    ZYN_OUT_NX = 0x00008000,
    ZYN_OUT_CREO = 0x00010000,
    ZYN_IN_CATIAV5 = 0x00020000,
    ZYN_IN_OPENINVENTOR = 0x00040000,
    ZYN_IN_STEP = 0x00080000,
    ZYN_IN_VDAFS = 0x00100000,
    ZYN_IN_STL = 0x00400000,
    ZYN_IN_JT = 0x00800000,
    ZYN_IN_VRML = 0x01000000,
    ZYN_IN_MSTN = 0x02000000,
    ZYN_IN_TSL = 0x04000000,
    ZYN_IN_08000000 = 0x08000000,
    ZYN_OUT_ALL = 0x0000ffff,
    ZYN_IN_ALL = 0xffff0000,
    ZYN_ALL_FORMATS = 0xffffffff
};

// Head of every option definition row.
struct ZynOptionRow
{
    const char* name;
    const char* shortName;
    const char* description;
    uint8_t optional;
    uint8_t listed;
    uint32_t mask;
};

struct ZynOptionRowI
{
    ZynOptionRow head;
    int32_t defaultValue;
    int32_t group;
    int32_t position;
};

struct ZynOptionRowR
{
    ZynOptionRow head;
    double defaultValue;
    int32_t group;
    int32_t position;
};

struct ZynOptionRowB
{
    ZynOptionRow head;
    uint8_t defaultValue;
    const char* trueText;
    const char* falseText;
    int32_t group;
    int32_t position;
};

struct ZynOptionRowE
{
    static constexpr size_t VALUE_SLOTS = 20;
    ZynOptionRow head;
    const char* values[VALUE_SLOTS]; // the used slots first; an empty or missing slot ends the list
    const char* defaultValue;
    int32_t group;
    int32_t position;
};

// String and multi-string rows.
struct ZynOptionRowS
{
    ZynOptionRow head;
    const char* defaultValue;
    int32_t group;
    int32_t position;
};

// The six built-in option definition tables.
extern const ZynOptionRowI gZynOptionTableI[];
extern const size_t gZynOptionTableISize;
extern const ZynOptionRowR gZynOptionTableR[];
extern const size_t gZynOptionTableRSize;
extern const ZynOptionRowB gZynOptionTableB[];
extern const size_t gZynOptionTableBSize;
extern const ZynOptionRowE gZynOptionTableE[];
extern const size_t gZynOptionTableESize;
extern const ZynOptionRowS gZynOptionTableS[];
extern const size_t gZynOptionTableSSize;
extern const ZynOptionRowS gZynOptionTableMS[];
extern const size_t gZynOptionTableMSSize;

// Turns every row of the six tables into an option object of the list.
class ZynOptionListData
{
public:
    explicit ZynOptionListData(ZynOptionListImpl* list);
    // Loads string, integer, real, enumeration, boolean and multi-string rows, in this order.
    void LoadAll();

private:
    void LoadStrings();
    void LoadIntegers();
    void LoadReals();
    void LoadEnumerations();
    void LoadBooleans();
    void LoadMultiStrings();
    void Insert(ZynOption* option);
    // Files one option per row; a table whose first row is named "None" holds no options.
    template <typename Row, typename Make> void Load(const Row* table, size_t size, Make make)
    {
        if (size == 0 || std::strcmp(table[0].head.name, "None") == 0)
            return;
        for (size_t i = 0; i < size; ++i)
            Insert(make(table[i], table[i].head));
    }

    ZynOptionListImpl* mList;
};
