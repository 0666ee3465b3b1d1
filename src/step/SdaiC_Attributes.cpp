/*
 * Moves attribute values between C++ types and STEP instances through the SDAI C interface,
 * turning toolkit errors into ZynSdaiError. Single values pass through ReadValue and PutValue;
 * aggregates are fetched by ReadAggregate or made by CreateAggrAttr, then read by ReadMembers or
 * grown by Enlarge. The toolkit keeps one pending error as shared state, so a checked call is
 * preceded by a discard and followed by a query. Most failures end in RaiseAttrError, which names
 * the attribute and labels the instance. New instances go into the current model, which must be
 * set beforehand.
 */
#include "SdaiC.h"
#include "ZynCDAModel.h"
#include "ZynGlobalFunctions.h"
#include "ZynSdaiError.h"
#include "ZynStringTools.h"

namespace
{
// Reads one value; true when the toolkit reported no error.
template <typename Value>
bool ReadValue(SdaiInstance instance, const char* attr, SdaiPrimitiveType type, Value& value)
{
    // An error left by an earlier, unrelated call would otherwise be picked up by the query below
    // and make a good read look failed.
    SdaiC::DiscardPendingError();
    // The type tag tells the toolkit what to store behind the pointer, so Value must be the C type
    // that belongs to the tag, such as double for sdaiREAL.
    sdaiGetAttrBN(instance, attr, type, &value);
    return sdaiErrorQuery() == 0;
}

// Reads every member of an aggregate as the type.
template <typename Value> std::vector<Value> ReadMembers(SdaiAggr aggregate, SdaiPrimitiveType type)
{
    // An empty aggregate, or a count that signals trouble, ends here with an empty vector, so no
    // iterator is created for it.
    const SdaiInteger count = sdaiGetMemberCount(aggregate);
    if (count <= 0)
        return {};
    // The vector is sized up front and its elements start as zero or null, so a slot the toolkit
    // does not fill holds a defined value.
    std::vector<Value> members(count);
    SdaiIterator iterator = sdaiCreateIterator(aggregate);
    for (Value& member : members)
    {
        // A new iterator stands before the first member, so it has to advance before each read,
        // including the first.
        sdaiNext(iterator);
        sdaiGetAggrByIterator(iterator, type, &member);
    }
    sdaiDeleteIterator(iterator);
    return members;
}

// Copies the toolkit's character pointers into strings of their own. A null pointer becomes an
// empty text rather than being dropped, so result positions still match member positions: three
// members with a null in the middle give three texts.
std::vector<std::string> ReadTextMembers(SdaiAggr aggregate)
{
    std::vector<std::string> texts;
    for (char* text : ReadMembers<char*>(aggregate, sdaiSTRING))
        texts.emplace_back(text != nullptr ? text : "");
    return texts;
}

// The "sdaiAdd, else sdaiAppend" rule that enlarges an aggregate by one value: sets take the value by the
// first call and lists by the second.
template <typename Value> bool Enlarge(SdaiAggr aggregate, SdaiPrimitiveType type, Value value)
{
    SdaiC::DiscardPendingError();
    sdaiAdd(aggregate, type, value);
    // This query also clears the error of a refused sdaiAdd, so the query after sdaiAppend judges
    // the append alone. For a list the first call fails and the second decides the result.
    if (sdaiErrorQuery() == 0)
        return true;
    sdaiAppend(aggregate, type, value);
    return sdaiErrorQuery() == 0;
}

// Puts one value; true when the toolkit reported no error.
template <typename Value>
bool PutValue(SdaiInstance instance, const char* attr, SdaiPrimitiveType type, Value value)
{
    // Same order as in ReadValue: discard, call, query. Without the discard, a stale error would
    // be reported as a failed put.
    SdaiC::DiscardPendingError();
    sdaiPutAttrBN(instance, attr, type, value);
    return sdaiErrorQuery() == 0;
}

// Constructing a std::string from a null pointer is undefined, so a null name becomes an empty one
// before it goes into an error message.
std::string AttrText(const char* attr)
{
    return attr != nullptr ? attr : "";
}
} // namespace

