// The SDAI calls: entities, kind tests, extents, iterators, attribute and aggregate access, creation.
#include "StepStore.h"
#include "StepStrings.h"
#include "StepToolkit.h"

#include <array>
#include <cctype>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

// Carries out the SDAI calls on the one StepStore, which holds the session, the models and the
// last error. Calls turn ids and handles into pointers through Resolve, ResolveModel or
// ResolveAggr, which also report a closed session. Reads then go through GetValue and puts through
// MakeValue; a put that replaces a value tells the model of the old value first, then of the new
// one. Failures return 0, null or an id of {0, 0} and leave a code in the store, so only that code
// tells a failure from an empty result. An iterator needs sdaiNext before its first read.
struct StepIterator
{
    SdaiAggr aggregate;
    std::int64_t position; // -1 before the first member
};

namespace
{
StepStore& Store()
{
    return StepStore::Get();
}

// The false it returns converts to 0, so calls answering a boolean or a handle can return it
// directly; those answering a pointer add ", nullptr".
bool Fail(SdaiErrorCode code)
{
    Store().SetError(code);
    return false;
}

bool SessionOpen()
{
    return Store().sessionOpen || Fail(sdaiSS_NOPN);
}

// Texts handed out stay valid for the next few calls; callers copy them at once.
char* Scratch(std::string_view text)
{
    // Eight buffers are used in turn, so a text is overwritten by the eighth call after the one
    // that returned it.
    static std::array<std::string, 8> buffers;
    static std::size_t next = 0;
    std::string& buffer = buffers[next++ % buffers.size()];
    buffer.assign(text);
    return buffer.data();
}

// Filled by Resolve and complete only if that returned true: on a failure model and key may
// already be set while instance is null.
struct InstanceRef
{
    StepModel* model = nullptr;
    StepInstance* instance = nullptr;
    CD_Key key = 0;
};

bool Resolve(SdaiInstance id, InstanceRef& ref)
{
    if (!SessionOpen())
        return false;
    ref.model = Store().FindModel(id);
    if (!ref.model)
        return Fail(sdaiEI_NEXS);
    ref.key = id.instance;
    ref.instance = ref.model->Find(id.instance);
    return ref.instance || Fail(sdaiEI_NEXS);
}

// A model id has an instance part of 0. An id that names an instance is refused with sdaiMO_NEXS
// even if its model exists.
StepModel* ResolveModel(SdaiModel id)
{
    if (!SessionOpen())
        return nullptr;
    StepModel* model = Store().FindModel(id);
    if (!model || id.instance != 0)
        Fail(sdaiMO_NEXS);
    return id.instance == 0 ? model : nullptr;
}

// The aggregate behind a handle: a list of a model or an instance list.
struct AggrRef
{
    StepModel* model = nullptr;
    StepList* list = nullptr;
    std::vector<SdaiInstance>* instances = nullptr;

