#include "ZynTSLEntity.h"
#include "ZynMDAccess.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLFile.h"
#include "ZynTSLIdMap.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <unordered_set>

// Every canonical entity of a read is kept here: its numbered prefixed id takes no text of its own. Never
// destroyed: entities that other statics hold (the main structure's nodes own theirs) withdraw from it when
// the process ends, after the statics made before them are gone.
ZynTSLIdMap<ZynTSLEntity*>& ZynTSLPrefixedIds()
{
    if (!ZynTSLEntity::sPrefixedIds)
        ZynTSLEntity::sPrefixedIds = new ZynTSLIdMap<ZynTSLEntity*>("ID");
    return *ZynTSLEntity::sPrefixedIds;
}

namespace
{
const char* const kUnknownId = "<unknown tsl entity ID>";

// Every new entity passes through the unknown id before it gets its own: the one entity under that id is
// kept apart from the look-up, so that a read does not add and remove it for every entity.
ZynTSLEntity* gUnknownIdEntity = nullptr;

bool IsUnknownPrefixedId(const std::string& prefixedId)
{
    static const std::string unknown = "ID" + std::string(kUnknownId);
    return prefixedId.size() == unknown.size() && prefixedId == unknown;
}

// The one copy of a class text; the set's elements never move.
const std::string* KeptClass(std::string_view text)
{
    // Asked once for every entity: a class already kept is found without a copy of the text. Entities of one
    // class mostly come one after another, so the class kept last is compared first.
    static std::unordered_set<std::string, ZynTSLTextHash, std::equal_to<>> classes;
    static const std::string* last = nullptr;
    if (last && *last == text)
        return last;
    auto kept = classes.find(text);
    if (kept == classes.end())
        kept = classes.emplace(text).first;
    last = &*kept;
    return last;
}

// The one copy of a type text, as for classes.
const std::string* KeptType(const std::string& text)
{
    static std::unordered_set<std::string> types;
    return &*types.insert(text).first;
}

uint64_t gNextSerial = 0;
int gAttrAccessTrace = -1;
int gUseEntityGrid = -1;

// The trace level a read holds for the entities it makes, or -1 when none is held.
int gHeldDebugLevel = -1;

// The trace level a new entity takes from the test switches.
int NewEntityDebugLevel()
{
    if (gHeldDebugLevel >= 0)
        return gHeldDebugLevel;
    // Asked for every new entity: the switch names are made once.
    static const std::string detailed[] = {"ZynTSLEntity2", "ZYNTSLDEBUG2"};
    static const std::string traced[] = {"ZynTSLEntity", "ZYNTSLDEBUG"};
    if (ZynSystemTools::TestSwitchIsSetTo(detailed[0]) || ZynSystemTools::TestSwitchIsSetTo(detailed[1]))
        return 2;
    if (ZynSystemTools::TestSwitchIsSetTo(traced[0]) || ZynSystemTools::TestSwitchIsSetTo(traced[1]))
        return 1;
    return 0;
}
} // namespace

void ZynTSLEntityHoldDebugLevel(bool hold)
{
    gHeldDebugLevel = -1;
    if (hold)
        gHeldDebugLevel = NewEntityDebugLevel();
}

void ZynTSLEntityReservePrefixedIds(std::size_t more)
{
    ZynTSLPrefixedIds().Reserve(ZynTSLPrefixedIds().Size() + more);
}

int ZynTSLEntityAttrAccessTrace()
{
    return gAttrAccessTrace;
}
int ZynTSLEntityUsesGrid()
{
    return gUseEntityGrid;
}

