#include "ZynMDAccess.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTextHash.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>

int ZynTSLEntityAttrAccessTrace();
// The table of kept spellings, with its first number, none, in place.
std::vector<const std::string*>& ZynTSLNameTexts();

namespace
{
// Shared by all entities: a matrix is built one at a time.
int gMatrixColumn = 0;

// A matrix attribute bears the name of its matrix entity type.
bool IsMatrixKey(const std::string& key)
{
    return ZynTSLTypeUtils::IsMatrixEntityType(key);
}

using NameNumber = uint32_t;

// The number of the one copy of an attribute name.
NameNumber InternName(std::string_view key)
{
    static std::unordered_map<std::string, NameNumber, ZynTSLTextHash, std::equal_to<>> names;
    auto it = names.find(key);
    if (it == names.end())
    {
        std::vector<const std::string*>& texts = ZynTSLNameTexts();
        if (texts.size() > std::numeric_limits<NameNumber>::max())
            throw std::length_error("too many attribute names");
        it = names.emplace(key, static_cast<NameNumber>(texts.size())).first;
        texts.push_back(&it->first);
    }
    return it->second;
}
// The names of the last element read of one type, by their places in the element, with the numbers of
// their spellings under the spelling setting they were made in.
struct LastReadNames
{
    const std::string* type = nullptr;
    int tslification = -1;
    std::vector<std::string> names;
    std::vector<NameNumber> keys;

    // The number of the name's spelling, looked up only when the last element had another name at the place.
    NameNumber KeyAt(std::size_t place, std::string_view name, NameNumber (*lookUp)(std::string_view))
    {
        if (place < names.size() && names[place] == name)
            return keys[place];
        const NameNumber key = lookUp(name);
        // A name too long to be spelled keeps no place.
        if (key == 0 || place > names.size())
            return key;
        if (place == names.size())
        {
            names.emplace_back(name);
            keys.push_back(key);
        }
        else
        {
            names[place].assign(name);
            keys[place] = key;
        }
        return key;
    }
};

// The last names read of the type, forgotten when the spelling setting changed. A file holds a handful of
// types: each keeps its names while no more types than places come between two of its elements.
LastReadNames& LastReadNamesOf(const std::string* type, int tslification)
{
    thread_local std::array<LastReadNames, 16> kept;
    thread_local std::size_t next = 0;
    LastReadNames* found = nullptr;
    for (LastReadNames& names : kept)
        if (names.type == type)
            found = &names;
    if (!found)
    {
        found = &kept[next];
        next = (next + 1) % kept.size();
        found->type = type;
        found->tslification = -1;
    }
    if (found->tslification != tslification)
    {
        found->tslification = tslification;
        found->names.clear();
        found->keys.clear();
    }
    return *found;
}

// The number of a name's kept spelling, or 0 when the name is too long to be spelled in place. A file
// repeats a few dozen names on every element and readers ask for the same few names of every entity, so
// the spelling of each is remembered under the spelling setting it was made in.
NameNumber KeptSpelling(std::string_view name)
{
    static std::unordered_map<std::string, NameNumber, ZynTSLTextHash, std::equal_to<>> spellings;
    static int spelledUnder = -1;
    const int tslification = ZynTSLTypeUtils::GetTslification();
    if (tslification != spelledUnder)
    {
        spellings.clear();
        spelledUnder = tslification;
    }
    if (auto kept = spellings.find(name); kept != spellings.end())
        return kept->second;
    char buffer[64];
    std::string_view spelling;
    if (!ZynTSLTypeUtils::SpellInto(name, buffer, sizeof buffer, spelling))
        return 0;
    return spellings.emplace(name, InternName(spelling)).first->second;
}
} // namespace

std::vector<const std::string*>& ZynTSLNameTexts()
{
    std::vector<const std::string*>& texts = ZynTSLEntity::sNameTexts;
    if (texts.empty())
        texts.push_back(nullptr);
    return texts;
}

std::string ZynTSLEntity::GetAttrKey(const std::string& name) const
{
    return name == "x-id" ? name : ZynTSLTypeUtils::Tslify(name);
}