    // Needs a successful ResolveAggr first: that sets exactly one of list and instances, and with
    // neither set this would follow a null pointer.
    std::int64_t Count() const
    {
        return list ? static_cast<std::int64_t>(list->count) : static_cast<std::int64_t>(instances->size());
    }
    // A view on the model's shared member storage, valid for model lists only, since it follows
    // both model and list.
    StepMembers Values() const { return StepMembers(model->members, *list); }
};

// A handle holds the model's key in its upper half and the list's position + 1 in its lower half: a list
// past what that half holds has no handle (0, a system error).
SdaiAggr AggrHandle(const StepModel& model, std::size_t list)
{
    // The largest position with a handle is 0xFFFFFFFE, whose lower half is 0xFFFFFFFF. One more
    // would carry into the model's half. As an example, list 0 of model 3 gets 0x0000000300000001.
    if (list >= 0xFFFFFFFFu)
        return Fail(sdaiSY_ERR), 0;
    return (static_cast<SdaiAggr>(model.key) << 32) | (static_cast<SdaiAggr>(list) + 1);
}

bool ResolveAggr(SdaiAggr handle, AggrRef& ref)
{
    if (!SessionOpen())
        return false;
    CD_Key scope = static_cast<CD_Key>(handle >> 32);
    std::uint32_t index = static_cast<std::uint32_t>(handle & 0xFFFFFFFFu);
    // An upper half of 0 marks an instance list, which the store looks up by the whole handle.
    // Other values are the key of the model that has the list.
    if (scope == 0)
    {
        ref.instances = Store().FindInstanceList(handle);
        return ref.instances || Fail(sdaiAG_NEXS);
    }
    ref.model = Store().FindModel(scope);
    // The lower half is position + 1, so 0 is no list and a value equal to the number of lists is
    // still the last one.
    if (!ref.model || index == 0 || index > ref.model->lists.size())
        return Fail(sdaiAG_NEXS);
    // Points into the model's vector of lists, so it holds only until a list is added. Callers
    // that add one must look the list up again.
    ref.list = &ref.model->lists[index - 1];
    return true;
}

// Reads a stored value as the asked type into *out.
bool GetValue(StepModel& model, const StepValue& stored, SdaiPrimitiveType type, void* out)
{
    // Select type names around the value are stripped for the checks and the reading; stored keeps
    // them for the sdaiADB case.
    const StepValue* value = &model.Untyped(stored);
    if (value->kind == StepValueKind::Unset || value->kind == StepValueKind::Derived)
        return Fail(sdaiVA_NSET);
    if (!out)
        return Fail(sdaiVA_NVLD);
    std::string_view text = (value->kind == StepValueKind::String || value->kind == StepValueKind::Enum ||
                             value->kind == StepValueKind::Binary)
                                ? model.Text(*value)
                                : std::string_view();
    switch (type)
    {
    case sdaiINSTANCE:
        // A reference whose target is gone, or that never had one, reports a missing instance.
        // Other kinds report a wrong type.
        if (value->kind != StepValueKind::Ref || !model.Find(value->ref))
            return Fail(value->kind == StepValueKind::Ref || value->kind == StepValueKind::Dangling
                            ? sdaiEI_NEXS
                            : sdaiVT_NVLD);
        *static_cast<SdaiInstance*>(out) = CD_JoinId(model.key, value->ref);
        return true;
    case sdaiINTEGER:
        // The stored integer may be wider than SdaiInteger, so one out of range is refused rather
        // than cut. A stored real is not converted, not even 5.0.
        if (value->kind != StepValueKind::Integer ||
            value->integer < std::numeric_limits<SdaiInteger>::min() ||
            value->integer > std::numeric_limits<SdaiInteger>::max())
            return Fail(sdaiVT_NVLD);
        *static_cast<SdaiInteger*>(out) = static_cast<SdaiInteger>(value->integer);
        return true;
    case sdaiREAL:
    case sdaiNUMBER:
        // Integers are widened on reading: a stored 5 asked for as a real gives 5.0.
        if (value->kind == StepValueKind::Real)
            *static_cast<SdaiReal*>(out) = value->real;
        else if (value->kind == StepValueKind::Integer)
            *static_cast<SdaiReal*>(out) = static_cast<SdaiReal>(value->integer);
        else
            return Fail(sdaiVT_NVLD);
        return true;
    case sdaiSTRING:
    case sdaiBINARY:
    case sdaiENUM:
    {
        StepValueKind wanted = type == sdaiSTRING   ? StepValueKind::String
                               : type == sdaiBINARY ? StepValueKind::Binary
                                                    : StepValueKind::Enum;
        if (value->kind != wanted)
            return Fail(sdaiVT_NVLD);
        *static_cast<char**>(out) = Scratch(text);
        return true;
    }
    case sdaiLOGICAL:
    case sdaiBOOLEAN:
    {
        if (value->kind != StepValueKind::Enum)
            return Fail(sdaiVT_NVLD);
        // Logicals are stored as enumeration items: T gives 1, F gives 0 and U gives 2. A boolean
        // has no unknown, so U is refused for it below.
        int result = text == "T" || text == "TRUE"      ? 1
                     : text == "F" || text == "FALSE"   ? 0
                     : text == "U" || text == "UNKNOWN" ? 2
                                                        : -1;
        if (result < 0 || (type == sdaiBOOLEAN && result == 2))
            return Fail(sdaiVT_NVLD);
        *static_cast<SdaiInteger*>(out) = result;
        return true;
    }
    case sdaiAGGR:
        if (value->kind != StepValueKind::List)
            return Fail(sdaiVT_NVLD);
        *static_cast<SdaiAggr*>(out) = AggrHandle(model, value->list);
        return true;
    case sdaiADB:
    {
        if (!out)
            return Fail(sdaiVA_NVLD);
        auto adb = std::make_unique<StepADB>();
        adb->model = model.key;
        // Keeps the value with its type names, not the stripped one, because sdaiGetADBTypePath
        // reads them from here. The store owns the ADB until sdaiDeleteADB.
        adb->value = stored;
        *static_cast<SdaiADB*>(out) = Store().AddADB(std::move(adb));
        return true;
    }
    }
    return Fail(sdaiVT_NVLD);
}

// Builds the stored form of a value passed to a put call. def: the attribute it goes into, or null.
bool MakeValue(StepModel& model, const StepAttrDef* def, SdaiPrimitiveType type, va_list& args,
               StepValue& value)
{
    // Takes one argument from the caller's list, read as the C type that belongs to the SDAI type,
    // so a caller passing 5 where sdaiREAL is named breaks the call. The caller does va_start and
    // va_end.
    switch (type)
    {
    case sdaiINTEGER:
    {
        int number = va_arg(args, int);
        // An integer put into a plain real attribute is stored as a real, so 5 becomes 5.0. For
        // list members def is null and the integer stays one; GetValue still reads it as a real.
        if (def && def->depth == 0 && def->kind == StepAttrKind::Real)
        {
            value.kind = StepValueKind::Real;
            value.real = number;
        }
        else
        {
            value.kind = StepValueKind::Integer;
            value.integer = number;
        }
        return true;
    }
    case sdaiREAL:
    case sdaiNUMBER:
        value.kind = StepValueKind::Real;
        value.real = va_arg(args, double);
        return true;
    case sdaiSTRING:
    case sdaiBINARY:
    case sdaiENUM:
    {
        const char* text = va_arg(args, const char*);
        if (!text)
            return Fail(sdaiVA_NVLD);
        const StepValueKind kind = type == sdaiSTRING ? StepValueKind::String
                                   : type == sdaiENUM ? StepValueKind::Enum
                                                      : StepValueKind::Binary;
        // Enumeration items are kept in the case files write them in.
        value =
            StepValue(kind, model.AddText(type == sdaiENUM ? StepStrings::Upper(text) : std::string(text)));
        return true;
    }
    case sdaiLOGICAL:
    case sdaiBOOLEAN:
    {
        int flag = va_arg(args, int);
        // Uses the same numbers GetValue returns, 0, 1 and 2 for unknown, with 2 refused for a
        // boolean.
        if (flag < 0 || flag > 2 || (type == sdaiBOOLEAN && flag == 2))
            return Fail(sdaiVA_NVLD);
        value = StepValue(StepValueKind::Enum, model.AddText(flag == 1 ? "T" : flag == 0 ? "F" : "U"));
        return true;
    }
    case sdaiINSTANCE:
    {
        SdaiInstance target = va_arg(args, SdaiInstance);
        CD_Key modelKey = 0;
        CD_Key instanceKey = 0;
        CD_SplitId(target, &modelKey, &instanceKey);
        // A stored reference holds only the instance key, without a model, so the target has to be
        // in the same model as the value.
        if (modelKey != model.key || !model.Find(instanceKey))
            return Fail(sdaiEI_NEXS);
        value.kind = StepValueKind::Ref;
        value.ref = instanceKey;
        return true;
    }
    case sdaiAGGR:
    // Aggregates and ADBs cannot be put as values. Lists come from sdaiCreateAggrBN and
    // sdaiCreateNestedAggrByIndex.
    case sdaiADB:
        break;
    }
    return Fail(sdaiVT_NVLD);
}

std::vector<SdaiInstance> Extent(StepModel& model, const StepEntityDef* entity)
{
    std::vector<SdaiInstance> members;
    // Record types are few: decide once per type, then walk the instances in model order.
    std::vector<std::uint8_t> matches(model.types.size());
    for (std::size_t t = 0; t < model.types.size(); ++t)
        matches[t] = model.types[t].IsKindOf(entity) ? 1 : 0;
    for (std::size_t i = 0; i < model.instances.size(); ++i)
    {
        // The key of an instance is its index + 1, which leaves 0 for ids that mean the model
        // itself. Deleted instances keep their place, so they are skipped here.
        const StepInstance& instance = model.instances[i];
        if (!instance.deleted && matches[instance.type])
            members.push_back(CD_JoinId(model.key, static_cast<CD_Key>(i + 1)));
    }
    return members;
}

SdaiAppInstance CreateInstance(SdaiModel modelId, const std::vector<std::string_view>& names)
{
    StepModel* model = ResolveModel(modelId);
    if (!model)
        return SdaiInstance{0, 0};
    std::uint32_t type = 0;
    // The type is settled before anything is added, so unknown names leave no instance behind.
    if (!model->TypeForNames(names, type))
    {
        Fail(sdaiED_NDEF);
        return SdaiInstance{0, 0};
    }
    // The new instance gets the number after the highest one in use: with maxNumber 120 it is 121.
    CD_Key key = model->AddInstance(type, model->maxNumber + 1);
    return CD_JoinId(model->key, key);
}

// The first name of a type path becomes the type of the member the path was made for.
void ApplyTypePath(StepModel& model, const StepStore::TypePath& path, const StepMembers& names)
{
    AggrRef target;
    // The list may have changed since the path was made, so the member is looked up again by
    // handle and position. If it is gone, or the first entry is no string, the name is left
    // without effect and no error is set.
    if (names.empty() || names[0].kind != StepValueKind::String || !ResolveAggr(path.aggregate, target) ||
        !target.list || path.position < 0 || path.position >= target.Count())
        return;
    const std::uint32_t typeName = model.InternTypeName(StepStrings::Upper(model.Text(names[0])));
    // Type names count from 1, and 0 stands for none.
    if (typeName == 0)
        return;
    model.SetTypeName(target.Values()[static_cast<std::size_t>(path.position)], typeName);
}

// Adds a member to a list; position is 0-based and may be the end.
void InsertMember(SdaiAggr aggregate, std::int64_t position, bool ordered, SdaiPrimitiveType type,
                  va_list& args)
{
    AggrRef ref;
    if (!ResolveAggr(aggregate, ref))
        return;
    if (!ref.list)
    {
        Fail(sdaiVT_NVLD); // instance lists are read-only
        return;
    }
    // sdaiAppend is for lists and arrays, sdaiAdd for the unordered kinds. The wrong call for the
    // kind ends in sdaiAD_NVLD with the list unchanged.
    bool orderedList = ref.list->kind == StepAggrKind::List || ref.list->kind == StepAggrKind::Array;
    if (orderedList != ordered)
    {
        Fail(sdaiAD_NVLD);
        return;
    }
    StepValue value;
    if (!MakeValue(*ref.model, nullptr, type, args, value))
        return;
    StepMembers values = ref.Values();
    // A position outside 0 to size means the end; the add and append calls pass -1 for this.
    if (position < 0 || position > static_cast<std::int64_t>(values.size()))
        position = static_cast<std::int64_t>(values.size());
    values.insert(values.begin() + position, value);
    ref.model->ValueAdded(ref.list->owner, value);
    // The aggregate may itself be a type path, whose new name has to reach the member it was made
    // for. This runs after the insert because ApplyTypePath reads the first name from the list.
    if (const StepStore::TypePath* path = Store().FindTypePath(aggregate))
        ApplyTypePath(*ref.model, *path, values);
}
} // namespace

