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
    Typed, // a value inside a type name, LENGTH_MEASURE(1.): both in the model's typed values
};

// Where the bytes of one text sit in the model's text buffer.
struct StepTextSpan
{
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// A text of a model: its position among the model's text spans. Position 0 is the empty text, which most
// strings of a file are.
struct StepText
{
    std::uint64_t position = 0;
};

// One attribute value or aggregate member; a large file holds millions of them, so a text value holds the
// position of its span, not the span itself. A value with a type name (LENGTH_MEASURE(1.)) is a Typed
// value: its name and inner value sit in the model's typed values.
struct StepValue
{
    union
    {
        std::int64_t integer;
        double real;
        std::uint64_t text; // position in the model's text spans
        CD_Key ref;
        std::uint64_t number;
        std::size_t list;    // position in the model's lists
        std::uint64_t typed; // position in the model's typed values
    };
    StepValueKind kind = StepValueKind::Unset;

    StepValue() : integer(0) {}
    StepValue(StepValueKind textKind, StepText textOfValue) : text(textOfValue.position), kind(textKind) {}
    StepText Text() const { return StepText{text}; }
};

// The name and inner value of a typed value.
struct StepTyped
{
    StepValue value;
    std::uint32_t typeName; // number + 1 in the model's type names
};

// Where the members of one aggregate sit: a run in the model's member pool, so a file's many short lists
// cost no allocation each. The owner is the instance whose attribute holds the list (0 until known), so
// that a change of the list is a change of that instance.
struct StepList
{
    std::size_t first = 0;
    std::size_t count = 0;
    std::size_t room = 0;
    StepAggrKind kind = StepAggrKind::List;
    CD_Key owner = 0;
};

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
    void Grow(std::size_t more);

    std::vector<StepValue>* mPool;
    StepList* mList;
};

// Where an attribute of a record type sits.
struct StepSlot
{
    const StepAttrDef* def;
    std::size_t position; // among the instance's attributes
    bool derived;
};

// One partial record of a record type: an entity of the schema, or a name the schema lacks.
struct StepPart
{
    const StepEntityDef* def = nullptr;
    std::string name; // upper case, as written
    std::size_t count = 0;
};

// The shape of an instance: its entity type (one part) or the partial records of a complex instance.
struct StepRecordType
{
    std::vector<StepPart> parts;
    bool complex = false;
    std::size_t attrCount = 0;
    std::vector<std::uint64_t> kindOf;
    std::vector<StepSlot> slots;

    bool IsKindOf(const StepEntityDef* def) const
    {
        return !kindOf.empty() && ((kindOf[def->index / 64] >> (def->index % 64)) & 1u);
    }
    const StepSlot* FindSlot(std::string_view attributeName) const;
    bool IsKnown() const;
};

