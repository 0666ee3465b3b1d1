// A million start/finish pairs of a measured task against as many reads of the millisecond counter: the
// measuring itself must stay cheap beside the steps it times (goal: at most 5 times the clock reads).
#include "BenchSupport.h"
#include "ZynMeasuredTask.h"
#include "ZynMeasuredTaskMgr.h"
#include "ZynSystemTools.h"
#include <benchmark/benchmark.h>

namespace
{
constexpr int kPairs = 1000000;

void MeasuringOn()
{
    QuietEngine();
    ZynOptionList::Get()->GetOption("RoxLumenDoMeasureTasks")->SetValue("Yes");
    ZynMeasuredTaskMgr::GetInstance()->Init();
}

// The anchor: as many reads of the system millisecond counter as there are pairs.
void BM_ClockReads(benchmark::State& state)
{
    for (auto _ : state)
        for (int i = 0; i < kPairs; ++i)
            benchmark::DoNotOptimize(ZynSystemTools::TimeGetTime());
}
BENCHMARK(BM_ClockReads)->Unit(benchmark::kMillisecond);

void BM_TaskStartFinishPairs(benchmark::State& state)
{
    MeasuringOn();
    int created = 0;
    ZynMeasuredTask* task =
        ZynMeasuredTaskMgr::GetInstance()->GetTask("ZynNXExport::OutAddRefBegin", 0, created);
    for (auto _ : state)
        for (int i = 0; i < kPairs; ++i)
        {
            task->Start();
            task->Finish(0);
        }
    benchmark::DoNotOptimize(task->GetTotalMSecs());
}
BENCHMARK(BM_TaskStartFinishPairs)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
