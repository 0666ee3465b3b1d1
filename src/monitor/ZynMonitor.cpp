/*
 * Keeps a call stack of the reported functions and adds up calls and milliseconds for each entry
 * point. Enter pushes a level and notes time and function under it; Exit takes the same level,
 * finds the matching record and adds the elapsed time. Each Enter therefore needs its Exit in
 * reverse order. DumpStatistics prints the totals, best when the level is back at 0. All output
 * but the closing ruler goes through Log, which sends it to the run's log, the monitor file or
 * both.
 */
#include "ZynMonitor.h"
#include "ZynFileTools.h"
#include "ZynMeasuredTaskMgr.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTextFile.h"
#include <algorithm>
#include <vector>

namespace
{
// Returns a reference to the pointer itself, so GetInstance can fill it and Delete can clear it.
ZynMonitor*& Instance()
{
    static ZynMonitor* instance = nullptr;
    return instance;
}

std::string Grouped(long long value, int width)
{
    return ZynStringTools::GroupDigits(ZynStringTools::FillUp(std::to_string(value), width, true), ".", 3);
}
} // namespace

ZynMonitor* ZynMonitor::GetInstance()
{
    ZynMonitor*& instance = Instance();
    if (!instance)
        instance = new ZynMonitor();
    return instance;
}

void ZynMonitor::Delete()
{
    delete Instance();
    // Cleared so that a later GetInstance builds a new monitor, which reads the options again and
    // starts with empty statistics.
    Instance() = nullptr;
}

ZynMonitor::ZynMonitor()
{
    const std::string value = ZynOptionList::Text("ZynMonitor", "No");
    // An empty value or "No" switches the monitor off. Any other value switches it on, but only
    // ResultLog, MonitorLog and FullLog choose an output; with another text the statistics are
    // collected and no line is written.
    mActive = !value.empty() && value != "No" ? 1 : 0;
    mVerbose = ZynSystemTools::TestSwitchIsSetTo("ZynMonitorVerbose");
    mResultLog = value == "ResultLog" || value == "FullLog" ? 1 : 0;
    mMonitorLog = value == "MonitorLog" || value == "FullLog" ? 1 : 0;
    if (mMonitorLog)
        mMonitorFile = std::make_unique<ZynTextFile>(ZynOptionList::Text("LogFile") + ".monitor", 1);
}

// Deleting the file writes what is queued and closes it.
ZynMonitor::~ZynMonitor() = default;

int ZynMonitor::Now() const
{
    return static_cast<int>(ZynMeasuredTaskMgr::ClockMSecs());
}

void ZynMonitor::Log(const std::string& message, int type)
{
    // The time since the first Enter is shown only in verbose mode; the indentation follows the
    // call depth in both outputs.
    std::string prefix;
    if (mVerbose)
        prefix = "[" + Grouped(Now() - mStartTime, 9) + " ms]" + "  ";
    const std::string line = prefix + mIndentation + message;
    if (mResultLog)
        gRoxLumen.Message("[MONITOR] " + line, "", type);
    if (mMonitorFile)
        mMonitorFile->WriteLn(line);
}

std::string ZynMonitor::BuildFunctionId(const std::string& file, int line, const std::string& function)
{
    const std::string tail = " [" + std::to_string(line) + "]";
    if (function.find("::") != std::string::npos)
        return function + tail;
    return ZynFileTools::GetFileName(file) + "::" + function + tail;
}

void ZynMonitor::Enter(const std::string& file, int line, const std::string& function)
{
    if (!mActive)
        return;
    const int now = Now();
    // The first reported entry sets time zero for the whole run.
    if (mStartTime == -1)
        mStartTime = now;
    const int t = now - mStartTime;
    ++mLevel;
    mIndentation += "  ";
    const std::string id = BuildFunctionId(file, line, function);
    LogInfo(std::to_string(mLevel) + "-> >" + id + "<");
    // The id holds the entry line, so a function that reports entry at two places has two records.
    Statistics& record = mStatistics[id];
    ++record.calls;
    record.file = file;
    record.function = function;
    record.line = line;
    // Kept by level, so the next entry at the same depth overwrites it. The time was taken before
    // the entry line was logged, so that logging counts towards the function.
    mEntryTimes[mLevel] = t;
    mEntryFunctions[mLevel] = function;
}

