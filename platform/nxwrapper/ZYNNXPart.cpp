/*
 * Represents one file as an object that answers for its type, names and attributes, and for its
 * structure of instances, occurrences and constraints. The component assembly and the root
 * occurrence are made on first request and adopted by the object manager; the part keeps bare
 * pointers to them. AddInstance and RemoveInstance change the instance list and give it a new
 * stamp, by which a holder of an older stamp can see the change. Close only sets a flag, and the
 * queries that test it then answer with null, zero or empty text.
 */
#include "ZYNNXPart.h"
#include "ZYNNXComponent.h"
#include "ZYNNXComponentAssembly.h"
#include "ZYNNXConstraint.h"
#include "ZYNNXControls.h"
#include "ZYNNXJournal.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXObjectList.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPartClassificator.h"
#include "ZYNNXPartLoader.h"
#include "ZYNNXPathTools.h"
#include "ZYNNXTextTools.h"
#include <algorithm>
#include <cctype>
#include <map>

namespace
{
ZYNNXPart* sDisplayPart = nullptr;
ZYNNXPart* sWorkPart = nullptr;

// One counter for all parts, so that a stamp names one state of one part's instance list.
unsigned long long NextInstancesStamp()
{
    // Numbers start at 1 and are shared: two new parts get 1 and 2, and adding an instance to the
    // first gives it 3. An equal stamp therefore cannot come from another part.
    static unsigned long long stamp = 0;
    return ++stamp;
}
} // namespace

ZYNNXPart::ZYNNXPart(std::string fullPath, ZYNNXPartData data)
    : mFullPath(std::move(fullPath)), mData(std::move(data)), mInstancesStamp(NextInstancesStamp())
{
}

const std::string& ZYNNXPart::JtPath() const
{
    // The shared empty string gives the reference something to refer to when there are no extras,
    // so reading does not allocate the block; ExtrasForWrite does that.
    static const std::string none;
    return mExtras ? mExtras->jtPath : none;
}

ZYNNXPart::Extras& ZYNNXPart::ExtrasForWrite()
{
    if (!mExtras)
        mExtras = std::make_unique<Extras>();
    return *mExtras;
}

ZYNNXPart* ZYNNXPart::Open(const char* path, const char* revisionTag, int createIfMissing,
                           int createTransient, int cvMode, const char* templateName, int partType)
{
    ZYNNXJournal journal("ZYNNXPart::Open");
    journal.Args(path, revisionTag, createIfMissing, createTransient, cvMode, templateName, partType);
    return journal.Result(ZYNNXPartLoader::Open(path, revisionTag, createIfMissing, createTransient, cvMode,
                                                templateName, partType));
}

std::string ZYNNXPart::GetShortObjectName() const
{
    return ZYNNXPathTools::FileName(mFullPath);
}
std::string ZYNNXPart::GetVeryShortObjectName() const
{
    return ZYNNXPathTools::BaseName(mFullPath);
}

int ZYNNXPart::IsProduct()
{
    return !mClosed && mData.kind == ZYNNX_KIND_PRODUCT ? 1 : 0;
}

int ZYNNXPart::IsPart()
{
    // A JT wrapper counts as a part here, even when GetBestType reports another type for it.
    return !mClosed && (mData.kind == ZYNNX_KIND_PART || mData.kind == ZYNNX_KIND_JT_WRAPPER) ? 1 : 0;
}

int ZYNNXPart::IsDrawing()
{
    return !mClosed && mData.kind == ZYNNX_KIND_DRAWING ? 1 : 0;
}
int ZYNNXPart::IsTypeOf(int partType)
{
    // The argument is a bit mask and one common bit is enough, so a mask of product and drawing
    // accepts either.
    return (GetBestType() & partType) != 0 ? 1 : 0;
}

int ZYNNXPart::GetBestType()
{
    if (mClosed)
        return ZYN_NXPART_TYPE_NONE;
    // Tested before the data, so a JT kept as JT reports that type whatever jtKind says. For the
    // other wrapper types BestTypeOf returns jtKind.
    if (mJtWrapperType == ZYN_JT_WRAPPER_JT_AS_JT)
        return ZYN_NXPART_TYPE_JT;
    return BestTypeOf(mData);
}

