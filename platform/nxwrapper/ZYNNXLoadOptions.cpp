/*
 * Holds the load options of the session in one static record, which the setters fill and the
 * library's getters read. Most setters open a journal entry, then ask Active, and store the value
 * when it agrees; after Deactivate it answers false and leaves a trace line. The two calls for
 * update failures skip that question.
 */
#include "ZYNNXLoadOptions.h"
#include "ZYNNXJournal.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXTypes.h"

namespace
{
struct LoadOptionState
{
    bool deactivated = false;
    int partNameStyle = 0;
    bool updateLock = false;
    int loadPmiOnJt = 0;
    int jtExtract = ZYN_NXLOAD_JT_EXTRACT_NONE;
    int componentLoad = ZYN_NXLOAD_COMPONENTS_FULL; // the load level: none, partial or full
    int loadFrom = ZYN_NXLOAD_FROM_AS_SAVED;
    std::vector<std::string> loadFromDirs;
    bool acceptAllUpdateFailures = false;
};

LoadOptionState& State()
{
    static LoadOptionState state;
    return state;
}

// False when the options are kept at NX's standard.
bool Active(const char* what)
{
    if (!State().deactivated)
        return true;
    // The setter has opened its journal entry by now, so an ignored call is journalled like one
    // that took effect.
    ZYNNXLibLog::Trace(std::string("Load option ignored (standard options kept): ") + what);
    return false;
}
} // namespace

void ZYNNXLoadOptions::Deactivate()
{
    ZYNNXJournal journal("ZYNNXLoadOptions::Deactivate");
    // Freezes the options rather than resetting them: values stored before this call stay in
    // force, and ResetForTests is what lifts the flag.
    State().deactivated = true;
}

void ZYNNXLoadOptions::SetPartNameStyle(int style)
{
    ZYNNXJournal journal("ZYNNXLoadOptions::SetPartNameStyle");
    journal.Args(style);
    if (Active("part name style"))
        State().partNameStyle = style;
}

void ZYNNXLoadOptions::SetUpdateLock(bool on)
{
    ZYNNXJournal journal("ZYNNXLoadOptions::SetUpdateLock");
    journal.Args(on);
    if (Active("update lock"))
        State().updateLock = on;
}

void ZYNNXLoadOptions::SetLoadPMIOnJT(int on)
{
    ZYNNXJournal journal("ZYNNXLoadOptions::SetLoadPMIOnJT");
    journal.Args(on);
    if (Active("PMI on JT"))
        State().loadPmiOnJt = on;
}

void ZYNNXLoadOptions::SetJtExtract(int type)
{
    ZYNNXJournal journal("ZYNNXLoadOptions::SetJtExtract");
    journal.Args(type);
    if (Active("JT extract"))
        State().jtExtract = type;
}

// A type outside NONE to FULL is dropped without a message and the earlier level stays.
void ZYNNXLoadOptions::SetComponentLoad(int type)
{
    ZYNNXJournal journal("ZYNNXLoadOptions::SetComponentLoad");
    journal.Args(type);
    // Only the load level decides what the session loads; the other aspects are kept as given.
    if (Active("component load") && type >= ZYN_NXLOAD_COMPONENTS_NONE && type <= ZYN_NXLOAD_COMPONENTS_FULL)
        State().componentLoad = type;
}

void ZYNNXLoadOptions::SetLoadFrom(int type)
{
    ZYNNXJournal journal("ZYNNXLoadOptions::SetLoadFrom");
    journal.Args(type);
    if (Active("load from"))
        State().loadFrom = type;
}

void ZYNNXLoadOptions::SetLoadFromDirs(const char** dirs)
{
    ZYNNXJournal journal("ZYNNXLoadOptions::SetLoadFromDirs");
    journal.Args(dirs);
    if (!Active("load-from directories"))
        return;
    // The new list replaces the old one; a null array, or one that starts with null, leaves it
    // empty. The texts are copied, so the caller may free them afterwards.
    State().loadFromDirs.clear();
    for (int i = 0; dirs && dirs[i]; ++i)
        State().loadFromDirs.emplace_back(dirs[i]);
}

void ZYNNXLoadOptions::SetUpdateFailOptionAcceptAll()
{
    ZYNNXJournal journal("ZYNNXLoadOptions::SetUpdateFailOptionAcceptAll");
    // Not tied to Active, so this takes effect after Deactivate too, until ResetUpdateFailOption.
    State().acceptAllUpdateFailures = true;
}
void ZYNNXLoadOptions::ResetUpdateFailOption()
{
    ZYNNXJournal journal("ZYNNXLoadOptions::ResetUpdateFailOption");
    State().acceptAllUpdateFailures = false;
}

bool ZYNNXLoadOptions::IsDeactivated()
{
    return State().deactivated;
}
int ZYNNXLoadOptions::GetLoadFrom()
{
    return State().loadFrom;
}
const std::vector<std::string>& ZYNNXLoadOptions::GetLoadFromDirs()
{
    // A reference to the live list: a later SetLoadFromDirs changes what the holder sees.
    return State().loadFromDirs;
}
bool ZYNNXLoadOptions::LoadsComponents()
{
    // True for partial as well as full, and before a setter has run, since full is the default.
    return State().componentLoad != ZYN_NXLOAD_COMPONENTS_NONE;
}
bool ZYNNXLoadOptions::AcceptsAllUpdateFailures()
{
    return State().acceptAllUpdateFailures;
}
void ZYNNXLoadOptions::ResetForTests()
{
    State() = LoadOptionState();
}
