#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Kinds of attribute values as the schema declares them.
enum class StepAttrKind : std::uint8_t
{
    Integer,
    Real,
    String,
    Binary,
    Boolean,
    Logical,
    Enum,
    Entity,
    Select,
};

enum class StepAggrKind : std::uint8_t
{
    None,
    List,
    Set,
    Bag,
    Array,
};

struct StepEntityDef;

struct StepAttrDef
{
    std::string name; // lower case
    StepAttrKind kind = StepAttrKind::String;
    StepAggrKind aggregate = StepAggrKind::None; // outermost aggregate
    std::uint8_t depth = 0;                      // nesting of aggregates
    const StepEntityDef* owner = nullptr;
};

// One entity type of the schema.
struct StepEntityDef
{
    std::uint32_t index = 0;
    std::string name;      // lower case
    std::string upperName; // as written in files
    std::vector<const StepEntityDef*> supertypes;
    std::vector<StepAttrDef> own;         // explicit attributes declared here, in order
    std::vector<std::string> derived;     // inherited attributes redeclared DERIVED here
    std::vector<const StepAttrDef*> all;  // a simple instance's attributes, in file order
    std::vector<std::uint8_t> allDerived; // 1 where a simple instance writes '*'
    std::vector<std::uint64_t> kindOf;    // bit set of the types this one is a kind of
    std::string measureType;              // typed value_component of a measure_with_unit subtype

    bool IsKindOf(const StepEntityDef* other) const
    {
        return (kindOf[other->index / 64] >> (other->index % 64)) & 1u;
    }
};

// The AUTOMOTIVE_DESIGN entity types the program reads and writes, with their supertypes.
class StepSchema
{
public:
    static const StepSchema& Get();

    // Case-insensitive look-up; null when the schema lacks the name.
    const StepEntityDef* Find(std::string_view name) const;
    const std::vector<StepEntityDef>& Entities() const { return mEntities; }
    std::size_t WordCount() const { return (mEntities.size() + 63) / 64; }

    // True for a schema text naming this schema ("AUTOMOTIVE_DESIGN", optionally with its object id).
    static bool IsKnownSchema(std::string_view schemaText);

private:
    StepSchema();
    void Parse(std::string_view text);
    void Resolve();

    std::vector<StepEntityDef> mEntities;
    std::unordered_map<std::string_view, std::uint32_t> mByName; // lower-case names
};
