// Machine lines inside cells: the exact order against every order of tiny cells, the heuristic
// against Hollier's order, the worked example's cells by hand, and cellform-cli layout.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <random>

#include "advice/hollier_order.h"
#include "advice/line_order.h"
#include "advice/machine_lines.h"
#include "cli_runner.h"
#include "io/routing_file.h"
#include "io/solution_file.h"
#include "test_support.h"

namespace cellform::advice {
namespace {

// A chart of n machines with moves between random pairs, whole volumes from 1 to 9.
FromToChart RandomChart(std::size_t n, std::mt19937& random) {
    FromToChart chart;
    chart.machines.resize(n);
    std::iota(chart.machines.begin(), chart.machines.end(), 1);
    chart.moves.assign(n, std::vector<double>(n, 0.0));
    std::uniform_int_distribution<int> volume(0, 9), coin(0, 2);
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b)
            if (a != b && coin(random) == 0) chart.moves[a][b] = volume(random);
    return chart;
}

// Neither line is better than the other.
bool SameCost(const LineMoves& a, const LineMoves& b) {
    return !BetterLine(a, b) && !BetterLine(b, a);
}

TEST(LineOrder, ExactEqualsTheBestOfEveryOrder) {
    std::mt19937 random(35);
    for (std::size_t n = 1; n <= 7; ++n)
        for (int trial = 0; trial < 12; ++trial) {
            const FromToChart chart = RandomChart(n, random);
            std::vector<int> order(n);
            std::iota(order.begin(), order.end(), 0);
            LineMoves best = MeasureLine(chart, order);
            do {
                const LineMoves moves = MeasureLine(chart, order);
                if (BetterLine(moves, best)) best = moves;
            } while (std::next_permutation(order.begin(), order.end()));
            const LineOrder exact = ExactLineOrder(chart);
            EXPECT_TRUE(exact.exact);
            EXPECT_TRUE(SameCost(exact.moves, best)) << "n " << n << " trial " << trial << ": backward "
                                                     << exact.moves.backward << " vs " << best.backward;
            EXPECT_TRUE(SameCost(exact.moves, MeasureLine(chart, exact.order)));
            // The heuristic is never worse than Hollier's order, and on these tiny cells rarely worse
            // than the exact order in backward moves.
            const LineOrder heuristic = HeuristicLineOrder(chart);
            EXPECT_FALSE(heuristic.exact);
            EXPECT_FALSE(BetterLine(MeasureLine(chart, HollierOrder(chart)), heuristic.moves));
            EXPECT_FALSE(BetterLine(heuristic.moves, exact.moves));
        }
}

TEST(LineOrder, LargeCellsUseTheHeuristicAndBeatHollier) {
    std::mt19937 random(7);
    for (std::size_t n : {15u, 24u, 40u}) {
        const FromToChart chart = RandomChart(n, random);
        const LineOrder line = OrderLine(chart);
        EXPECT_FALSE(line.exact);
        EXPECT_EQ(line.order.size(), n);
        EXPECT_FALSE(BetterLine(MeasureLine(chart, HollierOrder(chart)), line.moves));
    }
    EXPECT_TRUE(OrderLine(RandomChart(static_cast<std::size_t>(kMaxExactLine), random)).exact);
}

// The cancel flag set before the search: the heuristic weighs nothing and keeps Hollier's order,
// marked stopped; the exact programme is not affected; MachineLines marks the heuristic cells only.
TEST(LineOrder, CancelKeepsHollierAndMarksTheLineStopped) {
    std::mt19937 random(11);
    const std::atomic<bool> cancel{true};
    const FromToChart large = RandomChart(40, random);
    const LineOrder line = OrderLine(large, &cancel);
    EXPECT_TRUE(line.stopped);
    EXPECT_FALSE(line.exact);
    EXPECT_EQ(line.order, HollierOrder(large));
    EXPECT_FALSE(OrderLine(large).stopped);
    const FromToChart small = RandomChart(static_cast<std::size_t>(kMaxExactLine), random);
    const LineOrder exact = OrderLine(small, &cancel);
    EXPECT_TRUE(exact.exact);
    EXPECT_FALSE(exact.stopped);
    EXPECT_TRUE(SameCost(exact.moves, ExactLineOrder(small).moves));
}

TEST(HollierOrder, DecreasingFromOverToWithTiesAndIdleMachines) {
    // Machines 1..5: 1 -> 2 (4), 2 -> 3 (4), 3 -> 2 (2), 4 -> 3 (2); machine 5 has no move.
    // From/to: 1 unbounded, 2 4/6, 3 2/6, 4 unbounded (from 2 < 4: after 1); 5 last.
    FromToChart chart;
    chart.machines = {1, 2, 3, 4, 5};
    chart.moves.assign(5, std::vector<double>(5, 0.0));
    chart.moves[0][1] = 4;
    chart.moves[1][2] = 4;
    chart.moves[2][1] = 2;
    chart.moves[3][2] = 2;
    EXPECT_EQ(HollierOrder(chart), (std::vector<int>{0, 3, 1, 2, 4}));
    const LineMoves m = MeasureLine(chart, {0, 3, 1, 2, 4});
    // 1 -> 2 skips 4 (bypass), 4 -> 3 skips 2 (bypass), 2 -> 3 forward, 3 -> 2 backward.
    EXPECT_DOUBLE_EQ(m.forward, 10);
    EXPECT_DOUBLE_EQ(m.bypass, 6);
    EXPECT_DOUBLE_EQ(m.backward, 2);
    EXPECT_DOUBLE_EQ(m.distance, 4 * 2 + 4 + 2 + 2 * 2);
    EXPECT_DOUBLE_EQ(m.ForwardSharePercent(), 100.0 * 10 / 12);
}

// The worked example's cells (data/routings): shafts Saw 1 > Lathe 2 > Grinder 3 (Saw > Lathe 110,
// Lathe > Grinder 100, Grinder > Lathe 5 from S-106); housings Mill 5 > Drill 4 > Tap 6 (Mill > Drill
// 117, Drill > Tap 113, Mill > Tap 12 skipping the drill, Tap > Mill 6 from H-206); brackets Press 7 >
// Welder 8 (175 forward, 15 back from B-303). Moves to and from other cells are no moves of a line.
TEST(MachineLines, WorkedExampleByHand) {
    const Routing routing = ReadRoutingFile(testing::kExample);
    const Grouping grouping = ReadSolutionFile(testing::kExampleSolution).grouping;
    const std::vector<CellLine> lines = MachineLines(routing, grouping);
    ASSERT_EQ(lines.size(), 3u);
    const struct {
        std::vector<int> order;
        double forward, backward, bypass, distance;
    } expected[] = {
        {{1, 2, 3}, 210, 5, 0, 215},
        {{5, 4, 6}, 242, 6, 12, 117 + 113 + 2 * 12 + 2 * 6},
        {{7, 8}, 175, 15, 0, 190},
    };
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(lines[c].cell, static_cast<int>(c) + 1);
        EXPECT_EQ(lines[c].order, expected[c].order);
        EXPECT_DOUBLE_EQ(lines[c].moves.forward, expected[c].forward);
        EXPECT_DOUBLE_EQ(lines[c].moves.backward, expected[c].backward);
        EXPECT_DOUBLE_EQ(lines[c].moves.bypass, expected[c].bypass);
        EXPECT_DOUBLE_EQ(lines[c].moves.distance, expected[c].distance);
        EXPECT_TRUE(lines[c].exact);
        EXPECT_EQ(lines[c].hollierOrder, expected[c].order);
        EXPECT_EQ(lines[c].chart.machines, expected[c].order);
    }
    EXPECT_EQ(lines[1].chart.moves, (std::vector<std::vector<double>>{{0, 117, 12}, {0, 0, 113}, {6, 0, 0}}));
}

