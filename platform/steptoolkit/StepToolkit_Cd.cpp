// The CD_ calls of the CDA store.
#include "StepStore.h"
#include "StepStrings.h"
#include "StepToolkit.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace
{
// The entities CD_061 accepts. The count becomes the number of value slots it appends for a new
// header instance.
struct HeaderShape
{
    // Kept in upper case because CD_061 raises the caller's name to upper case before comparing.
    const char* name;
    std::size_t count;
};
constexpr HeaderShape kHeaderShapes[] = {{"FILE_DESCRIPTION", 2}, {"FILE_NAME", 7}, {"FILE_SCHEMA", 1}};

// Cuts silently: with the default size, a text of 300 characters arrives as its first 255 and a
// zero. The buffer must have room for size bytes. A null buffer means the caller does not want
// that text.
void CopyText(std::string_view text, char* buffer, std::size_t size = CD_TEXT_SIZE)
{
    if (!buffer)
        return;
    // One byte is held back for the closing zero, so size must be at least 1; a size of 0 would
    // wrap round to a huge limit.
    std::size_t length = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// The model of a call, or the code that answers it.
int ModelOf(const CD_Key* modelKey, StepModel*& model)
{
    StepStore& store = StepStore::Get();
    // Tested before the key, so a stopped toolkit answers CD_FATAL even for a null or unknown key.
    if (!store.started)
        return CD_FATAL;
    model = modelKey ? store.FindModel(*modelKey) : nullptr;
    return model ? 0 : CD_NO_MODEL;
}

// An instance of the model: a header instance while the model is in its header section, or a data one.
int InstanceOf(StepModel& model, const CD_Key* instanceKey, StepInstance*& instance)
{
    if (!instanceKey)
        return CD_NO_INSTANCE;
    // One bit of the key separates the two key ranges. A header key is refused outside the header
    // section, while a data key is looked up in either section.
    if (*instanceKey & StepModel::kHeaderBit)
    {
        if (!model.inHeader)
            return CD_NOT_HEADER;
        instance = model.FindHeader(*instanceKey);
    }
    else
        instance = model.Find(*instanceKey);
    return instance ? 0 : CD_NO_INSTANCE;
}

// The value of a 1-based attribute position.
int AttributeOf(StepModel& model, const CD_Key* instanceKey, const int* attribute, StepValue*& value)
{
    StepInstance* instance = nullptr;
    // The lookups answer 0 for success, so the branch is taken just for an error code, which goes
    // to the caller unchanged.
    if (int code = InstanceOf(model, instanceKey, instance))
        return code;
    // The test against 1 comes first, so a negative position never reaches the unsigned cast. The
    // upper bound matters because instances share one value pool: a position past the count would
    // land in slots that are not this instance's.
    if (!attribute || *attribute < 1 ||
        static_cast<std::size_t>(*attribute) > model.TypeOf(*instance).attrCount)
        return CD_BAD_ATTRIBUTE;
    // An instance's values lie side by side from first on: with first 40, position 3 is attrs[42].
    // The pointer leads into the pool, so it must not be kept across a growth of attrs such as the
    // one in CD_061.
    value = &model.attrs[instance->first + static_cast<std::size_t>(*attribute) - 1];
    return 0;
}

// The model and the value of a 1-based attribute position, or the code that answers the call.
int ValueOf(const CD_Key* modelKey, const CD_Key* instanceKey, const int* attribute, StepModel*& model,
            StepValue*& value)
{
    if (int code = ModelOf(modelKey, model))
        return code;
    return AttributeOf(*model, instanceKey, attribute, value);
}

// Joins the part names in lower case with commas, in the order the type holds them. A type with
// one part gives just its name; parts A and B give "a,b".
std::string EntityText(const StepModel& model, const StepInstance& instance)
{
    std::string text;
    for (const StepPart& part : model.TypeOf(instance).parts)
    {
        if (!text.empty())
            text += ',';
        text += StepStrings::Lower(part.name);
    }
    return text;
}
} // namespace

// A missing name or key pointer is answered with CD_NO_MODEL; a missing header name is stored as
// an empty text. The same model name may be used again in another repository.
int CD_011(const char* headerName, const char* modelName, const char* repositoryName, CD_Key* modelKey)
{
    StepStore& store = StepStore::Get();
    if (!store.started)
        return CD_FATAL;
    if (!modelName || !repositoryName || !modelKey)
        return CD_NO_MODEL;
    if (store.FindModelByName(modelName, repositoryName))
        return CD_DUPLICATE_MODEL;
    StepModel* model = store.CreateModel(modelName, repositoryName, headerName ? headerName : "");
    if (!model)
        return CD_FATAL;
    // Set only after the model exists, so a refused call does not change where scanned models go.
    store.currentRepository = repositoryName;
    *modelKey = model->key;
    return 0;
}

// Both modes lead to the same open state, and the mode is not kept. It is checked before the
// state, so a bad mode on an open model answers CD_BAD_MODE, not CD_ALREADY_OPEN.
int CD_012(const char* mode, const CD_Key* modelKey)
{
    StepModel* model = nullptr;
    if (int code = ModelOf(modelKey, model))
        return code;
    if (!mode || (std::strcmp(mode, "w") != 0 && std::strcmp(mode, "r") != 0))
        return CD_BAD_MODE;
    if (model->open)
        return CD_ALREADY_OPEN;
    model->open = true;
    return 0;
}

// Closing also ends the header section, so header keys stop resolving until CD_021 is called
// again.
int CD_013(const CD_Key* modelKey, CD_Key* listKey)
{
    StepModel* model = nullptr;
    if (int code = ModelOf(modelKey, model))
        return code;
    if (!model->open)
        return CD_ALREADY_CLOSED;
    model->open = false;
    model->inHeader = false;
    // A closed model is done with for now: a search made later indexes it again.
    model->ForgetInverse();
    // The list is always empty, and is made only when the caller takes its key, since without the
    // key nobody could release it through CD_052.
    if (listKey)
        *listKey = StepStore::Get().AddKeyList({});
    return 0;
}

// Works on open and closed models alike. Model keys are positions in the store and a deleted
// position stays null, so the keys of the other models remain valid.
int CD_014(const CD_Key* modelKey)
{
    StepModel* model = nullptr;
    if (int code = ModelOf(modelKey, model))
        return code;
    StepStore::Get().DeleteModel(model->key);
    return 0;
}

int CD_016(const CD_Key* modelKey, CD_Key* nextKey)
{
    StepStore& store = StepStore::Get();
    if (!store.started)
        return CD_FATAL;
    // A null key is passed on as 0, which no model has, as keys start at 1.
    CD_Key next = store.NextModelKey(modelKey ? *modelKey : 0);
    // Written even when there is no further model, so a caller's loop can stop on a key of 0 as
    // well as on the result.
    if (nextKey)
        *nextKey = next;
    return next ? 0 : CD_NO_MODEL;
}

int CD_017(const CD_Key* modelKey, char* repositoryName, char* modelName, char* headerName, char* schemaName,
           int* isOpen, int* modelFlag)
{
    StepModel* model = nullptr;
    // An unknown key answers CD_FATAL here, unlike the other calls, so the result does not tell it
    // from a stopped toolkit.
    if (int code = ModelOf(modelKey, model))
        return code == CD_NO_MODEL ? CD_FATAL : code;
    CopyText(model->repository, repositoryName, CD_MODEL_TEXT_SIZE);
    CopyText(model->name, modelName, CD_MODEL_TEXT_SIZE);
    CopyText(model->headerName, headerName, CD_MODEL_TEXT_SIZE);
    CopyText(model->schema, schemaName, CD_MODEL_TEXT_SIZE);
    if (isOpen)
        *isOpen = model->open ? 1 : 0;
    if (modelFlag)
        *modelFlag = model->flag;
    return 0;
}

// Header keys resolve from here until CD_022 or CD_013 ends the header section. The model need not
// be open.
int CD_021(const CD_Key* modelKey)
{
    StepModel* model = nullptr;
    if (int code = ModelOf(modelKey, model))
        return code;
    model->inHeader = true;
    return 0;
}

int CD_022(const CD_Key* modelKey, const char* schema)
{
    StepModel* model = nullptr;
    if (int code = ModelOf(modelKey, model))
        return code;
    // A null or empty schema keeps the present one and still moves on to the data section. An
    // unknown schema returns before anything changes, so the model stays in its header section.
    if (schema && *schema)
    {
        if (!StepSchema::IsKnownSchema(schema))
            return CD_UNKNOWN_SCHEMA;
        model->schema = schema;
    }
    model->inHeader = false;
    return 0;
}

int CD_024(const CD_Key* modelKey, CD_Key* listKey)
{
    StepModel* model = nullptr;
    if (int code = ModelOf(modelKey, model))
        return code;
    if (!model->inHeader)
        return CD_NOT_HEADER;
    std::vector<CD_Key> keys;
    // Keys are built from positions, as in CD_061: the entity at index 0 has the header bit plus
    // 1, the next the header bit plus 2.
    for (std::size_t i = 0; i < model->header.size(); ++i)
        keys.push_back(StepModel::kHeaderBit | static_cast<CD_Key>(i + 1));
    if (listKey)
        *listKey = StepStore::Get().AddKeyList(std::move(keys));
    return 0;
}

int CD_052(const CD_Key* listKey)
{
    StepStore& store = StepStore::Get();
    if (!store.started)
        return CD_FATAL;
    return listKey && store.DeleteKeyList(*listKey) ? 0 : CD_NO_LIST;
}

int CD_053(const CD_Key* listKey, int* length)
{
    StepStore& store = StepStore::Get();
    if (!store.started)
        return CD_FATAL;
    std::vector<CD_Key>* list = listKey ? store.FindKeyList(*listKey) : nullptr;
    if (!list)
        return CD_NO_LIST;
    if (length)
        *length = static_cast<int>(list->size());
    return 0;
}

int CD_055(const CD_Key* listKey, int position, CD_Key* element)
{
    StepStore& store = StepStore::Get();
    if (!store.started)
        return CD_FATAL;
    std::vector<CD_Key>* list = listKey ? store.FindKeyList(*listKey) : nullptr;
    if (!list)
        return CD_NO_LIST;
    // Positions count from 1: in a list of 3, position 3 reads index 2, while 0 and 4 are refused.
    if (position < 1 || static_cast<std::size_t>(position) > list->size())
        return CD_BAD_POSITION;
    if (element)
        *element = (*list)[static_cast<std::size_t>(position) - 1];
    return 0;
}

int CD_061(const CD_Key* modelKey, const char* entityName, const char* mode, const char* text,
           CD_Key* instanceKey)
{
    (void)mode;
    (void)text;
    StepModel* model = nullptr;
    if (int code = ModelOf(modelKey, model))
        return code;
    if (!model->inHeader)
        return CD_NOT_HEADER;
    // A null name turns into an empty one, which matches no shape and so ends in CD_BAD_NAME.
    std::string name = StepStrings::Upper(entityName ? entityName : "");
    const HeaderShape* shape = nullptr;
    for (const HeaderShape& candidate : kHeaderShapes)
        if (name == candidate.name)
            shape = &candidate;
    if (!shape)
        return CD_BAD_NAME;
    // The type has a single part without a schema definition, since header entities are known here
    // by name and count alone.
    std::uint32_t type = model->InternType({StepPart{nullptr, name, shape->count}}, false);
    // A second creation starts the entity afresh.
    std::size_t position = 0;
    // Ends at the index of the entity with this name, or at header.size() if there is none. With
    // FILE_DESCRIPTION and FILE_NAME present, FILE_NAME stops at 1 and FILE_SCHEMA at 2.
    while (position < model->header.size() && model->TypeOf(model->header[position]).parts[0].name != name)
        ++position;
    StepInstance instance;
    instance.type = type;
    // Must be read before the resize: with 100 values in the pool, a FILE_NAME starts at 100 and
    // the pool grows to 107.
    instance.first = model->attrs.size();
    model->attrs.resize(model->attrs.size() + shape->count);
    // Replacing in place keeps the entity's key and those of its neighbours, while its values
    // start anew.
    if (position < model->header.size())
        model->header[position] = instance;
    else
        model->header.push_back(instance);
    if (instanceKey)
        *instanceKey = StepModel::kHeaderBit | static_cast<CD_Key>(position + 1);
    return 0;
}

// Only tests that the key resolves; the instance found is dropped.
int CD_062(const CD_Key* modelKey, const CD_Key* instanceKey)
{
    StepModel* model = nullptr;
    if (int code = ModelOf(modelKey, model))
        return code;
    StepInstance* instance = nullptr;
    return InstanceOf(*model, instanceKey, instance);
}

int CD_071(const CD_Key* modelKey, const CD_Key* instanceKey, char* headName, char* entityName, char* text)
{
    StepModel* model = nullptr;
    if (int code = ModelOf(modelKey, model))
        return code;
    StepInstance* instance = nullptr;
    if (int code = InstanceOf(*model, instanceKey, instance))
        return code;
    bool header = (*instanceKey & StepModel::kHeaderBit) != 0;
    // A header instance has no number in the file, so its head name is left empty.
    CopyText(header ? std::string() : "#" + std::to_string(model->NumberOf(*instance)), headName);
    CopyText(EntityText(*model, *instance), entityName);
    CopyText("", text);
    return 0;
}

int CD_074(const CD_Key* modelKey, const CD_Key* instanceKey, const int* value)
{
    StepModel* model = nullptr;
    if (int code = ModelOf(modelKey, model))
        return code;
    StepInstance* instance = nullptr;
    if (int code = InstanceOf(*model, instanceKey, instance))
        return code;
    // Header and data instances can share this table, as the header bit keeps their keys apart. A
    // null value is stored as 0.
    model->heads[*instanceKey] = value ? *value : 0;
    return 0;
}

int CD_081(const CD_Key* modelKey, const CD_Key* instanceKey, const char* entityFilter, const char* mode,
           CD_Key* listKey)
{
    StepModel* model = nullptr;
    if (int code = ModelOf(modelKey, model))
        return code;
    // Header instances are refused even in the header section.
    if (!instanceKey || (*instanceKey & StepModel::kHeaderBit) || !model->Find(*instanceKey))
        return CD_NO_INSTANCE;
    // Either mode gives the same result; other texts are refused.
    if (!mode || (std::strcmp(mode, "o") != 0 && std::strcmp(mode, "a") != 0))
        return CD_BAD_MODE;
    const StepEntityDef* filter = nullptr;
    if (entityFilter && *entityFilter)
    {
        // An entity the schema lacks can match no instance, so this is answered as an empty result
        // and not as a bad name.
        filter = StepSchema::Get().Find(entityFilter);
        if (!filter)
            return CD_NO_REFERENCES;
    }
    std::vector<CD_Key> keys = model->ReferencesTo(*instanceKey);
    // Keys are instance numbers counted from 1, so key 12 is instances[11]. The filter goes by
    // kind, not by exact type.
    if (filter)
        keys.erase(std::remove_if(keys.begin(), keys.end(),
                                  [&](CD_Key key)
                                  { return !model->TypeOf(model->instances[key - 1]).IsKindOf(filter); }),
                   keys.end());
    // Tested after filtering, so an instance referenced only by other kinds also answers
    // CD_NO_REFERENCES, and the list key is left unwritten.
    if (keys.empty())
        return CD_NO_REFERENCES;
    if (listKey)
        *listKey = StepStore::Get().AddKeyList(std::move(keys));
    return 0;
}

int CD_111(const CD_Key* modelKey, const CD_Key* instanceKey, const int* attribute, const char* value)
{
    StepModel* model = nullptr;
    StepValue* slot = nullptr;
    if (int code = ValueOf(modelKey, instanceKey, attribute, model, slot))
        return code;
    const StepValue text(StepValueKind::String, model->AddText(value ? value : ""));
    // Has to run while the slot still holds the old value, which it is given; the next line
    // overwrites it. The whole slot is replaced, so a type name wanted around the text must be set
    // by CD_113 afterwards.
    model->ValueReplaced(*instanceKey, *slot);
    *slot = text;
    return 0;
}

int CD_112(const CD_Key* modelKey, const CD_Key* instanceKey, const int* attribute, char* value)
{
    StepModel* model = nullptr;
    StepValue* slot = nullptr;
    if (int code = ValueOf(modelKey, instanceKey, attribute, model, slot))
        return code;
    // Looks through a type name to the value inside. Anything but a string, a number or a list
    // included, counts as unset.
    const StepValue& text = model->Untyped(*slot);
    if (text.kind != StepValueKind::String)
        return CD_VALUE_UNSET;
    CopyText(model->Text(text), value);
    return 0;
}

int CD_113(const CD_Key* modelKey, const CD_Key* instanceKey, const int* attribute, const int* typePosition,
           const char* typeName)
{
    StepModel* model = nullptr;
    StepValue* slot = nullptr;
    if (int code = ValueOf(modelKey, instanceKey, attribute, model, slot))
        return code;
    // Position 0 is the only one accepted, and a null pointer stands for it.
    if (!typeName || !*typeName || (typePosition && *typePosition != 0))
        return CD_BAD_NAME;
    const std::uint32_t number = model->InternTypeName(StepStrings::Upper(typeName));
    if (number == 0)
        return CD_BAD_NAME;
    model->SetTypeName(*slot, number);
    return 0;
}

int CD_131(const CD_Key* modelKey, const CD_Key* instanceKey, const int* attribute)
{
    StepModel* model = nullptr;
    StepValue* slot = nullptr;
    if (int code = ValueOf(modelKey, instanceKey, attribute, model, slot))
        return code;
    // A type named for the attribute stays around the list.
    StepValue& value = model->Untyped(*slot);
    if (value.kind == StepValueKind::List)
        return CD_LIST_EXISTS;
    // The new list is empty and belongs to this instance; CD_134 fills it from element 1 upwards.
    const std::size_t list = model->AddList(StepAggrKind::List, *instanceKey);
    value.kind = StepValueKind::List;
    value.list = list;
    return 0;
}

int CD_134(const CD_Key* modelKey, const CD_Key* instanceKey, const int* attribute, const int* element,
           const char* value)
{
    StepModel* model = nullptr;
    StepValue* slot = nullptr;
    if (int code = ValueOf(modelKey, instanceKey, attribute, model, slot))
        return code;
    const StepValue& list = model->Untyped(*slot);
    if (list.kind != StepValueKind::List)
        return CD_NOT_LIST;
    StepMembers members = model->Members(list.list);
    // One position past the end is allowed and appends. With 2 members, elements 1 and 2 replace,
    // 3 appends and 4 is refused, so a list never gets gaps.
    if (!element || *element < 1 || static_cast<std::size_t>(*element) > members.size() + 1)
        return CD_BAD_POSITION;
    const StepValue text(StepValueKind::String, model->AddText(value ? value : ""));
    if (static_cast<std::size_t>(*element) == members.size() + 1)
        members.push_back(text);
    else
        members[static_cast<std::size_t>(*element) - 1] = text;
    return 0;
}
