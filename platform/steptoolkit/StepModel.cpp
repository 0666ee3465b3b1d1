#include "StepModel.h"
#include "StepStrings.h"

#include <algorithm>
#include <stdexcept>

namespace
{
bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return StepStrings::LowerChar(x) == StepStrings::LowerChar(y); });
}
} // namespace

// Accepts "attribute" or "entity.attribute", split at the last dot. The entity must be the one
// that declares the attribute, since it is compared with the slot's owner. Without an entity the
// first slot of that name wins.
const StepSlot* StepRecordType::FindSlot(std::string_view attributeName) const
{
    std::string_view entity;
    std::size_t dot = attributeName.rfind('.');
    if (dot != std::string_view::npos)
    {
        entity = attributeName.substr(0, dot);
        attributeName = attributeName.substr(dot + 1);
    }
    // The schema's names are in lower case: a name asked for in lower case is compared as it is.
    const auto lower = [](std::string_view name)
    { return std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }); };
    // Both halves must be free of capitals for the exact comparison; one capital in either sends
    // both through the slower comparison that ignores case.
    const bool exact = lower(attributeName) && lower(entity);
    const auto same = [exact](std::string_view a, std::string_view b)
    { return exact ? a == b : SameName(a, b); };
    for (const StepSlot& slot : slots)
        if (same(slot.def->name, attributeName) && (entity.empty() || same(slot.def->owner->name, entity)))
            return &slot;
    return nullptr;
}

bool StepRecordType::IsKnown() const
{
    return std::all_of(parts.begin(), parts.end(), [](const StepPart& part) { return part.def != nullptr; });
}

StepText StepModel::AddText(std::string_view text)
{
    if (text.empty())
        return StepText{};
    if (Text(mLastText) == text)
        return mLastText;
    textSpans.push_back(StepTextSpan{texts.size(), text.size()});
    texts.append(text);
    mLastText = StepText{textSpans.size() - 1};
    return mLastText;
}

std::uint32_t StepModel::InternTypeName(std::string_view upperName)
{
    // Numbers start at 1, because 0 stands for no type name, as WithTypeNameOf relies on.
    auto [it, added] =
        mTypeNameIndex.try_emplace(std::string(upperName), static_cast<std::uint32_t>(typeNames.size() + 1));
    if (added)
        typeNames.emplace_back(upperName);
    return it->second;
}

std::uint32_t StepModel::InternType(const std::vector<StepPart>& parts, bool complex)
{
    std::string key(complex ? "(" : "");
    for (const StepPart& part : parts)
    {
        key += part.name;
        key += ':';
        key += std::to_string(part.count);
        key += ' ';
    }
    auto [it, added] = mTypeIndex.try_emplace(key, static_cast<std::uint32_t>(types.size()));
    if (!added)
        return it->second;

    StepRecordType type;
    type.parts = parts;
    type.complex = complex;
    const std::size_t words = StepSchema::Get().WordCount();
    for (const StepPart& part : parts)
    {
        if (!part.def)
            continue;
        if (type.kindOf.empty())
            type.kindOf.assign(words, 0);
        for (std::size_t w = 0; w < words; ++w)
            type.kindOf[w] |= part.def->kindOf[w];
    }
    std::size_t position = 0;
    for (const StepPart& part : parts)
    {
        if (part.def && !complex)
        {
            for (std::size_t i = 0; i < part.def->all.size() && i < part.count; ++i)
                type.slots.push_back({part.def->all[i], position + i, part.def->allDerived[i] != 0});
        }
        else if (part.def)
        {
            // In a complex instance a record holds its own attributes; a subtype among the records may
            // redeclare one of them DERIVED.
            for (std::size_t i = 0; i < part.def->own.size() && i < part.count; ++i)
            {
                const StepAttrDef* attr = &part.def->own[i];
                bool derived = false;
                for (const StepPart& other : parts)
                    if (other.def && other.def->IsKindOf(part.def))
                        derived = derived || std::find(other.def->derived.begin(), other.def->derived.end(),
                                                       attr->name) != other.def->derived.end();
                type.slots.push_back({attr, position + i, derived});
            }
        }
        position += part.count;
    }
    type.attrCount = position;
    types.push_back(std::move(type));
    return it->second;
}