// Throws on every path, which callers rely on: several have no return or cleanup after the call,
// so iterators must be deleted before it. The prefix carries the opening quote and the middle the
// closing one, as in "REAL attribute '" + "radius" + "' not present for instance " + label.
void SdaiC::RaiseAttrError(const char* prefix, const char* attr, const char* middle, SdaiInstance instance)
{
    // The label is built first: its own failure takes the place of the attribute's.
    const std::string label = GetInstanceLabel(instance);
    throw ZynSdaiError(std::string(prefix) + AttrText(attr) + middle + label);
}

double SdaiC::GetRealAttr(SdaiInstance instance, const char* attr)
{
    double value = 0.0;
    if (!ReadValue(instance, attr, sdaiREAL, value))
        RaiseAttrError("REAL attribute '", attr, "' not present for instance ", instance);
    return value;
}

int SdaiC::GetIntAttr(SdaiInstance instance, const char* attr)
{
    SdaiInteger value = 0;
    if (!ReadValue(instance, attr, sdaiINTEGER, value))
        RaiseAttrError("INTEGER attribute '", attr, "' not present for instance ", instance);
    return value;
}

// Keeps the three states of a LOGICAL apart: 2 stays 2, 1 stays 1, and whatever else the toolkit
// delivers becomes 0.
int SdaiC::GetLogAttr(SdaiInstance instance, const char* attr)
{
    SdaiLogical value = 0;
    if (!ReadValue(instance, attr, sdaiLOGICAL, value))
        RaiseAttrError("LOGICAL attribute '", attr, "' not present for instance ", instance);
    return value == 2 ? 2 : value == 1 ? 1 : 0;
}

bool SdaiC::GetBoolAttr(SdaiInstance instance, const char* attr)
{
    SdaiBoolean value = 0;
    if (!ReadValue(instance, attr, sdaiBOOLEAN, value))
        RaiseAttrError("BOOLEAN attribute '", attr, "' not present for instance ", instance);
    // Exactly 1 counts as true; other values read as false.
    return value == 1;
}

// More forgiving than the other getters, so it can serve for labels and messages: an invalid
// instance yields a marker text, and so does an unreadable "name". Other unreadable attributes
// throw, while a null text without an error is returned as empty.
std::string SdaiC::GetStringAttr(SdaiInstance instance, const char* attr)
{
    if (!IsValidInstance(instance))
        return "#<NULL>";
    char* value = nullptr;
    if (!ReadValue(instance, attr, sdaiSTRING, value))
    {
        if (StrEqual(attr, "name"))
            return "#unknown";
        RaiseAttrError("STRING attribute '", attr, "' not present for instance ", instance);
    }
    return value != nullptr ? value : "";
}

// The value is converted to lower case, so callers must compare against lower-case literals: a
// stored STEEL comes back as steel.
std::string SdaiC::GetEnumAttr(SdaiInstance instance, const char* attr)
{
    char* value = nullptr;
    if (!ReadValue(instance, attr, sdaiENUM, value))
        RaiseAttrError("ENUMERATION attribute '", attr, "' not present for instance ", instance);
    return ZynStringTools::ToLower(value != nullptr ? value : "");
}

SdaiInstance SdaiC::GetInstAttr(SdaiInstance instance, const char* attr)
{
    SdaiInstance value{0, 0};
    if (!ReadValue(instance, attr, sdaiINSTANCE, value))
        RaiseAttrError("referencing attribute '", attr, "' not present for instance ", instance);
    return value;
}

// Common entry for aggregate attributes. The prefix lets callers word the message as AGGREGATE or
// SET and must end with the opening quote, since the text that follows the name closes it. The
// handle refers to the toolkit's aggregate, so changes made through it reach the instance.
SdaiAggr SdaiC::ReadAggregate(SdaiInstance instance, const char* attr, const char* prefix)
{
    SdaiAggr aggregate = 0;
    if (!ReadValue(instance, attr, sdaiAGGR, aggregate))
        RaiseAttrError(prefix, attr, "' not present for instance ", instance);
    return aggregate;
}

std::vector<double> SdaiC::GetRealAggrAttr(SdaiInstance instance, const char* attr)
{
    return GetRealAggrAttr(ReadAggregate(instance, attr, "AGGREGATE '"));
}

std::vector<double> SdaiC::GetRealAggrAttr(SdaiAggr aggregate)
{
    return ReadMembers<double>(aggregate, sdaiREAL);
}

std::vector<int> SdaiC::GetIntAggrAttr(SdaiInstance instance, const char* attr)
{
    return GetIntAggrAttr(ReadAggregate(instance, attr, "AGGREGATE '"));
}

