#pragma once
#include <functional>
#include <list>
#include <memory>
#include <string>

class ZynSpecExport;

// Maps an output-format name to an export module and keeps every module it created.
class ZynExportFactory
{
public:
    // Makes a new module of one type; the modules live above the engine and register their creator at
    // start-up. A type without a creator serves no format.
    using Creator = std::function<ZynSpecExport*()>;
    static void RegisterCreator(int type, Creator creator);

    static ZynExportFactory& GetInstance();
    // The type of the module that serves the format; 0 when none does.
    static int FindExportType(const std::string& formatName);
    // Deletes the factory and its modules; the next GetInstance makes a new, empty factory.
    static void DeleteInstance();

    // The module of the format's type, created on first request; null when no module serves the format.
    ZynSpecExport* GetExport(const std::string& formatName);
    ZynSpecExport* CreateExport(const std::string& formatName, int registerModule);

private:
    ZynExportFactory() = default;

    std::list<std::unique_ptr<ZynSpecExport>> mModules;
};

// Makes the module for the format the current export module; raises ZynError when none serves it.
void ZynSelectExport(const std::string& formatName);
// Logs the block that stops a run whose output format no module serves, and raises it as ZynError.
[[noreturn]] void ZynStopUnsupportedOutputFormat();
ZynSpecExport* ZynGetCurrentExport();
