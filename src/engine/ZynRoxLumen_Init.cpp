/*
 * Sets up the engine for a run: log output, directories, run mode, customer mode and the rules
 * that depend on them. Init drives the steps, and their order counts. The direction of the run
 * comes first because it selects the cheat sheet, and the cheat sheet can change options, so it is
 * parsed before the directories and modes are derived from them. The customer mode is settled
 * before the rules and callbacks that follow it.
 */
#include "ZYNNXSysUtils.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynLog.h"
#include "ZynMain.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
std::string ProgramName()
{
    return ZynProcessorInfo::GetInstance().GetProgramName();
}
} // namespace

// The match is exact, including letter case; an unknown or empty name gives 0. The table is not in
// numeric order ("XPDM" is 7 and comes before "Orsk" with 6), so the number has to come from the
// pair, not from the position.
int ZynMainCustModeOfOption(const std::string& value)
{
    static const std::pair<const char*, int> modes[] = {{"Velmora", 1},   {"Vantor", 2}, {"SmarTeam", 3},
                                                        {"Brimsdale", 4}, {"KORTC", 5},  {"XPDM", 7},
                                                        {"Orsk", 6},      {"Lumo", 8}};
    for (const auto& [name, mode] : modes)
        if (value == name)
            return mode;
    return 0;
}

void ZynRoxLumen::Init()
{
    if (mInitialised)
        return;
    // Set before the work starts, so that a call of Init from within one of the steps returns at
    // once instead of starting over.
    mInitialised = true;

    // Either option is enough. With mActive off, DecideRunMode later ends in file creation, unless
    // the run patches a TSL file.
    if (ZynOptionList::Bool("RoxLumenReverse") || ZynOptionList::Text("RoxLumenScanDisallowed") == "Only")
    {
        mReverse = true;
        mActive = false;
    }
    InitCheatSheetAndLogging();
    if (ZynEngineOptions::TestSwitch("UseOldInflationClass"))
        ZynEngineServices::SetUseOldInflationClass(1);
    // Tested second, so it wins when both switches are set. With neither set the service is not
    // called and keeps its own setting.
    if (ZynEngineOptions::TestSwitch("UseNewInflationClass"))
        ZynEngineServices::SetUseOldInflationClass(0);
    SetWorkingDir();
    SetWorkingBaseDir();
    ApplyEarlyCustModeRules();

    const std::string outFormat = ZynOptionList::Text("OutFormat");
    const bool patch = ZynOptionList::Bool("RoxLumenPatchTslFile");
    const bool tslCreation = outFormat == "TSL" && !patch;
    const bool plmxmlCreation = outFormat == "PLMXML" && !patch;
    const bool textCreation = outFormat == "TXT";

    ZynProcessorInfo& info = ZynProcessorInfo::GetInstance();
    InfoSeparator();
    InfoMessage(ProgramName() + " build date : " + info.GetBuildDate());
    InfoMessage(ProgramName() + " build time : " + info.GetBuildTime());
    InfoMessage(std::string("This is a ") + "release" + " build " + "[Build# = " + info.GetVersion() + "]");
    InfoSeparator();
    ZynEngineServices::DumpEnvironment(0, 1, 0);
    ZynEngineServices::DumpEnvironment(1, 1, 0);
    ZynEngineServices::InitMeasuredTasks();
    ZynEngineServices::HookupGotoSleep();
    ZynEngineServices::SetupNXSession();
    InfoSeparator();

    // Formats not named here count as "STEP". A patch run with "TSL" ends there too, because
    // tslCreation excludes patching, but DecideRunMode does not use the kind in that case.
    const std::string kind = tslCreation ? "TSL" : plmxmlCreation ? "PLMXML" : textCreation ? "TXT" : "STEP";
    DecideRunMode(patch, kind);
    DecideCustMode(tslCreation);
    RegisterWrapperCallbacks();
    ApplyRulesForEveryCustMode();
    InitCatProductPRPCs();
    if (ZynOptionList::Text("RoxLumenCustMode") == "Velmora")
        InitOptMap();
    InitJTInstantiation();
    InitTransienceSwitches();
    InitWrapperPermissions();
    mTslOutEncoding = 2;
    mCPDeletion = 0;
    RemoveObsoleteErrorFile();
    mDebug = ZynEngineOptions::TestSwitch("ZynRoxLumen");
}

