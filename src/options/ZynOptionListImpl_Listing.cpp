/*
 * Writes the start and end banners, the option listings and the help text. The public PrintHeader
 * prints the start banner and then the options group by group, filtered by the format masks;
 * WriteOptions echoes them in name order without that filter. The start banner records the time
 * from which PrintExit computes the elapsed time, so the header has to be printed first. Most
 * lines are padded by hand to fixed columns, so a changed text needs its blanks adjusted.
 */
#include "ZynLog.h"
#include "ZynOptionB.h"
#include "ZynOptionI.h"
#include "ZynOptionListImpl.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTime.h"
#include <algorithm>
#include <cassert>
#include <vector>

namespace
{
const std::string kDollarRuler = std::string(10, ' ') + std::string(60, '$');
const std::string kListingRuler = "  +" + std::string(73, '-');
const std::string kEchoRuler = "@@ " + std::string(62, '-');

// Set by the start banner, read by the end banner.
ZynTime gRunStartTime;

void CurrentDateAndTime(std::string& date, std::string& time)
{
    char dateText[32] = {0};
    char timeText[32] = {0};
    ZynSystemTools::Datim(dateText, timeText, 1);
    date = dateText;
    time = timeText;
}

// If the option is not in the list, time stamps stay on.
bool TimeStampsDisabled(ZynOptionListImpl& list)
{
    ZynOption* option = list.GetOption("DisableTimeStamps");
    return option && static_cast<ZynOptionB*>(option)->GetValue();
}

// Clamps at zero: a text of 70 characters in a field of 64 asks for -6 blanks, which as size_t
// would be a huge length and make the string constructor throw.
std::string Blanks(long count)
{
    return std::string(static_cast<size_t>(std::max(0L, count)), ' ');
}
} // namespace

void ZynOptionListImpl::PrintHeader(ZynLog* log)
{
    assert(log && "pLog");
    // Starts the clock for the whole run; a second header would restart it.
    gRunStartTime.SetToNow();
    gFileLog.SetCurrentLevel(0);
    gConsoleLog.SetCurrentLevel(0);
    std::string date, time;
    CurrentDateAndTime(date, time);
    ZynProcessorInfo& info = ZynProcessorInfo::GetInstance();
    const std::string program = ZynStringTools::FillUp(
        ZynStringTools::Strip(info.GetProgramName(), " ", 0) + " V" + info.GetVersion() + " ", 32);
    *log << ZynLog::Always << kDollarRuler << std::endl;
    *log << ZynLog::Always << "          $   Program " << program << "  " << info.GetVersionDate() << "  $"
         << std::endl;
    if (!TimeStampsDisabled(*this))
        *log << ZynLog::Always << "          $   Start Date: " << date << Blanks(8)
             << "         Time: " << time << "  $" << std::endl;
    *log << ZynLog::Always << kDollarRuler << std::endl;
}

void ZynOptionListImpl::PrintHeader(const std::string& formatText)
{
    gFileLog.SetCurrentLevel(1);
    gConsoleLog.SetCurrentLevel(1);
    PrintHeader(&gFileLog);
    // In this mode the log gets the banner and an empty line but no option listing.
    if (gRoxLumen.GetCustMode() == 7)
    {
        gFileLog << ZynLog::Always << std::endl;
        return;
    }
    // Groups count from 1, so an option with group 0 or less does not appear in this listing.
    for (int group = 1; group <= mMaxGroup; ++group)
        printOptionGroup(formatText, group);
    gFileLog << ZynLog::Always << kListingRuler << std::endl;
}

// Collects one group, sorts it by position and prints what passes the filters. The format masks
// should be settled before, or options of other formats are listed as well.
void ZynOptionListImpl::printOptionGroup(const std::string& formatText, int group)
{
    // By position, options of one position in name order.
    std::vector<ZynOption*> members;
    for (const auto& entry : mOptionMap)
        if (entry.second->GetGroup() == group)
            members.push_back(entry.second.get());
    // The sort must be stable: options of equal position then keep the name order in which the map
    // delivered them.
    std::stable_sort(members.begin(), members.end(),
                     [](ZynOption* a, ZynOption* b) { return a->GetPosition() < b->GetPosition(); });
    bool rulerWritten = false;
    for (ZynOption* option : members)
    {
        // Despite its name, IsListed hides an option here until it has been specified.
        if (option->IsListed() && !option->IsSpecified())
            continue;
        // An option needs a common bit with both the output and the input mask.
        if ((option->GetMask() & mOutputFormats) == 0 || (option->GetMask() & mInputFormats) == 0)
            continue;
        // Written only once an option has passed the filters, so an empty group leaves no ruler
        // behind.
        if (!rulerWritten)
        {
            gFileLog << ZynLog::Always << kListingRuler << std::endl;
            rulerWritten = true;
        }
        if (option->GetName() == "RoxLumenSubProcID")
            continue;
        const std::string description = option->GetDescription();
        // OutFormat shows the caller's text, which can differ from the option's value once
        // SwitchOutFormats has changed it. That line never gets the lock mark either.
        std::string value = option->GetName() == "OutFormat" ? formatText : option->GetValueString();
        if (option->GetName() != "OutFormat" && option->IsLocked())
            value += " [LOCKED]";
        // Description and blanks together fill 64 characters, so a description of 10 is followed
        // by 54 blanks and the values line up. A longer description pushes its value to the right.
        gFileLog << ZynLog::Always << "  | " << description << ":"
                 << Blanks(64 - static_cast<long>(description.size())) << value << std::endl;
    }
}

