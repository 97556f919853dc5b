#include "model/flow_measures.h"

#include <gtest/gtest.h>

#include "io/routing_file.h"
#include "io/solution_file.h"
#include "test_support.h"

namespace cellform {
namespace {

using testing::kRoutings;

// The worked example of data/routings (its README works the numbers out part by part): machines
// Saw 1, Lathe 2, Grinder 3, Drill 4, Mill 5, Tap 6, Press 7, Welder 8 in three cells, shafts
// S-100..S-106 in the first, housings H-200..H-206 in the second, brackets B-300..B-305 in the third.
TEST(FlowMeasures, WorkedExampleByHand) {
    const Routing routing = ReadRoutingFile(testing::kExample);
    const Grouping grouping = ReadSolutionFile(testing::kExampleSolution).grouping;
    ASSERT_TRUE(GroupingFaults(grouping, routing.Machines(), routing.Parts()).empty());
    const FlowMeasures f = MeasureFlow(routing, grouping);
    // Moves, part by part (volume x moves): shafts 80 + 50 + 30 + 30 + 15 + 40 + 10 = 255 (S-101's
    // Lathe > Lathe moves nothing), housings 150 + 70 + 12 + 16 + 22 + 18 + 18 = 306, brackets
    // 120 + 45 + 60 + 30 + 0 + 75 = 330.
    EXPECT_DOUBLE_EQ(f.moves, 891);
    // Between cells: S-102 Lathe > Drill > Grinder 2 x 10, S-105 Lathe > Mill 20, H-200 Saw > Mill 50,
    // H-203 Drill > Grinder 8, B-300 Saw > Press 60, B-302 Welder > Drill 30, B-305 Saw > Press and
    // Welder > Tap 2 x 25.
    EXPECT_DOUBLE_EQ(f.intercellMoves, 238);
    EXPECT_DOUBLE_EQ(f.insideMovesSharePercent, 100.0 * 653 / 891);
    // Ones weighted by volume: 395 + 451 + 500 = 1346, of them inside the blocks 365 + 393 + 360 = 1118;
    // voids 70 (S-103 30, S-104 15, S-105 20, S-106 5) + 60 (H-202 12, H-203 8, H-204 22, H-205 18) + 10
    // (B-304).
    EXPECT_DOUBLE_EQ(f.weightedEfficacyPercent, 100.0 * 1118 / (1346 + 140));
    EXPECT_DOUBLE_EQ(f.weightedExceptional, 1346 - 1118);
    EXPECT_DOUBLE_EQ(f.weightedVoids, 140);
    ASSERT_EQ(f.cells.size(), 3u);
    const int machines[] = {3, 3, 2}, parts[] = {7, 7, 6};
    const double internal[] = {215, 248, 190};
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(f.cells[c].machines, machines[c]);
        EXPECT_EQ(f.cells[c].parts, parts[c]);
        EXPECT_DOUBLE_EQ(f.cells[c].internalMoves, internal[c]);
    }
    const std::vector<std::vector<double>> flow{{215, 80, 85}, {18, 248, 0}, {0, 55, 190}};
    EXPECT_EQ(f.flow, flow);
}

TEST(FlowMeasures, SmallCases) {
    Routing r;
    r.machineNames = {"A", "B", "C"};
    r.partNames = {"P1", "P2", "P3"};
    r.volumes = {2, 0.5, 0};
    r.sequences = {{1, 1, 2, 3}, {3}, {1, 3}};
    const struct {
        const char* name;
        Grouping grouping;
        double moves, intercell, share, weightedEfficacy;
    } cases[] = {
        // P1 moves A > B > C (A > A moves nothing) twice; P3 has volume 0.
        {"one cell", {{{1, 2, 3}}, {{1, 2, 3}}}, 4, 0, 100, 100.0 * (6 + 0.5) / (6 + 0.5 + 1)},
        {"every machine apart", {{{1}, {2}, {3}}, {{1}, {}, {2, 3}}}, 4, 4, 0, 100.0 * (2 + 0.5) / (6 + 0.5)},
        {"A and B together", {{{1, 2}, {3}}, {{1}, {2, 3}}}, 4, 2, 50, 100.0 * (4 + 0.5) / (6 + 0.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FlowMeasures f = MeasureFlow(r, c.grouping);
        EXPECT_DOUBLE_EQ(f.moves, c.moves);
        EXPECT_DOUBLE_EQ(f.intercellMoves, c.intercell);
        EXPECT_DOUBLE_EQ(f.insideMovesSharePercent, c.share);
        EXPECT_DOUBLE_EQ(f.weightedEfficacyPercent, c.weightedEfficacy);
    }
}

}  // namespace
}  // namespace cellform
