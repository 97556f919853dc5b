// Block pictures of the largest matrices: the layout, the SVG text (its size as a counter) and the
// PNG (layout, drawing and encoding, as cellform-cli --picture FILE.png does them).
#include <benchmark/benchmark.h>

#include <random>

#include "model/grouping.h"
#include "render/block_picture.h"
#include "render/svg_writer.h"

#if CELLFORM_PNG_PICTURES
#include <QGuiApplication>

#include "render/qt/picture_painter.h"
#endif

namespace {

using namespace cellform;

struct Problem {
    BitMatrix matrix;
    Grouping grouping;
};

// 2000 x 2000 in 100 cells of 20 machines x 20 parts. Arg 0: the blocks hold 70 % ones and 0.1 %
// of the entries outside are ones (a good grouping); arg 1: 3 % ones anywhere, machines and parts
// dealt to the cells at random (the worst case for the picture: shades change at nearly every square).
Problem MakeProblem(int kind) {
    constexpr int kCount = 2000, kCells = 100;
    std::mt19937 random(11);
    Problem p{BitMatrix(kCount, kCount), {}};
    p.grouping.cells.resize(kCells);
    p.grouping.families.resize(kCells);
    std::vector<int> cellOf(kCount + 1), familyOf(kCount + 1);
    for (int i = 1; i <= kCount; ++i) {
        cellOf[i] = kind == 0 ? (i - 1) / 20 : (i <= kCells ? i - 1 : static_cast<int>(random() % kCells));
        familyOf[i] = kind == 0 ? (i - 1) / 20 : (i <= kCells ? i - 1 : static_cast<int>(random() % kCells));
        p.grouping.cells[cellOf[i]].push_back(i);
        p.grouping.families[familyOf[i]].push_back(i);
    }
    std::uniform_real_distribution<double> u(0, 1);
    for (int part = 1; part <= kCount; ++part)
        for (int m = 1; m <= kCount; ++m) {
            const double density = kind == 1 ? 0.03 : (cellOf[m] == familyOf[part] ? 0.7 : 0.001);
            if (u(random) < density) p.matrix.Set(m, part, true);
        }
    return p;
}

void BM_LayOut2000(benchmark::State& state) {
    const Problem p = MakeProblem(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(render::LayOutBlockPicture(p.matrix, p.grouping));
}
BENCHMARK(BM_LayOut2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Svg2000(benchmark::State& state) {
    const Problem p = MakeProblem(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string svg = render::WriteSvg(render::LayOutBlockPicture(p.matrix, p.grouping));
        bytes = svg.size();
        benchmark::DoNotOptimize(svg.data());
    }
    state.counters["svg_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Svg2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

#if CELLFORM_PNG_PICTURES
void BM_Png2000(benchmark::State& state) {
    const Problem p = MakeProblem(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string png =
            render::EncodePng(render::BlockPictureImage(render::LayOutBlockPicture(p.matrix, p.grouping)));
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Png2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
#if CELLFORM_PNG_PICTURES
    // Texts on an image need a QGuiApplication; no display is needed.
    std::string name = "bench_render", option = "-platform", platform = "offscreen";
    char* qtArgs[] = {name.data(), option.data(), platform.data(), nullptr};
    int qtCount = 3;
    QGuiApplication app(qtCount, qtArgs);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
