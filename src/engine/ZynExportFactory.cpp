/*
 * Turns an output-format name into an export module in two steps: a fixed table gives the module
 * type, and a map filled at start-up gives the creator for that type. The factory owns the modules
 * it registers and hands the same one out again, while the creators live outside it and outlast
 * DeleteInstance. ZynSelectExport stores the module that ZynGetCurrentExport returns, so it has to
 * run first.
 */
#include "ZynExportFactory.h"
#include "ZynError.h"
#include "ZynGlobalFunctions.h"
#include "ZynLog.h"
#include "ZynSpecExport.h"
#include <map>

namespace
{
ZynExportFactory* gFactory = nullptr;
ZynSpecExport* gCurrentExport = nullptr;

// One row of the export table: the module type and the format names it accepts. The creators come with
// the export modules; a row without one serves no format yet.
struct ExportRow
{
    int type;
    bool (*accepts)(const std::string& formatName);
};

const ExportRow kExportTable[] = {
    {26, [](const std::string& name) { return KeywordEquals(name, "NX"); }},
    {5, [](const std::string& name)
     { return KeywordEquals(name, "STEP-AP214") || KeywordEquals(name, "STEP-AP203"); }},
    {14, [](const std::string& name) { return KeywordEquals(name, "PLMXML"); }},
    {25, [](const std::string& name) { return name == "TSL"; }},
};

std::map<int, ZynExportFactory::Creator>& Creators()
{
    static std::map<int, ZynExportFactory::Creator> creators;
    return creators;
}

const ExportRow* FindRow(const std::string& formatName)
{
    for (const ExportRow& row : kExportTable)
        if (row.accepts(formatName))
            return &row;
    return nullptr;
}
} // namespace

// The table alone answers here: a type comes back even when no creator is registered for it.
int ZynExportFactory::FindExportType(const std::string& formatName)
{
    const ExportRow* row = FindRow(formatName);
    return row != nullptr ? row->type : 0;
}

void ZynExportFactory::RegisterCreator(int type, Creator creator)
{
    Creators()[type] = std::move(creator);
}

ZynExportFactory& ZynExportFactory::GetInstance()
{
    if (!gFactory)
        gFactory = new ZynExportFactory();
    return *gFactory;
}

void ZynExportFactory::DeleteInstance()
{
    delete gFactory;
    gFactory = nullptr;
}

// Modules are matched by their own GetType, so a creator must make modules that report the type it
// was registered under, or each call adds another. STEP-AP214 and STEP-AP203 both give 5 and thus
// share one module.
ZynSpecExport* ZynExportFactory::GetExport(const std::string& formatName)
{
    const ExportRow* row = FindRow(formatName);
    const int type = row ? row->type : 0;
    for (const auto& module : mModules)
        if (module->GetType() == type)
            return module.get();
    return CreateExport(formatName, 1);
}

// With registerModule 0 the factory keeps no pointer and the caller owns the module.
ZynSpecExport* ZynExportFactory::CreateExport(const std::string& formatName, int registerModule)
{
    const ExportRow* row = FindRow(formatName);
    if (!row)
        return nullptr;
    const auto creator = Creators().find(row->type);
    if (creator == Creators().end() || !creator->second)
        return nullptr;
    ZynSpecExport* module = creator->second();
    if (registerModule && module)
        mModules.emplace_back(module);
    return module;
}

void ZynSelectExport(const std::string& formatName)
{
    // Stored before the check, so after a failed choice the current export is null, not the
    // earlier one.
    gCurrentExport = ZynExportFactory::GetInstance().GetExport(formatName);
    if (!gCurrentExport)
        ZynStopUnsupportedOutputFormat();
}

void ZynStopUnsupportedOutputFormat()
{
    const std::string text = "@@ Output format not supported - execution stopped.\n"
                             "@@ Reason: This module does not support the chosen output format.\n"
                             "@@ " +
                             std::string(62, '-');
    gConsoleLog << ZynLog::Error << text << std::endl;
    throw ZynError(text);
}

ZynSpecExport* ZynGetCurrentExport()
{
    return gCurrentExport;
}