const ZynTSLEntity::Attr* ZynTSLEntity::FindAttr(const std::string& name) const
{
    // Names are kept once: the number of the name's kept spelling is compared with every stored name.
    // Readers ask for the same few names of every entity, so the spelling is mostly found at once.
    if (const NameNumber kept = KeptSpelling(name))
        return FindKept(kept);
    for (const Attr& attr : mAttrs)
        if (ZynTSLTypeUtils::HasTslSpelling(NameText(attr.name), name))
            return &attr;
    return nullptr;
}

const ZynTSLEntity::Attr* ZynTSLEntity::FindSpelled(std::string_view spelling) const
{
    for (const Attr& attr : mAttrs)
        if (NameText(attr.name) == spelling)
            return &attr;
    return nullptr;
}

const ZynTSLEntity::Attr* ZynTSLEntity::FindKept(NameNumber key) const
{
    for (const Attr& attr : mAttrs)
        if (attr.name == key)
            return &attr;
    return nullptr;
}

ZynTSLEntity::Attr* ZynTSLEntity::FindAttr(const std::string& name)
{
    return const_cast<Attr*>(std::as_const(*this).FindAttr(name));
}

std::vector<const ZynTSLEntity::Attr*> ZynTSLEntity::AttrsByName() const
{
    std::vector<const Attr*> sorted;
    sorted.reserve(mAttrs.size());
    for (const Attr& attr : mAttrs)
        sorted.push_back(&attr);
    std::sort(sorted.begin(), sorted.end(),
              [](const Attr* a, const Attr* b) { return NameText(a->name) < NameText(b->name); });
    return sorted;
}

int ZynTSLEntity::HasAttr(const std::string& name) const
{
    return FindAttr(name) ? 1 : 0;
}

void ZynTSLEntity::TraceAccess(const char* module, const std::string& name) const
{
    if (ZynTSLEntityAttrAccessTrace() != 1)
        return;
    std::string label = const_cast<ZynTSLEntity*>(this)->GetCategoryAsString();
    if (label.empty())
        label = *mType;
    else if (label == "<file>")
        label = "<file " + *mType + ">";
    gRoxLumen.DebugMessage(module, "accessing attribute [" + label + "][" + name + "]");
}

std::string ZynTSLEntity::GetAttrVal(const std::string& name) const
{
    TraceAccess("ZynTSLEntity::GetAttrVal", name);
    if (const Attr* attr = FindAttr(name))
        return std::string(attr->value.View());
    gRoxLumen.DebugMessage("ZynTSLEntity::GetAttrVal", "[DBGWARNING] Try to access non-existing attribute >" +
                                                           name + "< within tsl entity " + GetPrefixedId());
    return "<" + ZynProcessorInfo::GetInstance().GetProgramName() + ": unknown attrval for attr [" + name +
           "] within tsl entity " + GetPrefixedId() + ">";
}

std::string ZynTSLEntity::GetOptAttrVal(const std::string& name) const
{
    TraceAccess("ZynTSLEntity::GetOptAttrVal", name);
    const Attr* attr = FindAttr(name);
    return attr ? std::string(attr->value.View()) : std::string();
}

bool ZynTSLEntity::GetOptAttrValIfPresent(const std::string& name, std::string& value) const
{
    const Attr* attr = FindAttr(name);
    if (!attr)
        return false;
    TraceAccess("ZynTSLEntity::GetOptAttrVal", name);
    value = attr->value.View();
    return true;
}

