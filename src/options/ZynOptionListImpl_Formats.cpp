/*
 * Decides which pairs of main and subordinate output format the run accepts and adapts the options
 * to them. SwitchOutFormats looks the pair up in a table and returns the formats for the banner,
 * the main output and the secondary output. A refused pair ends in ZynOptError, and a switched
 * pair changes OutFormat and runs PerformChecks again. SwitchBackToDefaults calls SwitchBack on
 * each option in the list.
 */
#include "ZynLog.h"
#include "ZynOptError.h"
#include "ZynOptionListImpl.h"
#include <iterator>

namespace
{
enum PairVerdict
{
    OK,
    REFUSED,
    NOT_YET,
    SWITCH
};

// Columns: the subordinate formats that the pair table names; any other value is the last column.
const char* const kSubordinates[] = {"PLMXML",     "JT",   "OpenInventor", "CATIA",
                                     "STEP-AP214", "None", "Not specified"};
// Both the number of named columns and the index of the extra one for other values, so a row has 7
// + 1 = 8 verdicts in the order of kSubordinates. A new name there needs a new verdict at the same
// place in each row.
constexpr size_t kOther = std::size(kSubordinates);

struct PairRow
{
    const char* main;
    PairVerdict verdicts[kOther + 1];
};
const PairRow kPairs[] = {
    {"PLMXML", {OK, OK, REFUSED, OK, REFUSED, OK, OK, REFUSED}},
    {"JT", {OK, OK, REFUSED, REFUSED, REFUSED, OK, OK, REFUSED}},
    {"OpenInventor", {OK, REFUSED, NOT_YET, REFUSED, REFUSED, OK, OK, REFUSED}},
    {"CATIA", {OK, REFUSED, REFUSED, OK, REFUSED, NOT_YET, OK, REFUSED}},
    {"STEP-AP214", {OK, SWITCH, SWITCH, OK, OK, NOT_YET, OK, REFUSED}},
};

size_t SubordinateColumn(const std::string& subordinate)
{
    for (size_t column = 0; column < kOther; ++column)
        if (subordinate == kSubordinates[column])
            return column;
    return kOther;
}
} // namespace

void ZynOptionListImpl::SwitchAsmMap()
{
    if (Value("SubordinateOutFormat") != "Not specified" && Value("AsmMap") != "CC6")
        GetOption("AsmMap")->SwitchValue("CC6");
}

// For STEP-AP214 with JT the verdict is SWITCH: the banner stays STEP-AP214, the main format
// becomes JT and the secondary one STEP-AP214.
void ZynOptionListImpl::SwitchOutFormats(std::string& bannerFormat, std::string& mainFormat,
                                         std::string& secondaryFormat)
{
    const std::string main = Value("OutFormat");
    const std::string subordinate = Value("SubordinateOutFormat");
    bannerFormat = main;
    mainFormat = main;
    secondaryFormat = "";
    const PairRow* row = nullptr;
    for (const PairRow& candidate : kPairs)
        if (main == candidate.main)
            row = &candidate;
    // A main format without a row is accepted with any subordinate value and has no secondary
    // format.
    if (!row)
        return;
    const PairVerdict verdict = row->verdicts[SubordinateColumn(subordinate)];
    const std::string pair = ">" + main + "</>" + subordinate + "<";
    if (verdict == REFUSED)
        throw ZynOptError("Outformat/SubordinateFormat option combination " + pair +
                          " is not supported, execution stopped !");
    if (verdict == NOT_YET)
        throw ZynOptError("Outformat/SubordinateFormat option combination " + pair +
                          " is not yet supported, execution stopped !");
    if (verdict == SWITCH)
    {
        // Must precede PerformChecks, which reads OutFormat again to set the mask and the output
        // name.
        GetOption("OutFormat")->SwitchValue(subordinate);
        mainFormat = subordinate;
        PerformChecks(1);
        secondaryFormat = "STEP-AP214";
    }
    if (main == "PLMXML")
        secondaryFormat = "PLMXML";
}

void ZynOptionListImpl::SwitchBackToDefaults()
{
    for (const auto& entry : mOptionMap)
    {
        // Caught per option, so that one failure is logged and the remaining options are still
        // switched back.
        try
        {
            entry.second->SwitchBack();
        }
        catch (const ZynOptError& error)
        {
            gFileLog << ZynLog::Error << error.GetMessage() << std::endl;
            gConsoleLog << ZynLog::Error << error.GetMessage() << std::endl;
        }
    }
}
