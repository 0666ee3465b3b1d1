/*
 * Answers questions about STEP instances, and edits them, through two interfaces to the same data:
 * the sdai calls and the toolkit's CD_ calls, which want an instance split into a model key and an
 * instance key. Look-ups by entity name go through WithoutErrorHandler, so a name the schema lacks
 * gives an empty or false answer. The reverse searches get a temporary list from the toolkit and
 * join its elements to the model key to form instances again. The object functions hand on to the
 * current model, which knows an instance in three states: no entry, the no-object marker or a live
 * object.
 */
#include "Obj.h"
#include "SdaiC.h"
#include "StepEntityHandlers.h"
#include "ZynCDAModel.h"
#include "ZynOptionList.h"
#include "ZynSdaiError.h"
#include <algorithm>

namespace
{
void SplitKeys(SdaiInstance instance, CD_Key& modelKey, CD_Key& instanceKey)
{
    CD_SplitId(instance, &modelKey, &instanceKey);
}

std::string Coded(const char* prefix, int code)
{
    return prefix + std::to_string(code);
}

// Runs a look-up with the active error handler taken off, so that an entity name the schema lacks is no
// error for the handler; then the error state is asked.
template <typename Call> auto WithoutErrorHandler(Call call, SdaiErrorCode& error)
{
    // Clears what earlier calls left behind, since the query at the end has to report on this call
    // alone.
    SdaiC::DiscardPendingError();
    SdaiErrorHandler handler = sdaiRestoreErrorHandler();
    auto result = call();
    // A null handler means that none was active, so there is nothing to put back.
    if (handler != nullptr)
        sdaiSetErrorHandler(handler);
    error = sdaiErrorQuery();
    return result;
}

// A temporary list of the store, deleted on every way out.
class TemporaryList
{
public:
    TemporaryList() = default;
    // Not copyable: two owners of one key would delete the same list twice.
    TemporaryList(const TemporaryList&) = delete;
    TemporaryList& operator=(const TemporaryList&) = delete;
    // Key 0 means no list is held, either because none was filled in or because Delete() ran
    // already. A failure code is dropped here, as a destructor must not throw; UsedIn calls
    // Delete() itself to see the code.
    ~TemporaryList()
    {
        if (mKey != 0)
            CD_052(&mKey);
    }
    // The toolkit writes the key of the new list through this pointer. Use it once per object: a
    // second list would overwrite the key of the first, which then could not be deleted.
    CD_Key* Out() { return &mKey; }
    // Deletes the list now and answers the store's code.
    int Delete()
    {
        const int code = CD_052(&mKey);
        mKey = 0;
        return code;
    }
    int Length()
    {
        int length = 0;
        if (const int code = CD_053(&mKey, &length); code != 0)
            throw ZynSdaiError(Coded("CD_053: error code ", code));
        return length;
    }
    // Positions count from 1 to Length(). Code 1524 is accepted like 0, and the element is then 0
    // unless the call has written one.
    CD_Key Element(int position)
    {
        CD_Key element = 0;
        if (const int code = CD_055(&mKey, position, &element); code != 0 && code != 1524)
            throw ZynSdaiError(Coded("CD_055: error code ", code));
        return element;
    }

private:
    CD_Key mKey = 0;
};

// The referencing instances of CD_081; false when nothing references the instance.
bool ReferencingList(SdaiInstance instance, const char* filter, const char* mode, TemporaryList& list)
{
    CD_Key modelKey = 0;
    CD_Key instanceKey = 0;
    SplitKeys(instance, modelKey, instanceKey);
    const int code = CD_081(&modelKey, &instanceKey, filter, mode, list.Out());
    // An instance the store does not have is treated like one without users, so both searches give
    // an empty answer for it instead of throwing.
    if (code == CD_NO_REFERENCES || code == CD_NO_INSTANCE)
        return false;
    if (code != 0)
        throw ZynSdaiError(Coded("CD_081: error code ", code));
    return true;
}

// NoObj() is a non-null placeholder, set by MarkUsed and DeleteObj for an instance that is counted
// but has no object. It must not be used or deleted as an object, so a plain null test is not
// enough.
bool IsLiveObj(Obj* object)
{
    return object != nullptr && object != ZynCDAModel::NoObj();
}
} // namespace