SdaiEntity sdaiGetEntity(SdaiModel model, const char* entityName)
{
    // The model is only checked; the entity comes from the schema, which is the same for all
    // models.
    if (!ResolveModel(model))
        return nullptr;
    const StepEntityDef* entity = entityName ? StepSchema::Get().Find(entityName) : nullptr;
    if (!entity)
        Fail(sdaiED_NDEF);
    return entity;
}

SdaiBoolean sdaiIsKindOf(SdaiInstance instance, SdaiEntity entity)
{
    InstanceRef ref;
    if (!Resolve(instance, ref))
        return 0;
    if (!entity)
        return Fail(sdaiED_NDEF);
    return ref.model->TypeOf(*ref.instance).IsKindOf(entity) ? 1 : 0;
}

SdaiBoolean sdaiIsKindOfBN(SdaiInstance instance, const char* entityName)
{
    InstanceRef ref;
    if (!Resolve(instance, ref))
        return 0;
    return sdaiIsKindOf(instance, entityName ? StepSchema::Get().Find(entityName) : nullptr);
}

// The result is a snapshot in model order: instances created later are not in it. It stays in the
// store until sdaiDeleteNPL.
SdaiNPL sdaiGetEntityExtent(SdaiModel model, SdaiEntity entity)
{
    StepModel* found = ResolveModel(model);
    if (!found)
        return 0;
    if (!entity)
        return Fail(sdaiED_NDEF);
    return Store().AddInstanceList(Extent(*found, entity));
}

