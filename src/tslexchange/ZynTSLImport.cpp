/*
 * Holds the importer's small helpers: the file name test, debug output behind a flag that is read
 * once and kept, and progress messages.
 */
#include "ZynTSLImport.h"
#include "AsmStruct.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
// -1 until the first call of an importer operation decides it.
int gDebug = -1;
} // namespace

bool ZynTSLImport::IsTslFile(const std::string& path)
{
    return ZynStringTools::EndsWith(path, "tsl", true);
}

bool ZynTSLImport::Debug()
{
    // Both switches are read only while the flag is -1, so a later change of a switch has no
    // effect until ResetForTests.
    if (gDebug < 0)
        gDebug = (ZynSystemTools::TestSwitchIsSetTo("ZynTSLImport") ||
                  ZynSystemTools::TestSwitchIsSetTo("ZYNTSLDEBUG"))
                     ? 1
                     : 0;
    return gDebug == 1;
}

void ZynTSLImport::ResetForTests()
{
    gDebug = -1;
}

void ZynTSLImport::DebugLine(const std::string& module, const std::string& text)
{
    if (Debug())
        gRoxLumen.DebugMessage(module, text);
}

void ZynTSLImport::DumpMain()
{
    AsmStruct::GetMainStruct()->Dump(1);
}

void ZynTSLImport::Progress(int count, const char* what)
{
    // Reports at multiples of 100 only: 200 prints, 250 doesn't, and a count of 0 would print too.
    if (count % 100 == 0)
        gRoxLumen.ForcedInfo("Finished to set up the first " +
                             ZynStringTools::FillUp(std::to_string(count), 4, true) + " " + what);
}