namespace
{
constexpr std::size_t kMostAtOnce = 32;

// Names are kept once, so the same name is the same number, and an entity holds one attribute of a name.
// Names are mostly asked in the order the attributes stand, so each look starts after the attribute the last
// one found.
template <typename Attrs>
void FindKeyedValues(const Attrs& attrs, const NameNumber* keys, std::size_t count,
                     std::span<const ZynTSLAttrValue*> values)
{
    const std::size_t size = attrs.size();
    std::size_t start = 0;
    for (std::size_t n = 0; n < count; ++n)
    {
        values[n] = nullptr;
        for (std::size_t step = 0; step < size; ++step)
        {
            const std::size_t position = start + step < size ? start + step : start + step - size;
            if (attrs[position].name == keys[n])
            {
                values[n] = &attrs[position].value;
                start = position + 1 < size ? position + 1 : 0;
                break;
            }
        }
    }
}

// Fills the positions of the names by their numbers, unless a name stands twice.
void MapPositions(const std::vector<NameNumber>& keys, std::vector<uint8_t>& positions)
{
    const NameNumber most = *std::max_element(keys.begin(), keys.end());
    positions.assign(std::size_t{most} + 1, 0);
    for (std::size_t n = 0; n < keys.size(); ++n)
    {
        if (positions[keys[n]] != 0)
        {
            positions.clear();
            return;
        }
        positions[keys[n]] = static_cast<uint8_t>(n + 1);
    }
}

// As FindKeyedValues, in one walk over the attributes: an entity holds one attribute of a name, so the one
// found for a name is the one the search by name finds.
template <typename Attrs>
void FindPositionedValues(const Attrs& attrs, const std::vector<NameNumber>& keys,
                          const std::vector<uint8_t>& positions, std::size_t count,
                          std::span<const ZynTSLAttrValue*> values)
{
    if (positions.empty())
    {
        FindKeyedValues(attrs, keys.data(), count, values);
        return;
    }
    std::fill_n(values.begin(), count, nullptr);
    const std::size_t numbers = positions.size();
    // The walk ends when every name is found: the attributes after them are not brought in.
    std::size_t missing = count;
    for (const auto& attr : attrs)
    {
        if (attr.name >= numbers)
            continue;
        const std::size_t position = positions[attr.name];
        if (position == 0 || position > count)
            continue;
        values[position - 1] = &attr.value;
        if (--missing == 0)
            break;
    }
}
} // namespace

void ZynTSLEntity::FindAttrVals(std::span<const std::string> names,
                                std::span<const ZynTSLAttrValue*> values) const
{
    const std::size_t count = std::min(names.size(), values.size());
    std::array<NameNumber, kMostAtOnce> keys{};
    bool oneByOne = count > kMostAtOnce;
    for (std::size_t n = 0; n < count && !oneByOne; ++n)
    {
        keys[n] = KeptSpelling(names[n]);
        oneByOne = !keys[n];
    }
    if (oneByOne)
    {
        for (std::size_t n = 0; n < count; ++n)
        {
            const Attr* attr = FindAttr(names[n]);
            values[n] = attr ? &attr->value : nullptr;
        }
    }
    else
        FindKeyedValues(mAttrs, keys.data(), count, values);
    if (ZynTSLEntityAttrAccessTrace() != 1)
        return;
    for (std::size_t n = 0; n < count; ++n)
        if (values[n])
            TraceAccess("ZynTSLEntity::GetOptAttrVal", names[n]);
}

void ZynTSLEntity::FindLastingAttrVals(const LastingNames& names,
                                       std::span<const ZynTSLAttrValue*> values) const
{
    const int tslification = ZynTSLTypeUtils::GetTslification();
    if (names.mTslification != tslification)
    {
        names.mTslification = tslification;
        names.mKeys.clear();
        names.mPositions.clear();
        names.mKept = !names.mNames.empty() && names.mNames.size() <= kMostAtOnce;
        for (std::size_t n = 0; n < names.mNames.size() && names.mKept; ++n)
        {
            names.mKeys.push_back(KeptSpelling(names.mNames[n]));
            names.mKept = names.mKeys.back() != kNoName;
        }
        if (names.mKept)
            MapPositions(names.mKeys, names.mPositions);
    }
    if (!names.mKept || ZynTSLEntityAttrAccessTrace() == 1)
    {
        FindAttrVals(names.mNames, values);
        return;
    }
    FindPositionedValues(mAttrs, names.mKeys, names.mPositions, std::min(names.mNames.size(), values.size()),
                         values);
}

bool ZynTSLEntity::TracesAttrAccess()
{
    return ZynTSLEntityAttrAccessTrace() == 1;
}

std::string ZynTSLEntity::GetOptAttrValDecoded(const std::string& name) const
{
    const std::string value = GetOptAttrVal(name);
    if (!value.empty() && GetAttrEncoding(name) == TSL_ENCODING_UTF8)
        return ZynStringTools::ConvertFromUTF8(value);
    return value;
}