SdaiNPL sdaiGetEntityExtentBN(SdaiModel model, const char* entityName)
{
    const StepEntityDef* entity = entityName ? StepSchema::Get().Find(entityName) : nullptr;
    // With the session closed the null entity is passed on, so that the caller gets sdaiSS_NOPN
    // and not an error about the name.
    if (!entity && Store().sessionOpen)
        return Fail(sdaiED_NDEF);
    return sdaiGetEntityExtent(model, entity);
}

void sdaiDeleteNPL(SdaiNPL list)
{
    if (SessionOpen() && !Store().DeleteInstanceList(list))
        Fail(sdaiAG_NEXS);
}

SdaiInteger sdaiGetMemberCount(SdaiAggr aggregate)
{
    AggrRef ref;
    if (!ResolveAggr(aggregate, ref))
        return 0;
    return static_cast<SdaiInteger>(ref.Count());
}

// Keeps the handle, not a pointer, so the iterator survives a move of the lists. The caller owns
// it and frees it with sdaiDeleteIterator.
SdaiIterator sdaiCreateIterator(SdaiAggr aggregate)
{
    AggrRef ref;
    if (!ResolveAggr(aggregate, ref))
        return nullptr;
    return new StepIterator{aggregate, -1};
}

void sdaiBeginning(SdaiIterator iterator)
{
    if (!SessionOpen())
        return;
    if (!iterator)
    {
        Fail(sdaiIR_NEXS);
        return;
    }
    iterator->position = -1;
}

