/*
 * Gives the engine and the NX session holder separate views of one shared sleep manager. The
 * engine side hooks up and tidies, the session side queries, writes the file and sleeps; both act
 * on the same ZynASynchMgr instance, so a hook-up by the engine is what the session side sees.
 */
#include "ZynAppGotoSleep.h"
#include "ZynASynchMgr.h"
#include "ZynEngineServices.h"
#include "ZynNXSleepAccess.h"

namespace
{
class EngineGotoSleep final : public ZynEngineServices::GotoSleep
{
public:
    void Hookup() override { ZynASynchMgr::GetInstance().Hookup(); }
    void Tidy() override { ZynASynchMgr::GetInstance().Tidy(); }
};

class SessionGotoSleep final : public ZynNXSleepAccess
{
public:
    void WriteGotoSleepFile(int status) override
    {
        ZynASynchMgr::GetInstance().WriteGotoSleepFile(static_cast<ZYN_GOTO_SLEEP_FLAG>(status));
    }
    bool IsHookedUp() override { return ZynASynchMgr::GetInstance().IsHookedUp() != 0; }
    int GotoSleep() override
    {
        const ZYN_WAKEUP_FLAG result = ZynASynchMgr::GetInstance().GotoSleep();
        // The inactive case is translated to the interface's own constant; the other wake-up flags
        // pass through with their numeric values.
        return result == ZYN_WAKEUP_NOT_ACTIVATED ? static_cast<int>(NOT_ACTIVE) : static_cast<int>(result);
    }
};

EngineGotoSleep gEngineGotoSleep;
SessionGotoSleep gSessionGotoSleep;
} // namespace

void ZynAppGotoSleep::Register()
{
    ZynEngineServices::Register(static_cast<ZynEngineServices::GotoSleep*>(&gEngineGotoSleep));
    ZynNXSleepAccess::Register(&gSessionGotoSleep);
}