StepValue StepModel::AddTyped(std::uint32_t typeName, const StepValue& inner)
{
    StepValue value;
    value.kind = StepValueKind::Typed;
    value.typed = typed.size();
    // The entry is built before the vector grows, so inner may itself lie in typed.
    typed.push_back(StepTyped{inner, typeName});
    return value;
}

const StepValue& StepModel::Inner(const StepValue& value) const
{
    const StepValue* at = &value;
    // The limit ends the walk even if typed values form a cycle. The result can then still be a
    // typed value.
    for (int depth = 0; at->kind == StepValueKind::Typed && depth < 64; ++depth)
        at = &typed[at->typed].value;
    return *at;
}

void StepModel::SetTypeName(StepValue& value, std::uint32_t typeName)
{
    // An existing wrapper is renamed in place, which shows in every value holding the same index.
    // WithTypeNameOf adds a new wrapper instead and leaves the old one alone.
    if (value.kind == StepValueKind::Typed)
        typed[value.typed].typeName = typeName;
    else
        value = AddTyped(typeName, value);
}

StepValue StepModel::WithTypeNameOf(const StepValue& old, const StepValue& value)
{
    const std::uint32_t typeName = TypeNameOf(old);
    return typeName == 0 ? value : AddTyped(typeName, value);
}

// One name gives a simple type with all attributes, inherited ones included; several give a
// complex type whose parts each hold only their own. An unknown name answers false and leaves type
// untouched.
bool StepModel::TypeForNames(const std::vector<std::string_view>& names, std::uint32_t& type)
{
    const StepSchema& schema = StepSchema::Get();
    std::vector<const StepEntityDef*> defs;
    for (std::string_view name : names)
    {
        const StepEntityDef* def = schema.Find(name);
        if (!def)
            return false;
        defs.push_back(def);
    }
    if (defs.size() == 1)
    {
        StepPart part{defs[0], defs[0]->upperName, static_cast<std::uint32_t>(defs[0]->all.size())};
        type = InternType({part}, false);
        return true;
    }
    // A complex instance holds a record for every type it is a kind of, in alphabetical order.
    std::vector<const StepEntityDef*> closure;
    for (const StepEntityDef& candidate : schema.Entities())
        for (const StepEntityDef* def : defs)
            if (def->IsKindOf(&candidate))
            {
                closure.push_back(&candidate);
                // One match is enough: a supertype shared by two of the names must appear only
                // once.
                break;
            }
    std::sort(closure.begin(), closure.end(),
              [](const StepEntityDef* a, const StepEntityDef* b) { return a->upperName < b->upperName; });
    std::vector<StepPart> parts;
    for (const StepEntityDef* def : closure)
        parts.push_back({def, def->upperName, static_cast<std::uint32_t>(def->own.size())});
    type = InternType(parts, true);
    return true;
}

StepInstance* StepModel::FindHeader(CD_Key headerKey)
{
    if (!(headerKey & kHeaderBit))
        return nullptr;
    // The bit is removed to get a position counted from 1, so 0 is as invalid as a position past
    // the end.
    CD_Key position = headerKey & ~kHeaderBit;
    if (position == 0 || position > header.size())
        return nullptr;
    return &header[position - 1];
}

void StepModel::SetNumber(StepInstance& instance, CD_Key, std::uint64_t number)
{
    instance.number = number;
}

CD_Key StepModel::AddInstance(std::uint32_t type, std::uint64_t number)
{
    StepInstance instance;
    SetNumber(instance, static_cast<CD_Key>(instances.size() + 1), number);
    instance.type = type;
    // Taken before the resize: the new attributes start where the pool ended until now.
    instance.first = attrs.size();
    const StepRecordType& record = types[type];
    attrs.resize(attrs.size() + record.attrCount);
    // Derived attributes keep their place in the record and are marked, so positions stay the same
    // whether or not a value is derived.
    for (const StepSlot& slot : record.slots)
        if (slot.derived)
            attrs[instance.first + slot.position].kind = StepValueKind::Derived;
    instances.push_back(instance);
    maxNumber = std::max(maxNumber, number);
    // Keys count from 1: the first instance has key 1 and sits at index 0, which leaves 0 free to
    // mean no instance.
    return static_cast<CD_Key>(instances.size());
}

std::size_t StepModel::AddList(StepAggrKind kind, CD_Key owner)
{
    lists.push_back(StepList{members.size(), 0, 0, kind, owner});
    return lists.size() - 1;
}