SdaiBoolean sdaiNext(SdaiIterator iterator)
{
    if (!SessionOpen())
        return 0;
    if (!iterator)
        return Fail(sdaiIR_NEXS);
    AggrRef ref;
    if (!ResolveAggr(iterator->aggregate, ref))
        return 0;
    // The count is read anew on each step, so members appended during a walk are visited too. With
    // two members the position goes 0, 1, 2 and the answers are 1, 1, 0; it then stays at 2.
    std::int64_t count = ref.Count();
    if (iterator->position < count)
        ++iterator->position;
    return iterator->position < count ? 1 : 0;
}

namespace
{
// The current member of an iterator's list, or null with the error set.
StepValue* CurrentMember(SdaiIterator iterator, AggrRef& ref)
{
    if (!SessionOpen())
        return nullptr;
    if (!iterator)
    {
        Fail(sdaiIR_NEXS);
        return nullptr;
    }
    if (!ResolveAggr(iterator->aggregate, ref))
        return nullptr;
    // Fails before the first sdaiNext, at -1, and after the last member, where the position equals
    // the count.
    if (iterator->position < 0 || iterator->position >= ref.Count())
    {
        Fail(sdaiCM_NDEF);
        return nullptr;
    }
    // A list member is returned in place, so that a put can overwrite it. For an instance list the
    // result is null without an error, and callers look at ref.instances to tell this case.
    return ref.list ? &ref.Values()[static_cast<std::size_t>(iterator->position)] : nullptr;
}
} // namespace

void* sdaiGetAggrByIterator(SdaiIterator iterator, SdaiPrimitiveType type, void* value)
{
    AggrRef ref;
    StepValue* member = CurrentMember(iterator, ref);
    // The position is tested again because CurrentMember returns null both for an instance list
    // and for a position outside it.
    if (ref.instances && iterator && iterator->position >= 0 && iterator->position < ref.Count())
    {
        if (type != sdaiINSTANCE)
            return Fail(sdaiVT_NVLD), nullptr;
        *static_cast<SdaiInstance*>(value) = (*ref.instances)[static_cast<std::size_t>(iterator->position)];
        return value;
    }
    if (!member)
        return nullptr;
    return GetValue(*ref.model, *member, type, value) ? value : nullptr;
}

void sdaiPutAggrByIterator(SdaiIterator iterator, SdaiPrimitiveType type, ...)
{
    AggrRef ref;
    StepValue* member = CurrentMember(iterator, ref);
    if (!member)
    {
        if (ref.instances)
            Fail(sdaiVT_NVLD);
        return;
    }
    va_list args;
    va_start(args, type);
    StepValue value;
    if (MakeValue(*ref.model, nullptr, type, args, value))
    {
        // A put changes the value but keeps the select type name the old member carried.
        value = ref.model->WithTypeNameOf(*member, value);
        // Has to come before the assignment, while the member still holds the old value.
        ref.model->ValueReplaced(ref.list->owner, *member);
        *member = value;
        ref.model->ValueAdded(ref.list->owner, value);
    }
    va_end(args);
}

