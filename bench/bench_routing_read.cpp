// Reading a planning system's routing sheet: 100,000 parts x 2,000 machines and about 1,000,000
// operations (5 to 15 a part), one row per operation with a machine sheet (tools/planted_routing's
// shop names), read from a file as every front end reads it: the routing and its matrix as bits.
// Goal: under 3 s and 1.5 GB. `peak_rss_mb` is the process's peak resident memory after the read,
// the generator's own included, so it bounds the reader's from above; `sheet_mb` is the file's size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "io/atomic_file.h"
#include "planted_routing.h"
#include "session/matrix_input.h"

namespace {

using namespace cellform;

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The sheet is written once, before any timing, and removed at exit.
class PlantSheet {
  public:
    PlantSheet() {
        planted::PlantedRoutingOptions o = planted::PlanningSystemPlant();
        o.names = planted::PlantedNames::Shop;
        path_ = (std::filesystem::temp_directory_path() /
                 ("cellform_bench_plant_" + std::to_string(getpid()) + ".csv"))
                    .string();
        const planted::PlantedRouting p = planted::VisitedMachinesOnly(planted::MakePlantedRouting(o));
        WriteFileAtomically(path_, planted::PlantedFilesOf(p, o, "plant.csv").sheet);
        for (const auto& s : p.routing.sequences)
            operations_ += static_cast<double>(s.size());
    }
    ~PlantSheet() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    PlantSheet(const PlantSheet&) = delete;
    PlantSheet& operator=(const PlantSheet&) = delete;
    const std::string& Path() const { return path_; }
    double Operations() const { return operations_; }

  private:
    std::string path_;
    double operations_ = 0;
};

void ReadPlantSheet(benchmark::State& state) {
    static const PlantSheet sheet;
    for (auto _ : state) {
        const session::ShopInput input = session::ReadShopInput(sheet.Path(), MatrixFormat::Auto);
        benchmark::DoNotOptimize(input.matrix.bits.Row(1));
        state.counters["parts"] = input.routing->Parts();
        state.counters["machines"] = input.routing->Machines();
    }
    state.counters["operations"] = sheet.Operations();
    state.counters["sheet_mb"] = static_cast<double>(std::filesystem::file_size(sheet.Path())) / (1 << 20);
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}
BENCHMARK(ReadPlantSheet)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