void StepMembers::Grow(std::size_t more)
{
    StepList& list = *mList;
    if (list.count + more <= list.room)
        return;
    // Room at least doubles, so repeated inserts seldom move the run: a full list of 4 that needs
    // one more gets room for 8.
    const std::size_t room = std::max(list.count + more, 2 * list.room);
    if (list.first + list.room == mPool->size())
    {
        // The last run of the pool grows in place.
        mPool->resize(list.first + room);
    }
    else
    {
        // Another run follows, so this one moves to the end of the pool. Its old places stay
        // behind unused, and earlier pointers to its members are no longer valid.
        const std::size_t first = mPool->size();
        mPool->resize(first + room);
        std::copy_n(mPool->begin() + list.first, list.count,
                    mPool->begin() + static_cast<std::ptrdiff_t>(first));
        list.first = first;
    }
    list.room = room;
}

void StepMembers::insert(const StepValue* at, const StepValue& value)
{
    // Both may point into the pool, which may move.
    const std::size_t position = static_cast<std::size_t>(at - begin());
    const StepValue copy = value;
    Grow(1);
    StepValue* members = begin();
    // Members from the position on shift up by one, starting at the back so that none is
    // overwritten before it has moved. Inserting at the end shifts nothing.
    std::move_backward(members + position, members + mList->count, members + mList->count + 1);
    members[position] = copy;
    ++mList->count;
}

void StepMembers::assign(const StepValue* first, const StepValue* last)
{
    // A fresh list read from a file sits at the end of the pool and takes exactly its room there.
    const auto count = static_cast<std::size_t>(last - first);
    // With the count at zero, Grow has no old members to carry along. The source range must lie
    // outside the pool, because Grow can move the pool before the copy.
    mList->count = 0;
    Grow(count);
    std::copy(first, last, begin());
    mList->count = count;
}

// Appends the keys found to targets without clearing it, duplicates included, and answers whether
// there was any. Nesting is followed to 64 levels.
bool StepModel::ValueRefers(const StepValue& value, std::vector<CD_Key>& targets, int depth) const
{
    if (value.kind == StepValueKind::Ref)
    {
        targets.push_back(value.ref);
        return true;
    }
    if (value.kind == StepValueKind::Typed && depth < 64)
        return ValueRefers(typed[value.typed].value, targets, depth + 1);
    if (value.kind == StepValueKind::List && depth < 64)
    {
        bool any = false;
        // The call stands before the "or" so that it runs for every member; the other way round,
        // the search would stop collecting after the first reference.
        for (const StepValue& member : Members(value.list))
            any = ValueRefers(member, targets, depth + 1) || any;
        return any;
    }
    return false;
}

void StepModel::InstanceTargets(const StepInstance& instance, std::vector<CD_Key>& targets) const
{
    targets.clear();
    const StepRecordType& type = types[instance.type];
    for (std::size_t a = 0; a < type.attrCount; ++a)
        ValueRefers(attrs[instance.first + a], targets, 0);
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
}

void StepModel::SetListOwners(const StepValue& value, CD_Key owner, int depth)
{
    if (depth >= 64)
        return;
    if (value.kind == StepValueKind::Typed)
    {
        SetListOwners(typed[value.typed].value, owner, depth + 1);
        return;
    }
    if (value.kind != StepValueKind::List)
        return;
    // The owner is recorded on nested lists as well, not just on the outermost one.
    lists[value.list].owner = owner;
    for (const StepValue& member : Members(value.list))
        SetListOwners(member, owner, depth + 1);
}

void StepModel::BuildInverse()
{
    // Counted first, then filled in model order: each instance's referrers come out sorted.
    const std::size_t count = instances.size();
    std::vector<CD_Key> targets;
    const auto forEachReference = [&](auto&& visit)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            if (instances[i].deleted)
                continue;
            InstanceTargets(instances[i], targets);
            for (CD_Key target : targets)
                if (target != 0 && target <= count)
                    visit(target, static_cast<CD_Key>(i + 1));
        }
    };
    mReferrerStart.assign(count + 1, 0);
    for (std::size_t i = 0; i < count; ++i)
    {
        const StepRecordType& type = types[instances[i].type];
        for (std::size_t a = 0; a < type.attrCount; ++a)
            SetListOwners(attrs[instances[i].first + a], static_cast<CD_Key>(i + 1), 0);
    }
    forEachReference([&](CD_Key target, CD_Key) { ++mReferrerStart[target]; });
    for (std::size_t key = 1; key <= count; ++key)
        mReferrerStart[key] += mReferrerStart[key - 1];
    mReferrers.assign(mReferrerStart[count], 0);
    // The start of each instance's referrers is the cursor that fills them: filled, every start has moved
    // on to the next instance's, and they move back by one.
    forEachReference([&](CD_Key target, CD_Key referrer)
                     { mReferrers[mReferrerStart[target - 1]++] = referrer; });
    for (std::size_t key = count; key > 0; --key)
        mReferrerStart[key] = mReferrerStart[key - 1];
    mReferrerStart[0] = 0;
    mIndexed = count;
    mRewritten.assign(count, false);
    mLaterReferrers.clear();
    mInverseValid = true;
}