// Works with the session closed too, unlike the other iterator calls.
void sdaiDeleteIterator(SdaiIterator iterator)
{
    if (!iterator)
    {
        Fail(sdaiIR_NEXS);
        return;
    }
    delete iterator;
}

namespace
{
// The slot of a named attribute, or null with the error set.
const StepSlot* SlotOf(InstanceRef& ref, const char* attributeName)
{
    // A null name is treated like an unknown one. The slot's position is the index into the
    // instance's attribute values.
    const StepSlot* slot = attributeName ? ref.model->TypeOf(*ref.instance).FindSlot(attributeName) : nullptr;
    if (!slot)
        Fail(sdaiAT_NDEF);
    return slot;
}
} // namespace

SdaiBoolean sdaiTestAttrBN(SdaiInstance instance, const char* attributeName)
{
    InstanceRef ref;
    if (!Resolve(instance, ref))
        return 0;
    const StepSlot* slot = SlotOf(ref, attributeName);
    if (!slot)
        return 0;
    // An empty value inside a type name counts as unset, as does a derived one. Neither sets an
    // error here, whereas reading it would give sdaiVA_NSET.
    StepValueKind kind = ref.model->Untyped(ref.model->Attrs(*ref.instance)[slot->position]).kind;
    return kind != StepValueKind::Unset && kind != StepValueKind::Derived ? 1 : 0;
}

void* sdaiGetAttrBN(SdaiInstance instance, const char* attributeName, SdaiPrimitiveType type, void* value)
{
    InstanceRef ref;
    if (!Resolve(instance, ref))
        return nullptr;
    const StepSlot* slot = SlotOf(ref, attributeName);
    if (!slot)
        return nullptr;
    return GetValue(*ref.model, ref.model->Attrs(*ref.instance)[slot->position], type, value) ? value
                                                                                              : nullptr;
}

void sdaiPutAttrBN(SdaiInstance instance, const char* attributeName, SdaiPrimitiveType type, ...)
{
    InstanceRef ref;
    if (!Resolve(instance, ref))
        return;
    const StepSlot* slot = SlotOf(ref, attributeName);
    if (!slot)
        return;
    // Checked before the argument is read: a derived attribute takes no value of its own.
    if (slot->derived)
    {
        Fail(sdaiAT_NVLD);
        return;
    }
    va_list args;
    va_start(args, type);
    StepValue value;
    // The attribute's definition goes along so that an integer can become a real. If the argument
    // is refused, the stored value stays as it was.
    if (MakeValue(*ref.model, slot->def, type, args, value))
    {
        StepValue& stored = ref.model->Attrs(*ref.instance)[slot->position];
        // A select type named before the value was put stays with the value.
        if (value.kind != StepValueKind::Ref)
            value = ref.model->WithTypeNameOf(stored, value);
        ref.model->ValueReplaced(ref.key, stored);
        stored = value;
        ref.model->ValueAdded(ref.key, value);
    }
    va_end(args);
}

void sdaiPutAttr(SdaiInstance, const void*, SdaiPrimitiveType, ...)
{
    Fail(sdaiFN_NAVL);
}

SdaiAggr sdaiGetAllAttrs(SdaiInstance)
{
    Fail(sdaiFN_NAVL);
    return 0;
}

SdaiEntity sdaiGetInstanceType(SdaiInstance instance)
{
    InstanceRef ref;
    if (!Resolve(instance, ref))
        return nullptr;
    const StepRecordType& type = ref.model->TypeOf(*ref.instance);
    // A complex record has several parts and so no single entity to return, and a part without a
    // definition has none either.
    if (type.complex || !type.parts[0].def)
    {
        Fail(sdaiED_NDEF);
        return nullptr;
    }
    return type.parts[0].def;
}

SdaiAppInstance sdaiCreateInstanceBN(SdaiModel model, const char* entityName)
{
    if (!entityName)
        return Fail(sdaiED_NDEF), SdaiInstance{0, 0};
    return CreateInstance(model, {entityName});
}