std::string ZynTSLEntity::GetOptAttrValAsUTF8(const std::string& name) const
{
    const std::string value = GetOptAttrVal(name);
    if (!value.empty() && GetAttrEncoding(name) == TSL_ENCODING_ISO8859)
        return ZynStringTools::ConvertToUTF8(value);
    return value;
}

std::string ZynTSLEntity::GetAttrValDecoded(const std::string& name) const
{
    const std::string value = GetAttrVal(name);
    return GetAttrEncoding(name) == TSL_ENCODING_UTF8 ? ZynStringTools::ConvertFromUTF8(value) : value;
}

std::string ZynTSLEntity::GetAttrValAsUTF8(const std::string& name) const
{
    const std::string value = GetAttrVal(name);
    return GetAttrEncoding(name) == TSL_ENCODING_ISO8859 ? ZynStringTools::ConvertToUTF8(value) : value;
}

int ZynTSLEntity::GetAttrPosition(const std::string& name) const
{
    const Attr* attr = FindAttr(name);
    const int position = attr ? static_cast<int>(attr - mAttrs.data()) : -1;
    if (position < 0 || position >= GetNumAttrs())
    {
        gRoxLumen.Message("Invalid attribute position " + std::to_string(position) + " for tsl attribute " +
                              name + " within entity " + GetPrefixedId(),
                          "", ZynRoxLumen::MSG_WARNING);
        Dump();
    }
    return position;
}

std::string ZynTSLEntity::GetAttrNameByPosition(int position) const
{
    if (position >= 0 && position < GetNumAttrs())
        return NameText(mAttrs[position].name);
    gRoxLumen.Message("Try to access non-existing attribute ## >" + std::to_string(position) +
                          "< within tsl entity " + GetPrefixedId(),
                      "", ZynRoxLumen::MSG_WARNING);
    return "<unknown attrname for position " + std::to_string(position) + " within tsl entity " +
           GetPrefixedId() + ">";
}

std::map<std::string, std::string> ZynTSLEntity::GetAttributes() const
{
    std::map<std::string, std::string> result;
    for (const Attr& attr : mAttrs)
        result.emplace(NameText(attr.name), attr.value.View());
    return result;
}

std::map<std::string, int> ZynTSLEntity::GetAttrPositions() const
{
    std::map<std::string, int> result;
    for (std::size_t position = 0; position < mAttrs.size(); ++position)
        result.emplace(NameText(mAttrs[position].name), static_cast<int>(position));
    return result;
}

std::map<int, std::string> ZynTSLEntity::GetAttrNamesByPosition() const
{
    std::map<int, std::string> result;
    for (std::size_t position = 0; position < mAttrs.size(); ++position)
        result.emplace(static_cast<int>(position), NameText(mAttrs[position].name));
    return result;
}

std::map<std::string, int> ZynTSLEntity::GetAttrActiveFlags() const
{
    std::map<std::string, int> result;
    for (const Attr& attr : mAttrs)
        result.emplace(NameText(attr.name), int{attr.active});
    return result;
}

std::map<std::string, int> ZynTSLEntity::GetAttrValTypes() const
{
    std::map<std::string, int> result;
    if (mSide)
        result = mSide->looseValueTypes;
    for (const Attr& attr : mAttrs)
        result[NameText(attr.name)] = attr.valueType;
    return result;
}

std::map<std::string, int> ZynTSLEntity::GetAttrEncodings() const
{
    std::map<std::string, int> result;
    for (const Attr& attr : mAttrs)
        result.emplace(NameText(attr.name), int{attr.encoding});
    return result;
}

void ZynTSLEntity::SetAttrVal(const std::string& name, const std::string& value, int encoding)
{
    StoreAttrVal(name, value, encoding);
}

