// The lists and matrices of a TSL file given back for the write (ZynTSLExportUtils::RestoreContainers on the
// entities ZynTSLFile::ScanInFile gives, from the container lines it kept). Input: the file.
// Promised: a reference either stays as it was, or is switched off beside a list with one item per entry of
// its container or a matrix with one row per entry; the entity so restored is written by the element writer.
#include "FuzzSupport.h"
#include "TslScanSupport.h"
#include "ZynError.h"
#include "ZynTSLEntity.h"
#include "ZynTSLExportUtils.h"
#include "ZynTSLFile.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The number of items of a list value, as the writer splits it.
std::size_t ListItems(const std::string& value)
{
    return value.empty() ? 0 : Count(value, "||") + 1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    ZynTSLFile::ResetModelForTests();
    ZynTSLTypeUtils::ResetForTests();
    ZynTSLTypeUtils::RegisterAllTypes();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ZynTSLEntity*> entities;
    if (!fuzz::ScanTslFile(fuzz::WriteScratchFile("in.tsl", text), entities))
        return 0;
    const ZynTSLFile* file = ZynTSLFile::GetInstance();
    for (const ZynTSLEntity* entity : entities)
    {
        ZynTSLEntity copy(*entity);
        try
        {
            ZynTSLExportUtils::RestoreContainers(copy);
        }
        catch (const ZynError&)
        {
            continue;
        }
        entity->VisitAttrs(
            [&](const ZynTSLEntity::AttrView& attr)
            {
                if (!attr.active || attr.valueType != TSL_ATTR_SINGLE || !attr.name.ends_with("-r") ||
                    copy.IsAttrActive(attr.name))
                    return;
                // Restored: the container's entries are the list's items or the matrix's rows.
                const std::string name = attr.name.substr(0, attr.name.size() - 2);
                const std::string* line = file->GetContainerLine(std::string(attr.value));
                FUZZ_CHECK(line != nullptr, "restored without a container: " + attr.name);
                const std::size_t entries = Count(*line, "<c>");
                const std::string value = copy.GetOptAttrVal(name);
                // An item holding the separator or a cell holding a line feed reads as more; one empty item
                // as none.
                if (copy.IsListAttr(name))
                    FUZZ_CHECK(ListItems(value) >= entries || (entries == 1 && value.empty()),
                               "list " + name + " of " + fuzz::Show(*line));
                else
                    FUZZ_CHECK(copy.IsMatrixAttr(name) && Count(value, "\n") + 1 >= entries,
                               "matrix " + name + " of " + fuzz::Show(*line));
            });
        std::ostringstream written;
        try
        {
            copy.Serialize(written);
        }
        catch (const ZynError&)
        {
        }
    }
    ZynTSLFile::ResetModelForTests();
    return 0;
}
