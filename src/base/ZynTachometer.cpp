/*
 * Exchanges progress figures through a one-line file and shows them as a text bar. The writer
 * joins percentage, estimated time and a run of stars into one line; readers split it again and
 * take the quantity from the length of the run. Display also appends the shown text to a log in
 * the working folder, repeated according to the seconds since the last display. Tracking repeats
 * the display in an endless loop, each time on a fresh copy of the file.
 */
#include "ZynTachometer.h"
#include "ZynFileTools.h"
#include "ZynMeasuredTask.h"
#include "ZynMeasuredTaskMgr.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynSystemTools_Support.h"
#include "ZynTime.h"
#include <cstdlib>
#include <limits>

namespace
{
const std::string kItemSeparator = "||";
// Shared by the displays of all files in this process. Zero means that nothing has been displayed
// yet.
ZynTime gLastDisplayTime;

const char* const kDisplayModule = "ZynTachometer::DisplayTachometerFile";
const char* const kReadModule = "ZynTachometer::DisassembleTachometerFile";

std::string TaskPart()
{
    if (!ZynOptionList::Text("TrackTachometerFile").empty())
        return "";
    // There may be no active task, in which case a placeholder stands in for its name.
    const ZynMeasuredTask* task = ZynMeasuredTaskMgr::GetInstance()->GetActiveTask();
    return " [" + (task ? task->GetName() : std::string("<no active task>")) + "]";
}

// One line per second since the previous display, at least one.
void AppendToDisplayLog(const std::string& text)
{
    ZynTime now;
    ZynSystemTools::Time(now);
    // On the first display the difference would otherwise be the seconds since 1970, and that many
    // lines would be written.
    if (gLastDisplayTime.GetTotalSeconds() == 0)
        gLastDisplayTime = now;
    int count = now.GetTotalSeconds() - gLastDisplayTime.GetTotalSeconds();
    if (count < 1)
        count = 1;
    // Set before the lines are written, so lines lost to a failed append are not made up by the
    // next display.
    gLastDisplayTime = now;
    const std::string log = ZynSystemToolsSupport::JoinPath(gRoxLumen.GetWorkingDir(0), "TachometerFile.txt");
    const std::string line =
        ZynSystemTools::ETimeStamp() + ZynOptionList::Text("ConsoleLogPrefix") + " " + text;
    for (int index = 0; index < count; ++index)
        if (!ZynSystemToolsSupport::AppendLineChecked(log, line))
        {
            gRoxLumen.Message("Cannot append to >" + log + "<", "", ZynRoxLumen::MSG_WARNING);
            return;
        }
}
// A number field as atoi reads it (leading blanks, a sign, digits up to the first other character), but
// refused when it lies outside the int range.
bool ParseField(const std::string& text, int& value)
{
    // Blank or empty text counts as 0 and is accepted, as is text without leading digits; only a
    // number out of range makes the function return false, and value is then left untouched.
    size_t pos = text.find_first_not_of(" \t\n\v\f\r");
    if (pos == std::string::npos)
    {
        value = 0;
        return true;
    }
    const bool negative = text[pos] == '-';
    if (text[pos] == '-' || text[pos] == '+')
        ++pos;
    long long number = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
    {
        number = number * 10 + (text[pos] - '0');
        // Stopping here keeps number far from overflowing, however many digits follow. One more
        // than the int maximum is let through because -2147483648 is valid; the same digits
        // without the minus are refused after the loop.
        if (number > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        number = -number;
    if (number > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(number);
    return true;
}
} // namespace

// The instance is created on the first call and never deleted, so it can still be used while
// static objects are being destroyed at exit.
ZynTachometer& ZynTachometer::GetInstance()
{
    static ZynTachometer* instance = new ZynTachometer();
    return *instance;
}

std::string AssembleProgressLine(const std::string& progress, const std::string& time, const std::string& run)
{
    return progress + kItemSeparator + time + kItemSeparator + run;
}

// Splits "40||120||**" into 40, 120 and "**". On a malformed line progress and time are both 0,
// and run keeps what the caller had in it.
void DisAssembleProgressLine(const std::string& line, int& progress, int& time, std::string& run)
{
    progress = 0;
    time = 0;
    const std::vector<std::string> items = ZynStringTools::TokenizeToVector(line, kItemSeparator, 0);
    if (items.size() != 3)
    {
        gRoxLumen.Message("Wrong input >" + line + "< for " + "DisAssembleProgressLine", "",
                          ZynRoxLumen::MSG_WARNING);
        return;
    }
    // Both fields are parsed into locals first, so a bad second field cannot leave the first one
    // set on its own.
    int progressValue = 0;
    int timeValue = 0;
    if (!ParseField(items[0], progressValue) || !ParseField(items[1], timeValue))
    {
        gRoxLumen.Message("Wrong input >" + line + "< for " + "DisAssembleProgressLine", "",
                          ZynRoxLumen::MSG_WARNING);
        return;
    }
    progress = progressValue;
    time = timeValue;
    run = items[2];
}

void ZynTachometer::WriteTachometerFile(ZYN_TASKMEASURE_QTY quantity)
{
    // The length of the run carries the quantity: progress 40, time 120 and quantity 2 give
    // "40||120||**". A negative quantity must become 0 first, since as a size_t it would ask for
    // an enormous string.
    const std::string run(quantity > 0 ? static_cast<size_t>(quantity) : 0, '*');
    const std::string line =
        AssembleProgressLine(ZynSystemTools::Itoa(mEstimatedOverallProgress),
                             std::string(ZynSystemTools::Itoa(mEstimatedOverallTime)), run);
    if (mTachometerFile.empty())
        return;
    // Replaced as a whole, so that a reader finds the old line or the new one.
    if (!ZynSystemToolsSupport::ReplaceFileChecked(mTachometerFile, line + "\n"))
        gRoxLumen.Message(mTachometerFile + " cannot be deleted", "", ZynRoxLumen::MSG_WARNING);
}

// A missing file or a wrong number of lines leaves the three outputs alone, so callers must preset
// them with their defaults. A single malformed line does replace them: progress and time become 0,
// and so does quantity, because run is still empty.
void ZynTachometer::ReadProgressFile(const std::string& path, int& progress, int& time,
                                     ZYN_TASKMEASURE_QTY& quantity)
{
    if (!ZynFileTools::Exists(path))
    {
        gRoxLumen.Message(std::string(kReadModule) + " - >" + path + "< does not exist", "",
                          ZynRoxLumen::MSG_WARNING);
        return;
    }
    const std::list<std::string> lines = ZynFileTools::ReadLines(path);
    if (lines.size() != 1)
    {
        gRoxLumen.Message(std::string(kReadModule) + " - " + path + " has an unexpected number of lines (" +
                              ZynSystemTools::Itoa(lines.size()) + ")",
                          "", ZynRoxLumen::MSG_WARNING);
        return;
    }
    std::string run;
    DisAssembleProgressLine(lines.front(), progress, time, run);
    quantity = static_cast<ZYN_TASKMEASURE_QTY>(run.size());
}

void ZynTachometer::DisassembleTachometerFile(int& progress, int& time, ZYN_TASKMEASURE_QTY& quantity)
{
    // These defaults hold when the file is missing or does not have exactly one line.
    progress = 0;
    time = 100;
    quantity = 1;
    ReadProgressFile(mTachometerFile, progress, time, quantity);
}

int ZynTachometer::ReadTachometerFileEstimatedOverallProgress()
{
    int progress = 0;
    int time = 1;
    ZYN_TASKMEASURE_QTY quantity = 1;
    ReadProgressFile(mTachometerFile, progress, time, quantity);
    // Progress counts only from a run of at least two stars: "40||120||**" gives 40, while
    // "40||120||*" gives 0. The preset quantity of 1 makes a missing file give 0 as well.
    return quantity > 1 ? progress : 0;
}

void ZynTachometer::DisplayTachometerFile(int decreasedProgress)
{
    DisplayTachometerFile(mTachometerFile, decreasedProgress);
}

void ZynTachometer::DisplayTachometerFile(const std::string& path, int decreasedProgress)
{
    // A missing file or a wrong line count leaves just a debug message here, whereas
    // ReadProgressFile warns about both.
    if (!ZynFileTools::Exists(path))
    {
        gRoxLumen.DebugMessage(kDisplayModule, ">" + path + "< does not exist", "");
        return;
    }
    const std::list<std::string> lines = ZynFileTools::ReadLines(path);
    if (lines.size() != 1)
    {
        gRoxLumen.DebugMessage(
            kDisplayModule,
            path + " has an unexpected number of lines (" + ZynSystemTools::Itoa(lines.size()) + ")", "");
        return;
    }
    int progress = 0;
    int time = 0;
    std::string run;
    // A malformed line is still displayed, with 0 for both figures; its raw text appears in
    // brackets after the bar.
    DisAssembleProgressLine(lines.front(), progress, time, run);
    // Wide enough for any two fields of the line.
    const long long elapsed = static_cast<long long>((progress / 100.0) * time);
    // Progress 25 of time 200 gives 50 elapsed and 150 remaining. Progress above 100 makes the
    // remainder negative: 150 of 200 gives -100.
    const long long remaining = time - elapsed;
    // The bar stays 100 characters wide whatever the figure.
    const int filled = progress < 0 ? 0 : progress > 100 ? 100 : progress;
    const std::string bar = std::string(filled, '#') + std::string(100 - filled, '_');
    const std::string decrease =
        decreasedProgress >= 1
            ? " [DECREASG.PRGRS. " + std::string(ZynSystemTools::Itoa(decreasedProgress)) + "]"
            : "";
    const std::string text = ZynStringTools::FillUp(ZynSystemTools::Itoa(progress), 3, true) +
                             "% Remaining: " + ZynStringTools::FillUp(std::to_string(remaining), 3, true) +
                             "s " + bar + "  " + " [" + lines.front() + "]" + TaskPart() + decrease;
    gRoxLumen.ForcedInfo(text, "");
    AppendToDisplayLog(text);
}

void ZynTachometer::TrackTachometerFile(const std::string& path)
{
    const std::string copy = path + ".tmp";
    if (path.empty())
        return;
    gRoxLumen.InfoMessage("Start tracking progress meter file >" + path + "<", "");
    const int period = ZynOptionList::Int("RoxLumenTrackTachometerFilePeriod", 1);
    for (;;)
    {
        // A missing file is waited for without using a core.
        ZynSystemTools::Sleep(period > 0 ? period : 1, 0);
        if (!ZynFileTools::Exists(path))
            continue;
        // The display checks and reads its file in separate steps; working on a copy keeps a
        // writer that replaces the original in between from affecting them.
        ZynFileTools::ZynCopyFile(path, copy, 0);
        DisplayTachometerFile(copy, 0);
        ZynFileTools::RemoveFile(copy);
    }
}

void ZynTachometer::ResetLastDisplayTimeForTests()
{
    // Zero makes the next display count as the first one again, so it logs a single line.
    gLastDisplayTime = ZynTime();
}