ZynTSLEntity::ZynTSLEntity(const std::string& type, const tsl_entity_source& source, std::size_t attrs,
                           std::string_view readId)
    : mSource(source), mType(KeptType(type)), mSerial(++gNextSerial)
{
    // A file holds a handful of types: their kinds are asked once while the registry stays as it is.
    const ZynTSLTypeUtils::EntityKinds* kept = ZynTSLTypeUtils::FindEntityKinds(type);
    // The class below is the first attribute: with the room made first, the entity has one block of them.
    // A file entity read from a file gets its size added later: room for it now spares a second block.
    mAttrs.reserve(attrs + (attrs > 0 && kept && kept->file ? 1 : 0));
    if (!kept && !ZynTSLTypeUtils::IsRegisteredEntityType(type))
        gRoxLumen.Abort("Bad type in ctor of ZynTSLEntity : " + type);
    mDebug = NewEntityDebugLevel();
    StartWithId(readId);
    ZynTSLTypeUtils::EntityKinds kinds;
    if (!kept)
    {
        kinds.type = ZynTSLTypeUtils::GetTypeForTslType(type);
        kinds.master = static_cast<int8_t>(ZynTSLTypeUtils::IsRegisteredMasterType(kinds.type));
        kinds.version = static_cast<int8_t>(ZynTSLTypeUtils::IsRegisteredVersionType(kinds.type));
        kinds.folder = static_cast<int8_t>(ZynTSLTypeUtils::IsRegisteredFolderType(kinds.type));
        kinds.file = static_cast<int8_t>(ZynTSLTypeUtils::IsRegisteredFileType(kinds.type));
        kinds.node = static_cast<int8_t>(ZynTSLTypeUtils::IsRegisteredNodeType(kinds.type));
        kinds.rel = static_cast<int8_t>(ZynTSLTypeUtils::IsRegisteredRelType(kinds.type));
        if (ZynTSLTypeUtils::IsRegisteredEntityType(type))
            ZynTSLTypeUtils::KeepEntityKinds(type, kinds);
        kept = &kinds;
    }
    mIsMaster = kept->master;
    mIsVersion = kept->version;
    mIsFolder = kept->folder;
    mIsFile = kept->file;
    mIsNode = kept->node;
    mIsRel = kept->rel;
    // Set as a read sets a value: the class is a single value whatever its name.
    static const std::string className = "Class";
    SetReadAttrVal(className, kept->type);
    if (gAttrAccessTrace < 0)
        gAttrAccessTrace = ZynSystemTools::TestSwitchIsSetTo("DumpEntityAttrAccess") ? 1 : 0;
    if (gUseEntityGrid < 0)
        gUseEntityGrid =
            (ZynMDAccess::Get().GetTslMode() == 3 || ZynSystemTools::TestSwitchIsSetTo("DontUseEntityGrid"))
                ? 0
                : 1;
}

ZynTSLEntity::ZynTSLEntity(const ZynTSLEntity& other)
    : mOutputActivation(other.mOutputActivation), mDebug(other.mDebug), mSource(other.mSource),
      mIsMaster(other.mIsMaster), mIsVersion(other.mIsVersion), mIsFolder(other.mIsFolder),
      mIsFile(other.mIsFile), mIsNode(other.mIsNode), mIsRel(other.mIsRel), mCanonical(false), mId(other.mId),
      mType(other.mType), mClass(other.mClass), mAttrs(other.mAttrs), mSerial(++gNextSerial)
{
    // A copy takes the loose value types, not what the navigation found.
    if (other.mSide && !other.mSide->looseValueTypes.empty())
        Side().looseValueTypes = other.mSide->looseValueTypes;
    const std::string module = "ZynTSLEntity::ZynTSLEntity";
    if (mDebug >= 2)
    {
        gRoxLumen.DebugMessage(module, "Entering copy ctor, copying:");
        other.Dump();
    }
    if (mDebug >= 2)
    {
        gRoxLumen.DebugMessage(module, "Exiting copy ctor, source:");
        other.Dump();
        gRoxLumen.DebugMessage(module, "Exiting copy ctor, target:");
        Dump();
    }
}

ZynTSLEntity::~ZynTSLEntity()
{
    Withdraw();
}

void ZynTSLEntity::Withdraw()
{
    if (!mRegistered)
        return;
    mRegistered = false;
    // An entity is registered under its prefixed id as it stood when registered; the id changes only after
    // the entity withdrew. The unknown id is told by the id itself: its long prefixed text is not made.
    if (mId == kUnknownId)
    {
        if (gUnknownIdEntity == this)
        {
            gUnknownIdEntity = nullptr;
            ++sPrefixedIdChanges;
        }
        return;
    }
    const std::string prefixedId = GetPrefixedId();
    ZynTSLEntity** registered = ZynTSLPrefixedIds().Find(prefixedId);
    if (registered && *registered == this)
    {
        ZynTSLPrefixedIds().Erase(prefixedId);
        ++sPrefixedIdChanges;
    }
}

void ZynTSLEntity::BecomeWorkingCopy()
{
    // The copy constructor's steps, on the entity itself. The entity stays findable by its prefixed id, as it
    // would beside its copy, until it is destroyed.
    mSerial = ++gNextSerial;
    mCanonical = false;
    ResetRelKindCache();
    if (mSide)
        mSide->navigation = NavigationCaches();
}

ZynTSLEntity::SideRecord& ZynTSLEntity::Side()
{
    if (!mSide)
        mSide = std::make_unique<SideRecord>();
    return *mSide;
}

void ZynTSLEntity::MakeWorkingCopy()
{
    Withdraw();
    mCanonical = false;
}

void ZynTSLEntity::Trace(const std::string& module, const std::string& text, int minLevel) const
{
    if (mDebug >= minLevel)
        gRoxLumen.DebugMessage(module, text);
}

