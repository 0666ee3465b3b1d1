/*
 * Keeps one unowned pointer that Register overwrites and Get hands back, null included.
 */
#include "ZynCheckChildRunAccess.h"

namespace
{
ZynCheckChildRunAccess* gAccess = nullptr;
} // namespace

void ZynCheckChildRunAccess::Register(ZynCheckChildRunAccess* access)
{
    gAccess = access;
}

ZynCheckChildRunAccess* ZynCheckChildRunAccess::Get()
{
    return gAccess;
}