ZynTSLEntity::Attr& ZynTSLEntity::StoreAttrVal(const std::string& name, std::string_view value, int encoding,
                                               bool adding)
{
    static const std::string module = "ZynTSLEntity::SetAttrVal";
    if (mDebug)
        Trace(module, " " + ZynStringTools::FillUp("(" + GetAddressAsString() + ").[" + name + "]", 30) +
                          " := >" + std::string(value) + "<");
    if (encoding == TSL_ENCODING_UNDEFINED)
    {
        gRoxLumen.Message("Called " + module + " with undefined encoding, switching to default encoding", "",
                          ZynRoxLumen::MSG_WARNING);
        encoding = TSL_ENCODING_UTF8;
    }
    if (name == "x-id")
        SetId(std::string(value), 0);
    // The stored spelling of the name, made once for the look-up and a new attribute.
    char buffer[64];
    std::string_view spelling;
    const bool spelled = ZynTSLTypeUtils::SpellInto(name, buffer, sizeof buffer, spelling);
    // Names are kept once: the attribute of a name is the one that holds its kept copy. A read adds nearly
    // every name it sets and keeps it anyway, so it looks the copy up first and compares no texts.
    const NameNumber kept = spelled && adding ? InternName(spelling) : kNoName;
    Attr* found = kept      ? const_cast<Attr*>(FindKept(kept))
                  : spelled ? const_cast<Attr*>(FindSpelled(spelling))
                            : FindAttr(name);
    const bool added = !found;
    if (added)
    {
        // The value may live in this store: it is copied before the store can move.
        ZynTSLAttrValue taken(value);
        const NameNumber key = kept ? kept : spelled ? InternName(spelling) : InternName(GetAttrKey(name));
        found = &mAttrs.emplace_back();
        found->name = key;
        found->value = std::move(taken);
    }
    Attr& attr = *found;
    const std::string& key = NameText(attr.name);
    if (mDebug >= 2)
        Trace(module, "intAttrName = " + key, 2);
    if (added)
    {
        attr.valueType = IsMatrixKey(key) ? TSL_ATTR_MATRIX : TSL_ATTR_SINGLE;
        if (attr.valueType == TSL_ATTR_MATRIX && mDebug >= 2)
            Trace(module, "intAttrName = " + key + " is a matrix attr", 2);
        if (mSide)
            mSide->looseValueTypes.erase(key);
        attr.encoding = static_cast<uint8_t>(encoding);
    }
    if (added || attr.value != value)
    {
        if (!added)
            attr.value = value;
        if (mDebug >= 2)
            Trace(module,
                  "Effectively " + std::string(added ? "setting new" : "re-setting") + " " + key + "[" +
                      GetPrefixedId() + "] = >" + std::string(attr.value.View()) +
                      "< [position = " + std::to_string(&attr - mAttrs.data()) + "]",
                  2);
    }
    if (mDebug >= 2)
    {
        Trace(module, "Exiting for (" + GetAddressAsString() + ").[" + name + "]", 2);
        Dump();
    }
    return attr;
}

void ZynTSLEntity::SetAttrVal(const std::string& name, const std::string& value)
{
    StoreAttrVal(name, value, TSL_ENCODING_UTF8).encoding = TSL_ENCODING_ISO8859;
}

void ZynTSLEntity::SetAttrVal(const std::string& name, std::string&& value)
{
    StoreAttrVal(name, value, TSL_ENCODING_UTF8).encoding = TSL_ENCODING_ISO8859;
}

void ZynTSLEntity::SetReadAttrVal(const std::string& name, std::string_view value)
{
    // Untraced, a name is set here as StoreAttrVal would set it: the id sets the entity's id first, a name
    // the entity has gets the value, a new one is added.
    const NameNumber kept = mDebug == 0 ? KeptSpelling(name) : kNoName;
    if (!kept)
    {
        Attr& attr = StoreAttrVal(name, value, TSL_ENCODING_UTF8, true);
        attr.encoding = TSL_ENCODING_ISO8859;
        attr.valueType = TSL_ATTR_SINGLE;
        return;
    }
    if (name == "x-id")
        SetReadId(value);
    SetKeptReadAttrVal(const_cast<Attr*>(FindKept(kept)), kept, value);
}

