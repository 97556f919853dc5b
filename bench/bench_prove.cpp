// Time to prove the best known grouping optimal, starting from it: standard matrices that the proof
// settles within seconds on one thread, in both variants. The incumbent comes from an optimiser run
// outside the timing. The counters give the branch-and-bound nodes and the cuts of the last proof.
#include <benchmark/benchmark.h>

#include <string>

#include "io/matrix_file.h"
#include "optimize/optimize.h"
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

}  // namespace

BENCHMARK_MAIN();
