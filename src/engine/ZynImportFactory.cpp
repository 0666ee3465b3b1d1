#include "ZynImportFactory.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"

namespace
{
// One row of the import table: the module type and the file names it accepts. The recognition of STEP
// and PLMXML files and the creators come with the import modules.
struct ImportRow
{
    int type;
    const char* suffix;
    ZynSpecImport* (*create)();
};

const ImportRow kImportTable[] = {
    {17, "tsl", nullptr},
    {18, "xpdm", nullptr},
    {19, "prt", nullptr},
};
} // namespace

ZynImportFactory& ZynImportFactory::GetInstance()
{
    static ZynImportFactory factory;
    return factory;
}

int ZynImportFactory::FindImportType(const std::string& fileName)
{
    for (const ImportRow& row : kImportTable)
        if (ZynStringTools::EndsWith(fileName, row.suffix, true))
            return row.type;
    return gRoxLumen.IsReverse() ? 19 : 0;
}

ZynSpecImport* ZynImportFactory::CreateImportByType(int type)
{
    for (const ImportRow& row : kImportTable)
        if (row.type == type)
            return row.create ? row.create() : nullptr;
    return nullptr;
}

ZynSpecImport* ZynImportFactory::CreateImportForFile(const std::string& fileName)
{
    return CreateImportByType(FindImportType(fileName));
}
