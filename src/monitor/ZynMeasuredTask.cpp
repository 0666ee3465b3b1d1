/*
 * Times one named step of the run and forecasts its duration. Start and Finish read the clocks of
 * ZynMeasuredTaskMgr, and each Finish adds its interval to a running total, so a task can be
 * restarted. While mAccumulated is set, both also tell the manager which task is active. Estimate
 * turns the influencing parameters into whole seconds; Finalize replaces that with the measured
 * total, while mOrigEstimate keeps the forecast for JudgeDuration and the task table.
 */
#include "ZynMeasuredTask.h"
#include "ZynInfluencingParameter.h"
#include "ZynMeasuredTaskMgr.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>

namespace
{
const std::string kPrefix = "[MEASURED TASK] ";

std::string Num(long long value)
{
    return std::to_string(value);
}

std::string TimeText(int wasSet, const ZynTime& time)
{
    return wasSet ? time.GetTimeOfDayString(true) : "--:--:--";
}
} // namespace

ZynMeasuredTask::ZynMeasuredTask(const std::string& name, int start)
{
    // Init clears the name, so it has to run before the name is set and before Start.
    Init();
    mName = name;
    if (start != 0)
        Start();
}

ZynMeasuredTask::ZynMeasuredTask()
{
    Init();
}

// The parameters live to the end of the process: the estimate set-up hands each to exactly one task.
ZynMeasuredTask::~ZynMeasuredTask() = default;

void ZynMeasuredTask::Init()
{
    mName.clear();
    mDebugLevel = 0;
    if (ZynSystemTools::TestSwitchIsSetTo("ZynMeasuredTask") ||
        ZynSystemTools::TestSwitchIsSetTo("ZYNTSLDEBUG"))
        mDebugLevel = 1;
    if (ZynSystemTools::TestSwitchIsSetTo("ZynMeasuredTask2"))
        mDebugLevel = 2;
    mWasStarted = mIsStarted = mIsEnded = mIsFinalized = 0;
    mStartTime = mEndTime = ZynTime();
    mStartMSecs = mEndMSecs = mTotalTimeMSecs = 0;
    mEstimated = 0;
    mEstimate = mOrigEstimate = 1;
    mAbsInc = 0;
    mAccumulated = 1;
}

void ZynMeasuredTask::DebugLine(const std::string& text) const
{
    if (mDebugLevel >= 2)
        gRoxLumen.DebugMessage("", kPrefix + text);
}

void ZynMeasuredTask::Start()
{
    mWasStarted = 1;
    if (mDebugLevel >= 2)
        DebugLine("Starting >" + mName + "<, mTotalTimeMSecs = " + Num(mTotalTimeMSecs));
    // A second start only warns: the stamps below are overwritten, so the time since the earlier
    // start does not reach the total.
    if (mIsStarted)
        gRoxLumen.SevereWarning(kPrefix + "Starting >" + mName + "< a second time before End()!");
    if (mIsFinalized)
        gRoxLumen.SevereWarning(kPrefix + "Starting the finalized task >" + mName + "<!");
    mStartTime = ZynTime(ZynMeasuredTaskMgr::WallClockSeconds());
    mStartMSecs = ZynMeasuredTaskMgr::ClockMSecs();
    mIsStarted = 1;
    mIsEnded = 0;
    // A task that is not accumulated stays out of the manager's single active slot and can run
    // alongside another one without a warning.
    if (mAccumulated)
        ZynMeasuredTaskMgr::GetInstance()->SetTaskActivation(this, 1);
}

