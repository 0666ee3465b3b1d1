#include "AsmNode.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynTSLElementWriter.h"
#include "ZynTSLEntity.h"
#include "ZynTSLExport.h"
#include "ZynTSLExportServices.h"
#include "ZynTSLOutputFile.h"
#include "ZynTSLTypeUtils.h"
#include "ZynTSLXml.h"
#include <algorithm>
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
using Layout = ZynTSLCarriedLayouts::Layout;
// Room a node entity's element most likely fits in: found once per element.
constexpr std::size_t kCarriedElementRoom = 1024;
// The general attribute a file entity's copy takes its effective-OBID code from: asked for every file.
const std::string kObidAttribute = "AsmNodeGenAttr_DCMFL_OBID";

// A value that is not plain, as its attribute line holds it: escaped, and converted to UTF-8 when the run
// writes UTF-8. Rare: kept apart from the lines of every element.
std::string EscapedValue(std::string_view value, int encoding)
{
    std::string converted = ZynTSLXml::Escape(std::string(value));
    const bool ascii = std::all_of(converted.begin(), converted.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (gRoxLumen.GetTSLOutEncoding() == TSL_ENCODING_UTF8 && !ascii && encoding == TSL_ENCODING_ISO8859)
        converted = ZynStringTools::ConvertToUTF8(converted);
    return converted;
}
} // namespace

inline void ZynTSLExport::PutCarriedElement(ZynTSLOutputFile::Element& element, const ZynTSLEntity& carried,
                                            const std::string& type, std::string_view id, CarriedAttrs& found)
{
    const Layout& layout = mCarriedLayouts.Of(carried, type, SettlesEffObid());
    found.blocked = layout.blocked;
    found.isLu = layout.isLu;
    found.hasClass = layout.classAt >= 0;
    if (found.hasClass)
        found.className = carried.AttrValueAt(static_cast<std::size_t>(layout.classAt));
    const std::string& obid = mCarriedLayouts.ObidName();
    ZynTSLElementWriter writer(element);
    writer.Open(type, "ID", id);
    std::size_t position = 0;
    carried.VisitAttrs(
        [&](const ZynTSLEntity::AttrView& attr)
        {
            const ZynTSLCarriedLayouts::Line line = layout.lines[position++];
            if (line == ZynTSLCarriedLayouts::Line::Obid)
                writer.Attribute(obid, "#", id);
            else if (line == ZynTSLCarriedLayouts::Line::Value)
            {
                if (ZynTSLXml::IsPlain(attr.value))
                    writer.Attribute(attr.name, attr.value);
                else
                    writer.Attribute(attr.name, EscapedValue(attr.value, attr.encoding));
            }
        });
    // Without an Obid of its own, the copy's comes last.
    if (!layout.obid)
        writer.Attribute(obid, "#", id);
    writer.Close();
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
