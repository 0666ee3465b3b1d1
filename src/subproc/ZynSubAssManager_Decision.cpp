/*
 * Decides whether the current run hands its work to child runs and prepares the state for it.
 * SubAssHandlingIsNeeded reads the handling option, scales the size limits, rules out the cases
 * without child runs and, for TSL input, lets the classification look for sub-assemblies.
 * PlanChildRuns or HandleOnlyPartMeta then records the chosen way in mSubAssMode. The answer is 1
 * when the work is to be split and 0 when the run proceeds as usual.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSubAssManager.h"
#include "ZynSubAssSizes.h"
#include "ZynSystemTools.h"
#include <limits>

namespace
{
const char* const kModule = "ZynSubAssManager::SubAssHandlingIsNeeded";
const char* const kOnlyProduct = "OnlyProduct";

// The product in 64 bits, held at the ends of the range instead of wrapping.
int64_t SaturatedProduct(int64_t a, int64_t b)
{
    int64_t product = 0;
    // The builtin of GCC and Clang reports an overflow instead of leaving a wrapped value.
    // 600000000 times 2 simply gives 1200000000. If the result does not fit, the signs tell the
    // end of the range: different signs give the minimum, equal signs the maximum.
    if (!__builtin_mul_overflow(a, b, &product))
        return product;
    return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

std::string GroupedBytes(int64_t size)
{
    return ">" + ZynStringTools::GroupDigits(std::to_string(size), ".", 3) + "< Bytes";
}

// True for a run that is not a child run, and also for mode 15 at any level.
bool IsTopLevel()
{
    return ZynOptionList::Int("RoxLumenSubProcLevel") < 1 || ZynSubAssManager::GetSubProcMode() == 15;
}

// Changes the option values in place, so a second call in the same run would multiply them again:
// 600000000 becomes 1200000000 and then 2400000000. It has to run before any of these limits is
// read.
void ScaleThresholdsFor64Bit(int debug)
{
    if (!ZynSystemTools::IsWinOS64() || !ZynSystemTools::IsAPI64() || !IsTopLevel())
        return;
    const int factor = ZynOptionList::Int("RoxLumenCrit64bitFactor", 2);
    if (debug)
        gRoxLumen.DebugMessage(kModule,
                               "This is a 64bit/64bit configuration, multiply critical LDH sizes by >" +
                                   std::to_string(factor) + "<");
    // RoxLumenCritAssSizeRepairMin is not among them, so a larger factor widens the range in which
    // nodes are classified by size.
    const std::pair<const char*, const char*> thresholds[] = {
        {"RoxLumenCritAssSizeMDUpdate", "RoxLumenCritAssSizeMDUpdate   = "},
        {"RoxLumenCritAssSizeRepair", "RoxLumenCritAssSizeRepair     = "},
        {"RoxLumenCritAssSizeImportScan", "RoxLumenCritAssSizeImportScan = "},
        {"RoxLumenCritDrawCount", "RoxLumenCritDrawCount         = "},
    };
    // An option that is not found is passed over; the others are still scaled.
    for (const auto& threshold : thresholds)
        if (ZynOption* option = ZynOptionList::Find(threshold.first))
            option->SwitchValue(
                std::to_string(SaturatedProduct(ZynSubAssThresholdValue(option->GetValueString()), factor)));
    if (debug)
        for (const auto& threshold : thresholds)
            gRoxLumen.DebugMessage(kModule, threshold.second + ZynOptionList::Text(threshold.first));
}

// A reverse run splits only when its NX files are beyond the import-scan threshold.
int ReverseRunNeedsChildRuns()
{
    const int64_t threshold = ZynSubAssThresholdValue(ZynOptionList::Text("RoxLumenCritAssSizeImportScan"));
    AsmStruct* structure = AsmStruct::GetMainStruct();
    const int64_t size = structure ? AsmStructUtils::GetAsmSize(*structure, 1, ASMNODE_TYPE_NX) : 0;
    // A limit of 0 or less turns the split off, and a size equal to the limit does not split
    // either. A missing structure counts as size 0.
    if (threshold <= 0 || size <= threshold)
        return 0;
    gRoxLumen.InfoMessage(
        "(Non-CATDrawing) files of the to-be-processed assembly have a critical overall size of " +
            GroupedBytes(size),
        "which implies that subprocess handling (for CATDrawing associativity analysis) IS "
        "needed, if any drawings are present");
    ZynSubAssManager::SetupSubProcInfoFile();
    return 1;
}

void DumpWholeStructure(int stopAtClassified)
{
    AsmStruct* structure = AsmStruct::GetMainStruct();
    if (AsmNode* root = structure ? structure->GetRootNode() : nullptr)
        ZynSubAssManager::VerticalAsmDump(root, 1, stopAtClassified);
}

// The classification of a TSL input at the top level; true when it found sub-assembly roots.
bool ClassifyTslInput(bool& active)
{
    AsmStruct* structure = AsmStruct::GetMainStruct();
    // The classification walks from a single root node, so several roots need a common one above
    // them first.
    if (structure && structure->GetNumRootNodes() > 1)
    {
        gRoxLumen.InfoMessage("Asm has more than one root nodes, create an artificial root");
        structure->CreateArtificialRoot();
    }
    // After a failed classification active keeps its value, but the false answer prevents the plan
    // per classified root.
    if (ZynSubAssManager::InitClassifiedRootNodes() != 0)
        return false;
    gRoxLumen.InfoMessage("Final view of classifieds+to-be-pruned sections:");
    DumpWholeStructure(0);
    const int n = ZynSubAssManager::GetNumClassifiedRootNodes();
    // Nothing was cut out, so the whole assembly stays in this run and the handling is switched
    // off for the caller.
    if (n < 1)
    {
        active = false;
        return false;
    }
    gRoxLumen.ForcedInfo("To-be-processed assembly decomposes into " + std::to_string(n) +
                             " sub-assemblies + 1 roof assembly,",
                         "which implies that subprocess handling ('per classified root') IS needed");
    gRoxLumen.InfoMessage("Final view of classifieds+to-be-pruned sections (stop at classifieds):");
    DumpWholeStructure(1);
    // Needed for a TSL export with handling No, where active was false until now.
    active = true;
    ZynEngineOptions::Switch("RoxLumenCleanInvalidCSTs", "No");
    return true;
}

// Only the geometry parts' meta data go to child runs: the main run handles the products only, unless the
// user chose otherwise.
void SwitchToOnlyProduct(const std::string& name, int& specified, const std::string& notSpecifiedText)
{
    // Read before the switch, so the message shows the value that is being replaced.
    const std::string value = ZynOptionList::Text(name);
    if (!ZynOptionList::IsSpecified(name))
    {
        // The flag keeps whether the value came from the user. After the switch below the option
        // itself may no longer tell.
        specified = 0;
        gRoxLumen.InfoMessage(notSpecifiedText + value,
                              std::string("Set it to ") + kOnlyProduct + " for the major proc");
        ZynOptionList::Get()->SwitchOption(name, kOnlyProduct);
    }
    else
    {
        specified = 1;
        gRoxLumen.InfoMessage(name + " is specified externally and set to " + value,
                              std::string("Do not set it to ") + kOnlyProduct + " for the major proc");
    }
}

// Plans the child runs of the per-root and per-classified-root ways; 1 when they are needed.
int PlanChildRuns(bool perRoot)
{
    ZynSubAssState& state = ZynSubAssManager::GetState();
    ZynSubAssManager::SetupSubProcInfoFile();
    AsmStruct* structure = AsmStruct::GetMainStruct();
    int n = 0;
    if (perRoot)
    {
        // The way is stored before the count is known, so mSubAssMode is set even when the answer
        // turns out to be 0.
        state.mSubAssMode = 1;
        n = structure ? structure->GetNumOriginalRootNodes() : 0;
    }
    else
    {
        state.mSubAssMode = 2;
        n = ZynSubAssManager::GetNumClassifiedRootNodes();
    }
    const bool sendTo = ZynOptionList::Bool("RoxLumenActivateSendTo");
    const bool classified = !perRoot;
    // A single root needs no split, as the child run would do the whole job. One classified node
    // is enough, because the roof assembly remains as a second part.
    if ((perRoot && n > 1) || (classified && n > 0))
    {
        // The roof assembly and the send-to job add one run each. Three classified nodes with
        // send-to give 3 + 1 + 1 = 5, while four roots without it give 4.
        state.mNumPlannedSubProcs = n + (sendTo ? 1 : 0) + (classified ? 1 : 0);
        const std::string tail =
            perRoot ? " root nodes)" : std::string(" classified root node") + (n >= 2 ? "s" : "") + ")";
        const std::string detail =
            "Delegate job to " + std::to_string(n) + " [" + ZynSubAssManager::GetModeShortDesc(5) + "]" +
            (classified ? " + 1 [" + ZynSubAssManager::GetModeShortDesc(8) + "]" : "") +
            (sendTo ? " + 1 [" + ZynSubAssManager::GetModeShortDesc(6) + "]" : "") + " sub-processes";
        gRoxLumen.InfoMessage("Subassembly handling " +
                                  std::string(perRoot ? "(per root)" : "(per classified roots)") +
                                  " is active and needed (" + std::to_string(n) + tail,
                              detail, ZynRoxLumen::MSG_INFO, 1, 1, 1);
        ZynEngineServices::SetupForSubprocs(n, classified ? 1 : 0, sendTo ? 1 : 0);
        return 1;
    }
    gRoxLumen.InfoMessage("Subassembly handling is active but not needed",
                          perRoot ? "(effectively only one root node)" : "(effectively no classified node)");
    return 0;
}

int HandleOnlyPartMeta()
{
    ZynSubAssState& state = ZynSubAssManager::GetState();
    gRoxLumen.InfoMessage(
        "Partial assembly handling is active, handle only ASM-PRTs/DRW-PRTs in the main process");
    // Here the work is divided by kind of data instead of by sub-assembly, so no number of child
    // runs is planned and the answer is 1 in any case.
    state.mSubAssMode = 4;
    SwitchToOnlyProduct("RoxLumenMDProcessing", state.mMDProcessingSpecified,
                        "RoxLumenMDProcessing is not specified externally  and set to ");
    SwitchToOnlyProduct("RoxLumenMetaDataProcessing", state.mMetaDataProcessingSpecified,
                        "RoxLumenMetaDataProcessing is not specified externally and set to ");
    return 1;
}
} // namespace

int ZynSubAssManager::SubAssHandlingIsNeeded()
{
    const int debug = UpdateDebug();
    const std::string handling = ZynOptionList::Text("RoxLumenSubAssHandling", "No");
    bool active = handling != "No";
    bool perRoot = handling == "PerRoot";
    const bool onlyPartMeta = handling == "OnlyPartMeta";
    bool classified = false;
    // Leaves before the limits are scaled, so they keep their values as given.
    if (handling == "Never")
    {
        gRoxLumen.InfoMessage("Subassembly handling is disallowed, proceed as usual");
        return 0;
    }
    // Placed before the reverse run and the classification because both compare sizes with these
    // limits.
    ScaleThresholdsFor64Bit(debug);
    if (ZynOptionList::Bool("RoxLumenRecoverUUIDImport"))
    {
        gRoxLumen.InfoMessage("Subassembly handling is disabled for UUID repair, proceed as usual");
        return 0;
    }
    if (gRoxLumen.IsReverse())
        return ReverseRunNeedsChildRuns();
    // Flag 0 lets a component root without children count too. A root that is a component has no
    // product file of its own to start a child run from, as the message to the user implies.
    if (perRoot && AnyRootIsComponent(0))
    {
        gRoxLumen.Message(
            "Subassembly handling >PerRoot/PerGenericLDH< gets disabled, because at least one root "
            "node represents a CATIA component",
            "Either remove this import portion, or import it with a physical top CATProduct");
        active = false;
        perRoot = false;
    }
    const bool generic = handling == "PerGenericLDH";
    // Generic splitting is reserved for the top level, so a child run does not split its own part
    // again.
    if (generic && !IsTopLevel())
        active = false;
    // An export with handling No is classified as well. The level must be exactly 0 here, which is
    // stricter than IsTopLevel. Generic handling of an input that is not TSL stays active but
    // finds no way below and ends with 0.
    const bool classifies = (generic || (handling == "No" && ZynOptionList::Bool("RoxLumenTslExport"))) &&
                            ZynOptionList::Int("RoxLumenSubProcLevel") == 0 &&
                            ZynStringTools::EndsWith(ZynOptionList::Text("InFile"), "tsl", true);
    if (classifies)
        classified = ClassifyTslInput(active);
    if (!active)
    {
        gRoxLumen.InfoMessage("Subassembly handling is inactive or not needed, proceed as usual");
        // With this test switch the run stops as soon as it is clear that no child runs are
        // needed.
        if (ZynOptionList::GetIfInstalled() && ZynSystemTools::TestSwitchIsSetTo("OnlyCheckLDH"))
        {
            gRoxLumen.SevereWarning("ENFORCE_CRASH !!!");
            gRoxLumen.Abort("ENFORCE_CRASH !!!", 0);
        }
        ZynEngineServices::SetEstimateStage(4);
        return 0;
    }
    int answer = 0;
    // The two ways exclude each other: perRoot requires the value PerRoot, and classification runs
    // for PerGenericLDH or No.
    if (perRoot || classified)
        answer = PlanChildRuns(perRoot);
    else if (onlyPartMeta)
        answer = HandleOnlyPartMeta();
    ZynEngineServices::SetEstimateStage(4);
    return answer;
}

int ZynSubAssManager::AnyRootIsComponent(int flag)
{
    AsmStruct* structure = AsmStruct::GetMainStruct();
    if (!structure)
        return 0;
    int answer = 0;
    // The loop goes on after a hit, so that each component root is reported to the user.
    for (AsmNode* root : structure->GetOriginalRootNodes())
    {
        if (!root || !root->GetIsComp())
            continue;
        gRoxLumen.Message("Found a root node which represents a component, SNR = >" +
                          root->GetProductIdentifier() +
                          "<, #children = " + std::to_string(root->GetNumChildLinks()));
        // With a flag other than 0 a component root counts only if it has children; one without
        // children is still reported.
        if (flag == 0 || root->GetNumChildLinks() > 0)
            answer = 1;
    }
    return answer;
}
