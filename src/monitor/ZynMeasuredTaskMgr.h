#pragma once
#include "AsmStructUtils.h"
#include "ZynTachometer.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ZynInfluencingParameter;
class ZynMeasuredTask;

// The measured tasks of the run: lookup by name, the one active task, the sums behind the progress
// figure, calibration, the task table and the tasks of child runs. Inert until Init finds measuring on.
class ZynMeasuredTaskMgr
{
public:
    static ZynMeasuredTaskMgr* GetInstance();
    virtual ~ZynMeasuredTaskMgr();

    void Init();
    int IsMeasuring() const { return mDoMeasureTasks; }
    void SetEstimateStage(ZYN_TASKMEASURE_QTY stage) { mEstimateStage = stage; }
    ZYN_TASKMEASURE_QTY GetEstimateStage() const { return mEstimateStage; }
    double GetCalibrationFactor() const { return mCalibrationFactor; }

    // The active task, or null when none is active.
    ZynMeasuredTask* GetActiveTask() const { return mActiveTask; }
    void SetActiveTask(ZynMeasuredTask* task) { mActiveTask = task; }
    ZynMeasuredTask* GetMainTask() const { return mMainTask; }
    int GetNumSubProcs() const { return mNumSubProcs; }
    int GetSubProcsSetUp() const { return mSubProcsSetUp; }
    const std::vector<ZynMeasuredTask*>& GetTasks() const { return mTasks; }

    // --- the task list
    ZynMeasuredTask* GetTask(const std::string& name, int start, int& created);
    ZynMeasuredTask* FindTask(const std::string& name);
    void AddTask(ZynMeasuredTask* task);
    void RemoveTask(const std::string& name);
    void FinalizeTask(const std::string& name);
    void SetTaskActivation(ZynMeasuredTask* task, int activate);

    // --- sums
    int GetEstimateInSeconds();
    int GetOrigEstimateInSeconds();
    int GetTotalSecs();
    unsigned GetTotalMSecs();
    int GetMainEstimateInSeconds();
    int GetMainRunningMSecs();
    void FinishMainTask();
    void CheckUnfinishedTasks(int flag);

    // --- calibration, progress file, task table
    void Calibrate();
    void WriteTachometerFile(int percent);
    void UpdateTachometerFile();
    void Dump(int indentation);

    // --- tasks and progress ranges of child runs
    void SetupForSubprocs(int count, int firstExtra, int secondExtra);
    static std::string GetSubprocTaskName(int index);
    ZynMeasuredTask* GetSubprocTask(int index);
    int GetSubprocRangeMin();
    int GetSubprocRangeMax(int index);

    // --- estimate set-up
    ZynMeasuredTask* GetTaskWithFileParameter(const std::string& path, const std::string& name, int start,
                                              double factor);
    ZynMeasuredTask* GetTaskWithDirParameter(const std::string& path, const std::set<std::string>& suffixes,
                                             const std::string& name, int start, double factor, int category);
    ZynMeasuredTask* GetTaskWithNodesParameter(const std::vector<asmnode_type>* types,
                                               const std::string& name, int start, double factor,
                                               int category, int checkExists);
    void AddFileParameter(ZynMeasuredTask* task, const std::string& path, double factor);
    void AddDirParameter(ZynMeasuredTask* task, const std::string& path,
                         const std::set<std::string>& suffixes, double factor, int category);
    void AddNodesParameter(ZynMeasuredTask* task, const std::vector<asmnode_type>* types, double factor,
                           int category, int checkExists);
    void AddNodeUsesParameter(ZynMeasuredTask* task, const std::vector<asmnode_type>* types, double factor,
                              int category, int checkExists);
    void SetupMainTask();
    void SetupEstimatesFromWorkingDir();
    void SetupEstimatesFromMasterStructure();

    // --- clocks; tests put in their own so that times are exact and nothing waits
    using MilliClock = uint32_t (*)();
    using SecondClock = int64_t (*)();
    // One calibration iteration's work: the value to work on and the file to append the line to.
    using CalibrationStep = void (*)(double& work, const std::string& file);
    static uint32_t ClockMSecs() { return smMilliClock(); }
    static int64_t WallClockSeconds() { return smSecondClock(); }
    static void SetClocksForTests(MilliClock milli, SecondClock seconds);
    static void SetCalibrationStepForTests(CalibrationStep step);
    // Lines a calibration file holds at most: the file is emptied when it reaches them.
    static constexpr int kCalibrationFileLines = 4000;
    // A fresh manager and fresh progress-file state; used only by tests.
    static void ResetForTests();
    // Forgets what this process wrote into the progress file; used only by tests.
    static void ResetProgressForTests();

private:
    ZynMeasuredTaskMgr() = default;
    ZynMeasuredTaskMgr(const ZynMeasuredTaskMgr&) = delete;
    ZynMeasuredTaskMgr& operator=(const ZynMeasuredTaskMgr&) = delete;

    int Calibrated(long long sum) const;
    void Info(const std::string& text) const;
    void SubprocInternalError(const std::string& operation, int line, const std::string& text) const;
    // A new parameter of the task, filled, weighted and taken into the task's estimate.
    void AddParameter(ZynMeasuredTask* task, int category, int checkExists, double factor,
                      const std::function<void(ZynInfluencingParameter&)>& fill);
    static void DefaultCalibrationStep(double& work, const std::string& file);

    int mDebugLevel = 0;
    int mDoMeasureTasks = 0;
    ZYN_TASKMEASURE_QTY mEstimateStage = 1;
    int mDoCalibrate = 0;
    double mCalibrationFactor = 1.0;
    ZynMeasuredTask* mActiveTask = nullptr;
    ZynMeasuredTask* mMainTask = nullptr;
    std::vector<ZynMeasuredTask*> mTasks;
    // Tasks taken out of the list stay alive for the steps that still hold them.
    std::vector<std::unique_ptr<ZynMeasuredTask>> mRemovedTasks;
    // The parameters of the estimate set-up, each referred to by exactly one task.
    std::vector<std::unique_ptr<ZynInfluencingParameter>> mParameters;
    std::string mTachometerFile;
    int mSubProcsSetUp = 0;
    int mNumSubProcs = 0;

    static MilliClock smMilliClock;
    static SecondClock smSecondClock;
    static CalibrationStep smCalibrationStep;
};