void ZynMeasuredTask::Finish(int finalize)
{
    // Each Finish needs its own Start, because the sum below takes in the whole span since the
    // last Start.
    if (mIsEnded)
        gRoxLumen.SevereWarning(kPrefix + "Finished >" + mName + "< a second time before a restart!");
    mEndTime = ZynTime(ZynMeasuredTaskMgr::WallClockSeconds());
    mEndMSecs = ZynMeasuredTaskMgr::ClockMSecs();
    // Unsigned 32-bit difference: an interval across the counter's wrap is still measured.
    mTotalTimeMSecs += mEndMSecs - mStartMSecs;
    mIsStarted = 0;
    mIsEnded = 1;
    if (mDebugLevel >= 2)
        DebugLine("Finished >" + mName + "< mTotalTimeMSecs = " + Num(mTotalTimeMSecs));
    if (mAccumulated)
        ZynMeasuredTaskMgr::GetInstance()->SetTaskActivation(this, 0);
    // Has to come after the total and mIsEnded are updated, since the final estimate is read from
    // them.
    if (finalize != 0)
        Finalize();
}

// The flag is set first so that Estimate takes the measured time: a task that ran 12400 ms gets
// the estimate 12.
void ZynMeasuredTask::Finalize()
{
    mIsFinalized = 1;
    Reestimate();
}

void ZynMeasuredTask::AddInfluencingParameter(ZynInfluencingParameter* parameter)
{
    if (!parameter)
        return;
    if (mDebugLevel >= 2)
        DebugLine(mName + " - Adding influencing parameter (" + parameter->GetDescription() + ")");
    // The pointer is stored without taking ownership, and a parameter given twice counts once.
    // mEstimate keeps its old value until the next Estimate or Reestimate.
    if (std::find(mInfluParams.begin(), mInfluParams.end(), parameter) == mInfluParams.end())
        mInfluParams.push_back(parameter);
    mEstimated = 0;
}

void ZynMeasuredTask::SetAbsInc(int seconds)
{
    mAbsInc = seconds;
    Reestimate();
}

// The sum starts at 1, is averaged over the parameters by integer division and then gets mAbsInc
// on top. Parameters of 4 and 7 seconds with mAbsInc 3 give (1 + 4 + 7) / 2 = 6, then 9. Further
// calls change nothing until mEstimated is cleared or the task is finalized.
void ZynMeasuredTask::Estimate()
{
    if (mIsFinalized)
    {
        mEstimate = GetTotalSecs();
        return;
    }
    if (mEstimated)
        return;
    mEstimated = 1;
    int sum = 1;
    for (ZynInfluencingParameter* parameter : mInfluParams)
        sum += parameter->GetEstimateInSeconds();
    const int count = static_cast<int>(mInfluParams.size());
    if (count > 1)
        sum /= count;
    // Three parameters of 0 seconds give 1 / 3 = 0, which is raised to 1 before mAbsInc is added.
    if (sum == 0)
        sum = 1;
    sum += mAbsInc;
    mEstimate = mOrigEstimate = sum;
    if (mDebugLevel >= 2)
        DebugLine(mName + " - Estimate the total time to " + Num(mOrigEstimate) + " seconds" +
                  (count >= 2 ? " (as the average of " + Num(count) + " InfluParams)" : ""));
}

void ZynMeasuredTask::Reestimate()
{
    mEstimated = 0;
    Estimate();
}

// mEstimated stays as it is, so an Estimate still due, or a later SetAbsInc, replaces the value
// set here.
void ZynMeasuredTask::SetEstimate(int seconds)
{
    mEstimate = mOrigEstimate = seconds;
}

uint32_t ZynMeasuredTask::GetElapsedMSecs() const
{
    if (!mWasStarted)
        return 0;
    if (mIsEnded)
        return mEndMSecs - mStartMSecs;
    return ZynMeasuredTaskMgr::ClockMSecs() - mStartMSecs;
}

uint32_t ZynMeasuredTask::GetTotalMSecs() const
{
    if (!mWasStarted)
        return 0;
    // Finish has already added the last interval, so adding the elapsed time would count it twice.
    // While running, 3000 ms from earlier intervals and 500 ms so far give 3500.
    if (mIsEnded)
        return mTotalTimeMSecs;
    return mTotalTimeMSecs + GetElapsedMSecs();
}

