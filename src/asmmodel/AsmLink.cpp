/*
 * Builds links, joins them to the lists of their two nodes, moves their ends, and serves the data
 * they carry. The ends live both in the link and in the nodes' lists: Construct and the Reroute
 * methods keep the two in step, while SetFather and SetChild change the link alone. Edits of the
 * ends also clear the structure's child name caches. Colour, markers and assembled names sit in
 * the rare record, read through Rare() and written through EditRare(), so a read never creates it.
 * Calls to the structure go through AsmStructAccess and are skipped while none is there.
 */
#include "AsmLink.h"
#include "AsmInstanceNames.h"
#include "AsmNode.h"
#include "AsmPool.h"
#include "AsmStructAccess.h"
#include "ZynLog.h"
#include "ZynMDAccess.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <cstdlib>
#include <cstring>

namespace
{
int64_t sNextLinkId = AsmLink::FIRST_ID;

// The serial of a new link: its first id, which a process never counts past 32 bits.
uint32_t SerialOf(int64_t id)
{
    // UINT32_MAX itself still passes; the next id aborts, as the cast would wrap it to 0 and
    // serials would repeat.
    if (id > int64_t{UINT32_MAX})
        gRoxLumen.Abort("Internal error in AsmLink: link serials exhausted");
    return static_cast<uint32_t>(id);
}

// Node types of the structure utilities asked here.
constexpr int NODE_TYPE_CATPRODUCT = 7;
constexpr int NODE_TYPE_NX_PRODUCT = 21;
} // namespace

// Needed wherever an end changes, since cached answers about child names may no longer hold.
void AsmLink::ClearChildNameCaches()
{
    if (AsmStructAccess* structure = AsmStructAccess::Get())
        structure->ClearHasChildWithNameCaches();
}

// Enters the link in both nodes' lists, but only when asked to and when both ends exist. The
// constructors set mFather and mChild first, so the nodes receive a link that already knows its
// ends.
void AsmLink::Construct(AsmNode* father, AsmNode* child, int registerLink)
{
    if (registerLink && father && child)
    {
        child->AddFatherLink(this);
        father->AddChildLink(this);
        ClearChildNameCaches();
    }
}

// One end may be null here, and the link then stays unregistered. mSerial is computed from mId, so
// mId must stay declared before it in the class.
AsmLink::AsmLink(AsmNode* father, AsmNode* child, const double rotation[3][3], const double translation[3],
                 double scale, int registerLink)
    : mId(sNextLinkId++), mSerial(SerialOf(mId))
{
    // Identity texts are serial numbers: two nodes share one only when they are the same node.
    if (father == child || (father && child && father->GetSerial() == child->GetSerial()))
    {
        // Two null ends also compare equal and arrive here, with no node to dump.
        if (father)
            father->DumpInfo();
        gRoxLumen.Abort("Internal error in AsmLink ctor, father == child");
    }
    mFather = father;
    mChild = child;
    SetTransformation(rotation, translation, &scale);
    Construct(father, child, registerLink);
}

// Keeps the ends only as a pair: if either is null, neither is stored. The serializer starts from
// two nulls this way and sets the ends once it has found the nodes. The placement stays at
// identity with scale 1.
AsmLink::AsmLink(AsmNode* father, AsmNode* child, int registerLink)
    : mId(sNextLinkId++), mSerial(SerialOf(mId))
{
    if (father && child)
    {
        if (father == child)
        {
            father->DumpInfo();
            gRoxLumen.Abort("Internal error in AsmLink ctor, father == child");
        }
        mFather = father;
        mChild = child;
    }
    Construct(mFather, mChild, registerLink);
}

// The copy takes an id and serial of its own and enters no node's list, though it names the same
// ends. The rare record is duplicated, but the relation entity is shared by pointer; CopyTslEntity
// gives the link a separate one.
AsmLink::AsmLink(const AsmLink& s)
    : mFather(s.mFather), mChild(s.mChild), mRelCount(s.mRelCount), mVisstate(s.mVisstate),
      mInstanceName(s.mInstanceName), mProductDescription(s.mProductDescription), mScale(s.mScale),
      mStepInstance(s.mStepInstance), mSrcPlacement(s.mSrcPlacement), mTgtPlacement(s.mTgtPlacement),
      mTslEntity(s.mTslEntity), mLocalOccComponentTag(s.mLocalOccComponentTag),
      mLocalInstComponentTag(s.mLocalInstComponentTag), mId(sNextLinkId++), mSerial(SerialOf(mId)),
      mStepEmitted(s.mStepEmitted), mHasRotationAxis(s.mHasRotationAxis),
      mHasAxis2Placement(s.mHasAxis2Placement),
      mRare(s.mRare ? std::make_unique<RareFields>(*s.mRare) : nullptr)
{
    std::memcpy(mTranslation, s.mTranslation, sizeof mTranslation);
    std::memcpy(mRotation, s.mRotation, sizeof mRotation);
    ClearChildNameCaches();
}

