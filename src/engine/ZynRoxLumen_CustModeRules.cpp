/*
 * Fills in and overrides run options according to the customer mode, the input and other options.
 * Values go through two helpers: Default for settings the run may choose itself, Forced for those
 * that must hold whatever was given. The rule methods read options that earlier lines may just
 * have set, so the order of the lines is part of the rules. Changes to the generic test switch
 * also need the test-switch cache reset, as later decisions query it.
 */
#include "ZynEngineOptions.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <charconv>
#include <cmath>
#include <cstdint>

namespace
{
using Opt = ZynEngineOptions;

// Use this for a value that a setting of the run may replace.
void Default(const std::string& name, const std::string& value)
{
    Opt::SwitchIfNotGiven(name, value);
}

// Use this where the other rules depend on the value; a later Forced on the same name takes over
// from an earlier one.
void Forced(const std::string& name, const std::string& value)
{
    Opt::Switch(name, value);
}

// The leading number of a text, 0 when it holds none (blanks in front are skipped).
template <typename T> T LeadingNumber(const std::string& text)
{
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return 0;
    // std::from_chars accepts a minus sign but no plus sign, so the plus is stepped over here.
    if (text[start] == '+')
        ++start;
    T value = 0;
    // The error result is not needed: on no match or overflow from_chars leaves value at 0.
    // "12abc" gives 12, and "1.5" read as an integer gives 1.
    std::from_chars(text.data() + start, text.data() + text.size(), value);
    return value;
}

// The reset follows the change; done before it, a query in between could cache the old text again.
void SwitchGenericTestSwitch(const std::string& value)
{
    Forced("RoxLumenGenericTestSwitch", value);
    ZynSystemTools::ResetTestSwitchCache();
}
} // namespace

void ZynRoxLumen::ApplyEarlyCustModeRules()
{
    const std::string custMode = ZynOptionList::Text("RoxLumenCustMode");
    if (custMode != "Velmora")
        Default("RoxLumenActivationMode", "None");
    // The option or the ending of the input name is enough. SetCustMode(7) therefore runs for an
    // .xpdm input even when the option names another mode.
    const bool xpdmInput =
        custMode == "XPDM" || ZynStringTools::EndsWith(ZynOptionList::Text("InFile"), ".xpdm", true);
    if (!xpdmInput)
        return;
    Default("RoxLumenCustMode", "XPDM");
    SetCustMode(7);
    Default("RoxLumenVerbosityStrictness", "Strict");
    Default("RoxLumenActivationMode", "ActivateAndDeactivate");
}

void ZynRoxLumen::ApplyOrskLumoRules()
{
    Default("RoxLumenMetaDataAddtlPropsDraw", "*");
    Default("RoxLumenMetaDataAddtlPropsPart", "*");
    Default("RoxLumenMetaDataAddtlPropsProduct", "*");
    Default("RoxLumenNXASMTemplateName", "");
    Default("RoxLumenKinScanMode", "None");
    Default("RoxLumenTransienceSwitchPermission", "");
    Default("RoxLumenSetStableIDs", "No");
    const std::string switches = ZynOptionList::Text("RoxLumenGenericTestSwitch");
    // The test keeps the switch from being added twice. "A" becomes "A_COMPONENT_LOAD_FULL", and
    // an empty text becomes "_COMPONENT_LOAD_FULL".
    if (!ZynStringTools::Contains(switches, "COMPONENT_LOAD_FULL"))
    {
        ZynSystemTools::ResetTestSwitchCache();
        Forced("RoxLumenGenericTestSwitch", switches + "_" + "COMPONENT_LOAD_FULL");
    }
    ZynSystemTools::ResetTestSwitchCache();
    Default("RoxLumenPLMXMLRepsForProds", "Yes");
    Default("RoxLumenMMLAnalysis", "No");
    Default("RoxLumenReadDesignTables", "No");
    Default("RoxLumenAssembleInstanceName", "DontTouch");
    Default("RoxLumenDrawingAssignments", "ToLeastCommonMultiple");
    Default("RoxLumenPLMXMLSkipMissingMetaData", "Yes");
}