std::vector<int> SdaiC::GetIntAggrAttr(SdaiAggr aggregate)
{
    // Compiles only while SdaiInteger is the same type as int, because vectors of different
    // element types do not convert into each other.
    return ReadMembers<SdaiInteger>(aggregate, sdaiINTEGER);
}

std::vector<std::string> SdaiC::GetStringAggrAttr(SdaiInstance instance, const char* attr)
{
    return GetStringAggrAttr(ReadAggregate(instance, attr, "AGGREGATE '"));
}

std::vector<std::string> SdaiC::GetStringAggrAttr(SdaiAggr aggregate)
{
    return ReadTextMembers(aggregate);
}

std::vector<SdaiInstance> SdaiC::GetAggrAttr(SdaiInstance instance, const char* attr)
{
    return GetAggrAttr(ReadAggregate(instance, attr, "AGGREGATE '"));
}

std::vector<SdaiInstance> SdaiC::GetAggrAttr(SdaiAggr aggregate)
{
    return ReadMembers<SdaiInstance>(aggregate, sdaiINSTANCE);
}

std::vector<SdaiAggr> SdaiC::GetNestedAggrAttr(SdaiInstance instance, const char* attr)
{
    // Returns handles to the inner aggregates, one per row; the overloads taking an SdaiAggr read
    // their contents.
    return ReadMembers<SdaiAggr>(ReadAggregate(instance, attr, "AGGREGATE '"), sdaiAGGR);
}

// Searches a set of typed values for members whose type path contains typeName and returns the
// integer of the last such member, or defaultValue if none matches. With matching members 3 and
// then 5 the result is 5.
int SdaiC::GetTypedIntFromSet(SdaiInstance instance, const char* attr, const char* typeName, int defaultValue)
{
    const SdaiAggr set = ReadAggregate(instance, attr, "SET attribute '");
    int result = defaultValue;
    SdaiIterator iterator = sdaiCreateIterator(set);
    while (sdaiNext(iterator) == 1)
    {
        SdaiADB member = nullptr;
        sdaiGetAggrByIterator(iterator, sdaiADB, &member);
        // A typed value carries its type names as an aggregate of strings, hence a second iterator
        // inside the first.
        SdaiIterator path = sdaiCreateIterator(sdaiGetADBTypePath(member));
        while (sdaiNext(path) == 1)
        {
            char* name = nullptr;
            sdaiGetAggrByIterator(path, sdaiSTRING, &name);
            if (name != nullptr && KeywordEquals(name, typeName))
            {
                SdaiInteger value = 0;
                sdaiGetADBValue(member, sdaiINTEGER, &value);
                result = value;
                // Leaves only the walk along the type path; the path iterator is still deleted
                // below and the outer loop goes on to the next member.
                break;
            }
        }
        sdaiDeleteIterator(path);
    }
    sdaiDeleteIterator(iterator);
    return result;
}

// Returns 1 when real was filled and 0 when inst was filled; the other output parameter is left
// untouched. A set holding an instance followed by 0.5 gives 1 and 0.5, because the REAL pass
// covers the whole set before instances are considered. A set with neither throws.
int SdaiC::GetRealOrInstFromSet(SdaiInstance instance, const char* attr, double& real, SdaiInstance& inst)
{
    const SdaiAggr set = ReadAggregate(instance, attr, "SET attribute '");
    SdaiIterator iterator = sdaiCreateIterator(set);
    // The first REAL member wins over any instance member.
    for (const SdaiPrimitiveType wanted : {sdaiREAL, sdaiINSTANCE})
    {
        // Rewinds to before the first member; the second pass would otherwise start at the end and
        // find nothing.
        sdaiBeginning(iterator);
        while (sdaiNext(iterator) == 1)
        {
            SdaiADB member = nullptr;
            sdaiGetAggrByIterator(iterator, sdaiADB, &member);
            if (member == nullptr || sdaiGetADBType(member) != wanted)
                continue;
            if (wanted == sdaiREAL)
                sdaiGetADBValue(member, sdaiREAL, &real);
            else
                sdaiGetADBValue(member, sdaiINSTANCE, &inst);
            // The early return bypasses the deletion after the loops, so the iterator is released
            // here as well.
            sdaiDeleteIterator(iterator);
            return wanted == sdaiREAL ? 1 : 0;
        }
    }
    sdaiDeleteIterator(iterator);
    RaiseAttrError("SET attribute '", attr, "' contains neither REAL nor INSTANCE value for instance ",
                   instance);
}