// Sets mRunMode and logs it. Patching is tested first and gives 1 even for an inactive run. An
// active run gives 1, or 2 with the probe "Only" and 3 with "Add"; an inactive one gives 4.
void ZynRoxLumen::DecideRunMode(bool patch, const std::string& creationKind)
{
    std::string text;
    if (patch)
    {
        mRunMode = 1;
        text = " runs in TSL file patch mode";
    }
    else if (mActive)
    {
        mRunMode = 1;
        const std::string probe = ZynOptionList::Text("RoxLumenRoxProbe");
        if (probe == "Only")
        {
            mRunMode = 2;
            text = " runs in pure check mode (ROXProbe)";
        }
        else
        {
            // "Add" changes only the number; the logged text is the same as for a plain update
            // run.
            if (probe == "Add")
                mRunMode = 3;
            text = " runs in synchronization/update mode";
        }
    }
    else
    {
        mRunMode = 4;
        text = " runs in " + creationKind + " file creation mode";
    }
    InfoMessage(ProgramName() + text, "", MSG_INFO, 0, 1);
}

void ZynRoxLumen::DecideCustMode(bool tslCreation)
{
    const std::string value = ZynOptionList::Text("RoxLumenCustMode");
    // This mode returns early: it has its own rules and gets neither the configuration message nor
    // ApplyNonVelmoraRules.
    if (value == "Velmora")
    {
        SetCustMode(1);
        ApplyVelmoraRules(tslCreation);
        return;
    }
    // A name missing from the table leaves the mode as it was, which is why GetCustMode is asked
    // again below. "Lumo", for example, sets 8, applies the shared Orsk and Lumo rules and then
    // the general ones.
    if (const int mode = ZynMainCustModeOfOption(value); mode != 0)
        SetCustMode(mode);
    const int mode = GetCustMode();
    if (mode == 6 || mode == 8)
        ApplyOrskLumoRules();
    if (mode == 7)
        ApplyXpdmRules();
    Message(ProgramName() + " configuration: " + value, "", MSG_INFO, 0, 1);
    ApplyNonVelmoraRules();
}

void ZynRoxLumen::InitCheatSheetAndLogging()
{
    ReadCheatSheet();
    if (ZynEngineOptions::TestSwitch("AddTimeStamps"))
    {
        // The flag covers the lines written by this class; the call after it passes the setting on
        // to the system utilities.
        smAddTimeStamps = true;
        ZYNNXSysUtils_AddTimeStamps();
    }
    InitConsoleLogPrefix();
    std::string prefix = ZynOptionList::Text("RoxLumenConsoleLogPrefix");
    // The blank separates the prefix from the text; an empty prefix stays empty, so lines do not
    // start with a stray blank.
    if (!prefix.empty())
        prefix += " ";
    const std::string level = ZynOptionList::Text("RoxLumenCapsVerbosity");
    ZYNNXSysUtils_SetLogStream(gFileLog.GetStream(), "", prefix.c_str());
    ZYNNXSysUtils_SetLogLevel(level.c_str());
    // Messages logged while the cheat sheet was read may already have stored verbosity and
    // prefixes. Dropping them makes the next message read the options again, including what the
    // cheat sheet changed.
    ResetOutputSettings();
}

void ZynRoxLumen::ReadCheatSheet()
{
    // The cheat sheet is named only by the environment; a file in a shared folder would let another
    // user lock the options of this run.
    std::string path = ZynSystemTools::GetEnvVar("MORLEX_CHEAT_SHEET");
    // The variable for reverse runs takes precedence only when it is set; otherwise the general
    // one applies to them as well.
    if (IsReverse())
    {
        const std::string reverse = ZynSystemTools::GetEnvVar("MORLEX_CHEAT_SHEET_REVERSE");
        if (!reverse.empty())
            path = reverse;
    }
    if (path.empty() || !ZynFileTools::Exists(path))
        return;
    if (!ZynFileTools::IsTrustedSettingsFile(path))
    {
        Message("Ignoring the cheat sheet >" + path + "<",
                "it must belong to the running user and be writable by nobody else");
        return;
    }
    // The option is locked before the file is parsed, because a lock set afterwards would come too
    // late to hold its value. A child run in mode 15 is exempt and takes the option from the cheat
    // sheet.
    if (ZynOptionList::Int("RoxLumenSubProcLevel") >= 1 && ZynEngineOptions::SubProcMode() != 15)
    {
        InfoMessage("Even though the cheat sheet may contain -RoxLumenSubAssHandling,",
                    "this will NOT be changed, as we are in a subproc!");
        if (ZynOption* option = ZynOptionList::Find("RoxLumenSubAssHandling"))
            option->Lock();
    }
    ZynOptionList::Get()->ProcessOptFile(path, 1);
    Message("I detected+parsed a " + ProgramName() + " cheat sheet : " + path);
    ZynFileTools::AppendFileToLog(path, "[CHEAT SHEET CONTENTS]");
}

// An error file left by an earlier run would otherwise still be there after a run without errors
// and look like its result.
void ZynRoxLumen::RemoveObsoleteErrorFile()
{
    const std::string path = GetErrorFilePath();
    if (!ZynFileTools::Exists(path))
        return;
    InfoMessage("Removing obsolete error file >" + path + "<");
    ZynFileTools::RemoveFile(path);
}
