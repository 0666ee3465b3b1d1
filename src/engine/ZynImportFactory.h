#pragma once
#include <string>

class ZynSpecImport;

// Maps an input file to an import type and creates the import module for it.
class ZynImportFactory
{
public:
    static ZynImportFactory& GetInstance();

    // The import type of the file; 19 (NX) for an unrecognised file of a reverse run, else 0.
    int FindImportType(const std::string& fileName);
    ZynSpecImport* CreateImportByType(int type);
    ZynSpecImport* CreateImportForFile(const std::string& fileName);

private:
    ZynImportFactory() = default;
};