bool SdaiC::IsKindOf(SdaiInstance instance, const char* entityName)
{
    SdaiErrorCode error = 0;
    const SdaiBoolean answer =
        WithoutErrorHandler([&] { return sdaiIsKindOfBN(instance, entityName); }, error);
    // The answer counts only when the entity name was known; with sdaiED_NDEF it is false whatever
    // the call returned.
    return answer == 1 && error != sdaiED_NDEF;
}

bool SdaiC::IsAttrSet(SdaiInstance instance, const char* attributeName)
{
    const bool set = sdaiTestAttrBN(instance, attributeName) == 1;
    // An attribute the instance lacks is simply not set.
    DiscardPendingError();
    return set;
}

std::string SdaiC::GetInstanceLabel(SdaiInstance instance)
{
    const std::string name = GetInstanceName(instance);
    const std::string outFormat = ZynOptionList::Text("OutFormat");
    // Only names of two or more characters without a leading # are changed, and only for these two
    // formats: "Face" becomes "#Face", while "A" and "#12" stay as they are.
    if (name.size() >= 2 && name[0] != '#' && (outFormat == "OpenInventor" || outFormat == "VDAFS"))
        return "#" + name;
    return name;
}

// Copies the members into a vector, so the result does not depend on the toolkit's extent, which
// is deleted before the return. Subtypes and order are as the toolkit delivers them.
std::vector<SdaiInstance> SdaiC::GetExtent(const char* entityName)
{
    std::vector<SdaiInstance> members;
    if (mCurrentModel == nullptr)
        return members;
    const SdaiModel model = mCurrentModel->GetModelId();
    SdaiErrorCode error = 0;
    const SdaiNPL extent =
        WithoutErrorHandler([&] { return sdaiGetEntityExtentBN(model, entityName); }, error);
    if (error != sdaiED_NDEF)
    {
        const SdaiInteger count = sdaiGetMemberCount(extent);
        // Also keeps a negative count away from reserve(), where it would turn into a huge
        // unsigned size.
        if (count > 0)
        {
            members.reserve(count);
            SdaiIterator iterator = sdaiCreateIterator(extent);
            while (sdaiNext(iterator) == 1)
            {
                SdaiInstance member{0, 0};
                sdaiGetAggrByIterator(iterator, sdaiINSTANCE, &member);
                members.push_back(member);
            }
            sdaiDeleteIterator(iterator);
        }
    }
    sdaiDeleteNPL(extent);
    return members;
}

// Counts without fetching the members. The answer 0 covers no current model, an unknown entity
// name and an empty extent alike; IsEntityDefined tells an unknown name from an empty extent.
int SdaiC::GetExtentSize(const char* entityName)
{
    if (mCurrentModel == nullptr)
        return 0;
    const SdaiModel model = mCurrentModel->GetModelId();
    SdaiErrorCode error = 0;
    const SdaiNPL extent =
        WithoutErrorHandler([&] { return sdaiGetEntityExtentBN(model, entityName); }, error);
    const int count = error == sdaiED_NDEF ? 0 : sdaiGetMemberCount(extent);
    sdaiDeleteNPL(extent);
    return count;
}

bool SdaiC::IsEntityDefined(const char* entityName)
{
    if (mCurrentModel == nullptr)
        return false;
    const SdaiModel model = mCurrentModel->GetModelId();
    SdaiErrorCode error = 0;
    // The entity itself is dropped; only the error state left by the look-up decides.
    WithoutErrorHandler([&] { return sdaiGetEntity(model, entityName); }, error);
    return error != sdaiED_NDEF;
}