void ZynTSLEntity::SetKeptReadAttrVal(Attr* attr, NameNumber kept, std::string_view value)
{
    if (attr)
    {
        if (attr->value != value)
            attr->value = value;
    }
    else if (mAttrs.size() < mAttrs.capacity())
    {
        // With room to spare the store stays where it is: the value is set where it will lie. A new attribute
        // has the flags of a read value already; most pairs of a read come here.
        Attr& added = mAttrs.emplace_back();
        added.name = kept;
        added.value = value;
        if (mSide)
            mSide->looseValueTypes.erase(NameText(kept));
        return;
    }
    else
    {
        // The value may live in this store: it is copied before the store can move.
        ZynTSLAttrValue taken(value);
        attr = &mAttrs.emplace_back();
        attr->value = std::move(taken);
    }
    if (attr->name != kept)
    {
        attr->name = kept;
        if (mSide)
            mSide->looseValueTypes.erase(NameText(kept));
    }
    attr->encoding = TSL_ENCODING_ISO8859;
    attr->valueType = TSL_ATTR_SINGLE;
}

void ZynTSLEntity::SetReadAttrVals(std::span<const ReadPair> pairs)
{
    // A name is looked for among the attributes only when one of the same mark may be there: the pairs of
    // an element mostly name new attributes, so the walk over the attributes is mostly left out.
    const auto mark = [](NameNumber key) { return uint64_t{1} << (key & 63); };
    uint64_t marks = 0;
    for (const Attr& attr : mAttrs)
        marks |= attr.name ? mark(attr.name) : ~uint64_t{0};
    thread_local std::string name;
    // Elements of one type mostly name the same attributes in the same order: a name read where the last
    // element of the type had it takes that one's spelling without a look-up.
    LastReadNames* last = mDebug == 0 ? &LastReadNamesOf(mType, ZynTSLTypeUtils::GetTslification()) : nullptr;
    for (std::size_t n = 0; n < pairs.size(); ++n)
    {
        const ReadPair& pair = pairs[n];
        const NameNumber kept = last ? last->KeyAt(n, pair.name, KeptSpelling) : kNoName;
        if (!kept)
        {
            name.assign(pair.name);
            SetReadAttrVal(name, pair.value);
            marks = ~uint64_t{0};
            continue;
        }
        if (pair.name == "x-id")
            SetReadId(pair.value);
        const uint64_t keptMark = mark(kept);
        SetKeptReadAttrVal(marks & keptMark ? const_cast<Attr*>(FindKept(kept)) : nullptr, kept, pair.value);
        marks |= keptMark;
    }
}

void ZynTSLEntity::SetAttrVals(std::span<const std::string> names, std::span<std::string> values)
{
    // Traces show every set on its own, and a name of the id sets the id as well: those go one by one.
    bool oneByOne = mDebug != 0 || names.size() != values.size() || names.size() > kMostAtOnce;
    std::array<NameNumber, kMostAtOnce> keys{};
    char buffer[64];
    for (std::size_t n = 0; n < names.size() && !oneByOne; ++n)
    {
        std::string_view spelling;
        oneByOne =
            names[n] == "x-id" || !ZynTSLTypeUtils::SpellInto(names[n], buffer, sizeof buffer, spelling);
        if (!oneByOne)
            keys[n] = InternName(spelling);
        // A name given twice would find the attribute its first set made.
        for (std::size_t earlier = 0; earlier < n && !oneByOne; ++earlier)
            oneByOne = keys[earlier] == keys[n];
    }
    if (oneByOne)
    {
        for (std::size_t n = 0; n < std::min(names.size(), values.size()); ++n)
            SetAttrVal(names[n], std::move(values[n]));
        return;
    }
    // Names are kept once, so the same name is the same number; the first attribute of a name is its own.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::array<std::size_t, kMostAtOnce> positions;
    positions.fill(kNone);
    std::size_t added = names.size();
    for (std::size_t position = 0; position < mAttrs.size(); ++position)
        for (std::size_t n = 0; n < names.size(); ++n)
            if (positions[n] == kNone && mAttrs[position].name == keys[n])
            {
                positions[n] = position;
                --added;
            }
    mAttrs.reserve(mAttrs.size() + added);
    for (std::size_t n = 0; n < names.size(); ++n)
    {
        if (positions[n] != kNone)
        {
            Attr& attr = mAttrs[positions[n]];
            if (attr.value != values[n])
                attr.value = values[n];
            attr.encoding = TSL_ENCODING_ISO8859;
            continue;
        }
        Attr& attr = mAttrs.emplace_back();
        attr.name = keys[n];
        attr.value = values[n];
        attr.valueType = IsMatrixKey(NameText(attr.name)) ? TSL_ATTR_MATRIX : TSL_ATTR_SINGLE;
        if (mSide)
            mSide->looseValueTypes.erase(NameText(attr.name));
        attr.encoding = TSL_ENCODING_ISO8859;
    }
}

