#include "AsmNode.h"
#include "ZynMDAccess.h"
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
    // The carried entity has an Obid attribute (then it is written in its place, else after the others).
    bool obid = false;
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

// The attribute that holds the id, which the element's opening line writes.
bool IsXId(const std::string& name)
{
    return name.size() == 4 && std::string_view(name) == "x-id";
}

// An attribute line of a value that is not plain: escaped, and converted to UTF-8 when the run writes UTF-8.
// Rare: kept apart from the lines of every element.
[[gnu::cold, gnu::noinline]] void PutEscapedAttribute(ZynTSLOutputFile::Element& element,
                                                      std::string_view name, std::string_view value,
                                                      int encoding, bool utf8)
{
    element.Put("  ");
    element.Put(name);
    element.Put("=\"");
    std::string converted = ZynTSLXml::Escape(std::string(value));
    const bool ascii = std::all_of(converted.begin(), converted.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (utf8 && !ascii && encoding == TSL_ENCODING_ISO8859)
        converted = ZynStringTools::ConvertToUTF8(converted);
    element.Put(converted);
    element.Put("\"\n");
}

// An attribute's line as the entity writes it when no trace watches: two blanks, the name, '=' and the value
// in quotes; the value as it is when plain, else escaped, and an ISO-8859 value that is not ASCII becomes
// UTF-8 when the run writes UTF-8.
void PutEntityAttribute(ZynTSLOutputFile::Element& element, std::string_view name, std::string_view value,
                        int encoding, bool utf8)
{
    // Most values: the line is sized once and its pieces copied in; a value found not plain on the way is
    // written again, escaped, over what was put.
    const std::size_t size = ZynTSLXml::AttributeLineSize(name, value);
    if (ZynTSLXml::PutPlainAttributeLine(element.Room(size), name, value)) [[likely]]
    {
        element.Advance(size);
        return;
    }
    PutEscapedAttribute(element, name, value, encoding, utf8);
}
} // namespace

void ZynTSLExport::PutCarriedElement(ZynTSLOutputFile::Element& element, const ZynTSLEntity& carried,
                                     const std::string& type, std::string_view id, CarriedAttrs& found)
{
    if (mSpellingSetting != ZynTSLTypeUtils::GetTslification() || mObidName.empty()) [[unlikely]]
        KeepSpellings();
    const bool settles = SettlesEffObid();
    const bool utf8 = gRoxLumen.GetTSLOutEncoding() == TSL_ENCODING_UTF8;
    const auto putObid = [&](bool active)
    {
        found.obid = true;
        if (!active)
            return;
        element.PutAll(mObidLineStart, id, "\"\n");
    };
    element.PutAll(OpeningOf(type), id, "\"\n");
    // Notes what an attribute of a name the write treats on its own, or of a value that is not single, means
    // for the write; true when it is then put as a line (if active).
    const auto special = [&](const ZynTSLEntity::AttrView& attr, NameKind kind, bool single)
    {
        if (kind == NameKind::Obid)
        {
            found.blocked = found.blocked || !single;
            putObid(attr.active && single);
            return false;
        }
        if (kind == NameKind::IsLu)
            found.isLu = true;
        const bool xId = kind == NameKind::XId;
        if (kind == NameKind::Class)
        {
            found.hasClass = true;
            found.className = attr.value;
            found.blocked = found.blocked || !single;
        }
        // The source class is moved to the master file class; an effective-OBID code is settled.
        else if (kind == NameKind::InflationSource || (settles && kind == NameKind::EffObid))
            found.blocked = true;
        // Lists and matrices are written apart, an attribute without a type ends the run.
        else if (attr.valueType == TSL_ATTR_LIST || attr.valueType == TSL_ATTR_MATRIX ||
                 attr.valueType == 0 || (xId && !single))
            found.blocked = true;
        return single && !xId;
    };
    std::size_t position = 0;
    carried.VisitAttrs(
        [&](const ZynTSLEntity::AttrView& attr)
        {
            const bool single = attr.valueType == TSL_ATTR_SINGLE;
            const NameKind kind = KindOfNameAt(position++, attr.name);
            // Most attributes are single values of no name the write treats on its own: put as they are.
            if (kind != NameKind::Other || !single) [[unlikely]]
                if (!special(attr, kind, single))
                    return;
            if (attr.active)
                PutEntityAttribute(element, attr.name, attr.value, attr.encoding, utf8);
        });
    if (!found.obid)
        putObid(true);
    element.Put("/>\n");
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
}

const std::string& ZynTSLExport::FindOpening(const std::string& type)
{
    for (std::size_t i = 0; i < mOpenings.size(); ++i)
        if (SameText(mOpenings[i].type, type) && !mOpenings[i].text.empty())
        {
            mLastOpening = i;
            return mOpenings[i].text;
        }
    // A type not kept takes the place of the one kept longest.
    mLastOpening = mNextOpening;
    mNextOpening = (mNextOpening + 1) % mOpenings.size();
    Opening& opening = mOpenings[mLastOpening];
    opening.type = type;
    opening.text = "<" + type + " x-id=\"ID";
    return opening.text;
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
    return IsXId(name) ? NameKind::XId : NameKind::Other;
}

bool ZynTSLExport::WriteCarriedEntity(const NodeType& kind, AsmNode* node, ZynTSLEntity& carried,
                                      std::string_view id, int number, const NodeOutInfo* info, int& isLu)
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
    if (kind.file)
    {
        static const std::string obidAttribute = "AsmNodeGenAttr_DCMFL_OBID";
        if (node->HasGeneralAttribute(obidAttribute) && !node->GetGeneralAttribute(obidAttribute).empty())
            return false;
    }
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
    const bool folders = ZynMDAccess::Get().GetTslFolderWriteMode() == 1;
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
