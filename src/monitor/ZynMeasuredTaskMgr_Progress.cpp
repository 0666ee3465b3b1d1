/*
 * Turns the running time and the estimates into a percentage and writes it to the tachometer file.
 * UpdateTachometerFile is the throttled way in, while WriteTachometerFile does the work and can
 * also be called directly with a fixed percentage. The main process, at level 0, writes its own
 * figures; a child at level 1 maps its progress into the range its parent gave it and updates the
 * parent's file. Both methods share one ProgressState per process, which holds the last written
 * figure and the option values already read.
 */
#include "ZynMeasuredTask.h"
#include "ZynMeasuredTaskMgr.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynTachometer.h"
#include <string>

namespace
{
const std::string kPrefix = "[MEASURED TASK] ";
const std::string kWrite = "ZynMeasuredTaskMgr::WriteTachometerFile";

// What this process last wrote; the written progress never goes down.
struct ProgressState
{
    int lastProgress = 0;
    int decreasedProgress = 0;
    // -1 means that the option has not been read yet; UpdateTachometerFile reads it on first use.
    int writeDelta = -1;
    int64_t lastWrite = 0;
    // A message of a write asks for a refresh: a second write inside the first would be overwritten
    // by the first's older figure.
    bool writing = false;
    // Tells whether the option was read. The text alone cannot, because an empty one is a valid
    // value.
    bool trackFileRead = false;
    std::string trackFile = "-1";
};

ProgressState& State()
{
    static ProgressState state;
    return state;
}

std::string Num(long long value)
{
    return std::to_string(value);
}
} // namespace

