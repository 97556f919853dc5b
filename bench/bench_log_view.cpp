// The log view over a log of a few hundred MB, as a long Start leaves it: the time to show it (the
// model takes the lines' count and widest line, the view lays out its rows a batch at a time) and
// to scroll to its end, and the memory the view adds to the log's own (counter "view_MB"; the log
// itself is "log_MB"). Runs on the offscreen platform unless another is asked for.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "qt/log_view.h"

namespace {

// Resident memory of this process in bytes, from /proc (0 where it cannot be read).
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return static_cast<double>(resident) * 4096.0;
}

// Lines shaped as a Start writes them: group dumps of about 170 bytes, with Chinese text now and then.
std::vector<std::string> MakeLog(std::size_t megabytes) {
    std::vector<std::string> lines;
    std::size_t bytes = 0;
    for (std::size_t i = 0; bytes < megabytes << 20; ++i) {
        std::string line = i % 5 == 2 ? "               ---------------"
                                      : "Cell" + std::to_string(i % 40) + " to " + std::to_string(i % 37) +
                                            " 演化後 PARTS={" + std::string(140, '1') + "}";
        bytes += line.size() + sizeof(std::string);
        lines.push_back(std::move(line));
    }
    return lines;
}

void BM_ShowLog(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const double before = ResidentBytes();
    const std::vector<std::string> lines = MakeLog(megabytes);
    const double withLog = ResidentBytes();
    double view = 0;
    for (auto _ : state) {
        cellform::qt::LogView log(lines);
        log.resize(249, 169);
        log.show();
        log.Sync();
        QApplication::processEvents();
        log.scrollToBottom();
        QApplication::processEvents();
        benchmark::DoNotOptimize(log.verticalScrollBar()->value());
        view = ResidentBytes() - withLog;
    }
    state.counters["log_MB"] = (withLog - before) / (1 << 20);
    state.counters["view_MB"] = view / (1 << 20);
    state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_ShowLog)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