void SdaiC::PutInstAttr(SdaiInstance instance, const char* attr, SdaiInstance value)
{
    if (!PutValue(instance, attr, sdaiINSTANCE, value))
        RaiseAttrError("SET Inst attribute '", attr, "' not present for instance ", instance);
}

void SdaiC::PutRealAttr(SdaiInstance instance, const char* attr, double value)
{
    if (!PutValue(instance, attr, sdaiREAL, value))
        RaiseAttrError("SET Real attribute '", attr, "' not present for instance ", instance);
}

void SdaiC::PutIntAttr(SdaiInstance instance, const char* attr, int value)
{
    if (!PutValue(instance, attr, sdaiINTEGER, value))
        RaiseAttrError("SET Int attribute '", attr, "' not present for instance ", instance);
}

void SdaiC::PutLogAttr(SdaiInstance instance, const char* attr, int value)
{
    // Normalizes before writing: 2 is kept as the third state, 0 stays 0, and other values become
    // 1, so -1 is written as 1. GetLogAttr differs here, folding unexpected values to 0.
    if (!PutValue(instance, attr, sdaiLOGICAL, value == 2 ? 2 : value != 0 ? 1 : 0))
        RaiseAttrError("SET Log attribute '", attr, "' not present for instance ", instance);
}

void SdaiC::PutBoolAttr(SdaiInstance instance, const char* attr, int value)
{
    if (!PutValue(instance, attr, sdaiBOOLEAN, value != 0 ? 1 : 0))
        RaiseAttrError("SET Bool attribute '", attr, "' not present for instance ", instance);
}

void SdaiC::PutStringAttr(SdaiInstance instance, const char* attr, const std::string& value)
{
    // The toolkit is a C interface and takes a character pointer, not a std::string. The pointer
    // stays valid during the call because value outlives it.
    if (!PutValue(instance, attr, sdaiSTRING, value.c_str()))
        RaiseAttrError("SET String attribute '", attr, "' not present for instance ", instance);
}

void SdaiC::PutEnumAttr(SdaiInstance instance, const char* attr, const std::string& value)
{
    if (!PutValue(instance, attr, sdaiENUM, value.c_str()))
        RaiseAttrError("SET Enum attribute '", attr, "' not present for instance ", instance);
}

// Creates a simple instance when secondName is null, in which case thirdName is ignored, or a
// complex instance built from two or three entity names. Throws without a current model.
SdaiInstance SdaiC::CreateInstance(const char* entityName, const char* secondName, const char* thirdName)
{
    if (mCurrentModel == nullptr)
        throw ZynSdaiError("No current STEP model to create an instance of " + AttrText(entityName) + " in");
    const SdaiModel model = mCurrentModel->GetModelId();
    if (secondName == nullptr)
        return sdaiCreateInstanceBN(model, entityName);
    const char* names[] = {entityName, secondName, thirdName};
    // The count keeps the toolkit away from a null third entry: with two names it is 2 and
    // names[2] is not part of the request.
    return sdaiCreateComplexInstanceBN(model, thirdName != nullptr ? 3 : 2, names);
}

// Creates the aggregate for an attribute and returns its handle, which the Create functions below
// then fill. It must succeed before members can be added.
SdaiAggr SdaiC::CreateAggrAttr(SdaiInstance instance, const char* attr)
{
    DiscardPendingError();
    const SdaiAggr aggregate = sdaiCreateAggrBN(instance, attr);
    if (sdaiErrorQuery() != 0)
        RaiseAttrError("CreateAggrInstance failed for aggregate '", attr, "' of instance ", instance);
    return aggregate;
}

void SdaiC::AppendToAggrAttr(SdaiInstance instance, const char* attr, SdaiInstance member)
{
    // The aggregate must already be readable; this function does not create one. A missing
    // attribute therefore throws from ReadAggregate, with a different message from a refused
    // member.
    if (!Enlarge(ReadAggregate(instance, attr, "AGGREGATE '"), sdaiINSTANCE, member))
        RaiseAttrError("AGGREGATE '", attr, "' couldnt be enlarged ", instance);
}

