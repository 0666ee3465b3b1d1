/*
 * Starts the simulated session by creating its system log once, and records that it runs; the
 * checker's start only notes its mode and traces its library path.
 */
#include "ZYNNXSetup.h"
#include "ZYNNXControls.h"
#include "ZYNNXJournal.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXOptionManager.h"
#include "ZYNNXSession.h"
#include "ZYNNXTextTools.h"
#include "ZYNNXTypes.h"
#include <cstdio>
#include <fstream>
#include <string>

namespace
{
bool sInitialized = false;
int sVekFull = -1;

// The system log the session writes into the temporary folder is the session's own: it goes when the
// process ends, unless it was named from outside or is to be kept for a look afterwards.
struct SysLogRemoval
{
    std::string path;
    ~SysLogRemoval()
    {
        if (!path.empty())
            std::remove(path.c_str());
    }
};
// Its destructor runs at normal process exit. The path stays empty, and nothing is deleted, until
// UFInitialize finds that the log is the session's own and need not be kept.
SysLogRemoval sSysLogRemoval;
} // namespace

int ZYNNXSetup::UFInitialize(int /*argc*/, char** /*argv*/)
{
    ZYNNXJournal journal("ZYNNXSetup::UFInitialize");
    journal.Args();
    ZYNNX_MONITOR();
    // Tested on each call and before any state changes, so a first start that fails here leaves
    // the session uninitialised and a later call can still start it.
    if (ZYNNXControls::Get().ufInitFail)
    {
        ZYNNXLibLog::Info("The NX session cannot be started (ZYNNX_STANDIN_UFINIT_FAIL is set)");
        return journal.Result(1);
    }
    // Only the first successful call truncates the log; repeated calls return 0 and keep the lines
    // appended since.
    if (!sInitialized)
    {
        std::ofstream(ZYNNXSession::SysLogPath(), std::ios::trunc)
            << "NX system log of the simulated session, " << ZYNNXControls::Get().version << "\n";
        if (ZYNNXControls::Get().sysLogIsOwn && !ZYNNXControls::Get().keepSysLog)
            sSysLogRemoval.path = ZYNNXSession::SysLogPath();
        sInitialized = true;
    }
    return journal.Result(0);
}

int ZYNNXSetup::IsUFInitialized()
{
    return sInitialized ? 1 : 0;
}

int ZYNNXSetup::VekInitialize(int full)
{
    sVekFull = full;
    const char* path = ZYNNXOptionManager::GetInstance().GetC("RoxLumenVEKLibsPath");
    // The path may be null, and a std::string must not be built from a null pointer.
    ZYNNXLibLog::Trace(std::string("Methodology checker loaded ") + (full ? "fully" : "partly") + " from >" +
                       (path ? path : "") + "<");
    return 0;
}

void ZYNNXSetup::GetVekVersion(char*& first, char*& second)
{
    ZYNNXTextTools::CopyToBuffer(first, ZYN_NXBUF_TEXT, ZYNNXControls::Get().vekVersionFirst);
    ZYNNXTextTools::CopyToBuffer(second, ZYN_NXBUF_TEXT, ZYNNXControls::Get().vekVersionSecond);
}

void ZYNNXSetup::ResetForTests()
{
    sInitialized = false;
    sVekFull = -1;
}