AsmLink::AsmLink(const AsmLink& source, AsmNode* father, AsmNode* child) : AsmLink(source)
{
    mFather = father;
    mChild = child;
}

void* AsmLink::operator new(size_t size)
{
    return AsmPool::Allocate(size);
}

// The pool is handed the size again on release, so this must stay paired with the operator new
// above.
void AsmLink::operator delete(void* link, size_t size) noexcept
{
    AsmPool::Free(link, size);
}

// Does not take the link out of the nodes' lists and leaves the relation entity alone; both are up
// to whoever deletes the link.
AsmLink::~AsmLink()
{
    mChild = nullptr;
    mFather = nullptr;
}

// Changes the pointer only. Use RerouteToFather to move the link between the nodes' lists as well.
void AsmLink::SetFather(AsmNode* father)
{
    ClearChildNameCaches();
    mFather = father;
}

void AsmLink::SetChild(AsmNode* child)
{
    ClearChildNameCaches();
    mChild = child;
}

void AsmLink::GetTransformation(double rotation[3][3], double translation[3], double& scale) const
{
    // The sizes come from the members because the array parameters are really pointers, whose
    // sizeof would be that of a pointer.
    std::memcpy(rotation, mRotation, sizeof mRotation);
    std::memcpy(translation, mTranslation, sizeof mTranslation);
    scale = mScale;
}

// A null scale keeps the present one; rotation and translation are required.
void AsmLink::SetTransformation(const double rotation[3][3], const double translation[3], const double* scale)
{
    std::memcpy(mRotation, rotation, sizeof mRotation);
    std::memcpy(mTranslation, translation, sizeof mTranslation);
    if (scale)
        mScale = *scale;
}

// Gives opaque white (four times 1.0) for a link without a rare record.
float* AsmLink::GetColor(float color[4]) const
{
    std::memcpy(color, Rare().color, sizeof Rare().color);
    return color;
}

void AsmLink::SetColor(const float color[4])
{
    // EditRare() creates the record if needed; sizeof does not evaluate mRare, so it is no access
    // to a null record.
    std::memcpy(EditRare().color, color, sizeof mRare->color);
}

// Names are cached per target. Setting the instance name does not drop them, so a caller that
// needs the new state passes force.
std::string AsmLink::GetAssembledInstanceName(int force, int target)
{
    const auto& names = Rare().assembledInstanceNames;
    auto it = names.find(target);
    if (it == names.end() || force)
    {
        int assembly = 0;
        if (AsmStructAccess* structure = AsmStructAccess::Get())
            assembly = structure->NodeIsA(mChild, NODE_TYPE_NX_PRODUCT) ||
                       structure->NodeIsA(mChild, NODE_TYPE_CATPRODUCT);
        std::string name, second;
        AsmInstanceNames::AssembleInstanceName(name, assembly, mChild, this, second, target);
        EditRare().assembledInstanceNames[target] = name;
        return name;
    }
    return it->second;
}

// Gives the text after "EF: " if it starts with a nonzero number or is exactly "0": "EF: 12" gives
// "12", "EF: 0" gives "0", "EF: abc" gives "". The comparison with "0" is needed because atoi
// returns 0 for text that is no number, too.
std::string AsmLink::ExtractEFNumber(const std::string& text)
{
    if (!ZynStringTools::StartsWith(text, "EF: "))
        return "";
    const std::string rest = text.substr(4);
    if (std::atoi(rest.c_str()) == 0 && rest != "0")
        return "";
    return rest;
}

// A negative count means unset and gives an empty text.
std::string AsmLink::GetRelCountString() const
{
    return mRelCount >= 0 ? std::string(ZynSystemTools::Itoa(mRelCount)) : std::string();
}

// Empty or non-numeric text gives 0, not the unset -1, so a reader must handle an empty count
// before calling this.
void AsmLink::SetRelCountFromString(const std::string& text)
{
    mRelCount = std::atoi(text.c_str());
}

// Built from the serial, not the id, so it stays the same after SetId; the first link of a process
// reads "L400000".
std::string AsmLink::GetAddressString() const
{
    return "L" + std::string(ZynSystemTools::UItoa(mSerial));
}

void AsmLink::RerouteToFather(AsmNode* node)
{
    // The old father must be noted before SetFather overwrites it, as its list still holds the
    // link.
    AsmNode* old = mFather;
    SetFather(node);
    node->AddChildLink(this);
    old->RemoveChildLink(this, 1);
}

void AsmLink::RerouteToChild(AsmNode* node)
{
    AsmNode* old = mChild;
    SetChild(node);
    node->AddFatherLink(this);
    old->RemoveFatherLink(this, 1);
}