void SdaiC::AppendRealToAggrAttr(SdaiInstance instance, const char* attr, double value)
{
    if (!Enlarge(ReadAggregate(instance, attr, "AGGREGATE '"), sdaiREAL, value))
        RaiseAttrError("AGGREGATE '", attr, "' couldnt be enlarged ", instance);
}

void SdaiC::CreateRealAggrAttr(SdaiInstance instance, const char* attr, const double* values, int count)
{
    const SdaiAggr aggregate = CreateAggrAttr(instance, attr);
    // A count of zero or less leaves the new aggregate empty and never touches values, so the
    // pointer matters only for a positive count. A refused value throws at once, and the members
    // added before it are not taken back.
    for (int i = 0; i < count; ++i)
        if (!Enlarge(aggregate, sdaiREAL, values[i]))
            RaiseAttrError("AGGREGATE '", attr, "' couldnt be enlarged ", instance);
}

void SdaiC::CreateIntAggrAttr(SdaiInstance instance, const char* attr, const std::vector<int>& values)
{
    const SdaiAggr aggregate = CreateAggrAttr(instance, attr);
    for (int value : values)
        if (!Enlarge(aggregate, sdaiINTEGER, value))
            RaiseAttrError("AGGREGATE '", attr, "' couldnt be enlarged ", instance);
}

void SdaiC::CreateStringAggrAttr(SdaiInstance instance, const char* attr,
                                 const std::vector<std::string>& values)
{
    const SdaiAggr aggregate = CreateAggrAttr(instance, attr);
    for (const std::string& value : values)
        if (!Enlarge(aggregate, sdaiSTRING, value.c_str()))
            RaiseAttrError("AGGREGATE '", attr, "' couldnt be enlarged ", instance);
}

// Adds an empty aggregate behind the last member of parent. Toolkit indexes start at 1, so a
// parent with two members gets the new one at index 3.
SdaiAggr SdaiC::NestedAggregate(SdaiAggr parent)
{
    DiscardPendingError();
    const SdaiAggr nested = sdaiCreateNestedAggrByIndex(parent, sdaiGetMemberCount(parent) + 1);
    if (sdaiErrorQuery() != 0)
        throw ZynSdaiError("sdaiCreateNestedAggr failed");
    return nested;
}

SdaiAggr SdaiC::CreateInstAggr(SdaiInstance instance, const char* attr,
                               const std::vector<SdaiInstance>& members)
{
    const SdaiAggr aggregate = CreateAggrAttr(instance, attr);
    for (SdaiInstance member : members)
        if (!Enlarge(aggregate, sdaiINSTANCE, member))
            RaiseAttrError("AGGREGATE '", attr, "' couldnt be enlarged ", instance);
    return aggregate;
}

// Appends one inner aggregate to an outer one and fills it, for building rows of a nested
// attribute. No attribute name is at hand here, so "<NEW>" stands in the message, and owner serves
// solely to label the instance there.
SdaiAggr SdaiC::CreateInstAggr(SdaiAggr aggregate, const std::vector<SdaiInstance>& members,
                               SdaiInstance owner)
{
    const SdaiAggr nested = NestedAggregate(aggregate);
    for (SdaiInstance member : members)
        if (!Enlarge(nested, sdaiINSTANCE, member))
            RaiseAttrError("AGGREGATE '", "<NEW>", "' couldnt be enlarged ", owner);
    return nested;
}

SdaiAggr SdaiC::CreateRealAggr(SdaiInstance instance, const char* attr, const std::vector<double>& values)
{
    const SdaiAggr aggregate = CreateAggrAttr(instance, attr);
    for (double value : values)
        if (!Enlarge(aggregate, sdaiREAL, value))
            RaiseAttrError("AGGREGATE '", attr, "' couldnt be enlarged ", instance);
    return aggregate;
}

SdaiAggr SdaiC::CreateRealAggr(SdaiAggr aggregate, const std::vector<double>& values, SdaiInstance owner)
{
    const SdaiAggr nested = NestedAggregate(aggregate);
    for (double value : values)
        if (!Enlarge(nested, sdaiREAL, value))
            RaiseAttrError("AGGREGATE '", "<NEW>", "' couldnt be enlarged ", owner);
    return nested;
}

