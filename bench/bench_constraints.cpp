// The optimiser's start-up under constraints: deciding which cell counts a constraint set allows and
// building the first solution. StartUp/ApartClique:N times a run of one iteration on one thread with
// machines 1..N pairwise apart (N (N - 1) / 2 pairs) on a random matrix of N + 50 machines and parts;
// the work grows about with the pairs. PlantedChains times the feasibility check of constraint sets
// that a known grouping keeps (exactly K cells of exactly S machines, chains of together pairs), the
// exact packing question the check answers; "found" counts the sets it found a grouping for.
#include <benchmark/benchmark.h>

#include <vector>

#include "optimize/constraints/feasibility.h"
#include "optimize/optimize.h"
#include "optimize/random.h"
#include "planted_constraints.h"

namespace {

using namespace cellform;

BitMatrix RandomBits(int machines, int parts, double density, std::uint64_t seed) {
    optimize::Rng rng(seed);
    BitMatrix bits(machines, parts);
    for (int p = 1; p <= parts; ++p)
        for (int m = 1; m <= machines; ++m)
            if (rng.Unit() < density) bits.Set(m, p, true);
    return bits;
}

void ApartCliqueStartUp(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const BitMatrix bits = RandomBits(n + 50, n + 50, 0.05, 7);
    optimize::OptimizeOptions o;
    o.timeLimitSeconds = 0;
    o.maxIterations = 1;
    o.threads = 1;
    o.constraints = testing::ApartClique(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(optimize::Optimize(bits, o));
    state.counters["pairs"] = static_cast<double>(o.constraints.machinesApart.size());
}

// Sets of exactly `cells` cells of 240 / cells machines, chains of `least`..`most` machines, ten seeds.
void PlantedChains(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    const int least = static_cast<int>(state.range(1));
    const int most = static_cast<int>(state.range(2));
    std::vector<optimize::Constraints> sets;
    for (std::uint64_t seed = 1; seed <= 10; ++seed)
        sets.push_back(testing::PlantedChains(cells, 240 / cells, least, most, seed));
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const optimize::Constraints& c : sets)
            found += optimize::CheckFeasible(c, 240, 240).Ok() ? 1 : 0;
    }
    state.counters["found"] = found;
}

}  // namespace

BENCHMARK(ApartCliqueStartUp)
    ->Name("StartUp/ApartClique")
    ->Arg(50)
    ->Arg(100)
    ->Arg(150)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlantedChains)
    ->ArgNames({"cells", "least", "most"})
    ->Args({6, 1, 12})
    ->Args({6, 3, 15})
    ->Args({8, 4, 15})
    ->Args({10, 2, 9})
    ->Args({12, 3, 10})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