// Swaps the ends and leaves the placement as it is. Both ends must be set.
void AsmLink::Revert()
{
    gRoxLumen.DebugMessage("", "Reverting the link from father >" + mFather->GetExternalName() +
                                   "< to child >" + mChild->GetExternalName() + "<");
    // Both are saved up front because the first reroute overwrites mChild. For a link A to B, the
    // steps give A to A, then B to A.
    AsmNode* oldFather = mFather;
    AsmNode* oldChild = mChild;
    RerouteToChild(oldFather);
    RerouteToFather(oldChild);
}

std::string AsmLink::GetTslEntityAttr(const std::string& name) const
{
    if (!mTslEntity)
    {
        gRoxLumen.Message("GetTslEntityAttr: AsmLink " + GetAddressString() +
                          " does not have a tsl entity attached");
        return "";
    }
    return mTslEntity->GetAttrVal(name);
}

void AsmLink::SetTslEntityAttr(const std::string& name, const std::string& value)
{
    if (!mTslEntity)
    {
        gRoxLumen.Message("SetTslEntityAttr: AsmLink " + GetAddressString() +
                          " does not have a tsl entity attached");
        return;
    }
    mTslEntity->SetAttrVal(name, value, TSL_ENCODING_UTF8);
}

void AsmLink::MakeAssmRelEntity()
{
    if (mTslEntity)
        mTslEntity->MakeAssmRelEntity();
}

void AsmLink::MakeGeoRelEntity()
{
    if (mTslEntity)
        mTslEntity->MakeGeoRelEntity();
}

// Makes a separate copy of the other link's entity, or sets null if it has none.
void AsmLink::CopyTslEntity(const AsmLink* other)
{
    mTslEntity = other->mTslEntity ? new ZynTSLEntity(*other->mTslEntity) : nullptr;
}

void AsmLink::DumpTslEntity(int indentation) const
{
    const int mode = ZynMDAccess::Get().GetTslMode();
    if (mode < 1 || mode > 5)
        return;
    const std::string prefix = ZynStringTools::FillUp("", indentation);
    if (!mTslEntity)
    {
        gFileLog << prefix << " TSL entity   = NULL" << std::endl;
        return;
    }
    gFileLog << prefix << " TSL entity   :" << std::endl;
    int inner = indentation + 1;
    mTslEntity->Dump(&inner, "");
}

void AsmLink::SetLocalOccComponentTag(int tag)
{
    // -1 means no tag yet. Going from 12 to 15 warns, setting 12 again does not; the new tag is
    // taken either way.
    if (mLocalOccComponentTag != -1 && mLocalOccComponentTag != tag)
        gRoxLumen.SevereWarning(std::string("Resetting mLocalOccComponentTag from >") +
                                ZynSystemTools::Itoa(mLocalOccComponentTag) + "< to >" +
                                ZynSystemTools::Itoa(tag) + "< on [" + GetInstanceName() + "]");
    mLocalOccComponentTag = tag;
    if (AsmStructAccess* structure = AsmStructAccess::Get())
        structure->SetLinkFromLocalOccComponent(tag, this);
}

void AsmLink::SetLocalInstComponentTag(int tag)
{
    if (mLocalInstComponentTag != -1 && mLocalInstComponentTag != tag)
        gRoxLumen.SevereWarning(std::string("Resetting mLocalInstComponentTag from >") +
                                ZynSystemTools::Itoa(mLocalInstComponentTag) + "< to >" +
                                ZynSystemTools::Itoa(tag) + "< on [" + GetInstanceName() + "]");
    mLocalInstComponentTag = tag;
    if (AsmStructAccess* structure = AsmStructAccess::Get())
        structure->SetLinkFromLocalInstComponent(tag, this);
}

void AsmLink::SetMarker(const std::string& name, const std::string& value)
{
    auto& markers = EditRare().markers;
    auto it = markers.find(name);
    if (it != markers.end() && it->second != value)
        gRoxLumen.Message("Resetting marker on AsmLink from >" + it->second + "< to >" + value + "<");
    markers[name] = value;
}

// Always writes value, "" for a missing marker; only the return value tells that from a marker set
// to an empty text.
int AsmLink::GetMarker(const std::string& name, std::string& value) const
{
    const auto& markers = Rare().markers;
    auto it = markers.find(name);
    value = it == markers.end() ? "" : it->second;
    return it == markers.end() ? 0 : 1;
}

// Merges: markers found only here stay, and those of the same name take the other link's value.
void AsmLink::CopyMarkers(const AsmLink* other)
{
    for (const auto& [name, value] : other->Rare().markers)
        SetMarker(name, value);
}

void AsmLink::DumpMarkers(int indentation) const
{
    for (const auto& [name, value] : Rare().markers)
    {
        // A negative indentation counts as 0, since converted to the string's unsigned length it
        // would become huge.
        gFileLog << std::string(indentation > 0 ? indentation : 0, ' ') << "marker       = " << name;
        if (!value.empty())
            gFileLog << " | " << value;
        gFileLog << std::endl;
    }
}
