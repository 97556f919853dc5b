// Full similarity recompute of a 2000-part x 2000-machine matrix with one entry in ten set: the work
// behind every single-entry edit of the largest matrix New matrix accepts.
#include <benchmark/benchmark.h>

#include <random>

#include "form/dialogs.h"
#include "form/frm_main.h"

namespace {

void FillRandom(cellform::TFrm_Main& form, double density, unsigned seed) {
    std::mt19937 rng(seed);
    std::bernoulli_distribution one(density);
    for (int p = 1; p <= form.PartCount; ++p)
        for (int m = 1; m <= form.MachineCount; ++m)
            if (one(rng)) form.SetSourceEntry(m, p, true);
}

void BM_RecomputeSimilarity(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    cellform::SilentDialogs dialogs;
    cellform::TFrm_Main form(dialogs);
    form.CreateMatrix(size, size);
    FillRandom(form, 0.10, 12345);
    for (auto _ : state) {
        form.RecomputeSimilarity();
        benchmark::DoNotOptimize(form.GridFamily.CellId(1, 2));
    }
    state.counters["pairs"] = static_cast<double>(size) * (size - 1) / 2;
}

BENCHMARK(BM_RecomputeSimilarity)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
