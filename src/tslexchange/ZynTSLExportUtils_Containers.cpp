#include "ZynStringTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLExportUtils.h"
#include "ZynTSLFile.h"
#include "ZynTSLXml.h"
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
// The quoted value of the pair in a kept line, as it stands there; false when the line has no such pair.
bool PairValue(std::string_view line, std::string_view name, std::string_view& value)
{
    const std::string start = " " + std::string(name) + "=\"";
    const std::size_t at = line.find(start);
    const std::size_t end = at == std::string_view::npos ? at : line.find('"', at + start.size());
    if (end == std::string_view::npos)
        return false;
    value = line.substr(at + start.size(), end - at - start.size());
    return true;
}

// The ids a container line lists, in order: each stands between "<c>" and the next tag.
std::vector<std::string> ContainedIds(std::string_view line)
{
    std::vector<std::string> ids;
    for (std::size_t at = line.find("<c>"); at != std::string_view::npos; at = line.find("<c>", at))
    {
        at += 3;
        const std::size_t end = line.find('<', at);
        ids.emplace_back(line.substr(at, end == std::string_view::npos ? end : end - at));
    }
    return ids;
}

// A list item's text as the reader holds a value: references resolved, UTF-8 turned into ISO-8859.
bool ListItem(const ZynTSLFile& file, const std::string& id, std::string& item)
{
    const std::string* line = file.GetContainerLine(id);
    std::string_view raw;
    if (!line || !PairValue(*line, "val", raw))
        return false;
    const bool utf8 = file.GetInEncoding() == TSL_ENCODING_UTF8;
    item = ZynTSLXml::Unescape(std::string(raw), utf8);
    if (utf8)
        item = ZynStringTools::ConvertFromUTF8(item);
    return true;
}

// The list's items joined as a list value holds them; false when an item was not read.
bool ListValue(const ZynTSLFile& file, const std::vector<std::string>& ids, std::string& value)
{
    for (std::size_t n = 0; n < ids.size(); ++n)
    {
        std::string item;
        if (!ListItem(file, ids[n], item))
            return false;
        value.append(n ? "||" : "").append(item);
    }
    return true;
}

// The matrix rows read as entities, their cells in the columns of the kind, as a matrix value holds them:
// rows parted by line feeds, cells by tabs; false when a row was not read.
bool MatrixValue(const std::vector<std::string>& columns, const std::vector<std::string>& ids,
                 std::string& value)
{
    for (std::size_t r = 0; r < ids.size(); ++r)
    {
        const ZynTSLEntity* row = ZynTSLEntity::FindRegisteredPrefixedId(ids[r]);
        if (!row)
            return false;
        value.append(r ? "\n" : "");
        for (std::size_t c = 0; c < columns.size(); ++c)
            value.append(c ? "\t" : "").append(row->GetOptAttrValDecoded(columns[c]));
    }
    return true;
}
} // namespace

void ZynTSLExportUtils::RestoreContainers(ZynTSLEntity& entity)
{
    static constexpr std::string_view kReference = "-r";
    std::vector<std::pair<std::string, std::string>> references;
    entity.VisitAttrs(
        [&references](const ZynTSLEntity::AttrView& attr)
        {
            if (attr.active && attr.valueType == TSL_ATTR_SINGLE && attr.name.size() > kReference.size() &&
                attr.name.ends_with(kReference) && attr.name != "Left-r" && attr.name != "Right-r")
                references.emplace_back(attr.name, attr.value);
        });
    if (references.empty())
        return;
    const ZynTSLFile* file = ZynTSLFile::GetInstance();
    for (const auto& [reference, id] : references)
    {
        const std::string* line = file->GetContainerLine(id);
        std::string_view type;
        if (!line || !PairValue(*line, "ctype", type))
            continue;
        const std::string name = reference.substr(0, reference.size() - kReference.size());
        const std::vector<std::string> ids = ContainedIds(*line);
        const std::vector<std::string>& columns = ZynTSLEntity::MatrixColumns(name);
        std::string value;
        int valueType = 0;
        if (type == "osb:ctn[]" && ListValue(*file, ids, value))
            valueType = TSL_ATTR_LIST;
        else if (!columns.empty() && type == name + "[]" && MatrixValue(columns, ids, value))
            valueType = TSL_ATTR_MATRIX;
        else
            continue;
        entity.SetActivationAttr(reference, 0);
        entity.SetAttrVal(name, value, TSL_ENCODING_ISO8859);
        entity.SetAttrValType(name, valueType);
    }
}
