// Time for the moves objective to reach the planted design (or fewer intercell moves) on routings
// with planted cells (tools/planted_routing), on one thread: 100 machines x 1000 parts within 1 s,
// 2000 x 2000 within 10 s and a plant of 2000 machines x 100,000 parts within 30 s. The cells are bounded by
// the planted cells' size (max_machines) or by their number (cells). Each repetition is one run with its own
// seed, stopped once it reaches the planted moves; the time reported is the time to reach them (manual time),
// and a run that misses them within the limit counts the whole limit and reached = 0. `gap` is the run's
// final moves over the planted design's, as a fraction (0 or below: as good or better).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "io/routing_matrix.h"
#include "model/flow_measures.h"
#include "optimize/optimize.h"
#include "planted_routing.h"

namespace {

using namespace cellform;

enum class Bound { MaxMachines, Cells };

void TimeToPlanted(benchmark::State& state, const planted::PlantedRoutingOptions& po, Bound bound,
                   double limitSeconds, const std::shared_ptr<std::uint64_t>& seed) {
    const planted::PlantedRouting p = planted::MakePlantedRouting(po);
    const BitMatrix matrix = MatrixOfRouting(p.routing).bits;
    const double plantedMoves =
        MeasureFlow(p.routing, Grouping{planted::PlantedCells(p.machineCell, po.cells),
                                        planted::PlantedCells(p.partCell, po.cells)})
            .intercellMoves;
    for (auto _ : state) {
        std::atomic<bool> reached{false};
        double at = limitSeconds * 1000.0;
        optimize::OptimizeOptions o;
        o.timeLimitSeconds = limitSeconds;
        o.threads = 1;
        o.seed = ++*seed;
        o.objective = optimize::Objective::Moves;
        o.routing = p.routing;
        if (bound == Bound::MaxMachines)
            o.constraints.maxMachines = p.largestCell;
        else
            o.constraints.minCells = o.constraints.maxCells = po.cells;
        o.cancel = &reached;
        o.onProgress = [&](const optimize::ProgressInfo& info) {
            if (!reached && -info.score.value <= plantedMoves + 1e-6) {
                at = info.elapsedMs;
                reached = true;
            }
        };
        const optimize::OptimizeResult result = optimize::Optimize(matrix, o);
        state.SetIterationTime(at / 1000.0);
        state.counters["reached"] = reached ? 1 : 0;
        state.counters["gap"] = (result.intercellMoves - plantedMoves) / std::max(plantedMoves, 1.0);
    }
}

void Register(const std::string& name, const planted::PlantedRoutingOptions& po, Bound bound,
              double limitSeconds, int repetitions) {
    auto seed = std::make_shared<std::uint64_t>(0);
    benchmark::RegisterBenchmark(
        name.c_str(), [=](benchmark::State& s) { TimeToPlanted(s, po, bound, limitSeconds, seed); })
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics(
            "max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    planted::PlantedRoutingOptions small;
    small.machines = 100;
    small.parts = 1000;
    small.cells = 10;
    Register("MovesToPlanted/100x1000/max_machines/threads:1", small, Bound::MaxMachines, 1.0, 10);
    Register("MovesToPlanted/100x1000/cells/threads:1", small, Bound::Cells, 1.0, 10);
    planted::PlantedRoutingOptions large;
    large.machines = 2000;
    large.parts = 2000;
    large.cells = 100;
    Register("MovesToPlanted/2000x2000/max_machines/threads:1", large, Bound::MaxMachines, 10.0, 5);
    Register("MovesToPlanted/2000x2000/cells/threads:1", large, Bound::Cells, 10.0, 5);
    // A planning system's plant, within 30 s.
    Register("MovesToPlanted/2000x100000/max_machines/threads:1", planted::PlanningSystemPlant(),
             Bound::MaxMachines, 30.0, 3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