// Replaces the member at a zero-based position, or adds the value when the aggregate is too short.
// With two members and position 5, the value becomes the third member. It returns true or throws,
// never false. Being a template defined in a source file, it can be instantiated implicitly only
// by the callers here.
template <typename Value>
bool SdaiC::PutInAggr(SdaiAggr aggregate, SdaiPrimitiveType type, Value value, int position, const char* kind)
{
    const std::string what(kind);
    if (sdaiGetMemberCount(aggregate) < position + 1)
    {
        // A short aggregate gets the value at its end; it is not padded up to the position. Lists take it
        // by append, since the toolkit adds to sets and bags only.
        if (!Enlarge(aggregate, type, value))
            throw ZynSdaiError("could not add " + what + " to aggregate");
        return true;
    }
    DiscardPendingError();
    // Position counts from 0 and the toolkit from 1: position 1 addresses index 2. If access by
    // index is refused, the code below tries again with an iterator.
    sdaiPutAggrByIndex(aggregate, position + 1, type, value);
    if (sdaiErrorQuery() == 0)
        return true;
    SdaiIterator iterator = sdaiCreateIterator(aggregate);
    sdaiBeginning(iterator);
    // The result is dropped on purpose: the query clears what is pending, so that the check after
    // the loop sees errors from the stepping alone.
    sdaiErrorQuery();
    // Runs position + 1 times, since the iterator begins before the first member: position 0 needs
    // one step.
    for (int i = 0; i <= position; ++i)
        sdaiNext(iterator);
    if (sdaiErrorQuery() != 0)
    {
        sdaiDeleteIterator(iterator);
        throw ZynSdaiError("could not put " + what + " into aggregate, index out of range");
    }
    sdaiPutAggrByIterator(iterator, type, value);
    // The outcome is stored first so that the iterator can be deleted before a possible throw.
    const bool failed = sdaiErrorQuery() != 0;
    sdaiDeleteIterator(iterator);
    if (failed)
        throw ZynSdaiError("could not put " + what + " into aggregate by iterator");
    return true;
}

bool SdaiC::PutRealInAggr(SdaiInstance instance, const char* attr, double value, int position)
{
    return PutRealInAggr(ReadAggregate(instance, attr, "AGGREGATE '"), value, position);
}

bool SdaiC::PutRealInAggr(SdaiAggr aggregate, double value, int position)
{
    return PutInAggr(aggregate, sdaiREAL, value, position, "REAL");
}

bool SdaiC::PutInstInAggr(SdaiInstance instance, const char* attr, SdaiInstance value, int position)
{
    return PutInstInAggr(ReadAggregate(instance, attr, "AGGREGATE '"), value, position);
}

bool SdaiC::PutInstInAggr(SdaiAggr aggregate, SdaiInstance value, int position)
{
    return PutInAggr(aggregate, sdaiINSTANCE, value, position, "INSTANCE");
}

// Works in two passes: the values go in by index, then each member gets a type path naming its
// type. The path belongs to the member under the iterator, so the values must be in place first.
void SdaiC::PutTypedRealsInAggr(SdaiAggr aggregate, const std::vector<double>& values,
                                const std::vector<std::string>& typeNames)
{
    for (size_t i = 0; i < values.size(); ++i)
        sdaiPutAggrByIndex(aggregate, static_cast<SdaiInteger>(i + 1), sdaiREAL, values[i]);
    SdaiIterator iterator = sdaiCreateIterator(aggregate);
    for (size_t i = 0; sdaiNext(iterator) == 1; ++i)
    {
        const SdaiAggr path = sdaiCreateAggrTypePathByItr(iterator);
        // Members beyond the end of typeNames still get a type path, but no name is appended to
        // it.
        if (i < typeNames.size())
            sdaiAppend(path, sdaiSTRING, typeNames[i].c_str());
    }
    sdaiDeleteIterator(iterator);
}

// Deletes the instance that the attribute refers to, not the one passed in. Other references to
// that target are affected too, so callers must know that it is not shared.
void SdaiC::DeleteReferencedInstance(SdaiInstance instance, const char* attr)
{
    const SdaiInstance target = GetInstAttr(instance, attr);
    DiscardPendingError();
    sdaiDeleteInstance(target);
    if (sdaiErrorQuery() != 0)
        RaiseAttrError(" could not delete attribute '", attr, "' from instance ", instance);
}
