#pragma once
#include "ZynTime.h"
#include <cstdint>
#include <string>
#include <vector>

class ZynInfluencingParameter;

// One named step of the run whose wall time is measured (milliseconds, summed over all its run
// intervals) and whose duration is estimated in advance (whole seconds) from its influencing parameters.
class ZynMeasuredTask
{
public:
    explicit ZynMeasuredTask(const std::string& name, int start = 0);
    ZynMeasuredTask();
    virtual ~ZynMeasuredTask();
    ZynMeasuredTask(const ZynMeasuredTask&) = delete;
    ZynMeasuredTask& operator=(const ZynMeasuredTask&) = delete;

    void Init();
    void Start();
    void Finish(int finalize);
    void Finalize();

    void AddInfluencingParameter(ZynInfluencingParameter* parameter);
    void SetAbsInc(int seconds);
    void Estimate();
    void Reestimate();
    void SetEstimate(int seconds);

    uint32_t GetElapsedMSecs() const;
    unsigned GetElapsedSecs() const { return GetElapsedMSecs() / 1000; }
    uint32_t GetTotalMSecs() const;
    int GetTotalSecs() const { return static_cast<int>(GetTotalMSecs() / 1000); }

    std::string GetInfluParamsText() const;
    // -2 far too short, -1 too short, 0 as estimated, 1 too long, 2 far too long.
    int JudgeDuration() const;
    std::string GetDurationJudgement() const;
    std::string DumpLine(int indentation) const;
    void DumpDetails(int indentation) const;

    std::string GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    int WasStarted() const { return mWasStarted; }
    int IsStarted() const { return mIsStarted; }
    int IsFinalized() const { return mIsFinalized; }
    int IsAccumulated() const { return mAccumulated; }
    void SetAccumulated(const int& accumulated) { mAccumulated = accumulated; }
    int GetEstimate() const { return mEstimate; }
    int GetOrigEstimate() const { return mOrigEstimate; }
    // Time of day of the last start and finish, "--:--:--" before.
    std::string GetStartTimeText() const;
    std::string GetEndTimeText() const;

private:
    void DebugLine(const std::string& text) const;

    std::string mName;
    int mDebugLevel = 0;
    int mWasStarted = 0;
    int mIsStarted = 0;
    int mIsEnded = 0;
    int mIsFinalized = 0;
    ZynTime mStartTime;
    ZynTime mEndTime;
    uint32_t mStartMSecs = 0;
    uint32_t mEndMSecs = 0;
    uint32_t mTotalTimeMSecs = 0;
    // In the order added, each at most once, so the task table reads the same from run to run.
    std::vector<ZynInfluencingParameter*> mInfluParams;
    int mEstimated = 0;
    int mEstimate = 1;
    int mOrigEstimate = 1;
    int mAbsInc = 0;
    int mAccumulated = 1;
};
