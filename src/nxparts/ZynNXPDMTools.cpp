/*
 * Gates the unit's detailed log by a switch decision cached for the process, and answers whether a
 * named operation is switched off.
 */
#include "ZynNXPDMTools.h"
#include "ZynEngineOptions.h"
#include "ZynRoxLumen.h"

namespace
{
// -1 undecided; decided on first use in the process.
int gDebug = -1;
} // namespace

bool ZynNXPDMTools::DebugOn()
{
    if (gDebug < 0)
        gDebug =
            ZynEngineOptions::TestSwitch("AllZynNXPDMTools") || ZynEngineOptions::TestSwitch("ZYNROXLDEBUG");
    return gDebug == 1;
}

void ZynNXPDMTools::Debug(const std::string& module, const std::string& text)
{
    if (DebugOn())
        gRoxLumen.DebugMessage(module, text, "");
}

// Returns true when the operation is to be skipped, after logging it; for "SetX" the switch tested
// is "OmitSetX".
bool ZynNXPDMTools::Omitted(const std::string& operation)
{
    if (!ZynEngineOptions::TestSwitch("Omit" + operation))
        return false;
    gRoxLumen.InfoMessage("Omitting " + operation, "");
    return true;
}

void ZynNXPDMTools::ResetForTests()
{
    gDebug = -1;
    ResetTypeCacheForTests();
    ResetPropertyOptionCachesForTests();
    ResetSysLogNameForTests();
}
