#include "ZynNXScanAccess.h"

namespace
{
ZynNXScanAccess::Maker gMaker = nullptr;
} // namespace

void ZynNXScanAccess::Register(Maker maker)
{
    gMaker = maker;
}

std::unique_ptr<ZynNXScanAccess::Scanner> ZynNXScanAccess::Make()
{
    return gMaker ? gMaker() : nullptr;
}
