// The layout and efficacy of one candidate, the unit of work of the search (every tried move costs
// one RenderCandidate and one ComputeEfficacy), and the initial solution of a large matrix.
#include <benchmark/benchmark.h>

#include <random>

#include "form/dialogs.h"
#include "form/frm_main.h"
#include "model/layout.h"
#include "search/candidate.h"
#include "search/initial_solution.h"

namespace {

using namespace cellform;

void FillRandom(TFrm_Main& form, double density, unsigned seed) {
    std::mt19937 rng(seed);
    std::bernoulli_distribution one(density);
    for (int p = 1; p <= form.PartCount; ++p)
        for (int m = 1; m <= form.MachineCount; ++m)
            if (one(rng)) form.SetSourceEntry(m, p, true);
}

// Numbers 1..count dealt round-robin into `groups` groups.
GroupList Dealt(int count, int groups) {
    GroupList list;
    for (int g = 1; g <= groups; ++g)
        AppendGroup(list, g);
    for (int n = 1; n <= count; ++n)
        list.groups[static_cast<std::size_t>((n - 1) % groups)].members.push_back(n);
    return list;
}

// Args: machines, parts. Ten cells and ten families, members interleaved so the layout permutes.
void BM_RenderCandidateAndEfficacy(benchmark::State& state) {
    const int machines = static_cast<int>(state.range(0));
    const int parts = static_cast<int>(state.range(1));
    SilentDialogs dialogs;
    TFrm_Main form(dialogs);
    form.CreateMatrix(machines, parts);
    FillRandom(form, 0.20, 12345);
    form.GridTemp.Resize(machines + 1, parts + 1);
    const GroupList cells = Dealt(machines, 10);
    const GroupList families = Dealt(parts, 10);
    const GroupOfArray cellOf = GroupOfMembers(cells, machines);
    const GroupOfArray familyOf = GroupOfMembers(families, parts);
    for (auto _ : state) {
        RenderCandidate(form, cells, families);
        benchmark::DoNotOptimize(ComputeEfficacy(form.GridTemp, familyOf, cellOf));
    }
    state.counters["evaluations/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_RenderCandidateAndEfficacy)->Args({100, 400})->Args({40, 100})->Unit(benchmark::kMicrosecond);

// BuildInitialFamilies and BuildInitialCells on 400 machines x 2000 parts, one entry in ten set,
// the single threshold 0.5.
void BM_InitialSolution(benchmark::State& state) {
    const int machines = 400;
    const int parts = 2000;
    SilentDialogs dialogs;
    TFrm_Main form(dialogs);
    form.CreateMatrix(machines, parts);
    FillRandom(form, 0.10, 54321);
    form.RecomputeSimilarity();
    InsertThreshold(form.ProductThresholds, 0.5f);
    form.GridFS.Resize(machines + 1, parts + 1);
    for (auto _ : state) {
        ClearGroupList(form.BestFamilies);
        ClearGroupList(form.BestCells);
        const GroupOfArray familyOf = BuildInitialFamilies(form);
        benchmark::DoNotOptimize(BuildInitialCells(form, familyOf));
    }
    state.counters["families"] = CountGroups(form.BestFamilies);
    state.counters["cells"] = CountGroups(form.BestCells);
}

BENCHMARK(BM_InitialSolution)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
