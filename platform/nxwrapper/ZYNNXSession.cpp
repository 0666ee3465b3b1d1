/*
 * Answers questions about the session and keeps its switches. The redo and dynamic update flags
 * and the tolerated error texts live in one state object here; the other answers come from
 * ZYNNXControls, such as multi-CAD and the session variables, or from the object manager, which
 * knows the loaded parts. Texts for the caller are copied into buffers that the caller provides.
 * Several calls that change something are also written to the journal.
 */
#include "ZYNNXSession.h"
#include "ZYNNXControls.h"
#include "ZYNNXJournal.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartClassificator.h"
#include "ZYNNXPathTools.h"
#include "ZYNNXSetup.h"
#include "ZYNNXTextTools.h"
#include <fstream>

namespace
{
struct SessionState
{
    bool redo = false;
    bool dynamicUpdate = false;
    std::map<std::string, std::string> tolerated; // NX error text -> reason
};

// The state is built on the first call, so it is ready even for code that runs while other files'
// statics are still being set up.
SessionState& State()
{
    static SessionState state;
    return state;
}

int sHandle = 0; // the address stands for the session handle
} // namespace

ZYNNXSession::ZYNNXSession() = default;

void* ZYNNXSession::GetSession()
{
    return ZYNNXControls::Get().noSession ? nullptr : &sHandle;
}
void ZYNNXSession::EnableRedo(bool on)
{
    ZYNNXJournal journal("ZYNNXSession::EnableRedo");
    journal.Args(on);
    State().redo = on;
}
void ZYNNXSession::EnableDynamicUpdate(bool on)
{
    ZYNNXJournal journal("ZYNNXSession::EnableDynamicUpdate");
    journal.Args(on);
    State().dynamicUpdate = on;
}

void ZYNNXSession::AddToleratedErrorMessage(const char* nxError, const char* reason)
{
    ZYNNXJournal journal("ZYNNXSession::AddToleratedErrorMessage");
    journal.Args(nxError, reason);
    // A null or empty error text is ignored. Adding the same text again replaces its reason, and a
    // null reason is stored as empty.
    if (nxError && *nxError)
        State().tolerated[nxError] = reason ? reason : "";
}

bool ZYNNXSession::IsToleratedError(const std::string& text)
{
    // The whole text must match, including case; part of a message is not enough.
    return State().tolerated.count(text) != 0;
}
int ZYNNXSession::MultiCADIsEnabled()
{
    return ZYNNXControls::Get().multiCad ? 1 : 0;
}
void ZYNNXSession::CloseAll()
{
    ZYNNXJournal journal("ZYNNXSession::CloseAll");
    ZYNNXObjectManager::GetInstance().CloseAllParts();
}

void ZYNNXSession::Dump(int a, int /*b*/, int /*c*/)
{
    const auto& parts = ZYNNXObjectManager::GetInstance().LoadedParts();
    ZYNNXLibLog::Dump(
        a, "NX session: " + std::string(ZYNNXSetup::IsUFInitialized() ? "running" : "not started") + ", " +
               ZYNNXControls::Get().version + ", " + std::to_string(parts.size()) +
               " loaded parts, JT instantiation " +
               std::to_string(ZYNNXObjectManager::GetInstance().GetJtInstantiation()) +
               (MultiCADIsEnabled() ? ", multi-CAD" : "") + (State().redo ? ", redo" : "") +
               (State().dynamicUpdate ? ", dynamic update" : ""));
    // The map is sorted by error text, so the order of the lines does not depend on the order in
    // which the texts were added.
    for (const auto& [text, reason] : State().tolerated)
        ZYNNXLibLog::Dump(a + 2, "Tolerated NX error >" + text + "< " + reason);
}

void ZYNNXSession::DumpLoadedParts(int level)
{
    const auto& parts = ZYNNXObjectManager::GetInstance().LoadedParts();
    ZYNNXLibLog::Dump(level, "Loaded parts: " + std::to_string(parts.size()));
    for (ZYNNXPart* part : parts)
        ZYNNXLibLog::Dump(level + 2, std::to_string(part->GetTag()) + " " +
                                         ZYNNXPartClassificator::GetPartTypeAsString(part->GetBestType()) +
                                         " >" + part->FullPath() + "<" +
                                         (part->IsTransient() ? " transient" : "") +
                                         (part->IsModified() ? " modified" : ""));
}

const std::string& ZYNNXSession::SysLogPath()
{
    return ZYNNXControls::Get().sysLogPath;
}

void ZYNNXSession::GetSysLogName(char* buf)
{
    ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_SYSLOG_NAME, SysLogPath());
}

void ZYNNXSession::AppendToSysLog(const std::string& line)
{
    // The stream is a temporary: it opens the log for appending and closes it at the end of the
    // statement, so no handle stays open between lines.
    std::ofstream(SysLogPath(), std::ios::app) << line << "\n";
}

int ZYNNXSession::IsLoadedPart(const char* fileName)
{
    if (!fileName)
        return 0;
    // The comparison is exact and uses only the name part of the loaded path, so two parts with
    // the same name in different directories are not told apart.
    for (ZYNNXPart* part : ZYNNXObjectManager::GetInstance().LoadedParts())
        if (ZYNNXPathTools::FileName(part->FullPath()) == fileName)
            return 1;
    return 0;
}

void ZYNNXSession::GetSessionVar(const char* name, char* buf)
{
    const auto& vars = ZYNNXControls::Get().sessionVars;
    // A null name is treated like an unknown one and yields an empty text. The buffer must hold
    // ZYN_NXBUF_TEXT bytes.
    auto it = name ? vars.find(name) : vars.end();
    ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_TEXT, it == vars.end() ? "" : it->second);
}
