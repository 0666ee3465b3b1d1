/*
 * Connects the PDM scanner to its users: RegisterServices hands a scanner factory to
 * ZynNXScanAccess and the FlatScan function to ZynFlatScanAccess. Registering creates no scanner;
 * each call of the factory makes a new one with a ZynNXScannerPDM of its own.
 */
#include "ZynFlatScanAccess.h"
#include "ZynNXScanAccess.h"
#include "ZynNXScannerPDM.h"

namespace
{
// The scanner as the NX importer holds it.
class ImportScanner : public ZynNXScanAccess::Scanner
{
public:
    void CreateAsmStruct(const std::string& path, AsmStruct& structure, int doDrawings, int doDesignTables,
                         int doKinematics, int doMasterData, int doDisallowedCheck) override
    {
        mScanner.CreateAsmStruct(path, 0, 0, structure, nullptr, doDrawings, doDesignTables, doKinematics,
                                 doMasterData, doDisallowedCheck, 1);
    }

private:
    ZynNXScannerPDM mScanner;
};

std::unique_ptr<ZynNXScanAccess::Scanner> MakeScanner()
{
    return std::make_unique<ImportScanner>();
}
} // namespace

void ZynNXScannerPDM::RegisterServices()
{
    ZynNXScanAccess::Register(&MakeScanner);
    ZynFlatScanAccess::Register(&ZynNXScannerPDM::FlatScan);
}
