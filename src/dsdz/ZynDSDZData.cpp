/*
 * Holds one feature assignment as a pair of entity pointers and supplies its ordering, comparison,
 * checks and log output. Two numbers order the items: the creation number, drawn from a counter
 * shared by all items, keys the data maps, while the ordinal number, computed on first request
 * from a hash and the entities' attributes, decides operator<. A map takes two items with equal
 * creation numbers for the same key, so each constructor has to draw a fresh one. The entities are
 * only pointed to and must stay alive as long as an item is used.
 */
#include "ZynDSDZData.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <climits>
#include <cstdlib>

namespace
{
const char* const kNodeClassDS = "j0DSFetr";
const char* const kNodeClassDZ = "j0DZFetr";
const char* const kFeatureId = "J0featureid";
const char* const kFeatureNumber = "J0featurenumber";
const char* const kFeatureName = "J0featurename";
const char* const kEqualsModule = "ZynDSDZData::Equals";

// Starts at 1 because Init reads a creation number of 0 as "none given yet".
uint64_t gNextCreationNumber = 1;
// Below 0 means the test switches have not been read yet; IsDebug then stores 0 or 1.
int gDebug = -1;

// The C library's atoi, with values beyond 32 bits held at the range's ends instead of undefined.
int32_t AtoiClamped(const std::string& text)
{
    // strtoll stops at the first character that is not part of the number and gives 0 if there is
    // none, so "1203" gives 1203 and "A12" gives 0. Input beyond 64 bits comes back as the largest
    // or smallest long long, which the checks below then bring into the 32-bit range.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

std::string SizesDiffer(const char* what, std::size_t first, std::size_t second)
{
    return std::string(what) + " sizes differ (" + std::to_string(first) + "/" + std::to_string(second) + ")";
}
} // namespace

bool ZynDSDZDataCreationOrder::operator()(const ZynDSDZData* a, const ZynDSDZData* b) const
{
    // With a null on either side the answer is true only for null against non-null. Two nulls are
    // therefore equivalent, which the strict ordering of std::map requires, and no null is
    // dereferenced.
    if (!a || !b)
        return !a && b;
    return a->GetCreationNumber() < b->GetCreationNumber();
}

ZynDSDZData::ZynDSDZData()
{
    Init();
}

ZynDSDZData::ZynDSDZData(ZynTSLEntity* nodeEntity, ZynTSLEntity* relEntity)
{
    // InternalError can return when an abort switch is set. The constructor then still builds a
    // complete item, whose type stays undefined because SetTypeFromTSLEntity is skipped.
    if (!nodeEntity)
        InternalError("ZynDSDZData::ZynDSDZData", __LINE__, "NULL pEntity");
    Init();
    mpTSLNodeEntity = nodeEntity;
    mpTSLRelEntity = relEntity;
    if (mpTSLNodeEntity)
        SetTypeFromTSLEntity();
}

// The copy points to the same two entities as the original and takes over the visited mark and an
// ordinal number that was already computed.
ZynDSDZData::ZynDSDZData(const ZynDSDZData& other)
    : mType(other.mType), mOwningPartNumber(other.mOwningPartNumber), mOrdinalNumber(other.mOrdinalNumber),
      mpTSLNodeEntity(other.mpTSLNodeEntity), mpTSLRelEntity(other.mpTSLRelEntity),
      mIsVisited(other.mIsVisited), mCreationNumber(gNextCreationNumber++)
{
}

ZynDSDZData& ZynDSDZData::operator=(const ZynDSDZData& other)
{
    // The creation number stays: it is the item's place in every map that holds it.
    mType = other.mType;
    mOwningPartNumber = other.mOwningPartNumber;
    // The cached ordinal number must travel with the type and the entities it was computed from;
    // otherwise GetOrdinalNumber would go on returning the value of the old content.
    mOrdinalNumber = other.mOrdinalNumber;
    mpTSLNodeEntity = other.mpTSLNodeEntity;
    mpTSLRelEntity = other.mpTSLRelEntity;
    mIsVisited = other.mIsVisited;
    return *this;
}

ZynDSDZData::~ZynDSDZData() = default;

void ZynDSDZData::Init()
{
    mType = ZYN_DSDZDATATYPE_UNDEFINED;
    mOwningPartNumber = "<unknown>";
    mOrdinalNumber = 0;
    mpTSLNodeEntity = nullptr;
    mpTSLRelEntity = nullptr;
    mIsVisited = 0;
    // A number already given is kept, since changing the key of an item that sits in a map would
    // break the map's order.
    if (mCreationNumber == 0)
        mCreationNumber = gNextCreationNumber++;
}

void ZynDSDZData::InternalError(const char* operation, int line, const std::string& detail) const
{
    gRoxLumen.Abort(ZynRoxLumen::InternalErrorText(operation, line, "ZynDSDZData", detail), 1);
}

std::string ZynDSDZData::GetTypeAsString(ZYN_DSDZDATATYPE type)
{
    switch (type)
    {
    case ZYN_DSDZDATATYPE_UNDEFINED:
        return "<UNDEFINED>";
    case ZYN_DSDZDATATYPE_DS:
        return "<DS>";
    case ZYN_DSDZDATATYPE_DZ:
        return "<DZ>";
    // Reached only by a value outside the enumeration, for instance from a cast; the lower-case
    // text tells it apart from the regular undefined type in a log.
    default:
        return "<undefined>";
    }
}

void ZynDSDZData::SetTypeFromTSLEntity()
{
    static const char* const op = "ZynDSDZData::SetTypeFromTSLEntity";
    if (!mpTSLNodeEntity)
    {
        InternalError(op, __LINE__, "NULL mpTSLNodeEntity");
        return;
    }
    const std::string entityClass = mpTSLNodeEntity->GetClass();
    // The class must match exactly. For any other class the type keeps its previous value if the
    // abort lets the run go on.
    if (entityClass == kNodeClassDS)
        mType = ZYN_DSDZDATATYPE_DS;
    else if (entityClass == kNodeClassDZ)
        mType = ZYN_DSDZDATATYPE_DZ;
    else
        InternalError(op, __LINE__, "Bad entity type >" + entityClass + "<");
}

uint32_t ZynDSDZData::GetOrdinalNumber()
{
    // 0 stands for "not computed yet". Type and relation entity should be set before the first
    // call, because a later SetType or SetTSLRelEntity does not clear the cached number.
    if (mOrdinalNumber != 0)
        return mOrdinalNumber;
    // Id, "0" and feature number are joined as text and then read as one number: id "12" and
    // number "3" give "1203", so 1203. Without a node entity the id part is "1", and without a
    // relation the number part is "2", which together give 102.
    std::string joined = mpTSLNodeEntity ? mpTSLNodeEntity->GetOptAttrVal(kFeatureId) : "1";
    joined += "0";
    joined += mpTSLRelEntity ? mpTSLRelEntity->GetOptAttrVal(kFeatureNumber) : "2";
    const int64_t value = AtoiClamped(joined);
    const int64_t base = ZynSystemTools::GetHash(GetTypeAsString());
    // Adding as unsigned 64-bit values and keeping the low 32 bits makes an overflow wrap in a
    // defined way: a sum of 4294967301 becomes 5. If the result happens to be 0, the next call
    // simply computes it again.
    mOrdinalNumber = static_cast<uint32_t>(static_cast<uint64_t>(base) + static_cast<uint64_t>(value));
    return mOrdinalNumber;
}

bool ZynDSDZData::operator<(ZynDSDZData& other)
{
    // The operands are swapped, so an ascending sort puts the largest ordinal number first: 5 < 3
    // is true here. Both items are non-const because the call may fill their caches.
    return other.GetOrdinalNumber() < GetOrdinalNumber();
}

std::string ZynDSDZData::GetPrefixedTSLNodeId() const
{
    if (!mpTSLNodeEntity)
    {
        InternalError("ZynDSDZData::GetPrefixedTSLNodeId", __LINE__, "NULL mpTSLNodeEntity");
        return "";
    }
    return mpTSLNodeEntity->GetPrefixedId();
}

std::string ZynDSDZData::GetCharacteristicId() const
{
    // Messages are built from this text, so a missing node entity gives a placeholder instead of
    // an abort. Id "12" with name "Door" gives "12 - Door"; without a name it is just "12".
    if (!mpTSLNodeEntity)
        return std::string("<unknown ") + kFeatureId + " - NULL tsl entity>";
    std::string text = mpTSLNodeEntity->GetAttrVal(kFeatureId);
    const std::string name = mpTSLNodeEntity->GetOptAttrVal(kFeatureName);
    if (!name.empty())
        text += " - " + name;
    return text;
}

bool ZynDSDZData::Equals(const ZynDSDZData* other) const
{
    // Creation number, ordinal number and visited mark play no part, so items made separately can
    // still compare equal.
    if (!other || mType != other->mType || mOwningPartNumber != other->mOwningPartNumber)
        return false;
    if (mpTSLNodeEntity && !mpTSLNodeEntity->Equals(other->mpTSLNodeEntity))
        return false;
    if (!mpTSLRelEntity)
        return true;
    return mpTSLRelEntity->Equals(other->mpTSLRelEntity);
}

bool ZynDSDZData::Equals(const ZynDSDZDataMap& first, const ZynDSDZDataMap& second)
{
    // The cheap size check comes first; then every item of the first map is searched for in the
    // second by content. The position in the map does not matter, and the cost grows with the
    // product of the sizes. Keys of the first map must not be null.
    if (first.size() != second.size())
    {
        gRoxLumen.DebugMessage(kEqualsModule, SizesDiffer("map", first.size(), second.size()), "");
        return false;
    }
    for (const auto& [item, unused] : first)
    {
        bool found = false;
        for (const auto& [candidate, value] : second)
            if (item->Equals(candidate))
            {
                found = true;
                break;
            }
        if (!found)
        {
            gRoxLumen.DebugMessage(kEqualsModule, "Found no corresponding data for:", "");
            item->Dump(0);
            return false;
        }
    }
    return true;
}

bool ZynDSDZData::Equals(const std::vector<ZynDSDZData*>& first, const std::vector<ZynDSDZData*>& second)
{
    // Unlike the map version this compares position by position, so {A, B} and {B, A} differ when
    // A and B do. A null in the second list counts as unequal, but the first list must not hold
    // one.
    if (first.size() != second.size())
    {
        gRoxLumen.DebugMessage(kEqualsModule, SizesDiffer("vec", first.size(), second.size()), "");
        return false;
    }
    for (std::size_t i = 0; i < first.size(); ++i)
        if (!first[i]->Equals(second[i]))
            return false;
    return true;
}

void ZynDSDZData::Validate() const
{
    if (!mpTSLNodeEntity)
    {
        // The item is dumped before the abort call so that its content reaches the log even when
        // the run ends there.
        Dump(0);
        const std::string rel =
            mpTSLRelEntity ? ", rel entity = >" + mpTSLRelEntity->GetPrefixedId() + "<" : ", NULL rel entity";
        gRoxLumen.AbortWithCode(291, "NULL node entity" + rel, 0);
        return;
    }
    if (!mpTSLRelEntity)
    {
        Dump(0);
        gRoxLumen.AbortWithCode(
            291, "NULL rel entity, node entity = >" + mpTSLNodeEntity->GetPrefixedId() + "<", 0);
    }
}

void ZynDSDZData::Dump(int indent) const
{
    const std::string prefix = ZynStringTools::FillUp("", indent);
    const auto line = [](const std::string& text) { gRoxLumen.InfoMessage(text, "", ZynRoxLumen::MSG_INFO); };
    // Entity lines are set 13 columns further in than the item's own lines: an indent of 2 gives
    // 15.
    int entityIndent = indent + 13;
    line(prefix + "--- ZynDSDZData ---");
    line(prefix + "Type     = " + GetTypeAsString());
    line(prefix + "OwningPN = " + mOwningPartNumber);
    line(prefix + "Rel  Entity:" + (mpTSLRelEntity ? "" : "NULL"));
    if (mpTSLRelEntity)
        mpTSLRelEntity->Dump(&entityIndent, "");
    line(prefix + "Node Entity:" + (mpTSLNodeEntity ? "" : "NULL"));
    if (mpTSLNodeEntity)
        mpTSLNodeEntity->Dump(&entityIndent, "");
}

void ZynDSDZData::Dump(int indent, const ZynDSDZDataMap& map)
{
    int k = 0;
    for (const auto& [item, value] : map)
    {
        gRoxLumen.ForcedInfo("================= DSDZ #" + std::to_string(++k) + " ==================", "");
        item->Dump(indent + 2);
    }
    gRoxLumen.ForcedInfo(std::string(44, '='), "");
}

bool ZynDSDZData::IsDebug()
{
    // The switches are read once; a switch changed later has no effect until ResetForTests puts
    // the flag back to -1.
    if (gDebug < 0)
        gDebug =
            ZynSystemTools::TestSwitchIsSetTo("ZynDSDZ") || ZynSystemTools::TestSwitchIsSetTo("ZYNROXLDEBUG");
    return gDebug == 1;
}

void ZynDSDZData::ResetForTests()
{
    gDebug = -1;
}