void ZynTSLEntity::SetAttrVal(const std::string& name, int value)
{
    SetAttrVal(name, std::to_string(value), TSL_ENCODING_UTF8);
}

void ZynTSLEntity::SetAttrVal(const std::string& name, double value)
{
    SetAttrVal(name, std::string(ZynSystemTools::Ftoa(value)), TSL_ENCODING_UTF8);
}

void ZynTSLEntity::ExtendAttrVal(const std::string& name, const std::string& text)
{
    SetAttrVal(name, GetOptAttrVal(name) + text, TSL_ENCODING_UTF8);
}

void ZynTSLEntity::AppendAttrVal(const std::string& name, const std::string& value, int unique)
{
    const std::string module = "ZynTSLEntity::AppendAttrVal";
    if (mDebug)
        Trace(module, " " + ZynStringTools::FillUp("(" + GetAddressAsString() + ").[" + name + "]", 30) +
                          " := >" + value + "<");
    const std::string key = GetAttrKey(name);
    Attr* attr = FindAttr(key);
    if (!attr || attr->value.empty())
        SetAttrVal(key, value, TSL_ENCODING_UTF8);
    else if (!(unique && ZynStringTools::TokenizeToSet(attr->value, "||", 0).count(value)))
    {
        // Grown where it lies: a list built item by item would otherwise be copied whole for every item.
        // Traces and the id attribute take the full set.
        if (mDebug || key == "x-id")
            SetAttrVal(key, std::string(attr->value.View()) + "||" + value, TSL_ENCODING_UTF8);
        else
            attr->value.append("||").append(value);
    }
    SetAttrValType(key, TSL_ATTR_LIST);
    Trace(module, "Exiting for (" + GetAddressAsString() + ").[" + name + "]");
}

void ZynTSLEntity::AppendMatrixAttrVal(const std::string& name, const std::string& value)
{
    const std::string current = GetOptAttrVal(name);
    SetAttrVal(name, gMatrixColumn == 0 ? current + value : current + "\t" + value, TSL_ENCODING_UTF8);
    ++gMatrixColumn;
    SetAttrValType(name, TSL_ATTR_MATRIX);
}

void ZynTSLEntity::EndMatrixAttrRow(const std::string& name)
{
    SetAttrVal(name, GetOptAttrVal(name) + "\n", TSL_ENCODING_UTF8);
    gMatrixColumn = 0;
}

void ZynTSLEntity::FinishMatrixAttrVal(const std::string& name)
{
    SetAttrVal(name, ZynStringTools::Strip(GetOptAttrVal(name), "\n", 0), TSL_ENCODING_UTF8);
}

void ZynTSLEntity::ReplaceAttrVals(const std::string& oldValue, const std::string& newValue,
                                   const std::map<std::string, int>& exclusions)
{
    std::vector<std::string> keys;
    for (const Attr* attr : AttrsByName())
    {
        const std::string& key = NameText(attr->name);
        if (key != "x-id" && key != "Obid" && key != "Class" && attr->value == oldValue &&
            !(!exclusions.empty() && ZynStringTools::ListContains(exclusions, key)))
            keys.push_back(key);
    }
    for (const std::string& key : keys)
    {
        if (mDebug)
            Trace("ZynTSLEntity::ReplaceAttrVals",
                  " " + ZynStringTools::FillUp(
                            "(" + GetAddressAsString() + ").[" + oldValue + "] = >" + newValue + "<", 30));
        SetAttrVal(key, newValue, TSL_ENCODING_UTF8);
    }
}

