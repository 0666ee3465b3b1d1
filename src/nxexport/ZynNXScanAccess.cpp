/*
 * Keeps one process-wide maker function for the NX scanner, so that the importer can get a scanner
 * without knowing its class; Make gives null until Register has run.
 */
#include "ZynNXScanAccess.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"

namespace
{
ZynNXScanAccess::Maker gMaker = nullptr;
} // namespace

void ZynNXScanAccess::Register(Maker maker)
{
    gMaker = maker;
}

void ZynNXScanAccess::NotAvailable(const std::string& what)
{
    gRoxLumen.Abort(what + " is not available in this build of " +
                    ZynProcessorInfo::GetInstance().GetProgramName());
}

std::unique_ptr<ZynNXScanAccess::Scanner> ZynNXScanAccess::Make()
{
    return gMaker ? gMaker() : nullptr;
}
