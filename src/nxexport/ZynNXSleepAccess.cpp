/*
 * Holds the one registered handshake object and hands it out by reference, falling back to a
 * built-in idle one so that callers need no null check.
 */
#include "ZynNXSleepAccess.h"

namespace
{
class NoHandshake final : public ZynNXSleepAccess
{
public:
    void WriteGotoSleepFile(int) override {}
    bool IsHookedUp() override { return true; }
    int GotoSleep() override { return NOT_ACTIVE; }
};

NoHandshake gNoHandshake;
ZynNXSleepAccess* gAccess = nullptr;
} // namespace

void ZynNXSleepAccess::Register(ZynNXSleepAccess* access)
{
    gAccess = access;
}

ZynNXSleepAccess& ZynNXSleepAccess::Get()
{
    return gAccess ? *gAccess : gNoHandshake;
}