// A single name X goes on as X, X, which sets it apart from the one-name call of
// sdaiCreateInstanceBN. The names are checked first, so a null among them creates nothing.
SdaiAppInstance sdaiCreateComplexInstanceBN(SdaiModel model, SdaiInteger count, const char** entityNames)
{
    if (count < 1 || !entityNames)
        return Fail(sdaiED_NDEF), SdaiInstance{0, 0};
    std::vector<std::string_view> names;
    for (SdaiInteger i = 0; i < count; ++i)
    {
        if (!entityNames[i])
            return Fail(sdaiED_NDEF), SdaiInstance{0, 0};
        names.emplace_back(entityNames[i]);
    }
    // One name still makes a record of every supertype.
    if (names.size() == 1)
        names.push_back(names[0]);
    return CreateInstance(model, names);
}

void sdaiDeleteInstance(SdaiInstance instance)
{
    InstanceRef ref;
    if (!Resolve(instance, ref))
        return;
    // The instance is only marked, not taken out: removing it would shift the index, and with it
    // the key, of those after it.
    ref.instance->deleted = true;
    ref.model->Deleted(ref.key);
}

SdaiAggr sdaiCreateAggrBN(SdaiInstance instance, const char* attributeName)
{
    InstanceRef ref;
    if (!Resolve(instance, ref))
        return 0;
    const StepSlot* slot = SlotOf(ref, attributeName);
    if (!slot)
        return 0;
    // Only an attribute declared as an aggregate, and not derived, can get a list.
    if (slot->def->aggregate == StepAggrKind::None || slot->derived)
        return Fail(sdaiAD_NVLD), 0;
    const std::size_t list = ref.model->AddList(slot->def->aggregate, ref.key);
    StepValue& stored = ref.model->Attrs(*ref.instance)[slot->position];
    // A list or other value already there is given up for the new empty list, so the model is told
    // while the old one is still stored.
    ref.model->ValueReplaced(ref.key, stored);
    // A type named for the attribute stays around the list.
    StepValue& value = ref.model->Untyped(stored);
    value.kind = StepValueKind::List;
    value.list = list;
    return AggrHandle(*ref.model, list);
}

void sdaiAdd(SdaiAggr aggregate, SdaiPrimitiveType type, ...)
{
    va_list args;
    va_start(args, type);
    InsertMember(aggregate, -1, false, type, args);
    va_end(args);
}

void sdaiAppend(SdaiAggr aggregate, SdaiPrimitiveType type, ...)
{
    va_list args;
    va_start(args, type);
    InsertMember(aggregate, -1, true, type, args);
    va_end(args);
}

void sdaiPutAggrByIndex(SdaiAggr aggregate, SdaiInteger index, SdaiPrimitiveType type, ...)
{
    AggrRef ref;
    if (!ResolveAggr(aggregate, ref))
        return;
    if (!ref.list)
    {
        Fail(sdaiVT_NVLD);
        return;
    }
    // Counts from 1 and only replaces: in a list of two members, 1 and 2 are valid and 3 is an
    // error.
    if (index < 1 || index > ref.Count())
    {
        Fail(sdaiIX_NVLD);
        return;
    }
    va_list args;
    va_start(args, type);
    StepValue value;
    if (MakeValue(*ref.model, nullptr, type, args, value))
    {
        StepValue& member = ref.Values()[static_cast<std::size_t>(index - 1)];
        value = ref.model->WithTypeNameOf(member, value);
        ref.model->ValueReplaced(ref.list->owner, member);
        member = value;
        ref.model->ValueAdded(ref.list->owner, value);
    }
    va_end(args);
}

SdaiAggr sdaiCreateNestedAggrByIndex(SdaiAggr aggregate, SdaiInteger index)
{
    AggrRef ref;
    if (!ResolveAggr(aggregate, ref))
        return 0;
    if (!ref.list)
        return Fail(sdaiVT_NVLD), 0;
    // One past the end is allowed because the new list is inserted, not put in place of a member.
    // With two members, index 3 appends and index 1 moves both back.
    if (index < 1 || index > ref.Count() + 1)
        return Fail(sdaiIX_NVLD), 0;
    StepModel& model = *ref.model;
    // Here owner is the position of the outer list, not an instance key as in the list's own
    // field. It is taken before AddList because ref.list may point to freed storage afterwards.
    std::size_t owner = static_cast<std::size_t>(ref.list - model.lists.data());
    const std::size_t nested = model.AddList(StepAggrKind::List, ref.list->owner); // may move the lists
    StepValue value;
    value.kind = StepValueKind::List;
    value.list = nested;
    StepMembers values = model.Members(owner);
    values.insert(values.begin() + (index - 1), value);
    return AggrHandle(model, nested);
}

