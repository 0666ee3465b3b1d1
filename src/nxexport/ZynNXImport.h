#pragma once
#include "ZynNXScanAccess.h"
#include "ZynSpecImport.h"
#include <memory>
#include <string>

class AsmStruct;

// The importer of the reverse road: reads an NX part file, or a directory of them, into the main assembly
// structure through the NX scanner.
class ZynNXImport : public ZynSpecImport
{
public:
    ZynNXImport();
    ~ZynNXImport() override;

    static ZynSpecImport* Create();
    // The name ends with "prt", exact case.
    static bool IsNXPartFileName(const std::string& fileName);

    int ReadFile(const std::string& fileName) override;
    int GetType() override { return 19; }
    bool IsInputFile(const std::string& fileName) const { return IsNXPartFileName(fileName); }
    void ProcessAsmStructure(AsmStruct& structure);

private:
    std::unique_ptr<ZynNXScanAccess::Scanner> mScanner;
};
