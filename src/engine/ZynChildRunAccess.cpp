/*
 * Keeps one unowned pointer to the child-run access; registering again replaces it.
 */
#include "ZynChildRunAccess.h"

namespace
{
ZynChildRunAccess* gAccess = nullptr;
} // namespace

void ZynChildRunAccess::Register(ZynChildRunAccess* access)
{
    gAccess = access;
}

ZynChildRunAccess* ZynChildRunAccess::Get()
{
    return gAccess;
}