// Takes all users of the instance from the toolkit and narrows them down here. A null entityName
// accepts every type, and a null attributeName every attribute; attributeIsAggregate matters only
// when an attribute is named. The tests run in the order type, attribute set, attribute value, so
// values are read only for users that passed the first two.
std::vector<SdaiInstance> SdaiC::UsedIn(SdaiInstance instance, const char* entityName,
                                        const char* attributeName, bool attributeIsAggregate)
{
    std::vector<SdaiInstance> users;
    TemporaryList list;
    if (!ReferencingList(instance, "", "o", list))
        return users;
    const int length = list.Length();
    if (length == 0)
        return users;
    users.reserve(length);
    CD_Key modelKey = 0;
    CD_Key instanceKey = 0;
    SplitKeys(instance, modelKey, instanceKey);
    // The entity type is looked up once: a much-used instance (a shared context, the shape of a large
    // assembly) has many users. Without it, each user is asked by name.
    SdaiEntity entity = nullptr;
    if (entityName != nullptr)
    {
        SdaiErrorCode error = 0;
        // Asks the schema of the instance's own model, which need not be the current one.
        entity =
            WithoutErrorHandler([&] { return sdaiGetEntity(CD_ModelIdOfKey(modelKey), entityName); }, error);
    }
    const auto isKind = [&](SdaiInstance user)
    {
        // The look-up gave no entity, so the test by name decides, which answers false for a name
        // the schema lacks.
        if (entity == nullptr)
            return IsKindOf(user, entityName);
        SdaiErrorCode error = 0;
        return WithoutErrorHandler([&] { return sdaiIsKindOf(user, entity); }, error) == 1 && error == 0;
    };
    for (int position = 1; position <= length; ++position)
    {
        // The list holds instance keys only. They are joined to the model key of the referenced
        // instance, so users are taken to lie in the same model.
        const SdaiInstance user = CD_JoinId(modelKey, list.Element(position));
        if (entityName != nullptr && !isKind(user))
            continue;
        if (attributeName != nullptr)
        {
            // Tested before reading, so the getters below see only attributes that are set. A user
            // without such an attribute drops out here too.
            if (!IsAttrSet(user, attributeName))
                continue;
            if (attributeIsAggregate)
            {
                // One matching member is enough, and a user is added once even if its aggregate
                // holds the instance several times.
                const std::vector<SdaiInstance> members = GetAggrAttr(user, attributeName);
                if (std::none_of(members.begin(), members.end(),
                                 [instance](SdaiInstance member)
                                 { return IsSameInstance(member, instance); }))
                    continue;
            }
            else if (!IsSameInstance(GetInstAttr(user, attributeName), instance))
                continue;
        }
        users.push_back(user);
    }
    // Deleted by hand so that a failure reaches the caller. The key is 0 by then, so the
    // destructor does nothing more while the exception passes.
    if (const int code = list.Delete(); code != 0)
        throw ZynSdaiError(Coded("CD_052: error code ", code));
    return users;
}

// Leaves the choice by entity name to the toolkit, unlike UsedIn, which filters by itself. With
// null candidates any user will do; with an empty vector the answer is false. Otherwise each user
// is compared with each candidate until one pair matches, so long candidate lists cost time.
bool SdaiC::IsReferencedBy(SdaiInstance instance, const char* entityName,
                           const std::vector<SdaiInstance>* candidates)
{
    TemporaryList list;
    if (!ReferencingList(instance, entityName, "a", list))
        return false;
    const int length = list.Length();
    if (length == 0)
        return false;
    if (candidates == nullptr)
        return true;
    CD_Key modelKey = 0;
    CD_Key instanceKey = 0;
    SplitKeys(instance, modelKey, instanceKey);
    for (int position = 1; position <= length; ++position)
    {
        const SdaiInstance user = CD_JoinId(modelKey, list.Element(position));
        for (SdaiInstance candidate : *candidates)
            if (IsSameInstance(user, candidate))
                return true;
    }
    return false;
}

void SdaiC::SetAttrTypePath(SdaiInstance instance, int attributeIndex, const std::string& typeName)
{
    CD_Key modelKey = 0;
    CD_Key instanceKey = 0;
    SplitKeys(instance, modelKey, instanceKey);
    // CD_113 takes its numbers by address, so even this fixed position needs a variable.
    const int typePosition = 0;
    if (const int code = CD_113(&modelKey, &instanceKey, &attributeIndex, &typePosition, typeName.c_str());
        code != 0)
        throw ZynSdaiError(Coded("CD_113: error code ", code));
}