// Three of these defaults also stand in ApplyOrskLumoRules with the same values; a change here
// does not reach that mode.
void ZynRoxLumen::ApplyXpdmRules()
{
    Default("RoxLumenRecoverUUID", "Yes");
    Default("RoxLumenPLMXMLSkipMissingMetaData", "Yes");
    Default("RoxLumenMMLAnalysis", "No");
    Default("RoxLumenReadDesignTables", "No");
}

void ZynRoxLumen::ApplyNonVelmoraRules()
{
    Default("RoxLumenCreateProducts", "Yes");
    Default("RoxLumenMatchInstNames", "No");
    Default("RoxLumenCSTRepair", "No");
    Default("RoxLumenSendBBox", "No");
    Default("RoxLumenToolSNRPrefix", "");
    Default("RoxLumenGotoSleepMode", "No");
    Default("RoxLumenMatchInstNames", "No");
    Default("RoxLumenInvalidPNChars", "!:");
    Default("RoxLumenClassifyAndValidatePrts", "Never");
    Default("RoxLumenJtBrepStripperOptions", "<skip>");
    Default("RoxLumenRemoveVEKSuppressions", "No");
    Default("RoxLumenDTProcessing", "None");
    Default("RoxLumenMMLAnalysis", "No");
    Default("RoxLumenRenameMethod", "UF_Clone");
    // Applies when the input is a folder; for a single file no default is set here.
    if (ZynFileTools::IsDirectory(ZynOptionList::Text("InFile")))
        Default("RoxLumenScanOrphans", "GeoDrw");
    Default("RoxLumenMDProcessing", "None");
}

