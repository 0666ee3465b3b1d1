#include "AsmNode.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLExport.h"
#include "ZynTSLExportServices.h"
#include "ZynTSLOutputFile.h"
#include "ZynTSLTypeUtils.h"
#include "ZynTSLXml.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

// A node's carried entity is written as the copy the writer would make of it: the copy takes the id, an Obid
// of "#" and the id, and is prepared for the file. Where that preparation changes nothing else, the element
// is written from the carried entity itself.

struct ZynTSLExport::CarriedAttrs
{
    // Something the copy's preparation would act on, or an attribute that is not written as one line.
    bool blocked = false;
    // The entity has the flag the writer switches off once the entity is written.
    bool isLu = false;
    // The value of Class, when the entity has it.
    bool hasClass = false;
    std::string_view className;
};

namespace
{
// Room a node entity's element most likely fits in: found once per element.
constexpr std::size_t kCarriedElementRoom = 1024;
// The general attribute a file entity's copy takes its effective-OBID code from: asked for every file.
const std::string kObidAttribute = "AsmNodeGenAttr_DCMFL_OBID";

// The attribute that holds the id, which the element's opening line writes.
bool IsXId(const std::string& name)
{
    return name.size() == 4 && std::string_view(name) == "x-id";
}

// A value that is not plain, as its attribute line holds it: escaped, and converted to UTF-8 when the run
// writes UTF-8. Rare: kept apart from the lines of every element.
void PutEscapedValue(ZynTSLOutputFile::Element& element, std::string_view value, int encoding, bool utf8)
{
    std::string converted = ZynTSLXml::Escape(std::string(value));
    const bool ascii = std::all_of(converted.begin(), converted.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (utf8 && !ascii && encoding == TSL_ENCODING_ISO8859)
        converted = ZynStringTools::ConvertToUTF8(converted);
    element.Put(converted);
}
} // namespace

// The element is the layout's texts with the id and the values between them. The room for the texts and
// ids, and for the whole room of the last text, is found once; a value is put when it fits beside that, else
// the room is found again. A value that is not plain is written again, escaped, over what was put.
inline void ZynTSLExport::PutCarriedElement(ZynTSLOutputFile::Element& element, const ZynTSLEntity& carried,
                                            const std::string& type, std::string_view id, CarriedAttrs& found)
{
    if (mSpellingSetting != ZynTSLTypeUtils::GetTslification() || mObidName.empty())
        KeepSpellings();
    const CarriedLayout& layout = CarriedLayoutOf(carried, type, SettlesEffObid());
    found.blocked = layout.blocked;
    found.isLu = layout.isLu;
    found.hasClass = layout.classAt >= 0;
    if (found.hasClass)
        found.className = carried.AttrValueAt(static_cast<std::size_t>(layout.classAt));
    const std::size_t fixed = layout.textSize + layout.ids * id.size() + CarriedLayout::kText;
    char* at = element.Room(fixed);
    const char* limit = at + element.Available();
    for (const CarriedLayout::Step& step : layout.steps)
    {
        std::memcpy(at, step.text, CarriedLayout::kText);
        at += step.size;
        if (step.follows == CarriedLayout::kFollowsId)
        {
            ZynTSLXml::CopyPiece(at, id);
            at += id.size();
        }
        else if (step.follows >= 0)
        {
            const std::string_view value = carried.AttrValueAt(static_cast<std::size_t>(step.follows));
            if (value.size() + fixed > static_cast<std::size_t>(limit - at))
            {
                at = TakeAndFindRoom(element, at, value.size() + fixed);
                limit = at + element.Available();
            }
            if (ZynTSLXml::CopyIfPlain(at, value))
                at += value.size();
            else
            {
                at = PutEscapedValueAt(element, at, value, step.encoding, fixed);
                limit = at + element.Available();
            }
        }
    }
    element.Advance(static_cast<std::size_t>(at - element.Room(0)));
}

char* ZynTSLExport::TakeAndFindRoom(ZynTSLOutputFile::Element& element, char* at, std::size_t size)
{
    element.Advance(static_cast<std::size_t>(at - element.Room(0)));
    return element.Room(size);
}

char* ZynTSLExport::PutEscapedValueAt(ZynTSLOutputFile::Element& element, char* at, std::string_view value,
                                      int encoding, std::size_t size)
{
    TakeAndFindRoom(element, at, 0);
    PutEscapedValue(element, value, encoding, gRoxLumen.GetTSLOutEncoding() == TSL_ENCODING_UTF8);
    return element.Room(size);
}

const ZynTSLExport::CarriedLayout& ZynTSLExport::FindCarriedLayout(const ZynTSLEntity& carried,
                                                                   const std::string& type, bool settles)
{
    for (std::size_t i = 0; i < mCarriedLayouts.size(); ++i)
        if (HasCarriedLayout(mCarriedLayouts[i], carried, type, settles))
        {
            mLastCarriedLayout = i;
            return mCarriedLayouts[i];
        }
    // A layout not kept takes the place of the one kept longest.
    mLastCarriedLayout = mNextCarriedLayout;
    mNextCarriedLayout = (mNextCarriedLayout + 1) % mCarriedLayouts.size();
    CarriedLayout& layout = mCarriedLayouts[mLastCarriedLayout];
    MakeCarriedLayout(layout, carried, type, settles);
    return layout;
}

void ZynTSLExport::MakeCarriedLayout(CarriedLayout& layout, const ZynTSLEntity& carried,
                                     const std::string& type, bool settles)
{
    layout = CarriedLayout();
    layout.type = &type;
    layout.settles = settles;
    // The text before the next id or value: the opening up to the id, then the end of each line and the
    // start of the next.
    std::string text = "<" + type + " x-id=\"ID";
    const auto follow = [&](int follows, int encoding)
    {
        layout.textSize += text.size();
        layout.ids += follows == CarriedLayout::kFollowsId ? 1 : 0;
        for (std::size_t at = 0; at == 0 || at < text.size(); at += CarriedLayout::kText)
        {
            CarriedLayout::Step& step = layout.steps.emplace_back();
            step.size = static_cast<uint8_t>(std::min(CarriedLayout::kText, text.size() - at));
            std::memcpy(step.text, text.data() + at, step.size);
        }
        layout.steps.back().follows = follows;
        layout.steps.back().encoding = static_cast<uint8_t>(encoding);
        text = "\"\n";
    };
    follow(CarriedLayout::kFollowsId, 0);
    std::size_t position = 0;
    carried.VisitAttrs(
        [&](const ZynTSLEntity::AttrView& attr)
        {
            layout.attrs.push_back(carried.AttrLayoutAt(position));
            const CarriedLine line = CarriedLineOf(attr, position, settles, layout);
            if (line == CarriedLine::Obid)
            {
                text += mObidLineStart;
                follow(CarriedLayout::kFollowsId, 0);
            }
            else if (line == CarriedLine::Value)
            {
                text.append("  ").append(attr.name).append("=\"");
                follow(static_cast<int>(position), attr.encoding);
            }
            ++position;
        });
    // Without an Obid of its own, the copy's comes last.
    if (!layout.obid)
    {
        layout.obid = true;
        text += mObidLineStart;
        follow(CarriedLayout::kFollowsId, 0);
    }
    text += "/>\n";
    follow(CarriedLayout::kFollowsNothing, 0);
}

ZynTSLExport::CarriedLine ZynTSLExport::CarriedLineOf(const ZynTSLEntity::AttrView& attr,
                                                      std::size_t position, bool settles,
                                                      CarriedLayout& layout)
{
    const bool single = attr.valueType == TSL_ATTR_SINGLE;
    const NameKind kind = KindOfNameAt(position, attr.name);
    // Most attributes are single values of no name the write treats on its own: put as they are.
    if (kind == NameKind::Other && single)
        return attr.active ? CarriedLine::Value : CarriedLine::None;
    if (kind == NameKind::Obid)
    {
        layout.blocked = layout.blocked || !single;
        layout.obid = true;
        return attr.active && single ? CarriedLine::Obid : CarriedLine::None;
    }
    if (kind == NameKind::IsLu)
        layout.isLu = true;
    const bool xId = kind == NameKind::XId;
    if (kind == NameKind::Class)
    {
        layout.classAt = static_cast<int>(position);
        layout.blocked = layout.blocked || !single;
    }
    // The source class is moved to the master file class; an effective-OBID code is settled.
    else if (kind == NameKind::InflationSource || kind == NameKind::Reference ||
             (settles && kind == NameKind::EffObid))
        layout.blocked = true;
    // Lists and matrices are written apart, an attribute without a type ends the run.
    else if (attr.valueType == TSL_ATTR_LIST || attr.valueType == TSL_ATTR_MATRIX || attr.valueType == 0 ||
             (xId && !single))
        layout.blocked = true;
    return single && !xId && attr.active ? CarriedLine::Value : CarriedLine::None;
}

void ZynTSLExport::ForgetCarriedLayouts()
{
    mCarriedLayouts = {};
    mLastCarriedLayout = 0;
    mNextCarriedLayout = 0;
}

void ZynTSLExport::KeepSpellings()
{
    mSpellingSetting = ZynTSLTypeUtils::GetTslification();
    mObidName = ZynTSLTypeUtils::Tslify("Obid");
    mEffObidName = ZynTSLTypeUtils::Tslify("Effectiveobid");
    mInflationSourceName = ZynTSLTypeUtils::Tslify("J0inflationsourceclass");
    mClassName = ZynTSLTypeUtils::Tslify("Class");
    mIsLuName = ZynTSLTypeUtils::Tslify("Zyn_is_lu");
    mObidLineStart = "  " + mObidName + "=\"#";
    mNameKinds = {};
    mPositionKinds = {};
    ForgetCarriedLayouts();
}

ZynTSLExport::NameKind ZynTSLExport::NameKindOf(const std::string& name) const
{
    if (name == mObidName)
        return NameKind::Obid;
    if (name == mIsLuName)
        return NameKind::IsLu;
    if (name == mClassName)
        return NameKind::Class;
    if (name == mInflationSourceName)
        return NameKind::InflationSource;
    if (name == mEffObidName)
        return NameKind::EffObid;
    if (IsXId(name))
        return NameKind::XId;
    return name.ends_with("-r") ? NameKind::Reference : NameKind::Other;
}

bool ZynTSLExport::WriteCarriedEntity(const NodeType& kind, AsmNode* node, ZynTSLEntity& carried,
                                      std::string_view id, int number, const NodeOutInfo* info, bool folders,
                                      int& isLu)
{
    isLu = -1;
    // The first copy of a file settles what its preparation asks once; traces want to see the copy.
    if (!mCopyWritten || TracesWrite() || ZynTSLEntity::TracesAttrAccess() || carried.GetDebugLevel() != 0 ||
        carried.IsRelEntity() || number < 0 || !ClassicStream())
        return false;
    // What the copy would be given beyond its id.
    if ((kind.file || kind.version) && gRoxLumen.GetTslExportForSubProc() == 1)
        return false;
    if (info && !info->respDomain.empty() && (kind.version || kind.master))
        return false;
    if (kind.file && node->HasGeneralAttribute(kObidAttribute) &&
        !node->GetGeneralAttribute(kObidAttribute).empty())
        return false;
    // Whether the copy is written: an activation the writer does not know warns, naming the copy.
    const int activation = carried.GetOutputActivation();
    const int mode = ZynTSLEntity::GetSerializationMode();
    bool written = activation == 10;
    if (activation == 1 && mode == TSL_SERIALIZATION_SUBPROC_INFILE)
        written = true;
    else if (activation != 0 && activation != 10 &&
             !(activation == 1 && mode == TSL_SERIALIZATION_FINAL_OUTPUT))
        return false;
    const std::string& type = carried.GetTypeRef();
    // Without folders a file entity may change its class for the file.
    if (written && (ZynTSLTypeUtils::IsMatrixEntityType(type) || (!folders && kind.file)))
        return false;
    // The element is made first: an attribute the copy's preparation would act on leaves it unwritten.
    CarriedAttrs found;
    // The element is put straight into the file, which takes it only once it is known to be written.
    ZynTSLOutputFile::Element element(*mClassicFile, kCarriedElementRoom);
    if (written)
    {
        PutCarriedElement(element, carried, type, id, found);
        // A class that does not match the type warns.
        if (found.blocked ||
            (!folders && found.hasClass && !ZynStringTools::Matches(std::string(found.className), type, 2)))
            return false;
    }
    if (!ZynTSLExportServices::Get().RevertLeavesEntity(node, carried))
        return false;

    // The copy takes a serial number when made and another when prepared for the file.
    ZynTSLEntity::SkipSerials(written ? 2 : 1);
    if (!written)
        return true;
    mWrittenIds.Insert(number);
    isLu = found.isLu ? 1 : 0;
    element.Finish();
    return true;
}
