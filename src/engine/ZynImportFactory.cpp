/*
 * Finds the import type of a file by trying the table rows in order, then makes a module through
 * the creator registered for that type. The first line of the content counts before the name
 * suffix, and the PLMXML check, a callback set from outside, comes last. The factory keeps no
 * module, so each one made belongs to the caller.
 */
#include "ZynImportFactory.h"
#include "ZynFileSystem.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <fstream>
#include <map>

namespace
{
std::map<int, ZynImportFactory::Creator>& Creators()
{
    static std::map<int, ZynImportFactory::Creator> creators;
    return creators;
}

ZynImportFactory::FileCheck& PlmxmlCheck()
{
    static ZynImportFactory::FileCheck check;
    return check;
}

bool IsPlmxmlFile(const std::string& fileName)
{
    return PlmxmlCheck() && PlmxmlCheck()(fileName);
}

// One row of the import table: the module type and the files it accepts, visited in this order.
struct ImportRow
{
    int type;
    bool (*accepts)(const std::string& fileName);
};

// Order decides: a file whose first line holds ISO-10303-21 gets type 1, whatever its suffix.
const ImportRow kImportTable[] = {
    {1, ZynImportFactory::IsPart21File},
    {17, [](const std::string& name) { return ZynStringTools::EndsWith(name, "tsl", true); }},
    {18, [](const std::string& name) { return ZynStringTools::EndsWith(name, "xpdm", true); }},
    {19, [](const std::string& name) { return ZynStringTools::EndsWith(name, "prt", true); }},
    {16, IsPlmxmlFile},
};
} // namespace

bool ZynImportFactory::IsPart21File(const std::string& fileName)
{
    // Only a regular file is opened: a pipe would block the read.
    if (!ZynFileSystem::IsRegularFile(fileName))
        return false;
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return false;
    std::string firstLine(998, '\0');
    // Stores at most 998 characters, with the closing null in the string's own terminator slot. A
    // longer line sets failbit but keeps those characters, so the stream state is not tested
    // afterwards.
    file.getline(firstLine.data(), static_cast<std::streamsize>(firstLine.size() + 1));
    firstLine.resize(static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return firstLine.find("ISO-10303-21") != std::string::npos;
}

void ZynImportFactory::RegisterCreator(int type, Creator creator)
{
    Creators()[type] = std::move(creator);
}

void ZynImportFactory::RegisterPlmxmlCheck(FileCheck check)
{
    PlmxmlCheck() = std::move(check);
}

ZynImportFactory& ZynImportFactory::GetInstance()
{
    static ZynImportFactory factory;
    return factory;
}

int ZynImportFactory::FindImportType(const std::string& fileName)
{
    for (const ImportRow& row : kImportTable)
        if (row.accepts(fileName))
            return row.type;
    return gRoxLumen.IsReverse() ? 19 : 0;
}

ZynSpecImport* ZynImportFactory::CreateImportByType(int type)
{
    if (type == 0)
        return nullptr;
    const auto creator = Creators().find(type);
    // An empty std::function would throw when called, so it counts as no creator.
    return creator != Creators().end() && creator->second ? creator->second() : nullptr;
}

ZynSpecImport* ZynImportFactory::CreateImportForFile(const std::string& fileName)
{
    return CreateImportByType(FindImportType(fileName));
}
