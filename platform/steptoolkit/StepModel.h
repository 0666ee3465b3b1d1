#pragma once
#include "StepSchema.h"
#include "StepToolkit.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class StepValueKind : std::uint8_t
{
    Unset,   // $
    Derived, // *
    Integer,
    Real,
    String,
    Binary,
    Enum,     // also the logical and boolean items T, F, U
    Ref,      // an instance of the model, by key
    Dangling, // a reference to an instance the file never defined, by its number
    List,
    Typed, // a typed value whose inner value is typed again: a one-member list
};

struct StepText
{
    std::uint32_t offset;
    std::uint32_t length;
};

// One attribute value or aggregate member; 12 bytes, as a large file holds millions of them. A value with
// a type name (LENGTH_MEASURE(1.)) keeps the name's number in typeName and its inner value in place.
#pragma pack(push, 4)
struct StepValue
{
    static constexpr std::uint32_t kMaxTypeName = (1u << 24) - 1;

    StepValueKind kind = StepValueKind::Unset;
    std::uint32_t typeName : 24 = 0; // 0 = untyped, else number + 1 in the model's type names
    union
    {
        std::int64_t integer;
        double real;
        StepText text;
        std::uint32_t ref;
        std::uint64_t number;
        std::uint32_t list;
    };
    StepValue() : integer(0) {}
};
#pragma pack(pop)
static_assert(sizeof(StepValue) == 12);

// Where the members of one aggregate sit: a run in the model's member pool, so a file's many short lists
// cost no allocation each. 16 bytes.
struct StepList
{
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t room = 0;
    StepAggrKind kind = StepAggrKind::List;
};
static_assert(sizeof(StepList) == 16);

// The members of one aggregate, seen through its run in the pool. A list that grows where another list
// follows it moves to the end of the pool with room to spare. Pointers to members, and the view itself,
// stay valid until a list of the model grows or is added.
class StepMembers
{
public:
    StepMembers(std::vector<StepValue>& pool, StepList& list) : mPool(&pool), mList(&list) {}

    StepAggrKind Kind() const { return mList->kind; }
    std::size_t size() const { return mList->count; }
    bool empty() const { return mList->count == 0; }
    StepValue* begin() { return mPool->data() + mList->first; }
    StepValue* end() { return begin() + mList->count; }
    const StepValue* begin() const { return mPool->data() + mList->first; }
    const StepValue* end() const { return begin() + mList->count; }
    StepValue& operator[](std::size_t i) { return begin()[i]; }
    const StepValue& operator[](std::size_t i) const { return begin()[i]; }

    void push_back(const StepValue& value) { insert(end(), value); }
    void insert(const StepValue* at, const StepValue& value);
    // Fills a list that holds no member yet from values outside the pool.
    void assign(const StepValue* first, const StepValue* last);

private:
    // Room for `more` further members.
    void Grow(std::uint32_t more);

    std::vector<StepValue>* mPool;
    StepList* mList;
};

// Where an attribute of a record type sits.
struct StepSlot
{
    const StepAttrDef* def;
    std::uint32_t position;
    bool derived;
};

// One partial record of a record type: an entity of the schema, or a name the schema lacks.
struct StepPart
{
    const StepEntityDef* def = nullptr;
    std::string name; // upper case, as written
    std::uint32_t count = 0;
};

// The shape of an instance: its entity type (one part) or the partial records of a complex instance.
struct StepRecordType
{
    std::vector<StepPart> parts;
    bool complex = false;
    std::uint32_t attrCount = 0;
    std::vector<std::uint64_t> kindOf;
    std::vector<StepSlot> slots;

    bool IsKindOf(const StepEntityDef* def) const
    {
        return !kindOf.empty() && ((kindOf[def->index / 64] >> (def->index % 64)) & 1u);
    }
    const StepSlot* FindSlot(std::string_view attributeName) const;
    bool IsKnown() const;
};

// 12 bytes: a large file holds millions of these.
struct StepInstance
{
    // The number of an instance whose ISO 10303-21 number does not fit in 32 bits: the model keeps it.
    static constexpr std::uint32_t kLongNumber = 0xFFFFFFFFu;

    std::uint32_t first = 0;     // first attribute in the model's attribute pool
    std::uint32_t type : 31 = 0; // record type of the model
    std::uint32_t deleted : 1 = 0;
    std::uint32_t number = 0; // the ISO 10303-21 instance number, or kLongNumber (StepModel::NumberOf)
};
static_assert(sizeof(StepInstance) == 12);

class StepModel
{
public:
    StepModel() = default;
    // The lists point into the model's own member pool.
    StepModel(const StepModel&) = delete;
    StepModel& operator=(const StepModel&) = delete;