void ZynOptionListImpl::PrintExit()
{
    gFileLog.SetCurrentLevel(0);
    gConsoleLog.SetCurrentLevel(0);
    std::string date, time;
    CurrentDateAndTime(date, time);
    ZynTime elapsed;
    ZynSystemTools::ElapsedTime(gRunStartTime, elapsed);
    const std::string elapsedText = elapsed.GetDurationString();
    ZynProcessorInfo& info = ZynProcessorInfo::GetInstance();
    info.SetElapsedTime(elapsedText);
    const std::string name = ZynStringTools::FillUp(info.GetProgramName(), 9);
    const std::string version = ZynStringTools::FillUp(info.GetVersion(), 7);
    // A version of 7 characters leaves 20 - 7 = 13 blanks before the closing mark.
    const std::string gap = Blanks(20 - static_cast<long>(version.size()));

    gFileLog << ZynLog::Always << kDollarRuler << std::endl;
    gFileLog << ZynLog::Always << "          $   Program " << name << "  V" << version << "  "
             << info.GetVersionDate() << gap << "$" << std::endl;
    // Disabling the time stamps also drops the elapsed time and the memory lines, which vary from
    // run to run as well.
    if (!TimeStampsDisabled(*this))
    {
        gFileLog << ZynLog::Always << "          $          End   Date: " << date << Blanks(8)
                 << "Time: " << time << "    $" << std::endl;
        gFileLog << ZynLog::Always << "          $          Elapsed total time: " << elapsedText << Blanks(20)
                 << "$" << std::endl;
        // From level 1 upwards the memory lines carry the sub-process ID, which tells a child
        // run's figures from its parent's.
        const std::string mark = static_cast<ZynOptionI*>(GetOption("RoxLumenSubProcLevel"))->GetValue() >= 1
                                     ? " (" + Value("RoxLumenSubProcID") + ")"
                                     : "";
        const long long memory = gRoxLumen.GetMaxMemoryUsage();
        // Without a positive figure both memory lines are left out.
        if (memory > 0)
        {
            const std::string grouped = ZynStringTools::GroupDigits(std::to_string(memory), ".", 3);
            gFileLog << ZynLog::Always << "          $          Max. memory usage" << mark << " : " << grouped
                     << " K" << Blanks(26 - static_cast<long>(grouped.size())) << "$" << std::endl;
            // With child runs, their peak comes on top: the parent's figure for its own parent.
            const long long subProcMemory = gRoxLumen.GetMaxSubProcMemoryUsage();
            if (subProcMemory > 0)
            {
                // Adds the two peaks, 500000 and 200000 giving 700000, although they need not have
                // occurred at the same moment.
                const std::string cumulated =
                    ZynStringTools::GroupDigits(std::to_string(memory + subProcMemory), ".", 3);
                // The field is 15 wide instead of 26 because the word in brackets takes up 11
                // characters.
                gFileLog << ZynLog::Always << "          $          Max. memory usage" << mark
                         << "(cumulated) : " << cumulated << " K"
                         << Blanks(15 - static_cast<long>(cumulated.size())) << "$" << std::endl;
            }
        }
    }
    gFileLog << ZynLog::Always << kDollarRuler << std::endl;
    gFileLog << ZynLog::Always << std::endl;
    info.SetElapsedTime(elapsedText);
}

// PrintOptions selects the form: No writes nothing, OnlySpecified leaves out untouched options,
// Yes marks the specified ones and FullInfo adds the value hint and the saved value. Any other
// value gives the plain list. With Yes, a locked and specified option reads -OutFormat=JT [LOCKED]
// [SPEC].
void ZynOptionListImpl::WriteOptions(const std::string& title)
{
    const std::string mode = Value("PrintOptions");
    if (mode == "No")
        return;
    gFileLog << ZynLog::Always << kEchoRuler << std::endl;
    gFileLog << ZynLog::Always << "@@ INFO    : " << title << std::endl;
    gFileLog << ZynLog::Always << kEchoRuler << std::endl;
    for (const auto& [name, option] : mOptionMap)
    {
        if (mode == "OnlySpecified" && !option->IsSpecified())
            continue;
        std::string line = "-" + option->GetName() + "=" + option->GetValueString();
        if (option->IsLocked())
            line += " [LOCKED]";
        if (mode == "Yes" && option->IsSpecified())
            line += " [SPEC]";
        if (mode == "FullInfo")
            line += " [" + option->GetValueHint() + "]  [DEFAULT:" + option->GetSavedValueString() + "] ";
        gFileLog << ZynLog::Always << line << std::endl;
    }
    gFileLog << ZynLog::Always << kEchoRuler << std::endl;
    if (Value("RoxLumenCustMode") == "Velmora")
    {
        gFileLog << ZynLog::Always
                 << "@@ INFO    : Note that option prioritization is as follows:" << std::endl;
        gFileLog << ZynLog::Always << "@@ INFO    : CheatSheet > j0Note > ext.spec. > internal default"
                 << std::endl;
    }
}

// The text is fixed and does not draw on the option list or the format tables, so a change there
// has to be carried over by hand.
void ZynOptionListImpl::PrintOnlineHelp()
{
    const char* const lines[] = {
        "Help page for ZYN:",
        "",
        "available options:",
        "-InFile  [filename] specifies the file to convert,",
        "you have to provide the full path and name",
        "-OutFile [filename] specifies the file to create",
        "-OutFormat [format] specifies the output format, valid values are:",
        "   VDAFS | BIF | CATIA | STEP-AP203 | STEP-AP214",
    };
    for (const char* line : lines)
        gConsoleLog << ZynLog::Error << line << std::endl;
}
