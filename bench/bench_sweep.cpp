// The sweep on the 40-machine x 100-part standard instance: the default threshold grid (every single
// threshold 0.05..0.95 and every pair) with the default seeds 1..3, that is 570 complete Starts per
// iteration, on 1 and 2 worker threads. Reports runs per second of wall time, and runs per second of
// CPU time summed over all threads (which shows what the threads cost when other programs share the
// cores: equal figures for 1 and 2 threads mean the second thread adds no overhead of its own).
#include <benchmark/benchmark.h>

#include <ctime>

#include "start/sweep_run.h"

namespace {

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

using namespace cellform;
using namespace cellform::start;

SweepPlan DefaultPlan() {
    SweepPlan plan;
    plan.matrix = ReadMatrixFile(std::string(CELLFORM_INSTANCES_DIR) +
                                 "/standard/40x100_Chandrasekharan_Rajagopalan(1987).txt");
    plan.sets = DefaultThresholdSets();
    plan.seeds = {1, 2, 3};
    plan.settings.keepLog = false;
    return plan;
}

void BM_Sweep40x100(benchmark::State& state) {
    const SweepPlan plan = DefaultPlan();
    const int threads = static_cast<int>(state.range(0));
    std::size_t runs = 0;
    std::size_t completed = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        const double cpuStart = ProcessCpuSeconds();
        const std::vector<SweepRun> results = RunSweep(plan, threads);
        runs += results.size();
        for (const SweepRun& r : results)
            completed += r.status == RunStatus::Completed ? 1 : 0;
        benchmark::DoNotOptimize(results.data());
        cpuSeconds += ProcessCpuSeconds() - cpuStart;
    }
    state.counters["runs_per_s"] = benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsRate);
    state.counters["runs_per_cpu_s"] = static_cast<double>(runs) / cpuSeconds;
    state.counters["completed_share"] = static_cast<double>(completed) / static_cast<double>(runs);
}
BENCHMARK(BM_Sweep40x100)->Arg(1)->Arg(2)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