bool ZynTSLEntity::Equals(const ZynTSLEntity* other) const
{
    if (!other)
        return false;
    const std::string module = "ZynTSLEntity::Equals";
    if (mAttrs.size() != other->mAttrs.size())
    {
        gRoxLumen.DebugMessage(module, "map sizes differ (" + std::to_string(mAttrs.size()) + "/" +
                                           std::to_string(other->mAttrs.size()) + ")");
        return false;
    }
    for (const Attr* attr : AttrsByName())
    {
        const std::string& key = NameText(attr->name);
        auto it = std::find_if(other->mAttrs.begin(), other->mAttrs.end(),
                               [&key](const Attr& candidate) { return NameText(candidate.name) == key; });
        if (it == other->mAttrs.end())
        {
            gRoxLumen.DebugMessage(module, "attribute [" + key + "] not found in second map");
            return false;
        }
        if (it->value != attr->value)
        {
            gRoxLumen.DebugMessage(module, "attribute [" + key + "] differs in second map (" +
                                               std::string(attr->value.View()) + "/" +
                                               std::string(it->value.View()) + ")");
            return false;
        }
        if (it->encoding != attr->encoding)
        {
            gRoxLumen.DebugMessage(module, "attribute [" + key + "] encoding differs in second map");
            return false;
        }
    }
    return true;
}

void ZynTSLEntity::CreateShadowCopy()
{
    if (GetShadowCopy())
    {
        gRoxLumen.DebugMessage("", "TSL entity >" + GetPrefixedId() +
                                       "< already has a shadow copy, do not recreate");
        return;
    }
    Side().shadowCopy = std::make_unique<ZynTSLEntity>(*this);
}

void ZynTSLEntity::UseShadowCopyInMode(int mode)
{
    Side().shadowModes[mode] = 1;
}

void ZynTSLEntity::ResetRelKindCache()
{
    mAssyRel = mMasterToVersion = mVersionToFolder = mFolderToFile = mFileToVisu = mKEMRel =
        mExportCollection = -1;
}

void ZynTSLEntity::SetType(const std::string& type)
{
    mType = KeptType(ZynTSLTypeUtils::Tslify(type));
    mClass = nullptr;
    SetAttrVal("Class", ZynTSLTypeUtils::GetTypeForTslType(*mType));
}

std::string ZynTSLEntity::GetClass()
{
    if (mClass)
        return *mClass;
    static const std::string kClass = "Class";
    // Unless every read is traced, the class is read where it lies, once.
    if (!TracesAttrAccess())
        if (const Attr* attr = FindAttr(kClass))
        {
            if (attr->value.empty())
                return std::string();
            mClass = KeptClass(attr->value.View());
            return *mClass;
        }
    std::string found;
    if (HasAttr(kClass))
        found = GetAttrVal(kClass);
    else
    {
        found = ZynTSLTypeUtils::GetTypeForTslType(*mType);
        gRoxLumen.Message("Entity " + GetPrefixedId() + " does not have the attribute Class",
                          "Retrieved the value from the xml tag name : " + found, ZynRoxLumen::MSG_WARNING);
    }
    // An empty class is asked again next time.
    if (!found.empty())
        mClass = KeptClass(found);
    return found;
}

void ZynTSLEntity::SetId(const std::string& id, int update)
{
    if (mDebug)
        Trace("ZynTSLEntity::SetId", "(" + GetAddressAsString() + ") := >" + id + "<");
    if (mCanonical)
        Withdraw();
    const std::size_t prefix = id.compare(0, 2, "ID") == 0 || id.compare(0, 2, "id") == 0 ? 2 : 0;
    // The unknown id every entity starts with is longer than a short text holds: a fresh value gives its
    // room back when the id fits in place.
    mId = ZynTSLAttrValue(std::string_view(id).substr(prefix));
    if (update)
        UpdateIdAttr();
    if (mCanonical)
    {
        Withdraw();
        if (mId == kUnknownId)
        {
            gUnknownIdEntity = this;
            ++sPrefixedIdChanges;
        }
        else
            RegisterPrefixedId(GetPrefixedId(), this);
        mRegistered = true;
    }
}

void ZynTSLEntity::StartWithId(std::string_view readId)
{
    // The unknown id takes a block of its own, which the read id gives back: a numbered read id is entered at
    // once, and the unknown id's entity is left none, as passing through it would leave it.
    const std::size_t prefix = readId.starts_with("ID") || readId.starts_with("id") ? 2 : 0;
    const std::optional<uint64_t> number =
        readId.empty() ? std::nullopt : ZynTSLDecimalValue(readId.substr(prefix));
    if (mDebug || !mCanonical || !number)
    {
        static const std::string unknownId = kUnknownId;
        SetId(unknownId, 0);
        return;
    }
    if (gUnknownIdEntity)
    {
        gUnknownIdEntity = nullptr;
        ++sPrefixedIdChanges;
    }
    mId = ZynTSLAttrValue(readId.substr(prefix));
    ZynTSLPrefixedIds().AtNumber(*number) = this;
    ++sPrefixedIdChanges;
    mRegistered = true;
}

