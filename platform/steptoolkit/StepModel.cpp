#include "StepModel.h"
#include "StepPages.h"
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

const StepSlot* StepRecordType::FindSlot(std::string_view attributeName) const
{
    std::string_view entity;
    std::size_t dot = attributeName.rfind('.');
    if (dot != std::string_view::npos)
    {
        entity = attributeName.substr(0, dot);
        attributeName = attributeName.substr(dot + 1);
    }
    for (const StepSlot& slot : slots)
        if (SameName(slot.def->name, attributeName) &&
            (entity.empty() || SameName(slot.def->owner->name, entity)))
            return &slot;
    return nullptr;
}

bool StepRecordType::IsKnown() const
{
    return std::all_of(parts.begin(), parts.end(), [](const StepPart& part) { return part.def != nullptr; });
}

StepText StepModel::AddText(std::string_view text)
{
    if (!text.empty() && text.size() == mLastText.length && Text(mLastText) == text)
        return mLastText;
    if (!HasRoomForText(text.size()))
        throw std::length_error("the texts of a STEP model pass 4 GiB");
    StepText result{static_cast<std::uint32_t>(texts.size()), static_cast<std::uint32_t>(text.size())};
    texts.append(text);
    if (!text.empty())
        mLastText = result;
    return result;
}

std::uint32_t StepModel::InternTypeName(std::string_view upperName)
{
    if (typeNames.size() >= StepValue::kMaxTypeName)
    {
        const auto known = mTypeNameIndex.find(std::string(upperName));
        return known == mTypeNameIndex.end() ? 0 : known->second;
    }
    auto [it, added] = mTypeNameIndex.try_emplace(std::string(upperName), typeNames.size() + 1);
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
    std::uint32_t position = 0;
    for (const StepPart& part : parts)
    {
        if (part.def && !complex)
        {
            for (std::size_t i = 0; i < part.def->all.size() && i < part.count; ++i)
                type.slots.push_back({part.def->all[i], position + static_cast<std::uint32_t>(i),
                                      part.def->allDerived[i] != 0});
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
                type.slots.push_back({attr, position + static_cast<std::uint32_t>(i), derived});
            }
        }
        position += part.count;
    }
    type.attrCount = position;
    types.push_back(std::move(type));
    return it->second;
}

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

StepInstance* StepModel::Find(CD_Key instanceKey)
{
    if (instanceKey == 0 || instanceKey > instances.size())
        return nullptr;
    StepInstance* instance = &instances[instanceKey - 1];
    return instance->deleted ? nullptr : instance;
}

StepInstance* StepModel::FindHeader(CD_Key headerKey)
{
    if (!(headerKey & kHeaderBit))
        return nullptr;
    CD_Key position = headerKey & ~kHeaderBit;
    if (position == 0 || position > header.size())
        return nullptr;
    return &header[position - 1];
}

void StepModel::SetNumber(StepInstance& instance, CD_Key key, std::uint64_t number)
{
    if (number < StepInstance::kLongNumber)
    {
        instance.number = static_cast<std::uint32_t>(number);
        return;
    }
    instance.number = StepInstance::kLongNumber;
    longNumbers[key] = number;
}

CD_Key StepModel::AddInstance(std::uint32_t type, std::uint64_t number)
{
    StepInstance instance;
    SetNumber(instance, static_cast<CD_Key>(instances.size() + 1), number);
    instance.type = type;
    instance.first = static_cast<std::uint32_t>(attrs.size());
    const StepRecordType& record = types[type];
    StepPages::Reserve(attrs, record.attrCount);
    StepPages::Reserve(instances, 1);
    attrs.resize(attrs.size() + record.attrCount);
    for (const StepSlot& slot : record.slots)
        if (slot.derived)
            attrs[instance.first + slot.position].kind = StepValueKind::Derived;
    instances.push_back(instance);
    maxNumber = std::max(maxNumber, number);
    Changed();
    return static_cast<CD_Key>(instances.size());
}

std::uint32_t StepModel::AddList(StepAggrKind kind)
{
    StepPages::Reserve(lists, 1);
    lists.push_back(StepList{static_cast<std::uint32_t>(members.size()), 0, 0, kind});
    return static_cast<std::uint32_t>(lists.size() - 1);
}

