#pragma once
#include <functional>
#include <string>

class ZynSpecImport;

// Maps an input file to an import type and creates the import module for it.
class ZynImportFactory
{
public:
    // Makes a new module of one type; the modules live above the engine and register their creator at
    // start-up. A type without a creator gives no module.
    using Creator = std::function<ZynSpecImport*()>;
    static void RegisterCreator(int type, Creator creator);
    // Whether a file is a PLMXML file (the XML layer's reader check answers 1); unregistered: never.
    using FileCheck = std::function<bool(const std::string& fileName)>;
    static void RegisterPlmxmlCheck(FileCheck check);

    static ZynImportFactory& GetInstance();
    // Whether the file is a STEP exchange file: its first line (998 characters at most) names the format.
    static bool IsPart21File(const std::string& fileName);

    // The import type of the file; 19 (NX) for an unrecognised file of a reverse run, else 0.
    int FindImportType(const std::string& fileName);
    ZynSpecImport* CreateImportByType(int type);
    ZynSpecImport* CreateImportForFile(const std::string& fileName);

private:
    ZynImportFactory() = default;
};