// Takes the instance out of the store only. Its object and its count in the model are not touched
// here; DeleteObj and UncountObj deal with those.
void SdaiC::DeleteInstance(SdaiInstance instance)
{
    // An older error would otherwise be taken for a failure of this delete.
    DiscardPendingError();
    sdaiDeleteInstance(instance);
    if (sdaiErrorQuery() != 0)
        throw ZynSdaiError(" could not delete instance " + GetInstanceLabel(instance));
}

// Visits all attributes of each user, because the search does not tell which of them holds the
// reference. UsedIn has finished its vector before the loop starts, so the changes made here do
// not disturb the search.
void SdaiC::ReplaceReferences(SdaiInstance oldInstance, SdaiInstance newInstance)
{
    // Every instance that references the old one through a single attribute or an aggregate member of
    // instances is made to reference the new one.
    for (SdaiInstance user : UsedIn(oldInstance, nullptr, nullptr, false))
    {
        const SdaiAggr attributes = sdaiGetAllAttrs(user);
        // A user whose attributes cannot be read is passed over, and the remaining users are still
        // handled.
        if (sdaiErrorQuery() != 0)
            continue;
        SdaiIterator iterator = sdaiCreateIterator(attributes);
        while (sdaiNext(iterator) == 1)
        {
            SdaiADB value = nullptr;
            // The type of an attribute is not known in advance, so the value is fetched as an ADB,
            // which can be asked for its type. It has to be freed with sdaiDeleteADB at the end of
            // the round.
            sdaiGetAggrByIterator(iterator, sdaiADB, &value);
            if (value == nullptr)
                continue;
            const SdaiPrimitiveType type = sdaiGetADBType(value);
            if (type == sdaiINSTANCE)
            {
                SdaiInstance target{0, 0};
                sdaiGetADBValue(value, sdaiINSTANCE, &target);
                if (IsSameInstance(target, oldInstance))
                    sdaiPutAggrByIterator(iterator, sdaiINSTANCE, newInstance);
            }
            else if (type == sdaiAGGR)
            {
                SdaiAggr members = 0;
                sdaiGetADBValue(value, sdaiAGGR, &members);
                SdaiIterator member = sdaiCreateIterator(members);
                while (sdaiNext(member) == 1)
                {
                    // Set afresh for each member, so that a read that writes nothing cannot repeat
                    // the match of the member before.
                    SdaiInstance target{0, 0};
                    sdaiGetAggrByIterator(member, sdaiINSTANCE, &target);
                    if (IsSameInstance(target, oldInstance))
                        sdaiPutAggrByIterator(member, sdaiINSTANCE, newInstance);
                }
                sdaiDeleteIterator(member);
            }
            sdaiDeleteADB(value);
        }
        sdaiDeleteIterator(iterator);
        // Takes off an error left by this user; otherwise the check after the next sdaiGetAllAttrs
        // would skip the next user.
        sdaiErrorQuery();
    }
}

// Only the head is returned; the entity and text buffers are there because CD_071 fills them as
// well. GetInstanceName compares with the exact text "#<undefined>", so a change to it must be
// made in both places.
std::string SdaiC::GetInstanceHead(SdaiInstance instance)
{
    if (!IsValidInstance(instance))
        return "#<undefined>";
    CD_Key modelKey = 0;
    CD_Key instanceKey = 0;
    SplitKeys(instance, modelKey, instanceKey);
    char head[CD_TEXT_SIZE] = {};
    char entity[CD_TEXT_SIZE] = {};
    char text[CD_TEXT_SIZE] = {};
    const int code = CD_071(&modelKey, &instanceKey, head, entity, text);
    if (code == CD_FATAL)
        throw ZynSdaiError("CD_071: Fatal error");
    if (code == CD_NO_INSTANCE)
        return "#<undefined>";
    if (code != 0)
        throw ZynSdaiError(Coded("CD_071: error code ", code));
    return head;
}