void StepMembers::Grow(std::uint32_t more)
{
    StepList& list = *mList;
    if (list.count + more <= list.room)
        return;
    const std::uint32_t room = std::max(list.count + more, 2 * list.room);
    if (list.first + list.room == mPool->size())
    {
        // The last run of the pool grows in place.
        StepPages::Reserve(*mPool, room - list.room);
        mPool->resize(list.first + room);
    }
    else
    {
        const std::size_t first = mPool->size();
        StepPages::Reserve(*mPool, room);
        mPool->resize(first + room);
        std::copy_n(mPool->begin() + list.first, list.count,
                    mPool->begin() + static_cast<std::ptrdiff_t>(first));
        list.first = static_cast<std::uint32_t>(first);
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
    std::move_backward(members + position, members + mList->count, members + mList->count + 1);
    members[position] = copy;
    ++mList->count;
}

void StepMembers::assign(const StepValue* first, const StepValue* last)
{
    // A fresh list read from a file sits at the end of the pool and takes exactly its room there.
    const auto count = static_cast<std::uint32_t>(last - first);
    mList->count = 0;
    Grow(count);
    std::copy(first, last, begin());
    mList->count = count;
}

bool StepModel::ValueRefers(const StepValue& value, std::vector<CD_Key>& targets, int depth) const
{
    if (value.kind == StepValueKind::Ref)
    {
        targets.push_back(value.ref);
        return true;
    }
    if ((value.kind == StepValueKind::List || value.kind == StepValueKind::Typed) && depth < 64)
    {
        bool any = false;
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
    for (std::uint32_t a = 0; a < type.attrCount; ++a)
        ValueRefers(attrs[instance.first + a], targets, 0);
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
}

namespace
{
// The step from one referrer to the next (or from the instance to its first referrer), zigzag coded so
// that a referrer before the instance is a small number too.
std::uint64_t InverseStep(CD_Key from, CD_Key to)
{
    const std::int64_t step = static_cast<std::int64_t>(to) - static_cast<std::int64_t>(from);
    return (static_cast<std::uint64_t>(step) << 1) ^ static_cast<std::uint64_t>(step >> 63);
}

std::size_t VarintSize(std::uint64_t value)
{
    std::size_t size = 1;
    for (; value >= 0x80; value >>= 7)
        ++size;
    return size;
}

std::uint8_t* PutVarint(std::uint64_t value, std::uint8_t* out)
{
    for (; value >= 0x80; value >>= 7)
        *out++ = static_cast<std::uint8_t>(value | 0x80);
    *out++ = static_cast<std::uint8_t>(value);
    return out;
}

std::uint64_t GetVarint(const std::uint8_t*& in)
{
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7)
    {
        const std::uint8_t byte = *in++;
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (byte < 0x80)
            return value;
    }
}
} // namespace

void StepModel::BuildInverse()
{
    // Two passes over every reference: the first sizes each instance's list, the second fills them in
    // model order, so no list of all references is held on the way.
    const std::size_t count = instances.size();
    std::vector<CD_Key> targets;
    std::vector<CD_Key> last(count + 1, 0);
    std::vector<std::uint32_t> bytes(count + 1, 0);
    const auto forEachReference = [&](auto&& visit)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            if (instances[i].deleted)
                continue;
            InstanceTargets(instances[i], targets);
            const auto referrer = static_cast<CD_Key>(i + 1);
            for (CD_Key target : targets)
                if (target != 0 && target <= count)
                {
                    visit(target, InverseStep(last[target] == 0 ? target : last[target], referrer));
                    last[target] = referrer;
                }
        }
    };
    forEachReference([&](CD_Key target, std::uint64_t step)
                     { bytes[target] += static_cast<std::uint32_t>(VarintSize(step)); });

    // Each list starts with its byte count. The cursor of a list, where its next referrer goes, counts
    // from the start of its block.
    std::vector<std::uint32_t>& cursor = bytes;
    mInverseBlocks.assign((count + kInverseBlock - 1) / kInverseBlock, 0);
    std::uint64_t total = 0;
    for (std::size_t key = 1; key <= count; ++key)
    {
        if ((key - 1) % kInverseBlock == 0)
            mInverseBlocks[(key - 1) / kInverseBlock] = total;
        total += VarintSize(bytes[key]) + bytes[key];
    }
    mInverse.clear();
    mInverse.shrink_to_fit();
    mInverse.resize(total);
    const auto blockStart = [this](CD_Key key)
    { return mInverse.data() + mInverseBlocks[(key - 1) / kInverseBlock]; };
    std::uint8_t* out = mInverse.data();
    for (std::size_t key = 1; key <= count; ++key)
    {
        const std::uint32_t size = bytes[key];
        out = PutVarint(size, out);
        cursor[key] = static_cast<std::uint32_t>(out - blockStart(static_cast<CD_Key>(key)));
        out += size;
    }
    std::fill(last.begin(), last.end(), 0);
    forEachReference(
        [&](CD_Key target, std::uint64_t step)
        {
            std::uint8_t* const start = blockStart(target);
            cursor[target] = static_cast<std::uint32_t>(PutVarint(step, start + cursor[target]) - start);
        });
    mInverseValid = true;
}

std::vector<CD_Key> StepModel::ReferencesTo(CD_Key instanceKey)
{
    if (!mInverseValid)
        BuildInverse();
    if (instanceKey == 0 || instanceKey > instances.size())
        return {};
    const std::size_t index = instanceKey - 1;
    const std::uint8_t* in = mInverse.data() + mInverseBlocks[index / kInverseBlock];
    for (std::size_t skip = index % kInverseBlock; skip > 0; --skip)
    {
        const std::uint64_t size = GetVarint(in);
        in += size;
    }
    const std::uint64_t size = GetVarint(in);
    const std::uint8_t* end = in + size;
    std::vector<CD_Key> referrers;
    CD_Key referrer = instanceKey;
    while (in < end)
    {
        const std::uint64_t step = GetVarint(in);
        const auto delta = static_cast<std::int64_t>(step >> 1) ^ -static_cast<std::int64_t>(step & 1);
        referrer = static_cast<CD_Key>(static_cast<std::int64_t>(referrer) + delta);
        referrers.push_back(referrer);
    }
    return referrers;
}