int ZYNNXPart::BestTypeOf(const ZYNNXPartData& data)
{
    if (data.kind == ZYNNX_KIND_PRODUCT)
        return ZYN_NXPART_TYPE_PRODUCT;
    if (data.kind == ZYNNX_KIND_DRAWING)
        return ZYN_NXPART_TYPE_DRAWING;
    if (data.kind == ZYNNX_KIND_SIMULATION)
        return ZYN_NXPART_TYPE_SIMULATION;
    if (data.kind == ZYNNX_KIND_JT_WRAPPER)
        return data.jtKind;
    // Any kind not tested above ends up here, so an unknown kind is treated as a part.
    return ZYN_NXPART_TYPE_PART;
}

int ZYNNXPart::GetBestTypeAsStringC(char* buf)
{
    ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_VALUE,
                                 ZYNNXPartClassificator::GetPartTypeAsString(GetBestType()));
    // The result is 1 for a closed part too; its text is then that of ZYN_NXPART_TYPE_NONE.
    return 1;
}

int ZYNNXPart::IsJTWrapper()
{
    // Gives the wrapper type itself, not just 0 or 1, and closing the part does not change it.
    return mJtWrapperType;
}

int ZYNNXPart::IsMetaDataAttribute(const char* name)
{
    const auto& names = ZYNNXControls::Get().metaAttributes;
    // The comparison is exact, so upper and lower case matter; a null name gives 0.
    return name && std::find(names.begin(), names.end(), name) != names.end() ? 1 : 0;
}

int ZYNNXPart::GetFullPathC(char* buf)
{
    // The buffer is written for a closed part as well, so the caller finds empty text beside the
    // result 0, not what the buffer held before.
    return ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_NAME, mClosed ? "" : mFullPath) && !mClosed;
}

int ZYNNXPart::GetFileNameC(char* buf)
{
    return ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_NAME, mClosed ? "" : GetShortObjectName()) && !mClosed;
}

int ZYNNXPart::GetSaveFileNameC(char* buf)
{
    return GetFullPathC(buf);
}
std::string ZYNNXPart::GetRefdFileName() const
{
    return mClosed ? "" : mRefdFileName;
}

int ZYNNXPart::ReadNamedAttribute(const char* name, char* buf)
{
    // A missing attribute gives empty text and 0, while one with an empty value gives empty text
    // and 1, so only the result tells them apart.
    const ZYNNXAttribute* attribute = mClosed ? nullptr : mData.attributes.Find(name);
    ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_VALUE, attribute ? std::string_view(attribute->value) : "");
    return attribute ? 1 : 0;
}

int ZYNNXPart::GetPartNumberC(char* buf)
{
    return ReadNamedAttribute("PARTNUMBER", buf);
}
int ZYNNXPart::GetNomenclatureC(char* buf)
{
    return ReadNamedAttribute("NOMENCLATURE", buf);
}
int ZYNNXPart::GetRevisionC(char* buf)
{
    return ReadNamedAttribute("REVISION", buf);
}

int ZYNNXPart::GetUIDC(char* buf)
{
    ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_VALUE, mClosed ? "" : mData.uid);
    // Unlike the named attributes, an empty uid counts as absent and gives 0.
    return !mClosed && !mData.uid.empty() ? 1 : 0;
}

int ZYNNXPart::HasRefdFileNameConflict()
{
    std::map<std::string, std::string> byLowerName;
    for (ZYNNXComponent* instance : mInstances)
    {
        const std::string& name = instance->Data().file;
        std::string lower = name;
        // The lambda takes unsigned char because tolower is undefined for the negative values that
        // plain char may give for bytes above 127.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        // Keeps the first spelling met for each lower-case name. Bolt.prt followed by BOLT.prt
        // share the key bolt.prt but differ in spelling, so the result is 1; Bolt.prt twice is no
        // conflict.
        auto [it, added] = byLowerName.try_emplace(lower, name);
        if (!added && it->second != name)
            return 1;
    }
    return 0;
}

void ZYNNXPart::DumpVersionInfo(int /*indent*/, char* buf)
{
    // A file without a version of its own reports the one from the controls.
    ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_TEXT,
                                 mData.version.empty() ? ZYNNXControls::Get().version : mData.version);
}

