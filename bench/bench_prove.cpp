// Time to prove the best known grouping optimal, starting from it: standard matrices that the proof
// settles within seconds on one thread, in both variants. The incumbent comes from an optimiser run
// outside the timing. The counters give the branch-and-bound nodes and the cuts of the last proof.
// Then how closely a proof that cannot finish keeps its time limit on a large matrix.
#include <benchmark/benchmark.h>

#include <string>

#include "io/matrix_file.h"
#include "optimize/optimize.h"
#include "optimize/random.h"
#include "proof_engine/prove.h"

namespace {

using namespace cellform;

const std::string kInstances = CELLFORM_INSTANCES_DIR;

void Prove(benchmark::State& state, const std::string& file, bool residual) {
    const BitMatrix bits = BitsOf(ReadMatrixFile(kInstances + "/standard/" + file));
    optimize::OptimizeOptions search;
    search.timeLimitSeconds = 1.0;
    search.threads = 1;
    search.constraints.residual = residual;
    const optimize::OptimizeResult best = optimize::Optimize(bits, search);
    const Grouping incumbent{best.best.cells, best.best.families};
    proof::ProveOptions options;
    options.residual = residual;
    options.timeLimitSeconds = 60.0;
    proof::ProveResult result;
    for (auto _ : state) {
        result = proof_engine::Prove(bits, incumbent, options);
        benchmark::DoNotOptimize(result);
    }
    state.counters["proven"] = result.status == proof::ProofStatus::Optimal ? 1 : 0;
    state.counters["nodes"] = static_cast<double>(result.nodes);
    state.counters["cuts"] = static_cast<double>(result.cuts);
}

BENCHMARK_CAPTURE(Prove, 40x100, "40x100_Chandrasekharan_Rajagopalan(1987).txt", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Prove, 40x100_residual, "40x100_Chandrasekharan_Rajagopalan(1987).txt", true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Prove, 16x30, "16x30_Srinivasan_et_al(1990).txt", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Prove, 8x20b, "8x20_Chandrasekharan_Rajagopalan(1986b).txt", false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A proof of a large random matrix, which no stage settles in the time given, against its time
// limit: "overrun_s" is how long it ran past the limit (the goal is at most a second at any size, so
// up to 500 x 500, the largest matrix a proof takes).
void ProveWithinTheLimit(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    constexpr double kLimitSeconds = 5.0;
    optimize::Rng rng(static_cast<std::uint64_t>(size));
    BitMatrix bits(size, size);
    for (int i = 1; i <= size; ++i)
        for (int j = 1; j <= size; ++j)
            bits.Set(i, j, rng.Unit() < 0.3);
    optimize::OptimizeOptions search;
    search.timeLimitSeconds = 0.5;
    search.threads = 1;
    const optimize::OptimizeResult best = optimize::Optimize(bits, search);
    const Grouping incumbent{best.best.cells, best.best.families};
    proof::ProveOptions options;
    options.timeLimitSeconds = kLimitSeconds;
    proof::ProveResult result;
    for (auto _ : state) {
        result = proof_engine::Prove(bits, incumbent, options);
        benchmark::DoNotOptimize(result);
    }
    state.counters["overrun_s"] = result.elapsedMs / 1000.0 - kLimitSeconds;
    state.counters["gap"] = result.gap;
}

BENCHMARK(ProveWithinTheLimit)->Arg(200)->Arg(500)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
