/*
 * Keeps the process-wide record of sub-assembly handling and answers questions about sub-process
 * modes: which processing steps apply, what a mode is called and how a child run's directory is
 * named. The mode of the current run is read from the option list at each call, while the mode
 * chosen for child runs is stored in the shared record. Mode names come from one table indexed by
 * mode minus one, so mode numbers and table order must stay in step.
 */
#include "ZynSubAssManager.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <array>

namespace
{
struct ModeNames
{
    const char* longName;
    const char* shortName;
};

// Sub-process modes 1 to 15.
constexpr std::array<ModeNames, 15> kModeNames = {{
    {"MAIN PROCESS", "MAIN"},
    {"ONLY GEOPART META DATA UPDATE", "ONLY-PART-MD"},
    {"ONLY GEOPART META DATA UPDATE (ODD)", "ONLY-PART-MD-O"},
    {"ONLY GEOPART META DATA UPDATE (EVEN)", "ONLY-PART-MD-E"},
    {"STRUCTURE UPDATE + META DATA UPDATE", "ASM-MD"},
    {"FILE RENAME", "FN"},
    {"TRANSIENTIFICATION", "TRSFCN"},
    {"ROOF CREATION", "RFC"},
    {"ONLY MML ANALYSIS", "MML-A"},
    {"ONLY MML ANALYSIS AFC", "MML-A-AFC"},
    {"ONLY DRAW ASSOC ANALYSIS", "DRW-A"},
    {"ONLY DRAW FILE RENAME", "DRW-FN"},
    {"UUID REPAIR", "UUID"},
    {"PRODUCT CREATION", "PRD-CRTN"},
    {"WORK LOCALLY", "W-LOC"},
}};
} // namespace

// Built on the first call, so users do not depend on the initialisation order of statics in other
// units. Callers get the record itself and change it in place.
ZynSubAssState& ZynSubAssManager::GetState()
{
    static ZynSubAssState state;
    return state;
}

int ZynSubAssManager::UpdateDebug()
{
    ZynSubAssState& state = GetState();
    // With the flag already set, or without an installed option list, the switches are not
    // queried. An early call can therefore leave the flag at 0 and a later one still turn it on.
    if (!state.mDebug && ZynOptionList::GetIfInstalled() &&
        (ZynSystemTools::TestSwitchIsSetTo("ZynSubAssManager") ||
         ZynSystemTools::TestSwitchIsSetTo("ZYNROXLDEBUG")))
        state.mDebug = 1;
    return state.mDebug;
}

int ZynSubAssManager::GetSubProcMode()
{
    if (!ZynOptionList::IsSpecified("RoxLumenSubProcMode"))
        return 1;
    return ZynOptionList::Int("RoxLumenSubProcMode");
}

int ZynSubAssManager::CurrentModeRequires(int step)
{
    if (ZynOptionList::GetIfInstalled() && ZynSystemTools::TestSwitchIsSetTo("CurrentModeRequires"))
        return 1;
    // Modes 9 and 10 drop steps 0 to 4 but still require a step outside that range: in mode 9,
    // step 3 gives 0 and step 5 gives 1.
    const bool knownStep = step >= 0 && step <= 4;
    switch (GetSubProcMode())
    {
    case 6:
        return step == 1 ? 0 : 1;
    case 7:
        return step == 1 || step == 2 || step == 4 ? 0 : 1;
    case 9:
    case 10:
        return knownStep ? 0 : 1;
    default:
        return 1;
    }
}

void ZynSubAssManager::SetExternalSubAssMode(int mode)
{
    // A refused value leaves the mode stored earlier unchanged.
    if (mode < 6 || mode > 13)
    {
        gRoxLumen.Abort("Externally setting this subassmode is NYI");
        return;
    }
    GetState().mSubAssMode = mode;
}

int ZynSubAssManager::GetExternalSubAssMode()
{
    return GetState().mSubAssMode;
}

void ZynSubAssManager::GetModeDescs(int mode, std::string& longDesc, std::string& shortDesc)
{
    // Mode 1 maps to index 0 and mode 15 to index 14. For other values both texts are cleared, so
    // a caller never keeps stale names.
    if (mode < 1 || mode > static_cast<int>(kModeNames.size()))
    {
        gRoxLumen.Abort("Internal error XII in ZynSubAssManager::GetModeDescs");
        longDesc.clear();
        shortDesc.clear();
        return;
    }
    longDesc = kModeNames[mode - 1].longName;
    shortDesc = kModeNames[mode - 1].shortName;
}

std::string ZynSubAssManager::GetModeLongDesc(int mode)
{
    std::string longDesc, shortDesc;
    GetModeDescs(mode, longDesc, shortDesc);
    return longDesc;
}

std::string ZynSubAssManager::GetModeShortDesc(int mode)
{
    std::string longDesc, shortDesc;
    GetModeDescs(mode, longDesc, shortDesc);
    return shortDesc;
}

std::string ZynSubAssManager::GetCurrentModeLongDesc()
{
    return GetModeLongDesc(GetSubProcMode());
}

std::string ZynSubAssManager::GetCurrentModeShortDesc()
{
    return GetModeShortDesc(GetSubProcMode());
}

std::string ZynSubAssManager::MakeSubProcDirName(int mode, const std::string& baseDir,
                                                 const std::string& prefix, const std::string& suffix)
{
    const std::string head = baseDir.empty() ? "" : baseDir + ZynSystemTools::PathDelimStr();
    // The child runs one level below this process. Level option 0, count 3, mode 5, prefix "w" and
    // suffix "77" give "w_ASM-MD_l1_c3_p77" before the path is made unique.
    const int level = ZynOptionList::Int("RoxLumenSubProcLevel") + 1;
    const std::string name = head + prefix + "_" + GetModeShortDesc(mode) + "_l" + std::to_string(level) +
                             "_c" + std::to_string(GetState().mSubProcCount) + "_p" + suffix;
    return ZynSystemTools::GetUniquePath(name);
}

std::vector<AsmNode*>& ZynSubAssManager::GetClassifiedRootNodes()
{
    return GetState().mClassifiedRootNodes;
}

int ZynSubAssManager::GetNumClassifiedRootNodes()
{
    return static_cast<int>(GetState().mClassifiedRootNodes.size());
}

bool ZynSubAssManager::HasClassifiedRootNodes()
{
    return !GetState().mClassifiedRootNodes.empty();
}

std::string ZynSubAssManager::GetClassificationName(int kind)
{
    switch (kind)
    {
    case CLASSIF_ERROR:
        return "CLASSIF_ERROR";
    case CLASSIF_NOT_DEFINED:
        return "CLASSIF_NOT_DEFINED";
    case CLASSIF_BY_TYPE:
        return "CLASSIF_BY_TYPE";
    case CLASSIF_BY_SIZE:
        return "CLASSIF_BY_SIZE";
    default:
        return "<unknown classification>";
    }
}
