// Writing a design out to a spreadsheet (--export, the window's 儲存結果…, Python's export): the
// block matrix of a 2,000 x 2,000 design (4,000,000 shaded cells, the largest sheet written), and a
// planning system's plant of 100,000 parts x 2,000 machines in 100 planted cells with operation
// times (its block matrix is past the sheet's limit and gets a note; the parts sheet has 100,000
// rows, the capacity sheet 2,000), each as an .xlsx workbook and as CSV. `file_mb` is the written
// file's size; `peak_rss_mb` the process's peak resident memory after the run, what the benchmark
// built before it included, so run one case alone (--benchmark_filter) to read it for that case.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "model/flow_measures.h"
#include "model/grouping_measures.h"
#include "planted_routing.h"
#include "render/design_sheets.h"

namespace {

using namespace cellform;

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::string ScratchPath(const char* stem, const char* extension) {
    return (std::filesystem::temp_directory_path() /
            (std::string("cellform_bench_") + stem + "_" + std::to_string(getpid()) + extension))
        .string();
}

// A design with its measures (and, for a routing, flow and capacity) held for the export.
struct Design {
    BitMatrix matrix;
    Grouping grouping;
    Routing routing;
    FlowMeasures flow;
    Capacity capacity;
    bool isRouting = false;

    render::DesignExport Export() const {
        render::DesignExport d;
        d.matrix = &matrix;
        d.grouping = grouping;
        d.measures = MeasureGrouping(matrix, grouping);
        if (isRouting) {
            d.machineNames = routing.machineNames;
            d.partNames = routing.partNames;
            d.routing = &routing;
            d.flow = &flow;
            d.capacity = &capacity;
        }
        return d;
    }
};

Design FromPlanted(const planted::PlantedRoutingOptions& options, bool times) {
    const planted::PlantedRouting p = planted::VisitedMachinesOnly(planted::MakePlantedRouting(options));
    Design d;
    d.routing = p.routing;
    const int machines = d.routing.Machines(), parts = d.routing.Parts();
    d.matrix.Reset(machines, parts);
    for (int part = 1; part <= parts; ++part)
        for (int machine : d.routing.sequences[static_cast<std::size_t>(part - 1)])
            d.matrix.Set(machine, part, true);
    int cells = 0;
    for (int c : p.machineCell)
        cells = std::max(cells, c + 1);
    d.grouping.cells = planted::PlantedCells(p.machineCell, cells);
    d.grouping.families = planted::PlantedCells(p.partCell, cells);
    if (times) {
        // Every operation 0.05 h a unit and 1 h of set-up, every machine 160 h a period.
        d.routing.times.resize(d.routing.sequences.size());
        d.routing.setups.resize(d.routing.sequences.size());
        for (std::size_t k = 0; k < d.routing.sequences.size(); ++k) {
            d.routing.times[k].assign(d.routing.sequences[k].size(), 0.05);
            d.routing.setups[k].assign(d.routing.sequences[k].size(), 1.0);
        }
        d.routing.machineHours.assign(static_cast<std::size_t>(machines), 160.0);
        d.capacity = MeasureCapacity(d.routing, d.grouping, kDefaultTargetUtilisation);
    }
    d.flow = MeasureFlow(d.routing, d.grouping);
    d.isRouting = true;
    return d;
}

// 2,000 machines x 2,000 parts in 4 planted cells of 500 machines, 200 to 400 operations a part:
// a dense block matrix (about a quarter of a block's cells are ones, the rest of the blocks voids),
// the most cells a sheet gets shaded.
const Design& Square() {
    static const Design design = [] {
        planted::PlantedRoutingOptions o;
        o.machines = 2000;
        o.parts = 2000;
        o.cells = 4;
        o.minOperations = 200;
        o.maxOperations = 400;
        o.seed = 3;
        return FromPlanted(o, false);
    }();
    return design;
}

const Design& Plant() {
    static const Design design = FromPlanted(planted::PlanningSystemPlant(), true);
    return design;
}

void Export(benchmark::State& state, const Design& design, const char* stem, const char* extension) {
    const std::string path = ScratchPath(stem, extension);
    const render::DesignExport d = design.Export();
    for (auto _ : state)
        render::WriteDesignExport(path, d);
    state.counters["machines"] = design.matrix.Machines();
    state.counters["parts"] = design.matrix.Parts();
    state.counters["ones"] = design.matrix.CountOnes();
    state.counters["file_mb"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

void ExportSquareWorkbook(benchmark::State& state) {
    Export(state, Square(), "square", ".xlsx");
}
void ExportSquareCsv(benchmark::State& state) {
    Export(state, Square(), "square", ".csv");
}
void ExportPlantWorkbook(benchmark::State& state) {
    Export(state, Plant(), "plant", ".xlsx");
}
void ExportPlantCsv(benchmark::State& state) {
    Export(state, Plant(), "plant", ".csv");
}
BENCHMARK(ExportSquareWorkbook)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(ExportSquareCsv)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(ExportPlantWorkbook)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(ExportPlantCsv)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