// Later blocks build on earlier ones: the JT default is set before it is read, and the stop flags
// near the end take back send-to settings forced further up.
void ZynRoxLumen::ApplyVelmoraRules(bool tslCreation)
{
    if (ZynOptionList::Text("RoxLumenAllInOneHandling") == "Yes")
    {
        Default("RoxLumenSendDrawings", "Yes");
        Default("RoxLumenLogSendToMap", "Yes");
    }
    if (ZynOptionList::Bool("RoxLumenRecoverUUIDImport"))
    {
        DebugMessage("", "RoxLumenRecoverUUIDImport requires some specific opts, (re)setting:",
                     "ActivateSendTo=yes / CSTRepair=yes / SendDrawings=yes");
        // Forced, because the UUID import needs these three whatever the run was given.
        Forced("RoxLumenActivateSendTo", "Yes");
        Forced("RoxLumenCSTRepair", "Yes");
        Forced("RoxLumenSendDrawings", "Yes");
        Forced("RoxLumenMMLAnalysis", "No");
    }
    const bool tslExport = ZynOptionList::Bool("RoxLumenTslExport");
    if (tslExport)
        Forced("RoxLumenMMLAnalysis", "No");
    if (tslCreation)
        Default("RoxLumenAddTiffs", "ToPartNumber");
    if (!tslExport)
        Default("RoxLumenJtBrepStripperOptions", "<skip>");
    // The test switch selects the simple variant; without it a TSL creation defaults to the exact
    // one.
    if (tslCreation)
        Default("RoxLumenKinScanMode", Opt::TestSwitch("Unzipped_And_ZippedSimple")
                                           ? "Unzipped_And_ZippedSimple"
                                           : "Unzipped_And_ZippedExact");
    if (ZynOptionList::Bool("RoxLumenActivateMetaDataOnly"))
    {
        Default("RoxLumenMetaDataProcessing", "All");
        Default("RoxLumenMDProcessing", "OnlyProduct");
    }
    Default("RoxLumenJTInstantiation", "JtAsJt");

    // Read after its default is set, so a run that gives no value is treated as JtAsJt in the
    // cases below.
    const std::string jt = ZynOptionList::Text("RoxLumenJTInstantiation");
    // The first match decides. A reverse run gets an empty permission whatever the JT mode, and
    // JtAsWrapperOnly gets the JT-PRT entry with or without export. An export gets the PRODUCT
    // entry for JtAsJt and both entries for other JT modes; the rest get (PRODUCT:*).
    if (IsReverse())
    {
        Default("RoxLumenTransienceSwitchPermission", "");
        Default("RoxLumenVEKLoadBehavior", "Partial");
    }
    else if (jt == "JtAsWrapperOnly")
        Default("RoxLumenTransienceSwitchPermission", "(JT-PRT:TPO)");
    else if (tslExport && jt == "JtAsJt")
        Default("RoxLumenTransienceSwitchPermission", "(PRODUCT:TPO)");
    else if (tslExport)
        Default("RoxLumenTransienceSwitchPermission", "(PRODUCT:TPO)(JT-PRT:TPO)");
    else
        Default("RoxLumenTransienceSwitchPermission", "(PRODUCT:*)");

    if (tslExport)
        Default("RoxLumenVerifyLowerCasing", "Informational");

    if (ZynOptionList::Text("RoxLumenSubAssHandling") == "PerGenericLDH")
    {
        // Size times factor, cut to a whole number: 1001 with factor 1.5 gives 1501.5 and so 1501.
        // A text without a leading number counts as 0 and makes the result 0. The result goes back
        // into the option it was read from, so a second pass would scale again: 5000 becomes 7500,
        // then 11250.
        const auto size = LeadingNumber<long long>(ZynOptionList::Text("RoxLumenCritAssSizeRepair"));
        const auto factor = LeadingNumber<double>(ZynOptionList::Text("RoxLumenCritAssSizeRepairFactor"));
        const auto scaled = static_cast<long long>(std::trunc(factor * static_cast<double>(size)));
        const std::string text = ZynSystemTools::Lltoa(scaled);
        InfoMessage("Switching the critical assembly (repair) size to >" + text + "<",
                    "to account for the fact that ALL ASM children need to be loaded in subprocs");
        Forced("RoxLumenCritAssSizeRepair", text);
    }

    // Either flag leads to the same state, as the text added below contains StopT007 itself.
    if (Opt::TestSwitch("StopT007") || Opt::TestSwitch("StopBeforeMMLRepair"))
    {
        Message("MML stop flag >StopT007< or >StopBeforeMMLRepair< is set, also set RoxLumenKeepAllLinks and "
                "StopAfterTransferACsts");
        Forced("RoxLumenKeepAllLinks", "Yes");
        // The added switches must be seen by the next test-switch query.
        SwitchGenericTestSwitch(ZynOptionList::Text("RoxLumenGenericTestSwitch") +
                                "_StopAfterTransferACsts_StopT007_StopT001_OmitDeleteObsoleteFiles");
        // Placed after the UUID import block, so that a stop flag wins over the Yes forced there
        // for both options.
        Forced("RoxLumenActivateSendTo", "No");
        Forced("RoxLumenSendDrawings", "No");
    }

    const std::string writeTsl = ZynOptionList::Text("RoxLumenWriteTslFile");
    if (ZynStringTools::EndsWith(writeTsl, "::ONLY", true))
    {
        // The suffix "::ONLY" is six characters long and must come off before the value is used as
        // a file name: "out.tsl::ONLY" stands for "out.tsl".
        Forced("RoxLumenWriteTslFile", ZynStringTools::CutCharacters(writeTsl, 6, 2));
        Forced("RoxLumenDataProcessing", "None");
    }
}

void ZynRoxLumen::ApplyRulesForEveryCustMode()
{
    Forced("AsmMap", "CC6");
    // Runs from the development tree get no validator path of their own: RoxLumenTslValidatorFullPath
    // stays a setting of the run.

    const std::string clean = ZynOptionList::Text("RoxLumenCleanBrokenLinks");
    // ForceDel and ForceKeep come first and hold in an export too. Otherwise an export gives
    // PerMaster; without export a given PerMaster stays, and anything else, an empty value or "No"
    // included, becomes Yes.
    std::string derived;
    if (clean == "ForceDel")
        derived = "Yes";
    else if (clean == "ForceKeep")
        derived = "No";
    else if (ZynOptionList::Bool("RoxLumenTslExport"))
        derived = "PerMaster";
    else if (clean != "PerMaster")
        derived = "Yes";
    else
        derived = clean;
    // Mode 1 replaces even a given value by the derived one; elsewhere it is just a default.
    // GetCustMode returns 0 while the facility is off in both directions, so such a run takes the
    // default branch.
    if (GetCustMode() == 1)
        Forced("RoxLumenCleanBrokenLinks", derived);
    else
        Default("RoxLumenCleanBrokenLinks", derived);

    if (ZynOptionList::Bool("RoxLumenDisallowPX1"))
        Default("RoxLumenRenameBySaveAs", "Yes");
}