namespace
{
// A list of the type names around a value, outermost first, in the value's model.
SdaiAggr TypePathList(StepModel& model, const StepValue& value)
{
    std::vector<std::uint32_t> names;
    StepValue at = value;
    // Walks from the outer type name inwards and stops after 64 levels, so a value that leads back
    // to itself cannot loop forever. An untyped value gives an empty list.
    for (int depth = 0; depth < 64 && at.kind == StepValueKind::Typed; ++depth)
    {
        names.push_back(model.typed[at.typed].typeName);
        at = model.typed[at.typed].value;
    }
    const std::size_t list = model.AddList(StepAggrKind::List);
    for (std::uint32_t name : names)
    {
        // Type names are numbered from 1, so name 1 is at index 0.
        model.Members(list).push_back(
            StepValue(StepValueKind::String, model.AddText(model.typeNames[name - 1])));
    }
    return AggrHandle(model, list);
}
} // namespace

SdaiAggr sdaiCreateAggrTypePathByItr(SdaiIterator iterator)
{
    AggrRef ref;
    StepValue* member = CurrentMember(iterator, ref);
    if (!member)
    {
        if (ref.instances)
            Fail(sdaiVT_NVLD);
        return 0;
    }
    // The path starts empty: the names appended to it give the member its type.
    const SdaiAggr path = AggrHandle(*ref.model, ref.model->AddList(StepAggrKind::List));
    // The member is recorded by handle and current position, so moving the iterator later does not
    // change which member gets the type. The name takes effect when it is appended to the path.
    Store().AddTypePath(path, iterator->aggregate, iterator->position);
    return path;
}

SdaiPrimitiveType sdaiGetADBType(SdaiADB adb)
{
    if (!SessionOpen())
        return sdaiADB;
    // The store is asked for the pointer before it is followed, since the caller may hold an ADB
    // already deleted. A model that is gone gives the same error.
    StepModel* model = Store().HasADB(adb) ? Store().FindModel(adb->model) : nullptr;
    if (!model)
        return Fail(sdaiVA_NVLD), sdaiADB;
    const StepValue* value = &model->Untyped(adb->value);
    switch (value->kind)
    {
    case StepValueKind::Integer:
        return sdaiINTEGER;
    case StepValueKind::Real:
        return sdaiREAL;
    case StepValueKind::String:
        return sdaiSTRING;
    case StepValueKind::Binary:
        return sdaiBINARY;
    case StepValueKind::Enum:
        // Logicals and booleans come out as sdaiENUM too, because they are stored as the items T,
        // F and U.
        return sdaiENUM;
    case StepValueKind::Ref:
        return sdaiINSTANCE;
    case StepValueKind::List:
        return sdaiAGGR;
    default:
        // sdaiADB stands for a failure here, as no stored value has that type.
        return Fail(sdaiVA_NSET), sdaiADB;
    }
}

void* sdaiGetADBValue(SdaiADB adb, SdaiPrimitiveType type, void* value)
{
    if (!SessionOpen())
        return nullptr;
    StepModel* model = Store().HasADB(adb) ? Store().FindModel(adb->model) : nullptr;
    // Asking an ADB for an ADB is refused; the value has to be read as a type of its own.
    if (!model || type == sdaiADB)
        return Fail(sdaiVA_NVLD), nullptr;
    return GetValue(*model, adb->value, type, value) ? value : nullptr;
}

SdaiAggr sdaiGetADBTypePath(SdaiADB adb)
{
    if (!SessionOpen())
        return 0;
    StepModel* model = Store().HasADB(adb) ? Store().FindModel(adb->model) : nullptr;
    if (!model)
        return Fail(sdaiVA_NVLD), 0;
    // Each call adds a new list to the model, with the outermost name first.
    return TypePathList(*model, adb->value);
}

void sdaiDeleteADB(SdaiADB adb)
{
    if (SessionOpen() && !Store().DeleteADB(adb))
        Fail(sdaiVA_NVLD);
}
