/*
 * Decides whether the detailed log is on and remembers the answer, so the test switches are
 * queried once.
 */
#include "ZynRoxLumenUtils.h"
#include "ZynSystemTools.h"

namespace
{
// -1 means not yet decided; afterwards 0 or 1.
int gDetailedLog = -1;
} // namespace

ZynRoxLumenUtils::~ZynRoxLumenUtils() = default;

bool ZynRoxLumenUtils::DebugIsOn()
{
    if (gDetailedLog < 0)
        gDetailedLog = ZynSystemTools::TestSwitchIsSetTo("ZynRoxLumenUtils") ||
                       ZynSystemTools::TestSwitchIsSetTo("ZYNROXLDEBUG");
    return gDetailedLog == 1;
}
