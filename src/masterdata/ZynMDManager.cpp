/*
 * Holds the settings that steer the exchange of master data attributes: which attributes are
 * synchronised for products, parts and drawings, how part attributes are named, and their default
 * values. Initialize builds these maps from built-in lists and option texts, and the getters hand
 * out copies. The modes are kept apart in ZynMDModes, with the setters here adding checks and log
 * lines. The TSL mode must be set before Initialize, which otherwise returns without filling the
 * maps.
 */
#include "ZynMDManager.h"
#include "ZynMDManagerState.h"

#include "ZYNNXPart.h"
#include "ZynMDModes.h"
#include "ZynMDUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"

namespace ZynMDManagerState
{
State& Get()
{
    // Created at the first call, so it is ready even for code that runs before main.
    static State state;
    return state;
}
} // namespace ZynMDManagerState

namespace
{
ZynMDManagerState::State& S()
{
    return ZynMDManagerState::Get();
}

void Debug(const std::string& op, const std::string& text, const std::string& detail = "")
{
    // Only the output depends on the switch; callers build their texts in either case.
    if (ZynMDManager::DetailedLog())
        gRoxLumen.DebugMessage("ZynMDManager::" + op, text, detail);
}

void DumpKeys(const ZynMDManager::AttrMap& map, const std::string& heading)
{
    Debug("Initialize", heading);
    // Only the attribute names are logged, not the values they map to.
    for (const auto& entry : map)
        Debug("Initialize", "  " + entry.first);
}

// The TSL mode and sub-mode are fixed once set: a second, different value is a fault of the caller.
void CheckFixedMode(int current, int mode, const std::string& op, const std::string& what)
{
    Debug(op, "old = " + std::to_string(current));
    Debug(op, "new = " + std::to_string(mode));
    // 0 stands for not yet set: going from 0 to 2 or from 2 to 2 passes, while 2 to 3, or 2 back
    // to 0, aborts. The setters call this before they store the new value.
    if (current != 0 && mode != current)
        gRoxLumen.Abort("Internal error in ZynMDManager::" + op + ", " + what + " gets overwritten");
}

void CheckFolderMode(int current, int mode, const std::string& op)
{
    Debug(op, "old = " + std::to_string(current));
    Debug(op, "new = " + std::to_string(mode));
    // Unlike the TSL mode, a folder mode may change during a run; the change is only logged and
    // the setter stores it anyway.
    if (current != 0 && mode != current)
        gRoxLumen.DebugMessage("ZynMDManager::" + op, "mode gets overwritten to " + std::to_string(mode));
}
} // namespace

bool ZynMDManager::DetailedLog()
{
    auto& s = S();
    // The decision is kept in the state and not in a local static, so that ResetForTests can have
    // the switches read again.
    if (!s.logDecided)
    {
        s.logDecided = true;
        s.detailedLog = ZynSystemTools::TestSwitchIsSetTo("ZynMDManager") ||
                        ZynSystemTools::TestSwitchIsSetTo("ZYNTSLDEBUG");
    }
    return s.detailedLog;
}

void ZynMDManager::ResetForTests()
{
    // The fresh state also clears logDecided. The modes lie in another store and need their own
    // reset.
    S() = ZynMDManagerState::State{};
    ZynMDModes::ResetForTests();
}

void ZynMDManager::Initialize()
{
    DetailedLog();
    auto& s = S();
    const int tslMode = GetTslMode();
    // Without a mode the attribute lists cannot be built, as the parsing below takes it as an
    // argument; the state keeps what it had.
    if (tslMode == 0)
    {
        gRoxLumen.DebugMessage("ZynMDManager::Initialize", "Initializing ZynMDManager with unknown TSL mode,",
                               "no initialization of internal master data attribute lists");
        return;
    }
    s.metaDataMaster = ZynOptionList::Text("RoxLumenMetaDataMaster") == "V5FtrExt" ? 1 : 0;
    // The two texts are joined as they are, with no separator added here. Drawings have no
    // built-in list and rely on the option alone.
    const std::string product = BuiltInProductList() + ZynOptionList::Text("RoxLumenMDSynchAttrsProduct");
    const std::string part = BuiltInPartList() + ZynOptionList::Text("RoxLumenMDSynchAttrsPart");
    const std::string drawing = ZynOptionList::Text("RoxLumenMDSynchAttrsDrawing");
    s.productCodes = ZynMDUtils::GetAttrsFromOptString(product, tslMode);
    s.partCodes = ZynMDUtils::GetAttrsFromOptString(part, tslMode);
    s.drawingCodes = ZynMDUtils::GetAttrsFromOptString(drawing, tslMode);
    // Names and default values do not depend on the TSL mode, unlike the code maps above.
    s.partNames = ZynMDUtils::GetAttrMapFromOptString(BuiltInPartNameList() +
                                                      ZynOptionList::Text("RoxLumenMDSynchAttrsPartMapping"));
    s.partDefaults = ZynMDUtils::GetAttrMapFromOptString(
        BuiltInPartDefaultValueList() + ZynOptionList::Text("RoxLumenMDSynchAttrsPartDefVals"));
    // Debug would suppress the lines anyway; returning here saves the walk through all the maps.
    if (!DetailedLog())
        return;
    Debug("Initialize", "internal maps:");
    DumpKeys(s.partNames, "[CATPart    Map TSL AttrNames -> MDTool AttrNames]");
    DumpKeys(s.productCodes, "[CATProduct Map TSL AttrNames -> Synch Code]");
    DumpKeys(s.partCodes, "[CATPart    Map TSL AttrNames -> Synch Code]");
    DumpKeys(s.drawingCodes, "[CATDrawing Map TSL AttrNames -> Synch Code]");
    DumpKeys(s.partDefaults, "[CATPart    Map TSL AttrNames -> Default Value]");
}