void ZynTSLEntity::SetReadId(std::string_view id)
{
    // A file's ids are "ID" and a number as it is written: such an id enters the look-up by its number, as
    // SetId would enter it, without the texts SetId makes on the way. Any other id, and a traced entity or a
    // copy, takes the way of SetId.
    const std::size_t prefix = id.starts_with("ID") || id.starts_with("id") ? 2 : 0;
    const std::optional<uint64_t> number = ZynTSLDecimalValue(id.substr(prefix));
    if (mDebug || !mCanonical || !number)
    {
        SetId(std::string(id), 0);
        return;
    }
    // An entity made with this id holds it already where setting it again would enter it.
    if (mRegistered && mId == id.substr(prefix))
        if (ZynTSLEntity** registered = ZynTSLPrefixedIds().FindNumbered(*number);
            registered && *registered == this)
            return;
    Withdraw();
    mId = ZynTSLAttrValue(id.substr(prefix));
    ZynTSLPrefixedIds().AtNumber(*number) = this;
    ++sPrefixedIdChanges;
    mRegistered = true;
}

std::string ZynTSLEntity::GetPrefixedIdForOutput() const
{
    const std::string prefixed = GetPrefixedId();
    if (prefixed.find(kUnknownId) != std::string::npos)
        return "IDARTIFIC" + GetAddressAsString();
    return prefixed;
}

int ZynTSLEntity::GetNumericId() const
{
    // Asked for every entity a read keeps: the digits are checked and added up in one walk. An id of digits
    // only whose number is too large for an int has none.
    if (mId.empty())
        return -1;
    long long value = 0;
    for (char c : mId.View())
    {
        if (c < '0' || c > '9')
            return -1;
        if (value <= INT32_MAX)
            value = value * 10 + (c - '0');
    }
    return value > INT32_MAX ? -1 : static_cast<int>(value);
}

void ZynTSLEntity::SetArtificialIDs()
{
    ZynTSLFile* file = ZynTSLFile::GetInstance();
    const int next = file->GetHighestEntityId() + 1;
    file->SetHighestEntityId(next);
    if (mDebug)
        Trace("ZynTSLEntity::SetArtificialIDs", "Entering for (" + GetAddressAsString() + "), oldid = >" +
                                                    GetPrefixedId() + "< , artid = >" + std::to_string(next) +
                                                    "<");
    SetId(std::to_string(next), 1);
    SetObid(std::to_string(next));
}

void ZynTSLEntity::UpdateIdAttr()
{
    if (HasAttr("x-id") && !(mId == kUnknownId))
        SetAttrVal("x-id", GetId());
}

std::string ZynTSLEntity::GetObid()
{
    return GetAttrVal("Obid");
}

void ZynTSLEntity::SetObid(const std::string& text)
{
    SetAttrVal("Obid", "#" + text);
}

// A per-process serial number stands for the address, so output is the same from run to run.
std::string ZynTSLEntity::GetAddressAsString() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%016" PRIX64, mSerial);
    return text;
}

void ZynTSLEntity::RegisterPrefixedId(const std::string& prefixedId, ZynTSLEntity* entity)
{
    if (IsUnknownPrefixedId(prefixedId))
        gUnknownIdEntity = entity;
    else
        ZynTSLPrefixedIds()[prefixedId] = entity;
    ++sPrefixedIdChanges;
}

ZynTSLEntity* ZynTSLEntity::FindRegisteredPrefixedId(const std::string& prefixedId)
{
    if (IsUnknownPrefixedId(prefixedId))
        return gUnknownIdEntity;
    ZynTSLEntity* const* registered = ZynTSLPrefixedIds().Find(prefixedId);
    return registered ? *registered : nullptr;
}

bool ZynTSLEntity::PassesWithoutTrace(const std::string& id)
{
    // A new entity enters the look-up under the unknown id and then under its own, and leaves it when it is
    // dropped: taking out whatever another entity had put there.
    if (NewEntityDebugLevel() != 0 || gAttrAccessTrace != 0)
        return false;
    static const std::string unknown = "ID" + std::string(kUnknownId);
    return !FindRegisteredPrefixedId(unknown) && !FindRegisteredPrefixedId("ID" + id);
}

void ZynTSLEntity::SkipSerials(int count)
{
    gNextSerial += static_cast<uint64_t>(count);
}

void ZynTSLEntity::ResetForTests()
{
    ZynTSLPrefixedIds().Clear();
    ++sPrefixedIdChanges;
    gUnknownIdEntity = nullptr;
    gAttrAccessTrace = -1;
    gUseEntityGrid = -1;
    SetSerializationMode(TSL_SERIALIZATION_UNDEFINED);
}
