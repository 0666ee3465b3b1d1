/*
 * Holds one function pointer for the flat scan; a later registration replaces it.
 */
#include "ZynFlatScanAccess.h"

namespace
{
ZynFlatScanAccess::Scan gScan = nullptr;
} // namespace

void ZynFlatScanAccess::Register(Scan scan)
{
    gScan = scan;
}

ZynFlatScanAccess::Scan ZynFlatScanAccess::Get()
{
    return gScan;
}