void ZynMonitor::Exit(const std::string& file, int line, const std::string& function)
{
    if (!mActive)
        return;
    // A different function at this level means an entry or exit was not reported. The whole stack
    // is logged to help find it, and the exit is then processed as usual.
    if (mEntryFunctions[mLevel] != function)
    {
        LogSevere("Internal error in " + std::string("ZynMonitor::Exit") + " f1 = >" +
                  mEntryFunctions[mLevel] + "< f2 = >" + function + "<");
        for (int level = 1; level <= mLevel; ++level)
            LogSevere(" mEntryFunctions[" + std::to_string(level) + "] = >" + mEntryFunctions[level] + "<");
    }
    const int t = Now() - mStartTime;
    const std::string id = GetEntryFunctionId(file, line, function);
    auto record = mStatistics.find(id);
    if (record != mStatistics.end())
    {
        // The time includes nested calls. If an outer function takes 50 ms and 30 of them in an
        // inner one, 50 and 30 are recorded, so the column can add up to more than the run.
        const int elapsed = t - mEntryTimes[mLevel];
        record->second.msecs += elapsed;
        const std::string text = std::to_string(mLevel) + "<- >" + id + "<";
        const size_t used = mIndentation.size() + text.size();
        // The room left up to column 120. An indentation of 4 and a text of 36 leave 80, and
        // longer lines get a width of 0.
        const int width = used < 120 ? static_cast<int>(120 - used) : 0;
        std::string timing;
        if (mVerbose)
            timing = ZynStringTools::FillUp("[" + Grouped(elapsed, 9) + " ms]", width, true);
        LogInfo(text + " " + timing);
    }
    else
        LogSevere("Internal error in " + std::string("ZynMonitor::Exit"));
    --mLevel;
    if (mIndentation.size() >= 2)
        mIndentation.resize(mIndentation.size() - 2);
}

// An exit knows only its own line, so the entry is taken to be the nearest one above it in the
// same file and function. With entries at 10 and 40, an exit at 55 belongs to 40 and one at 30 to
// 10.
std::string ZynMonitor::GetEntryFunctionId(const std::string& file, int exitLine, const std::string& function)
{
    int best = -1;
    bool found = false;
    for (const auto& [id, record] : mStatistics)
        if (record.file == file && record.function == function && record.line < exitLine &&
            (!found || record.line > best))
        {
            best = record.line;
            found = true;
        }
    if (!found)
    {
        LogSevere("Internal error in " + std::string("ZynMonitor::GetEntryFunctionId") + " for >" + function +
                  "<");
        // The line -1 gives an id that matches no entry reported with a real line number, so Exit
        // logs an error too and adds no time.
        best = -1;
    }
    return BuildFunctionId(file, best, function);
}

void ZynMonitor::DumpStatistics()
{
    if (!mActive)
        return;
    // Functions still entered have their call counted but not their time.
    if (mLevel != 0)
        LogSevere("Level != 0, performance meters are unreliable");
    int max = 0;
    for (const auto& [id, record] : mStatistics)
        max = std::max(max, record.msecs);
    // Up to a maximum of 1000 ms the one bucket is wide enough for all records, so the table stays
    // in id order. Above that, buckets are 10 ms wide: with a maximum of 2500, a record of 2500
    // falls into bucket 250 and the limit is 251.
    long long width = static_cast<long long>(max) + 1;
    long long lastBucket = 1;
    if (max > 1000)
    {
        width = 10;
        lastBucket = max / 10 + 1;
    }
    LogInfo(std::string(66, '-'));
    LogInfo("Start    dumping the run-time statistics");
    LogInfo("--------------------------------------------------#calls----#msecs");
    // Rows by bucket, in id order within one: sorting the buckets keeps long runs from walking every one.
    std::vector<std::pair<long long, const std::pair<const std::string, Statistics>*>> rows;
    // The rows point into mStatistics, so the map must not change until the table is written.
    // Records with a negative time get bucket -1 and are left out.
    for (const auto& entry : mStatistics)
    {
        const long long bucket = entry.second.msecs >= 0 ? entry.second.msecs / width : -1;
        if (bucket >= 0 && bucket <= lastBucket)
            rows.emplace_back(bucket, &entry);
    }
    // The sort has to be stable to keep the map's id order within a bucket. Buckets ascend, so the
    // longest times come last.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [bucket, entry] : rows)
        LogInfo(ZynStringTools::FillUp(entry->first, 60) + "| " +
                ZynStringTools::FillUp(std::to_string(entry->second.calls), 7, true) + "| " +
                ZynStringTools::FillUp(
                    ZynStringTools::GroupDigits(std::to_string(entry->second.msecs), ".", 3), 8, true));
    WriteClosingRuler();
}

void ZynMonitor::WriteClosingRuler()
{
    if (mResultLog)
        gRoxLumen.InfoSeparator();
    // Written directly instead of through Log, so the ruler has neither time prefix nor
    // indentation.
    if (mMonitorFile)
        mMonitorFile->WriteLn("@@ " + std::string(62, '-'));
}