struct StepInstance
{
    std::size_t first = 0;  // first attribute in the model's attribute pool
    std::uint32_t type = 0; // record type of the model
    bool deleted = false;
    std::uint64_t number = 0; // the ISO 10303-21 instance number
};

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
    std::vector<StepTextSpan> textSpans{StepTextSpan{}};
    std::vector<StepTyped> typed;
    std::vector<StepRecordType> types;
    std::vector<std::string> typeNames;
    std::uint64_t maxNumber = 0;
    // Instance head values, set for few instances if any.
    std::unordered_map<CD_Key, std::int32_t> heads;

    static constexpr CD_Key kHeaderBit = 0x80000000u;

    // Texts, type names and record types. A text equal to the last one added is that text: a record often
    // repeats a string (an id as the name).
    StepText AddText(std::string_view text);
    std::string_view Text(StepText text) const
    {
        const StepTextSpan& span = textSpans[text.position];
        return std::string_view(texts).substr(span.offset, span.length);
    }
    std::string_view Text(const StepValue& value) const { return Text(value.Text()); }
    // The number + 1 of a type name.
    std::uint32_t InternTypeName(std::string_view upperName);
    std::uint32_t InternType(const std::vector<StepPart>& parts, bool complex);
    // The record type of instances created through SDAI: the named types and all their supertypes.
    // Answers false when the schema lacks a name.
    bool TypeForNames(const std::vector<std::string_view>& names, std::uint32_t& type);

    // Typed values. A value wraps another, typed one inside up to a depth of 64.
    StepValue AddTyped(std::uint32_t typeName, const StepValue& inner);
    // The value inside every type name around it.
    const StepValue& Untyped(const StepValue& value) const
    {
        return value.kind == StepValueKind::Typed ? Inner(value) : value;
    }
    StepValue& Untyped(StepValue& value)
    {
        return value.kind == StepValueKind::Typed ? const_cast<StepValue&>(Inner(value)) : value;
    }
    // The number + 1 of the outermost type name around a value, 0 for none.
    std::uint32_t TypeNameOf(const StepValue& value) const
    {
        return value.kind == StepValueKind::Typed ? typed[value.typed].typeName : 0;
    }
    // Names the outermost type of a value: the name of a typed value is replaced, a bare value is wrapped.
    void SetTypeName(StepValue& value, std::uint32_t typeName);
    // A value put in place of another keeps the other's outermost type name (a select type named before).
    StepValue WithTypeNameOf(const StepValue& old, const StepValue& value);

    // Instances; a null result for a key outside the model or a deleted instance.
    StepInstance* Find(CD_Key instanceKey)
    {
        if (instanceKey == 0 || instanceKey > instances.size())
            return nullptr;
        StepInstance* instance = &instances[instanceKey - 1];
        return instance->deleted ? nullptr : instance;
    }
    StepInstance* FindHeader(CD_Key headerKey);
    CD_Key AddInstance(std::uint32_t type, std::uint64_t number);
    // The ISO 10303-21 number of an instance of the model (0 for header instances).
    std::uint64_t NumberOf(const StepInstance& instance) const { return instance.number; }
    // Gives the instance that will have the key its number.
    void SetNumber(StepInstance& instance, CD_Key key, std::uint64_t number);
    StepValue* Attrs(const StepInstance& instance) { return attrs.data() + instance.first; }
    const StepRecordType& TypeOf(const StepInstance& instance) const { return types[instance.type]; }
    std::size_t AddList(StepAggrKind kind, CD_Key owner = 0);
    StepMembers Members(std::size_t list) { return StepMembers(members, lists[list]); }
    std::span<const StepValue> Members(std::size_t list) const
    {
        return std::span<const StepValue>(members.data() + lists[list].first, lists[list].count);
    }

    // Instances that reference the instance through any attribute or aggregate member, in model order.
    std::vector<CD_Key> ReferencesTo(CD_Key instanceKey);
    // Every instance may have changed (a file was read).
    void Changed() { mInverseValid = false; }
    // Gives the inverse index's memory back; the next search builds it again.
    void ForgetInverse();
    // A value of the instance (an attribute, or a member of one of its aggregates) is added or replaced:
    // the inverse index follows at once, so that a model written instance by instance is not indexed
    // again after each one. An owner of 0 (not known) makes the index be built again.
    void ValueAdded(CD_Key owner, const StepValue& value);
    void ValueReplaced(CD_Key owner, const StepValue& old);
    void Deleted(CD_Key instanceKey) { MarkRewritten(instanceKey); }
    CD_Key OwnerOf(std::size_t list) const { return list < lists.size() ? lists[list].owner : 0; }

private:
    const StepValue& Inner(const StepValue& typedValue) const;
    void BuildInverse();
    void MarkRewritten(CD_Key instanceKey);
    // The distinct instances one instance references, in key order.
    void InstanceTargets(const StepInstance& instance, std::vector<CD_Key>& targets) const;
    bool ValueRefers(const StepValue& value, std::vector<CD_Key>& targets, int depth) const;
    void SetListOwners(const StepValue& value, CD_Key owner, int depth);

    StepText mLastText;
    std::unordered_map<std::string, std::uint32_t> mTypeIndex;
    std::unordered_map<std::string, std::uint32_t> mTypeNameIndex;
    // The inverse index as built over the first mIndexed instances: the referrers of instance k are
    // mReferrers[mReferrerStart[k - 1] .. mReferrerStart[k]). References added since then are in
    // mLaterReferrers by target. An instance that lost a value or was deleted since is marked in
    // mRewritten: its entries are asked again.
    bool mInverseValid = false;
    std::size_t mIndexed = 0;
    std::vector<std::size_t> mReferrerStart;
    std::vector<CD_Key> mReferrers;
    std::vector<bool> mRewritten;
    std::unordered_map<CD_Key, std::vector<CD_Key>> mLaterReferrers;
};