std::string ZYNNXPart::GetLoadFailureCauseAsString(int cause)
{
    switch (cause)
    {
    case ZYN_NXPART_LOAD_FAILURE_NOT_BROKEN:
        return "NOT_BROKEN";
    case ZYN_NXPART_LOAD_FAILURE_FILE_NOT_FOUND:
        return "FILE_NOT_FOUND";
    case ZYN_NXPART_LOAD_FAILURE_NOT_LOADED:
        return "NOT_LOADED";
    case ZYN_NXPART_LOAD_FAILURE_UNLOADABLE_FILE:
        return "UNLOADABLE_FILE";
    case ZYN_NXPART_LOAD_FAILURE_FOUND_BUT_NOT_LOADED:
        return "FOUND_BUT_NOT_LOADED";
    default:
        // An unlisted cause keeps its number in the text, so it can still be identified.
        return "UNKNOWN(" + std::to_string(cause) + ")";
    }
}

ZYNNXComponentAssembly* ZYNNXPart::GetComponentAssembly()
{
    // An open part can have no assembly either, so callers must be ready for null. Later calls
    // return the same assembly object.
    if (mClosed || mJtWrapperType == ZYN_JT_WRAPPER_JT_AS_JT || mData.kind == ZYNNX_KIND_SIMULATION)
        return nullptr;
    if (!mAssembly)
        mAssembly = ZYNNXObjectManager::GetInstance().Adopt(std::make_unique<ZYNNXComponentAssembly>(this));
    return mAssembly;
}

ZYNNXComponent* ZYNNXPart::GetRootComponent()
{
    if (mClosed)
        return nullptr;
    // A product or drawing has a root even when empty, other kinds only while they hold an
    // instance. If a plain part loses its last instance, this returns null but mRootOccurrence is
    // kept, and the next AddInstance makes the same root visible again.
    bool hasRoot =
        mData.kind == ZYNNX_KIND_PRODUCT || mData.kind == ZYNNX_KIND_DRAWING || !mInstances.empty();
    if (hasRoot && !mRootOccurrence)
        mRootOccurrence = ZYNNXObjectManager::GetInstance().Adopt(
            ZYNNXComponent::Make(ZYNNXComponent::ROOT_OCCURRENCE, this, this, nullptr, nullptr));
    return hasRoot ? mRootOccurrence : nullptr;
}

int ZYNNXPart::GetChildCount(int kind)
{
    // The range test relies on the child kinds being numbered in a row. The count is the same for
    // each kind, as every instance stands for one prototype, one instance and one occurrence.
    if (mClosed || kind < ZYN_NXCHILD_KIND_PARTS || kind > ZYN_NXCHILD_KIND_OCCURRENCES)
        return 0;
    return static_cast<int>(mInstances.size());
}

ZYNNXObject* ZYNNXPart::GetChild(int kind, int i)
{
    // The count is 0 for a closed part or an invalid kind, so this test covers those cases too.
    if (i < 0 || i >= GetChildCount(kind))
        return nullptr;
    ZYNNXComponent* instance = mInstances[static_cast<size_t>(i)];
    switch (kind)
    {
    case ZYN_NXCHILD_KIND_PARTS:
        return instance->Prototype();
    case ZYN_NXCHILD_KIND_INSTANCES:
        return instance;
    default:
        return instance->LocalOccurrence();
    }
}

ZYNNXObjectList* ZYNNXPart::GetDirectChildren(int childKind)
{
    // Null means a closed part or an invalid kind; an open part without children gives an empty
    // list.
    if (mClosed || childKind < ZYN_NXCHILD_KIND_PARTS || childKind > ZYN_NXCHILD_KIND_OCCURRENCES)
        return nullptr;
    auto* list = new ZYNNXObjectList;
    // Null children are added as well, so entry i belongs to instance i whichever kind was asked
    // for.
    for (int i = 0, n = GetChildCount(childKind); i < n; ++i)
        list->Add(GetChild(childKind, i));
    return list;
}

int ZYNNXPart::HasDirectChildOfType(int partType)
{
    for (ZYNNXComponent* instance : mInstances)
        if (ZYNNXPart* child = instance->Prototype(); child && child->IsTypeOf(partType))
            return 1;
    return 0;
}