// Progress is running time times 100 divided by the estimate: 50000 ms of 200 seconds give 50000 *
// 100 / 200000 = 25. A percent other than -1 replaces that result, but it is still raised to the
// last written figure if it is lower.
void ZynMeasuredTaskMgr::WriteTachometerFile(int percent)
{
    if (!mDoMeasureTasks || mTachometerFile.empty())
        return;
    const int level = ZynOptionList::Int("RoxLumenSubProcLevel");
    // Deeper child runs write no progress.
    if (level >= 2 || level < 0)
        return;
    ProgressState& state = State();
    if (state.writing)
        return;
    state.writing = true;
    struct WriteEnd
    {
        bool& writing;
        ~WriteEnd() { writing = false; }
    } writeEnd{state.writing};
    const bool detailed = mDebugLevel >= 1;

    // 64 bits: M x 100 does not overflow on long runs.
    long long overall = 1000LL * (mEstimateStage < 4 ? GetMainEstimateInSeconds() : GetEstimateInSeconds());
    const long long running = GetMainRunningMSecs();
    if (detailed)
    {
        Info(kWrite + " - (E) = current GetEstimateInSeconds() = " + Num(overall / 1000) + " secs " +
             (mEstimateStage < 4 ? "(per ZynMain::estd + " + std::string("10") + ")" : ""));
        Info(kWrite + " - (M) = Main() is running for          = " + Num(running / 1000) + " secs ");
    }
    // Once the run has outlasted its estimate, the estimate is moved just past the running time.
    // With 40 seconds estimated and 50000 ms running, 5000000 / 50001 gives 99 instead of 125.
    if (overall < running)
        overall = running + 1;
    int progress = static_cast<int>(running * 100 / overall);
    if (percent != -1)
        progress = percent;
    if (detailed)
    {
        Info(kWrite + " - (M/E) current progress               = " + Num(progress) + " % ");
        Info(kWrite + " - s_lastProgress                       = " + Num(state.lastProgress) + " % ");
    }
    ZynTachometer& meter = ZynTachometer::GetInstance();
    // The file is read back only after this process has reached 1 percent itself, so until then an
    // older file has no influence.
    if (level == 0 && state.lastProgress >= 1)
    {
        // The main process takes up what a child run wrote into the same file.
        const int fileProgress = meter.ReadTachometerFileEstimatedOverallProgress();
        if (detailed)
            Info(kWrite + " - s_lastProgressFile                   = " + Num(fileProgress) + " % ");
        if (state.lastProgress < fileProgress)
            state.lastProgress = fileProgress;
        if (detailed)
            Info(kWrite + " - s_lastProgress                       = " + Num(state.lastProgress) + " % ");
    }
    // Keeps the real figure for the detailed display when the written one is held. If 40 was
    // written and 30 is computed now, decreasedProgress becomes 30 and 40 is written again.
    state.decreasedProgress = 0;
    if (progress < state.lastProgress)
    {
        if (detailed)
            gRoxLumen.Message(kPrefix + kWrite + " - decreasing actual progress " + Num(progress) +
                                  "% vs last written progress " + Num(state.lastProgress) + "%",
                              "", ZynRoxLumen::MSG_WARNING);
        state.decreasedProgress = progress;
        progress = state.lastProgress;
    }
    state.lastProgress = progress;
    if (mDebugLevel >= 2)
        gRoxLumen.DebugMessage("", kPrefix + "=================================== runs for " + Num(running) +
                                       " | total est. " + Num(overall) + " | progress in percent " +
                                       Num(progress) + " =====");
    if (level == 1)
    {
        // The child's 0 to 100 percent is mapped into the parent's range. With a range of 20 to
        // 60, a progress of 50 gives 20 + 40 * 0.5 = 40.
        const int rangeMin = ZynOptionList::Int("RoxLumenSubProcMTRangeMin", 0);
        const int rangeMax = ZynOptionList::Int("RoxLumenSubProcMTRangeMax", 100);
        int accumulated =
            static_cast<int>(rangeMin + (static_cast<double>(rangeMax) - rangeMin) * progress / 100.0);
        // A child stops at 99, so 100 can come only from the main process.
        if (accumulated > 99)
            accumulated = 99;
        if (mDebugLevel >= 2)
        {
            gRoxLumen.ForcedInfo(kPrefix + "=================================== iRangeMin            " +
                                 Num(rangeMin));
            gRoxLumen.ForcedInfo(kPrefix + "=================================== iRangeMax            " +
                                 Num(rangeMax));
            gRoxLumen.ForcedInfo(kPrefix + "=================================== iProgressAccumulated " +
                                 Num(accumulated));
        }
        int fileProgress = 0;
        int fileTime = 100;
        // Starts at 1 so that nothing is written below unless reading the file yields a higher
        // mark.
        ZYN_TASKMEASURE_QTY mark = 1;
        meter.DisassembleTachometerFile(fileProgress, fileTime, mark);
        // Only into the parent's file: it keeps the parent's overall time and mark.
        if (mark > 1)
        {
            meter.SetEstimatedOverallTime(fileTime);
            meter.SetEstimatedOverallProgress(accumulated);
            meter.WriteTachometerFile(mark);
        }
    }
    else
    {
        // The stage is written as the mark. SetupMainTask sets it to 2, which lets a child's test
        // for a mark above 1 succeed on this file.
        meter.SetEstimatedOverallTime(static_cast<int>(overall / 1000));
        meter.SetEstimatedOverallProgress(progress);
        meter.WriteTachometerFile(mEstimateStage);
    }
    if (detailed)
        meter.DisplayTachometerFile(state.decreasedProgress);
}

void ZynMeasuredTaskMgr::UpdateTachometerFile()
{
    if (!IsMeasuring())
        return;
    ProgressState& state = State();
    if (state.writeDelta == -1)
        state.writeDelta = ZynOptionList::Int("RoxLumenWriteTachometerDelta", 1);
    // A delta of zero or less turns the periodic refresh off; direct calls of WriteTachometerFile
    // still write.
    if (state.writeDelta <= 0)
        return;
    const int64_t now = WallClockSeconds();
    // The difference must exceed the delta. With the default of 1, a refresh at second 10 is
    // followed by the next one at second 12 at the earliest.
    if (now - state.lastWrite <= state.writeDelta)
        return;
    // Stamped before writing, so requests raised by the messages of this write find the interval
    // not yet over.
    state.lastWrite = now;
    if (!state.trackFileRead)
    {
        state.trackFile = ZynOptionList::Text("RoxLumenTrackTachometerFile");
        state.trackFileRead = true;
    }
    // A run that tracks a progress file never refreshes a file of its own.
    if (state.trackFile.empty())
        WriteTachometerFile(-1);
}

void ZynMeasuredTaskMgr::ResetProgressForTests()
{
    // Also returns the option fields to their unread state, so the next update reads the options
    // again.
    State() = ProgressState();
}