int ZynMDManager::IsMDProcessingAllowed(ZYNNXPart* document, const std::string& what)
{
    if (!document)
        return 0;
    const std::string v = ZynOptionList::Text("RoxLumenMDProcessing");
    // With "OnlyPart" a part keeps 1, while a drawing or product is set to 0 below. An empty or
    // unknown text blocks all three kinds too, but a document that is none of them keeps 1.
    int answer = v == "None" ? 0 : 1;
    // A JT wrapper is refused whatever the option says, and without a log line.
    if (document->IsJTWrapper() != 0)
        return 0;
    if (document->IsDrawing() && v != "All" && v != "OnlyDrawing")
        answer = 0;
    if (document->IsPart() && v != "All" && v != "OnlyPart")
        answer = 0;
    if (document->IsProduct() && v != "All" && v != "OnlyProduct")
        answer = 0;
    // The texts are made only when the line is shown; a skipped line still counts.
    if (answer != 0 && !DetailedLog())
        return answer;
    // A refusal comes here even when the detailed log is off, so it can be traced in the debug
    // output.
    if (!gRoxLumen.ShowsDebugMessage())
        gRoxLumen.SkipDebugMessage();
    else
        gRoxLumen.DebugMessage("", "RoxLumenMDProcessing is set to >" + v + "<",
                               std::string(answer ? "Do " : "Do not ") + what + " for document " +
                                   ZynNXPDMTools::GetFileName(document));
    return answer;
}

// The modes live in the engine's store, which the run's pre-processing fills.
void ZynMDManager::SetTslMode(int mode)
{
    CheckFixedMode(ZynMDModes::GetTslMode(), mode, "SetTslMode", "mode");
    ZynMDModes::SetTslMode(mode);
}

int ZynMDManager::GetTslMode()
{
    return ZynMDModes::GetTslMode();
}

std::string ZynMDManager::GetTslModeName()
{
    return GetTslModeName(GetTslMode());
}

std::string ZynMDManager::GetTslModeName(int mode)
{
    // Indexed by the mode value, so the order must follow the mode constants, and the table needs
    // a name for every value up to MAXIMUM or the access runs past its end.
    static const char* const names[] = {"UNKNOWN",      "EXPORT_REPAIR", "IMPORT_CREATE",
                                        "IMPORT_PATCH", "IMPORT_REPAIR", "IMPORT_CREATE_PLMXML",
                                        "MAXIMUM"};
    return mode >= 0 && mode <= MAXIMUM ? names[mode] : "<unknown>";
}

void ZynMDManager::SetTslSubMode(int mode)
{
    CheckFixedMode(ZynMDModes::GetTslSubMode(), mode, "SetTslSubMode", "submode");
    ZynMDModes::SetTslSubMode(mode);
}

int ZynMDManager::GetTslSubMode()
{
    return ZynMDModes::GetTslSubMode();
}

void ZynMDManager::SetTslFolderReadMode(int mode)
{
    CheckFolderMode(ZynMDModes::GetTslFolderReadMode(), mode, "SetTslFolderReadMode");
    ZynMDModes::SetTslFolderReadMode(mode);
}

int ZynMDManager::GetTslFolderReadMode()
{
    return ZynMDModes::GetTslFolderReadMode();
}

void ZynMDManager::SetTslFolderWriteMode(int mode)
{
    CheckFolderMode(ZynMDModes::GetTslFolderWriteMode(), mode, "SetTslFolderWriteMode");
    ZynMDModes::SetTslFolderWriteMode(mode);
}

int ZynMDManager::GetTslFolderWriteMode()
{
    return ZynMDModes::GetTslFolderWriteMode();
}

int ZynMDManager::GetMetaDataMaster()
{
    return S().metaDataMaster;
}

ZynMDManager::AttrMap ZynMDManager::GetProductSynchCodeMap()
{
    // Returns a copy of the whole map, as the getters below do: changing it leaves the state
    // alone, and a caller that looks up many attributes should keep it.
    return S().productCodes;
}

ZynMDManager::AttrMap ZynMDManager::GetPartSynchCodeMap()
{
    return S().partCodes;
}

ZynMDManager::AttrMap ZynMDManager::GetDrawingSynchCodeMap()
{
    return S().drawingCodes;
}

ZynMDManager::AttrMap ZynMDManager::GetPartNameMap()
{
    return S().partNames;
}

ZynMDManager::AttrMap ZynMDManager::GetPartDefaultValueMap()
{
    return S().partDefaults;
}
