/*
 * Keeps the working state of a node: identity, external, LU and root flags, file sizes, markers
 * and general attributes. Rarely used values are read through Rare() and written through
 * EditRare() or its helpers, and several methods return early so that a node without such values
 * gets no record. Changes that concern the whole structure are passed on through Structure(), and
 * are skipped when it returns null. General attributes form a list sorted by name and searched by
 * halving, so every writer has to keep that order.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStructAccess.h"
#include "ZynFileTools.h"
#include "ZynKeptOption.h"
#include "ZynMDAccess.h"
#include "ZynMetaAttribute.h"
#include "ZynOptionB.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <memory>

namespace
{
// Node types of the structure utilities asked here.
constexpr int NODE_TYPE_NX_DRAWING = 23;
} // namespace

AsmStructAccess* AsmNode::Structure()
{
    return AsmStructAccess::Get();
}

void AsmNode::SetIsExternal(int value, int recursive)
{
    mIsExternal = value;
    // The walk does not remember visited nodes, so it needs child links without cycles. A child
    // reached over two links is simply set twice to the same value.
    if (recursive)
        for (AsmLink* link : mChildLinks)
            link->GetChild()->SetIsExternal(value, recursive);
}

void AsmNode::SetIsExternalImported(int value, int recursive)
{
    SetRareFlag(&RareFields::isExternalImported, value);
    if (recursive)
        for (AsmLink* link : mChildLinks)
            link->GetChild()->SetIsExternalImported(value, recursive);
}

void AsmNode::SetId(const std::string& id)
{
    // An unchanged id must not count as an edit, or smRootingEdits would rise and the structure
    // would be notified for nothing.
    if (id == mId)
        return;
    mId = id;
    KeysChanged();
}

// Common end of SetId and SetProductIdentifier, to be called once the new key is in the node. The
// counter rises even when there is no structure to tell.
void AsmNode::KeysChanged()
{
    ++smRootingEdits;
    if (AsmStructAccess* structure = Structure())
        structure->NodeKeysChanged(this);
}

std::string AsmNode::GetLUString() const
{
    static const char* texts[] = {"<No LU>",
                                  "<Old 45 LU>",
                                  "<Import 46 LU>",
                                  "<Export 46 LU>",
                                  "<Extracted LU root (102)>",
                                  "<Extracted LU sub  (102)>"};
    const int kind = GetIsLU();
    // SetLUFromString accepts any integer, so the kind is checked before it is used as an index.
    return kind >= 0 && kind <= 5 ? texts[kind] : "<unknown LU>";
}

void AsmNode::SetIsLU(int kind)
{
    SetRareFlag(&RareFields::luKind, kind);
    // Setting a kind back to 0 does not withdraw the notice, since other nodes may still be LU
    // nodes.
    if (kind != 0)
        if (AsmStructAccess* structure = Structure())
            structure->SetMainHasLUNodes(1);
}

void AsmNode::SetLUFromString(const std::string& text)
{
    if (text.empty())
        return;
    if (!ZynSystemTools::IsInteger(text))
    {
        gRoxLumen.SevereWarning("AsmNode::SetLUFromString: Trying to set non-integer value >" + text + "<",
                                "");
        return;
    }
    SetRareFlag(&RareFields::luKind, std::stoi(text));
}

void AsmNode::SetIsComp(int value)
{
    // A non-zero value passes only in reverse runs or in Tsl mode 3; 0 is accepted in every mode.
    if (value != 0 && !gRoxLumen.IsReverse() && ZynMDAccess::Get().GetTslMode() != 3)
        gRoxLumen.Abort("Internal error, components are not supported for NX repair");
    mIsComp = value;
}

void AsmNode::SetOrigRoot(int value)
{
    // Once a node is marked, a later 0 does not take the mark away.
    if (mIsOrigRoot && value == 0)
        return;
    AsmStructAccess* structure = Structure();
    // A drawing does not keep the mark itself but hands it to its only child, provided that child
    // has no other father. Without children nothing happens, and several children give a severe
    // warning.
    if (structure && structure->NodeIsA(this, NODE_TYPE_NX_DRAWING))
    {
        if (mChildLinks.size() > 1)
            gRoxLumen.SevereWarning("Internal error in AsmNode::SetOrigRoot", "");
        else if (mChildLinks.size() == 1 && mChildLinks[0]->GetChild()->GetNumFatherLinks() == 1)
            mChildLinks[0]->GetChild()->SetOrigRoot(1);
        return;
    }
    static const std::string traceSwitch = "AsmNode::SetOrigRoot";
    if (ZynSystemTools::TestSwitchIsSetTo(traceSwitch))
        gRoxLumen.InfoMessage(std::string("SetOrigRoot == ") + ZynSystemTools::Itoa(value) + " on >" +
                                  ExternalName() + "< ",
                              "", ZynRoxLumen::MSG_INFO);
    mIsOrigRoot = value;
}

void AsmNode::SetNodeClassification(int value)
{
    // Sizes the structure holds for the node are dropped only on a real change, so setting the
    // same classification again keeps them.
    if (value != mNodeClassification)
        if (AsmStructAccess* structure = Structure())
            structure->ClearNodeSizes(this);
    mNodeClassification = value;
}

void AsmNode::SetOutputFileName(const std::string& name)
{
    SetSideText(&SideFields::outputFileName, name);
    if (!name.empty())
        mHasOutputFileName = 1;
}

uint64_t AsmNode::GetFileSize(int useOldFile, int refresh)
{
    if (const std::optional<uint64_t> known = GetKnownFileSize(useOldFile); known && !refresh)
        return *known;
    const std::string path = useOldFile ? GetExternalFullPath() : GetExternalFullPathNew();
    // A file the run has still to make is looked for again the next time.
    const bool exists = ZynFileTools::Exists(path);
    const uint64_t size = exists ? ZynFileTools::GetFileSize(path) : 0;
    // A missing file and an empty one both return 0, but only the empty one is kept as 0. The
    // missing one is kept as not looked at, so a file written later in the run is still found.
    const uint64_t kept = exists ? size : kFileSizeNotLooked;
    if (useOldFile)
        mExtFileSize = kept;
    else if (mRare || exists)
        EditRare().extFileSizeNew = kept;
    return size;
}

void AsmNode::SetMarker(const std::string& name, const std::string& value)
{
    std::map<std::string, std::string>& markers = EditRecord(EditRare().markers);
    // Looked up before the assignment so that the old value can be reported. Setting the same
    // value again stays silent.
    auto it = markers.find(name);
    if (it != markers.end() && it->second != value)
        gRoxLumen.InfoMessage("Resetting marker on >" + ExternalName() + "< from >" + it->second + "< to >" +
                                  value + "<",
                              "", ZynRoxLumen::MSG_INFO);
    markers[name] = value;
}

void AsmNode::DeleteMarker(const std::string& name)
{
    // Leaves before anything is created for a node without markers; past this test mRare and its
    // marker map exist and can be used directly.
    if (!Rare().markers)
        return;
    std::map<std::string, std::string>& markers = *mRare->markers;
    auto it = markers.find(name);
    if (it == markers.end())
        return;
    gRoxLumen.DebugMessage("", "Deleting marker >" + name + "< on >" + ExternalName() + "<", "");
    markers.erase(it);
}

int AsmNode::GetMarker(const std::string& name, std::string& value) const
{
    const auto& markers = Markers();
    auto it = markers.find(name);
    // The output is overwritten even when nothing is found. Only the return value tells a marker
    // with an empty text (1) from a missing one (0).
    value = it == markers.end() ? "" : it->second;
    return it == markers.end() ? 0 : 1;
}

void AsmNode::CopyMarkers(const AsmNode* other)
{
    // This merges: markers the other node lacks stay, and those with a different value are
    // reported and take the other node's.
    for (const auto& [name, value] : other->Markers())
        SetMarker(name, value);
}

namespace
{
// Where the attribute of that name is or would go in a list in the order of the names.
template <typename List> auto PlaceOfName(List& attributes, const std::string& name)
{
    // Gives the first entry whose name is not less than the wanted one. In a list of "A" and "C",
    // "B" gives the place of "C", which is where an insert belongs, so callers must still compare
    // the name.
    return std::lower_bound(attributes.begin(), attributes.end(), name,
                            [](const auto& attribute, const std::string& wanted)
                            { return *attribute.name < wanted; });
}
} // namespace

// The result points into the list, so it must not be kept across PutGeneralAttribute or another
// change of the list, which may move the entries.
const AsmNode::GeneralAttribute* AsmNode::FindGeneralAttribute(const std::string& name) const
{
    const GeneralAttributeList& attributes = GeneralAttributes();
    auto it = PlaceOfName(attributes, name);
    return it != attributes.end() && *it->name == name ? &*it : nullptr;
}

std::string AsmNode::GetGeneralAttribute(const std::string& name) const
{
    const GeneralAttribute* attribute = FindGeneralAttribute(name);
    // A missing entry and an entry with a null attribute both read as "".
    return !attribute || !attribute->attribute ? "" : attribute->attribute->GetValue();
}

void AsmNode::PutGeneralAttribute(const std::string& name, ZynMetaAttribute* attribute)
{
    GeneralAttributeList& attributes = EditGeneralAttributes();
    auto it = PlaceOfName(attributes, name);
    // A name occurs once in the list: an existing entry only has its pointer exchanged, and the
    // former attribute is not deleted because copies of the node may still use it.
    if (it != attributes.end() && *it->name == name)
        it->attribute = attribute;
    else
        attributes.insert(it, {&ZynMetaAttribute::KeptName(name), attribute});
}

void AsmNode::SetGeneralAttributes(const std::map<std::string, ZynMetaAttribute*>& attributes)
{
    // With nothing stored and nothing to store, no record is made. An empty map given to a node
    // that has attributes does clear them.
    if (Rare().generalAttributes.empty() && attributes.empty())
        return;
    GeneralAttributeList list;
    list.reserve(attributes.size());
    // A map runs in rising order of its names, so appending already gives the order PlaceOfName
    // relies on.
    for (const auto& [name, attribute] : attributes)
        list.push_back({&ZynMetaAttribute::KeptName(name), attribute});
    EditGeneralAttributes() = std::move(list);
}

std::map<std::string, ZynMetaAttribute*> AsmNode::GetGeneralAttributes() const
{
    const GeneralAttributeList& attributes = GeneralAttributes();
    std::map<std::string, ZynMetaAttribute*> map;
    // The list is sorted, so each name belongs at the end of the map and the hint spares a search.
    for (const auto& [name, attribute] : attributes)
        map.emplace_hint(map.end(), *name, attribute);
    return map;
}

void AsmNode::CopyGeneralAttributes(const AsmNode* other)
{
    const GeneralAttributeList& attributes = other->GeneralAttributes();
    // Copies the pointers, not the attributes, so both nodes then share the same objects.
    // Attributes this node had before are replaced, not merged.
    if (!Rare().generalAttributes.empty() || !attributes.empty())
        EditGeneralAttributes() = GeneralAttributeList(attributes);
}

namespace
{
// ZynOptionList::Bool("RoxLumenEnableUTF8", true), asked for every attribute set without a look-up by name
// each time.
bool UTF8Enabled()
{
    static const std::string name = "RoxLumenEnableUTF8";
    static ZynKeptOption option(name);
    // A null option or one that is not boolean makes the cast null, and the look-up by name with
    // its default of true answers instead.
    if (const auto* boolean = dynamic_cast<const ZynOptionB*>(option.Get()))
        return boolean->GetValue();
    return ZynOptionList::Bool(name, true);
}
} // namespace

void AsmNode::SetGeneralAttribute(const std::string& name, const std::string& value)
{
    // Mostly the node has none of that name yet: its value is read only when it has one.
    if (HasGeneralAttribute(name))
    {
        const std::string old = GetGeneralAttribute(name);
        // The message is only a warning: the new value is set in any case. Replacing an empty
        // value is not reported.
        if (!old.empty() && old != value)
            gRoxLumen.Message("Resetting attribute >" + name + "< on >" + ExternalName() + "< from >" +
                                  ZynStringTools::ShortenInMiddle(old, 100, 30) + "< to >" +
                                  ZynStringTools::ShortenInMiddle(value, 100, 30) + "<",
                              "", ZynRoxLumen::MSG_WARNING);
    }
    const int encoding = UTF8Enabled() ? 2 : 1;
    // Copies of the node share the attribute, so it lives to process end.
    static std::vector<std::unique_ptr<ZynMetaAttribute>> made;
    // A new object is made even when the name exists, because changing the old one would also
    // change the value in copies of the node that share it.
    made.emplace_back(
        new ZynMetaAttribute(name, value, encoding, ZYN_VALUE_TYPE_STRING, ZYN_META_TYPE_UNDEFINED));
    PutGeneralAttribute(name, made.back().get());
}
