// Time for the optimiser to reach the best known grouping efficacy: 84.03 % on the 40 x 100 matrix
// with all cores, and the best known value of a few harder standard matrices. Each repetition is one
// run with its own seed, stopped as soon as the efficacy text reaches the target; the time reported
// is the time to reach it (manual time), so the median over repetitions is the median time-to-best.
// A run that misses the target within the limit counts the whole limit and reached = 0.
// The same for the residual variant (best known residual values) and for runs under constraints on
// the 40 x 100 matrix (targets: the efficacy the benchmark report shows for them).
// FixedRun times one run of a fixed number of iterations on the 40 x 100 matrix, the C++ side of the
// Python module's overhead measurement (bench/bench_python_optimize.py).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "io/matrix_file.h"
#include "model/format.h"
#include "model/number_text.h"
#include "optimize/optimize.h"

namespace {

using namespace cellform;

const std::string kInstances = CELLFORM_INSTANCES_DIR;
constexpr double kLimitSeconds = 5.0;

BitMatrix ReadBits(const std::string& file) {
    return ReadMatrixFile(kInstances + "/standard/" + file).bits;
}

struct BestKnownValues {
    std::string plain;     // best_efficacy_pct
    std::string residual;  // best_efficacy_pct_residual_cells_allowed
};

// The best known values of best_known.tsv by file name.
std::map<std::string, BestKnownValues> BestKnown() {
    std::map<std::string, BestKnownValues> best;
    std::ifstream in(kInstances + "/best_known.tsv");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> columns;
        for (std::string column; std::getline(fields, column, '\t');)
            columns.push_back(column);
        if (columns.size() >= 8) best[columns[1]] = {columns[5], columns[7]};
    }
    return best;
}

// The efficacy text the window shows for an exact efficacy: the ratio in single precision, times 100,
// "0.00".
long double EfficacyTextValue(const Ratio& r) {
    const float ratio = static_cast<float>(static_cast<double>(r.num) / static_cast<double>(r.den));
    return StrToFloat(FormatFloat2(static_cast<long double>(ratio) * 100.0L));
}

void TimeToTarget(benchmark::State& state, const std::string& file, long double target, int threads,
                  const optimize::Constraints& constraints, const std::shared_ptr<std::uint64_t>& seed) {
    const BitMatrix bits = ReadBits(file);
    for (auto _ : state) {
        std::atomic<bool> reached{false};
        double at = kLimitSeconds * 1000.0;
        optimize::OptimizeOptions o;
        o.timeLimitSeconds = kLimitSeconds;
        o.threads = threads;
        o.constraints = constraints;
        o.seed = ++*seed;
        o.cancel = &reached;
        o.onProgress = [&](const optimize::ProgressInfo& info) {
            if (!reached && EfficacyTextValue(info.ratio) >= target) {
                at = info.elapsedMs;
                reached = true;
            }
        };
        benchmark::DoNotOptimize(optimize::Optimize(bits, o));
        state.SetIterationTime(at / 1000.0);
        state.counters["reached"] = reached ? 1 : 0;
    }
}

void Register(const std::string& name, const std::string& file, long double target, int threads,
              const optimize::Constraints& constraints = {}) {
    auto seed = std::make_shared<std::uint64_t>(0);
    benchmark::RegisterBenchmark(
        name.c_str(), [=](benchmark::State& s) { TimeToTarget(s, file, target, threads, constraints, seed); })
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics(
            "max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
        ->Unit(benchmark::kMillisecond);
}

// One run of a fixed number of iterations on one thread, without a time limit: the same run that
// bench/bench_python_optimize.py times through the Python module, to measure the module's overhead.
void FixedRun(benchmark::State& state, const std::string& file) {
    const BitMatrix bits = ReadBits(file);
    optimize::OptimizeOptions o;
    o.timeLimitSeconds = 0;
    o.maxIterations = state.range(0);
    o.threads = 1;
    o.seed = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(optimize::Optimize(bits, o));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // 0 = all cores.
    const std::string matrix40x100 = "40x100_Chandrasekharan_Rajagopalan(1987).txt";
    Register("TimeTo84.03/40x100/all_threads", matrix40x100, 84.03L, 0);
    const std::map<std::string, BestKnownValues> best = BestKnown();
    const std::vector<std::string> harder = {"30x90_King_Nakornchai(1982).txt",
                                             "30x41_Kumar_Vanelli(1987)[Figure-11].txt",
                                             "24x40_Chandrasekharan_Rajagopalan(1989)[Dataset-7].txt",
                                             "28x46_Carrie(1973).txt",
                                             "30x50_Stanfel(1985)[Figure-6].txt",
                                             "16x43_King(1980).txt"};
    for (const std::string& f : harder)
        Register("TimeToBestKnown/" + f.substr(0, f.size() - 4) + "/all_threads", f,
                 StrToFloat(best.at(f).plain), 0);
    optimize::Constraints residual;
    residual.residual = true;
    for (const std::string& f : harder)
        Register("TimeToBestKnownResidual/" + f.substr(0, f.size() - 4) + "/all_threads", f,
                 StrToFloat(best.at(f).residual), 0, residual);
    optimize::Constraints sixMachines;
    sixMachines.maxMachines = 6;
    Register("TimeTo84.03/40x100/max_machines:6/all_threads", matrix40x100, 84.03L, 0, sixMachines);
    optimize::Constraints fiveCells;
    fiveCells.minCells = fiveCells.maxCells = 5;
    Register("TimeTo47.71/40x100/cells:5/all_threads", matrix40x100, 47.71L, 0, fiveCells);
    benchmark::RegisterBenchmark(
        "FixedRun/40x100/threads:1",
        [](benchmark::State& s) { FixedRun(s, "40x100_Chandrasekharan_Rajagopalan(1987).txt"); })
        ->Arg(20)
        ->Arg(200)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