void ZynTSLEntity::TransferAttrVal(const std::string& source, const std::string& target)
{
    if (source == target || !HasAttr(source))
        return;
    SetAttrVal(target, GetOptAttrVal(source), TSL_ENCODING_UTF8);
    SetAttrActive(source, 0);
}

void ZynTSLEntity::MergeAttributes(const ZynTSLEntity* other)
{
    if (!other)
        return;
    // New attributes arrive in the order of their names.
    for (const Attr* attr : other->AttrsByName())
    {
        const std::string& key = NameText(attr->name);
        if (key == "Class" || key == "x-id")
            continue;
        gRoxLumen.DebugMessage("ZynTSLEntity::MergeAttributes",
                               "Merging attr(" + key + ") = >" + std::string(attr->value.View()) + "<");
        MergeAttribute(other, key);
    }
}

void ZynTSLEntity::MergeAttribute(const ZynTSLEntity* other, const std::string& name)
{
    const Attr* attr = other ? other->FindAttr(name) : nullptr;
    if (!attr)
        return;
    const Attr copy = *attr;
    SetAttrVal(name, copy.value, TSL_ENCODING_UTF8);
    SetAttrEncoding(name, copy.encoding);
    SetAttrValType(name, copy.valueType);
}

void ZynTSLEntity::SetActivationAttr(const std::string& name, int flag)
{
    const std::string module = "ZynTSLEntity::SetActivationAttr";
    Trace(module, "enter with attrName = " + name);
    Attr* attr = FindAttr(name);
    if (!attr)
    {
        gRoxLumen.Message("Trying to de/activate non-existing attribute " + name + " from entity " +
                              GetPrefixedId(),
                          "", ZynRoxLumen::MSG_WARNING);
        return;
    }
    attr->active = flag != 0;
    Trace(module, "exiting");
}

void ZynTSLEntity::SetActivationAttrs(const std::map<std::string, int>& names, int flag)
{
    std::vector<std::string> keys;
    for (const Attr* attr : AttrsByName())
        if (ZynStringTools::ListContains(names, NameText(attr->name)))
            keys.push_back(NameText(attr->name));
    for (const std::string& key : keys)
        SetAttrActive(key, flag);
}

int ZynTSLEntity::IsAttrActive(const std::string& name) const
{
    const Attr* attr = FindAttr(name);
    return attr ? attr->active : 0;
}

int ZynTSLEntity::GetAttrValType(const std::string& name) const
{
    if (const Attr* attr = FindAttr(name))
        return attr->valueType;
    if (!mSide)
        return TSL_ATTR_SINGLE;
    auto loose = mSide->looseValueTypes.find(GetAttrKey(name));
    return loose != mSide->looseValueTypes.end() ? loose->second : TSL_ATTR_SINGLE;
}

void ZynTSLEntity::SetAttrValType(const std::string& name, int valueType)
{
    if (Attr* attr = FindAttr(name))
        attr->valueType = static_cast<uint8_t>(valueType);
    else
    {
        Side().looseValueTypes[GetAttrKey(name)] = valueType;
    }
}

int ZynTSLEntity::GetAttrEncoding(const std::string& name) const
{
    if (const Attr* attr = FindAttr(name))
        return attr->encoding;
    gRoxLumen.Message("Unknown attribute encoding for tsl attribute " + name + " within entity " +
                          GetPrefixedId(),
                      "", ZynRoxLumen::MSG_WARNING);
    return TSL_ENCODING_UNDEFINED;
}

void ZynTSLEntity::SetAttrEncoding(const std::string& name, int encoding)
{
    Attr* attr = FindAttr(name);
    if (!attr)
    {
        gRoxLumen.Message("Trying to SetAttrEncoding for non-existing attribute " + name + " from entity " +
                              GetPrefixedId(),
                          "", ZynRoxLumen::MSG_WARNING);
        return;
    }
    attr->encoding = static_cast<uint8_t>(encoding);
}

void ZynTSLEntity::SetAttrValIfNotOmitted(const std::string& name, const std::string& value, int encoding)
{
    if (!ZynMDAccess::Get().OmitSpecialAttr(name, this))
        SetAttrVal(name, value, encoding);
}