TEST(MachineLines, LayoutCommandGivesOneLinePerCell) {
    const testing::CliRunner cli;
    const testing::CliResult r = cli.Run({"layout", testing::kExample, testing::kExampleSolution, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::ordered_json::parse(r.out);
    ASSERT_EQ(j["lines"].size(), 3u);
    std::vector<std::string> keys;
    for (const auto& item : j["lines"][1].items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"cell", "order", "forward", "backward", "bypass",
                                              "forward_share", "distance", "exact", "hollier", "from_to"}));
    EXPECT_EQ(j["lines"][1]["order"], nlohmann::ordered_json::parse("[5, 4, 6]"));
    EXPECT_EQ(j["lines"][1]["backward"], 6.0);

    const testing::CliResult text = cli.Run({"layout", testing::kExample, testing::kExampleSolution});
    EXPECT_NE(text.out.find("Cell 2 (exact): Mill > Drill > Tap\n"), std::string::npos) << text.out;

    const testing::CliResult drawn =
        cli.Run({"layout", testing::kExample, testing::kExampleSolution, "--picture", "lines.svg"});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const std::string svg = testing::ReadBytes((cli.dir() / "lines.svg").string());
    EXPECT_NE(svg.find("<title>Tap &gt; Mill: 6.0</title>"), std::string::npos);
    EXPECT_EQ(cli.Run({"layout", testing::kExample, testing::kExampleSolution, "--picture", "l.png"}).status,
              2);

    const auto bad = cli.Write("bad.txt", "1 2 3 - 1 2 3 4 5 6 7\n");
    EXPECT_EQ(cli.Run({"layout", testing::kExample, bad.string()}).status, 2);
}

}  // namespace
}  // namespace cellform::advice