void StepModel::ForgetInverse()
{
    mInverseValid = false;
    mIndexed = 0;
    // Swapping with an empty container gives the memory back, which clear would not do for a
    // vector.
    std::vector<std::size_t>().swap(mReferrerStart);
    std::vector<CD_Key>().swap(mReferrers);
    std::vector<bool>().swap(mRewritten);
    std::unordered_map<CD_Key, std::vector<CD_Key>>().swap(mLaterReferrers);
}

void StepModel::MarkRewritten(CD_Key instanceKey)
{
    if (!mInverseValid)
        return;
    // Instances may have been added since the index was built, so the flags are extended before
    // one is set.
    if (mRewritten.size() < instances.size())
        mRewritten.resize(instances.size(), false);
    if (instanceKey != 0 && instanceKey <= mRewritten.size())
        mRewritten[instanceKey - 1] = true;
}

void StepModel::ValueAdded(CD_Key owner, const StepValue& value)
{
    if (!mInverseValid)
        return;
    // Without an owning instance there is no referrer to record, so the change is reported as a
    // general one.
    if (owner == 0)
    {
        Changed();
        return;
    }
    std::vector<CD_Key> targets;
    ValueRefers(value, targets, 0);
    for (CD_Key target : targets)
        if (target != 0 && target <= instances.size())
        {
            std::vector<CD_Key>& later = mLaterReferrers[target];
            // This catches only repeats in a row; ReferencesTo removes the others when it sorts.
            if (later.empty() || later.back() != owner)
                later.push_back(owner);
        }
}

void StepModel::ValueReplaced(CD_Key owner, const StepValue& old)
{
    if (!mInverseValid)
        return;
    std::vector<CD_Key> targets;
    // Replacing a value that held no reference cannot remove a referrer, so the owner need not be
    // marked.
    if (!ValueRefers(old, targets, 0))
        return;
    if (owner == 0)
        Changed();
    else
        MarkRewritten(owner);
}

std::vector<CD_Key> StepModel::ReferencesTo(CD_Key instanceKey)
{
    if (!mInverseValid)
        BuildInverse();
    if (instanceKey == 0 || instanceKey > instances.size())
        return {};
    std::vector<CD_Key> targets;
    // An instance that lost a value is asked again: it may have dropped the reference.
    const auto stillRefers = [&](CD_Key referrer)
    {
        // An unmarked referrer is accepted without looking at its attributes. A deleted instance
        // is therefore filtered out here only if it was marked.
        if (referrer > mRewritten.size() || !mRewritten[referrer - 1])
            return true;
        const StepInstance& instance = instances[referrer - 1];
        if (instance.deleted)
            return false;
        InstanceTargets(instance, targets);
        return std::binary_search(targets.begin(), targets.end(), instanceKey);
    };
    std::vector<CD_Key> referrers;
    if (instanceKey <= mIndexed)
        for (std::size_t at = mReferrerStart[instanceKey - 1]; at < mReferrerStart[instanceKey]; ++at)
        {
            const CD_Key referrer = mReferrers[at];
            if (stillRefers(referrer))
                referrers.push_back(referrer);
        }
    const auto later = mLaterReferrers.find(instanceKey);
    // The indexed referrers are already sorted and unique, so without later additions they can be
    // returned as they are.
    if (later == mLaterReferrers.end())
        return referrers;
    for (CD_Key referrer : later->second)
        if (stillRefers(referrer))
            referrers.push_back(referrer);
    // Later referrers come in the order of the edits and may repeat indexed ones, so the joined
    // list is sorted and its duplicates dropped.
    std::sort(referrers.begin(), referrers.end());
    referrers.erase(std::unique(referrers.begin(), referrers.end()), referrers.end());
    return referrers;
}