std::string ZynMeasuredTask::GetInfluParamsText() const
{
    std::string text;
    for (ZynInfluencingParameter* parameter : mInfluParams)
        text += parameter->Describe();
    if (mAbsInc > 0)
        text += "[AbsInc = " + Num(mAbsInc) + " secs]";
    return text;
}

int ZynMeasuredTask::JudgeDuration() const
{
    const int actual = GetTotalSecs();
    // The forecast is used here because mEstimate equals the measured time once the task is
    // finalized.
    const int estimate = mOrigEstimate;
    if (actual <= 5 && estimate <= 5)
        return 0;
    // An estimate of 0 makes the quotient infinite: far too long.
    const double ratio = estimate == 0 ? 1e300 : static_cast<double>(actual) / estimate;
    // For an estimate of 20 seconds, 15 to 26 seconds give 0, 10 give -1, 1 gives -2, 30 give 1
    // and 201 give 2. The outer limits are tested first, as the inner ones would catch those
    // values too.
    if (ratio < 0.1)
        return -2;
    if (ratio < 0.75)
        return -1;
    if (ratio > 10)
        return 2;
    if (ratio > 1.33)
        return 1;
    return 0;
}

std::string ZynMeasuredTask::GetDurationJudgement() const
{
    if (!mIsFinalized)
        return "<NOT FINALIZED>";
    switch (JudgeDuration())
    {
    case -2:
        return "*** TOO SHORT ***";
    case -1:
        return "TOO  SHORT";
    case 2:
        return "*** TOO LONG  ***";
    case 1:
        return "TOO  LONG";
    default:
        return "";
    }
}

std::string ZynMeasuredTask::DumpLine(int indentation) const
{
    std::string line = std::string(indentation > 0 ? indentation : 0, ' ') + kPrefix + "| " +
                       ZynStringTools::FillUp(mName, 40) + "|  " +
                       ZynStringTools::FillUp(Num(GetTotalMSecs()), 10, true) + " | " +
                       ZynStringTools::FillUp(Num(GetTotalSecs()), 5, true) + " | " +
                       ZynStringTools::FillUp(Num(mOrigEstimate), 5) + " | " + GetInfluParamsText();
    if (mIsFinalized)
        line += "[Finalized] ";
    if (!mWasStarted)
        line += "[WasNeverStarted] ";
    if (!mAccumulated)
        line += "[NotAccumulated] ";
    gRoxLumen.InfoMessage(line, "");
    return line;
}

void ZynMeasuredTask::DumpDetails(int indentation) const
{
    const std::string prefix = std::string(indentation > 0 ? indentation : 0, ' ') + kPrefix;
    const unsigned elapsed = GetElapsedSecs();
    const double ratio = static_cast<float>(elapsed) / static_cast<float>(mEstimate);
    gRoxLumen.InfoMessage(prefix + std::string(33, '='), "");
    gRoxLumen.InfoMessage(prefix + "name        = >" + mName + "<", "");
    gRoxLumen.InfoMessage(prefix + "isStarted   = >" + Num(mIsStarted) + "<", "");
    gRoxLumen.InfoMessage(prefix + "isEnded     = >" + Num(mIsEnded) + "<", "");
    gRoxLumen.InfoMessage(prefix + "estimate    = >" + Num(mEstimate) + "< secs", "");
    gRoxLumen.InfoMessage(prefix + "running for = >" + Num(elapsed) + "< secs", "");
    gRoxLumen.InfoMessage(prefix + "run/est     = >" + std::string(ZynSystemTools::Ftoa(ratio)) + "<", "");
}

std::string ZynMeasuredTask::GetStartTimeText() const
{
    return TimeText(mWasStarted, mStartTime);
}

std::string ZynMeasuredTask::GetEndTimeText() const
{
    // Start clears mIsEnded, so a restarted task shows the placeholder again until its next
    // Finish, unless it is finalized.
    return TimeText(mIsEnded || mIsFinalized, mEndTime);
}