    CD_Key key = 0;
    std::string name;
    std::string repository;
    std::string headerName;
    std::string schema;
    bool open = true;
    bool inHeader = false;
    int flag = 0; // 1 for a model read from a file

    std::vector<StepInstance> instances; // key = position + 1
    std::vector<StepInstance> header;    // header instances, key = CD_HEADER_BIT | position + 1
    std::vector<StepValue> attrs;
    std::vector<StepList> lists;
    std::vector<StepValue> members; // the members of every list
    std::string texts;
    std::vector<StepRecordType> types;
    std::vector<std::string> typeNames;
    std::uint64_t maxNumber = 0;
    // The ISO 10303-21 numbers beyond 32 bits, by instance key; few files have any.
    std::unordered_map<CD_Key, std::uint64_t> longNumbers;
    // Instance head values, set for few instances if any.
    std::unordered_map<CD_Key, std::int32_t> heads;

    static constexpr CD_Key kHeaderBit = 0x80000000u;

    // Texts, type names and record types. A text equal to the last one added shares its bytes: a record
    // often repeats a string (an id as the name).
    // Texts are found by 32-bit offsets: a model holds at most 4 GiB of them, and a text past that throws
    // std::length_error rather than take an offset that points elsewhere.
    StepText AddText(std::string_view text);
    static constexpr std::size_t kMaxTextBytes = 0xFFFFFFFFu;
    static bool TextsFit(std::size_t held, std::size_t more)
    {
        return held <= kMaxTextBytes && more <= kMaxTextBytes - held;
    }
    bool HasRoomForText(std::size_t more) const { return TextsFit(texts.size(), more); }
    std::string_view Text(StepText text) const
    {
        return std::string_view(texts).substr(text.offset, text.length);
    }
    // The number + 1 of a type name; 0 once the model holds StepValue::kMaxTypeName names and this one is
    // new.
    std::uint32_t InternTypeName(std::string_view upperName);
    std::uint32_t InternType(const std::vector<StepPart>& parts, bool complex);
    // The record type of instances created through SDAI: the named types and all their supertypes.
    // Answers false when the schema lacks a name.
    bool TypeForNames(const std::vector<std::string_view>& names, std::uint32_t& type);

    // Instances; a null result for a key outside the model or a deleted instance.
    StepInstance* Find(CD_Key instanceKey);
    StepInstance* FindHeader(CD_Key headerKey);
    CD_Key AddInstance(std::uint32_t type, std::uint64_t number);
    // The ISO 10303-21 number of an instance of the model (0 for header instances).
    std::uint64_t NumberOf(const StepInstance& instance) const
    {
        if (instance.number != StepInstance::kLongNumber)
            return instance.number;
        return longNumbers.at(static_cast<CD_Key>(&instance - instances.data() + 1));
    }
    // Gives the instance that will have the key its number.
    void SetNumber(StepInstance& instance, CD_Key key, std::uint64_t number);
    StepValue* Attrs(const StepInstance& instance) { return attrs.data() + instance.first; }
    const StepRecordType& TypeOf(const StepInstance& instance) const { return types[instance.type]; }
    std::uint32_t AddList(StepAggrKind kind);
    StepMembers Members(std::uint32_t list) { return StepMembers(members, lists[list]); }
    std::span<const StepValue> Members(std::uint32_t list) const
    {
        return std::span<const StepValue>(members.data() + lists[list].first, lists[list].count);
    }

    // Instances that reference the instance through any attribute or aggregate member, in model order.
    std::vector<CD_Key> ReferencesTo(CD_Key instanceKey);
    void Changed() { mInverseValid = false; }

private:
    void BuildInverse();
    // The distinct instances one instance references, in key order.
    void InstanceTargets(const StepInstance& instance, std::vector<CD_Key>& targets) const;
    bool ValueRefers(const StepValue& value, std::vector<CD_Key>& targets, int depth) const;

    StepText mLastText{0, 0};
    std::unordered_map<std::string, std::uint32_t> mTypeIndex;
    std::unordered_map<std::string, std::uint32_t> mTypeNameIndex;
    bool mInverseValid = false;
    // The inverse index, packed: every instance's referrers as a byte count and then the keys as varint
    // steps (the first relative to the instance itself); mInverseBlocks holds where the lists of each
    // kInverseBlock instances start. Most instances have one or two referrers close by, so a reference
    // costs about a byte instead of four, and an instance a byte instead of four.
    static constexpr std::size_t kInverseBlock = 16;
    std::vector<std::uint64_t> mInverseBlocks;
    std::vector<std::uint8_t> mInverse;
};