ZYNNXObjectList* ZYNNXPart::GetReferencingComponents()
{
    // Listed by the load order of their owners, then by their place among the owner's instances.
    std::vector<std::pair<std::pair<unsigned long, size_t>, ZYNNXComponent*>> found;
    for (ZYNNXComponent* instance : mReferencingInstances)
    {
        ZYNNXPart* owner = instance->Owner();
        // The referencing instances are only candidates. One is passed over if it now has another
        // prototype, if its owner is not loaded, or if the owner no longer lists it.
        if (instance->Prototype() != this || !owner || owner->mLoadOrder == 0)
            continue;
        const auto place = std::find(owner->mInstances.begin(), owner->mInstances.end(), instance);
        if (place != owner->mInstances.end())
            found.push_back(
                {{owner->mLoadOrder, static_cast<size_t>(place - owner->mInstances.begin())}, instance});
    }
    // Load order decides first, then the place: (2,0), (1,3), (1,1) become (1,1), (1,3), (2,0). An
    // instance noted twice has equal entries, which sorting brings together so that unique can
    // drop one.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    auto* list = new ZYNNXObjectList;
    for (const auto& entry : found)
        list->Add(entry.second);
    return list;
}

ZYNNXObjectList* ZYNNXPart::GetConstraints(int componentTag, int /*flag*/)
{
    auto* list = new ZYNNXObjectList;
    ZYNNXComponent* component = nullptr;
    // Tag -1 asks for the constraints of all components. Any other tag must lead to an instance;
    // if it does not, the list stays empty and is not widened to all of them.
    if (componentTag != -1)
    {
        // The class filter makes the downcast below valid.
        ZYNNXObject* object =
            ZYNNXObjectManager::GetInstance().GetObjectByTag(componentTag, ZYN_NXOBJECT_CLASSID_COMPONENT, 0);
        component = object ? static_cast<ZYNNXComponent*>(object)->Instance() : nullptr;
        if (!component)
            return list;
    }
    // A removed constraint may still be in mConstraints, so each one is asked.
    for (ZYNNXConstraint* constraint : mConstraints)
        if (!constraint->WasRemoved() && (!component || constraint->RefersTo(component)))
            list->Add(constraint);
    return list;
}

ZYNNXPart* ZYNNXPart::GetRootPart()
{
    // The root is known by its marker alone; if several loaded parts carry it, the first in load
    // order is returned.
    for (ZYNNXPart* part : ZYNNXObjectManager::GetInstance().LoadedParts())
        if (part->CarriesMarker(ZYN_NXOBJECT_MARKER_ROOT_PART))
            return part;
    return nullptr;
}

void ZYNNXPart::DumpRootPart()
{
    ZYNNXPart* root = GetRootPart();
    ZYNNXLibLog::Dump(0, "Root part: " + (root ? ">" + root->FullPath() + "<" : std::string("none")));
}

void ZYNNXPart::SetDisplay()
{
    sDisplayPart = this;
}
void ZYNNXPart::SetWork()
{
    sWorkPart = this;
}

ZYNNXComponent* ZYNNXPart::AddInstance(ZYNNXComponentData data)
{
    auto instance = ZYNNXComponent::Make(ZYNNXComponent::INSTANCE, this, this, nullptr, nullptr);
    instance->Mine().data = std::move(data);
    ZYNNXComponent* raw = ZYNNXObjectManager::GetInstance().Adopt(std::move(instance));
    // Holds the highest id seen, from which NextComponentId counts on: ids 4, 9 and 2 leave 9, so
    // the next is 10. Removing an instance does not lower it, so its id is not handed out again.
    mMaxComponentId = std::max(mMaxComponentId, raw->Data().id);
    // The flag is repeated as a marker so that marker filters can select protected instances.
    if (raw->Data().protectedFlag)
        raw->SetMarker(ZYN_NXOBJECT_MARKER_PROTECTED);
    mInstances.push_back(raw);
    mInstancesStamp = NextInstancesStamp();
    return raw;
}

void ZYNNXPart::RemoveInstance(ZYNNXComponent* instance)
{
    // The instance is flagged and unlisted but not deleted; the manager still owns it, so pointers
    // to it stay valid until Cleanup.
    instance->mRemoved = true;
    std::erase(mInstances, instance);
    mInstancesStamp = NextInstancesStamp();
    mModified = true;
}

int ZYNNXPart::NextComponentId()
{
    return ++mMaxComponentId;
}

void ZYNNXPart::Close()
{
    // A second call has no effect, so the close is recorded once.
    if (mClosed)
        return;
    // The manager's lists are not touched here; CloseAllParts empties them before it calls this.
    mClosed = true;
    // The display and work pointers are reset only if they name this part, so closing another part
    // leaves them in place.
    if (sDisplayPart == this)
        sDisplayPart = nullptr;
    if (sWorkPart == this)
        sWorkPart = nullptr;
    ZYNNXLibLog::Stats(mFullPath, ZYN_NXSTATS_CLOSE);
}