std::string SdaiC::GetInstanceRef(SdaiInstance instance)
{
    const std::string label = GetInstanceLabel(instance);
    // Appended rather than "#" + text: GCC 12 warns falsely about the latter in optimised builds.
    std::string ref = "#";
    if (label == "#unknown")
        return ref.append(GetInstanceHead(instance));
    // A label without a leading # gets one: "Face" gives "#Face", "#12" stays, and an empty label
    // gives "#".
    return label.empty() || label[0] != '#' ? ref.append(label) : label;
}

Obj* SdaiC::GetObj(SdaiInstance instance, int* created)
{
    return GetObj(instance, nullptr, created);
}

// Returns the live object of the instance, or has the model create one and records it, so the next
// call finds it. The pointer created is optional.
Obj* SdaiC::GetObj(SdaiInstance instance, const char* entityName, int* created)
{
    if (created != nullptr)
        *created = 0;
    if (mCurrentModel == nullptr)
        return nullptr;
    Obj* found = mCurrentModel->FindObj(instance);
    if (IsLiveObj(found))
        return found;
    // Says that no live object was found and CreateObj is asked, whatever CreateObj then returns.
    if (created != nullptr)
        *created = 1;
    // An instance that carries the no-object marker was counted already.
    const int count = found == nullptr ? 1 : 0;
    // The count argument keeps an instance from being counted twice: one never seen before passes
    // 1, while one that went through MarkUsed or DeleteObj carries the marker and passes 0.
    Obj* object = mCurrentModel->CreateObj(instance, count, entityName);
    mCurrentModel->SetObj(instance, object);
    return object;
}

// May return the NoObj() marker, which callers must not use as an object. FindValidObj turns the
// marker into null.
Obj* SdaiC::FindObj(SdaiInstance instance)
{
    return mCurrentModel != nullptr ? mCurrentModel->FindObj(instance) : nullptr;
}

Obj* SdaiC::FindValidObj(SdaiInstance instance)
{
    Obj* found = FindObj(instance);
    return IsLiveObj(found) ? found : nullptr;
}

void SdaiC::SetObj(SdaiInstance instance, Obj* object)
{
    if (mCurrentModel != nullptr)
        mCurrentModel->SetObj(instance, object);
}

// Answers true only when a live object was deleted. With really false nothing happens at all.
bool SdaiC::DeleteObj(SdaiInstance instance, bool really)
{
    if (!really || mCurrentModel == nullptr)
        return false;
    Obj* found = mCurrentModel->FindObj(instance);
    if (!IsLiveObj(found))
        return false;
    // The marker goes in before the delete, so a look-up made while the destructor runs does not
    // find the dying object. It also keeps the instance known as counted, so a later GetObj does
    // not count it again.
    mCurrentModel->SetObj(instance, ZynCDAModel::NoObj());
    delete found;
    return true;
}

// Counts an instance that gets no object. The marker makes the next call return early, so repeated
// calls count it once, and an instance with a live object is left alone.
void SdaiC::MarkUsed(SdaiInstance instance)
{
    if (mCurrentModel == nullptr || mCurrentModel->FindObj(instance) != nullptr)
        return;
    mCurrentModel->CountObj(instance);
    mCurrentModel->SetObj(instance, ZynCDAModel::NoObj());
}

void SdaiC::UncountObj(SdaiInstance instance)
{
    if (mCurrentModel != nullptr)
        mCurrentModel->UncountObj(instance);
}

// Also true for an invalid instance and when there is no current model, so true does not mean that
// an object can be created.
bool SdaiC::HasNoObj(SdaiInstance instance)
{
    return !IsValidInstance(instance) || !IsLiveObj(FindObj(instance));
}

bool SdaiC::IsVisible(SdaiInstance instance)
{
    return mCurrentModel != nullptr && mCurrentModel->IsVisible(instance);
}

void SdaiC::SetStyleObj(SdaiInstance instance, P46Styitm* style)
{
    if (mCurrentModel != nullptr)
        mCurrentModel->SetStyleObj(instance, style);
}

P46Styitm* SdaiC::FindStyleObj(SdaiInstance instance)
{
    return mCurrentModel != nullptr ? mCurrentModel->FindStyleObj(instance) : nullptr;
}
