// Time for the duplication advice on a design of a routing, without a budget (every copy that saves
// moves may be bought, so the heuristic buys as many as it can):
//  - dense random shops: machines x parts x operations per part on machines drawn at random, the
//    machines dealt round-robin into 20 cells and the parts into their families: 200 x 200 x 50,
//    400 x 400 x 100 and 2000 x 2000 x 100. The goal: seconds, where valuing each candidate by
//    scanning its parts' routes took 35 s at 200 x 200 x 50 and did not end in 900 s at
//    2000 x 2000 x 100.
//  - shops with planted cells (tools/planted_routing) and their planted design, 100 x 1000 and
//    2000 x 2000: few exceptional operations, so few candidates; about 2 s at 2000 x 2000.
// Counters: candidates, chosen copies, and the share of the intercell moves the copies save.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "advice/duplication_advice.h"
#include "model/flow_measures.h"
#include "optimize/random.h"
#include "planted_routing.h"

namespace {

using namespace cellform;

struct Shop {
    Routing routing;
    Grouping design;
};

Shop DenseShop(int machines, int parts, int operations, int cells, std::uint64_t seed) {
    optimize::Rng rng(seed);
    Shop shop;
    Routing& r = shop.routing;
    shop.design.cells.resize(static_cast<std::size_t>(cells));
    shop.design.families.resize(static_cast<std::size_t>(cells));
    for (int m = 1; m <= machines; ++m) {
        r.machineNames.push_back("M" + std::to_string(m));
        shop.design.cells[static_cast<std::size_t>((m - 1) % cells)].push_back(m);
    }
    for (int p = 1; p <= parts; ++p) {
        r.partNames.push_back("P" + std::to_string(p));
        r.volumes.push_back(1.0 + rng.Below(100));
        shop.design.families[static_cast<std::size_t>((p - 1) % cells)].push_back(p);
        std::vector<int> sequence;
        for (int i = 0; i < operations; ++i)
            sequence.push_back(1 + rng.Below(machines));
        r.sequences.push_back(std::move(sequence));
    }
    return shop;
}

Shop PlantedShop(int machines, int parts, int cells) {
    planted::PlantedRoutingOptions o;
    o.machines = machines;
    o.parts = parts;
    o.cells = cells;
    o.names = planted::PlantedNames::Shop;
    const planted::PlantedRouting p = planted::VisitedMachinesOnly(planted::MakePlantedRouting(o));
    Shop shop;
    shop.routing = p.routing;
    shop.design.cells = planted::PlantedCells(p.machineCell, cells);
    shop.design.families = planted::PlantedCells(p.partCell, cells);
    // A planted cell left without machines or parts is no cell of the design.
    Grouping kept;
    for (std::size_t k = 0; k < shop.design.cells.size(); ++k) {
        if (shop.design.cells[k].empty() && shop.design.families[k].empty()) continue;
        kept.cells.push_back(shop.design.cells[k]);
        kept.families.push_back(shop.design.families[k]);
    }
    shop.design = kept;
    return shop;
}

void Advise(benchmark::State& state, const Shop& shop) {
    advice::DuplicationAdvice advice;
    for (auto _ : state) {
        advice = advice::AdviseDuplication(shop.routing, shop.design, {});
        benchmark::DoNotOptimize(advice.movesAfter);
    }
    state.counters["candidates"] = static_cast<double>(advice.candidates.size());
    state.counters["chosen"] = static_cast<double>(advice.chosen.size());
    state.counters["saved"] =
        advice.movesBefore > 0 ? (advice.movesBefore - advice.movesAfter) / advice.movesBefore : 0.0;
    state.counters["heuristic"] = advice.choice == advice::SetChoice::Heuristic ? 1 : 0;
}

void BM_DenseShop(benchmark::State& state) {
    const Shop shop = DenseShop(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                static_cast<int>(state.range(2)), 20, 7);
    Advise(state, shop);
}
BENCHMARK(BM_DenseShop)
    ->Args({200, 200, 50})
    ->Args({400, 400, 100})
    ->Args({2000, 2000, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_PlantedShop(benchmark::State& state) {
    const Shop shop = PlantedShop(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                  static_cast<int>(state.range(2)));
    Advise(state, shop);
}
BENCHMARK(BM_PlantedShop)
    ->Args({100, 1000, 10})
    ->Args({2000, 2000, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
