// A complete Start on the 40 x 100 instance of Chandrasekharan and Rajagopalan (1987): initial
// solution, cycles of relocation passes with their log, and the saved log file. Reports the candidate
// evaluations per second of CPU time and the time of one run (use the median of the repetitions).
//
// With 40 machines, the initial cells equal the initial families in number only when there are 40
// families (one machine per cell): a search over one to four thresholds found no other case. The
// single threshold 0.81 gives that, with an initial efficacy of 0.00.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "form/frm_main.h"
#include "io/matrix_file.h"
#include "model/threshold_list.h"
#include "search/search_run.h"

namespace {

using namespace cellform;

const char* const kInstance = "40x100_Chandrasekharan_Rajagopalan(1987).txt";
constexpr float kThreshold = 0.81f;

// One Start case: the matrix, its threshold, the three parameters and the seed (the calendar second).
struct StartCase {
    std::string matrixPath;
    float threshold;
    int capacity, tenure, iterations;
    std::int64_t seed;
};

// Runs the same Start in every iteration and reports the candidate evaluations per second of CPU
// time, per run, the cycles and the log lines.
void RunStartCase(benchmark::State& state, const StartCase& c) {
    SilentDialogs dialogs;
    Clocks clocks = SystemClocks();
    clocks.calendarSeconds = [seed = c.seed] { return seed; };
    TFrm_Main form(dialogs, clocks);
    form.LoadMatrix(ReadMatrixFile(c.matrixPath));
    InsertThreshold(form.ProductThresholds, c.threshold);
    form.Edit_Capacity.caption = std::to_string(c.capacity);
    form.Edit_TabuTimes.caption = std::to_string(c.tenure);
    form.Edit_Iteration.caption = std::to_string(c.iterations);
    const auto log = std::filesystem::temp_directory_path() / "cellform_bench_search_log.txt";
    form.logFilePath = log.string();

    RunStats stats;
    long long evaluations = 0;
    for (auto _ : state) {
        stats = form.Start().stats;
        evaluations += stats.evaluations;
    }
    if (form.Lbl_SpTime.caption.empty()) state.SkipWithError("the run stopped before its cycles");
    state.counters["evaluations/s"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
    state.counters["evaluations/run"] = static_cast<double>(stats.evaluations);
    state.counters["cycles/run"] = stats.cycles;
    state.counters["log lines"] = static_cast<double>(form.Mem_Debug.lines.size());
    std::filesystem::remove(log);
}

// Args: capacity, tenure, iterations. Every run is seeded with the same second, so all repetitions
// run the same search.
void BM_Start(benchmark::State& state) {
    RunStartCase(state, {std::string(CELLFORM_INSTANCES_DIR) + "/standard/" + kInstance, kThreshold,
                         static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                         static_cast<int>(state.range(2)), 1});
}

// The 200 machines x 60 parts benchmark case (data/bench/random_200x60.txt: about 13 % ones, written
// by tools/bench_matrix.py random 60 200 0.13 12) with threshold 0.3, capacity 8, tenure 3,
// 30 iterations, seed 8: 867 evaluations in 2 cycles. The rate is per second of CPU time.
void BM_Start200x60(benchmark::State& state) {
    RunStartCase(state, {std::string(CELLFORM_BENCH_DIR) + "/random_200x60.txt", 0.3f, 8, 3, 30, 8});
}

BENCHMARK(BM_Start200x60)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(BM_Start)
    ->ArgNames({"capacity", "tenure", "iterations"})
    ->Args({5, 3, 10})    // the parameters the window starts with
    ->Args({20, 3, 100})  // a long run, where the evaluations dominate
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
