// The textbook methods, traced by hand on a 5 x 7 matrix whose two cells are scrambled by the
// numbering: machines {1, 3, 5} with parts {1, 3, 6} and machines {2, 4} with parts {2, 4, 5, 7}
// (efficacy 13 / 17, no exceptional element, four voids).
#include <gtest/gtest.h>

#include <atomic>
#include <utility>

#include "methods/bond_energy_order.h"
#include "methods/diagonal_blocks.h"
#include "methods/direct_clustering.h"
#include "methods/linkage.h"
#include "methods/method.h"
#include "methods/part_assignment.h"
#include "methods/rank_order.h"
#include "model/grouping_measures.h"

namespace cellform::methods {
namespace {

// Machine 1 makes parts 1, 3, 6; machine 2 parts 2, 4, 7; machine 3 parts 1, 3; machine 4 parts 2,
// 5, 7; machine 5 parts 3, 6.
BitMatrix Scrambled() {
    BitMatrix m(5, 7);
    const std::pair<int, std::vector<int>> uses[] = {
        {1, {1, 3, 6}}, {2, {2, 4, 7}}, {3, {1, 3}}, {4, {2, 5, 7}}, {5, {3, 6}}};
    for (const auto& [machine, parts] : uses)
        for (int part : parts)
            m.Set(machine, part, true);
    return m;
}

TEST(RankOrder, RanksRowsAndColumnsUntilNothingMoves) {
    // Rows 1010010, 0101001, 1010000, 0100101, 0010010 rank as machines 1, 3, 2, 4, 5; the columns
    // then rank as parts 3 (11001), 1 (11000), 6 (10001), 2 and 7 (00110), 4, 5; the rows again as
    // 1 (1110000), 3, 5 (1010000), 2, 4; then neither changes (six rankings).
    const RankOrderResult r = RankOrderClustering(Scrambled());
    EXPECT_EQ(r.order, (MatrixOrder{{1, 3, 5, 2, 4}, {3, 1, 6, 2, 7, 4, 5}}));
    EXPECT_EQ(r.iterations, 6);
}

TEST(DirectClustering, ShiftsRowsAndColumnsByTheirFirstOne) {
    // Machines by decreasing use 1, 2, 4, 3, 5; parts by increasing use 4, 5, 1, 2, 6, 7, 3. The
    // parts of machine 1 move up (1, 6, 3), then those of machine 2 (4, 2, 7), then part 5; the
    // machines of part 1 move left (1, 3), then machine 5 (part 6), 2 (part 4) and 4 (part 2); a
    // second pass moves nothing.
    const DirectClusteringResult r = DirectClustering(Scrambled());
    EXPECT_EQ(r.order, (MatrixOrder{{1, 3, 5, 2, 4}, {1, 6, 3, 4, 2, 7, 5}}));
    EXPECT_EQ(r.iterations, 2);
}

TEST(BondEnergyOrder, PlacesEachColumnWhereItAddsTheMostBond) {
    // Parts from part 1: 3 before it (bond 2), 6 before 3 (2), 2 first (no bond anywhere, the first
    // gap), 7 before 2 (2), 4 before 7 (1), 5 between 2 and 6 (1). Machines from machine 1: 3 before
    // it (2), 5 after 1 (2), 2 first (0), 4 before 2 (2).
    EXPECT_EQ(BondEnergyOrder(Scrambled()), (MatrixOrder{{4, 2, 3, 1, 5}, {4, 7, 2, 5, 6, 3, 1}}));
}

TEST(DiagonalBlocks, CutsTheOrderWhereTheEfficacyIsHighest) {
    const BitMatrix m = Scrambled();
    const MatrixOrder order{{1, 3, 5, 2, 4}, {3, 1, 6, 2, 7, 4, 5}};
    const Grouping two{{{1, 3, 5}, {2, 4}}, {{3, 1, 6}, {2, 7, 4, 5}}};
    const DiagonalCut free = CutDiagonalBlocks(m, order);
    EXPECT_EQ(free.grouping, two);
    EXPECT_TRUE(free.everyCut);
    EXPECT_EQ(CutDiagonalBlocks(m, order, 2).grouping, two);
    // One block holds everything; three: the best of the cuts with three blocks (machine 2 with
    // parts 2, 7, 4 and machine 4 with part 5: 11 ones inside over 13 + 2 voids).
    EXPECT_EQ(CutDiagonalBlocks(m, order, 1).grouping,
              (Grouping{{{1, 3, 5, 2, 4}}, {{3, 1, 6, 2, 7, 4, 5}}}));
    const Grouping three = CutDiagonalBlocks(m, order, 3).grouping;
    EXPECT_EQ(three.cells.size(), 3u);
    EXPECT_DOUBLE_EQ(MeasureGrouping(m, three).efficacyPercent, 1100.0 / 15.0);
}

TEST(Linkage, MergesTheMostSimilarClustersByEachRule) {
    const BitMatrix m = Scrambled();
    EXPECT_DOUBLE_EQ(MachineSimilarity(m, 1, 3), 2.0 / 3.0);  // parts 1, 3 of 1, 3, 6
    EXPECT_DOUBLE_EQ(MachineSimilarity(m, 2, 4), 0.5);        // parts 2, 7 of 2, 4, 5, 7
    EXPECT_DOUBLE_EQ(MachineSimilarity(m, 1, 2), 0.0);
    using Level = std::vector<std::vector<int>>;
    // Single: 1 with 3 (2/3, before 1 with 5), then 5 (2/3 by its pair with 1), then 2 with 4.
    const Dendrogram single = ClusterMachines(m, Linkage::Single);
    EXPECT_EQ(single.levels[2], (Level{{1, 3, 5}, {2}, {4}}));
    EXPECT_DOUBLE_EQ(single.merges[1].similarity, 2.0 / 3.0);
    // Average: {1, 3} with 5 at (2/3 + 1/3) / 2 = 1/2 ties 2 with 4 and comes first.
    const Dendrogram average = ClusterMachines(m, Linkage::Average);
    EXPECT_EQ(average.levels[2], (Level{{1, 3, 5}, {2}, {4}}));
    EXPECT_DOUBLE_EQ(average.merges[1].similarity, 0.5);
    // Complete: {1, 3} with 5 at 1/3 waits for 2 with 4 (1/2).
    const Dendrogram complete = ClusterMachines(m, Linkage::Complete);
    EXPECT_EQ(complete.levels[2], (Level{{1, 3}, {2, 4}, {5}}));
    EXPECT_DOUBLE_EQ(complete.merges[2].similarity, 1.0 / 3.0);
    EXPECT_EQ(complete.levels[4], (Level{{1, 2, 3, 4, 5}}));
}

TEST(PartAssignment, MostOperationsThenFewerMachinesThenEarlierCell) {
    // Part 2 uses machines 2 and 4, one in each single cell: the earlier cell; part 5 (machine 4
    // only) goes to the cell of 4; part 3 uses 1, 3 and 5: two in {1, 3}, one in {5}; part 6 uses
    // 1 and 5, one in each, and the smaller cell {5} holds fewer voids.
    const Grouping g = AssignParts(Scrambled(), {{1, 3}, {2}, {4}, {5}});
    EXPECT_EQ(g.families, (std::vector<std::vector<int>>{{1, 3}, {2, 4, 7}, {5}, {6}}));
}

TEST(Method, EachFindsTheTwoCellsAndHonoursCellsAndThreshold) {
    const BitMatrix m = Scrambled();
    for (Method method : kMethods) {
        const MethodResult r = RunMethod(m, method, {});
        EXPECT_EQ(MeasureGrouping(m, r.grouping).efficacyText, "76.47") << MethodName(method);
        EXPECT_EQ(r.grouping.cells.size(), 2u) << MethodName(method);
        EXPECT_EQ(MethodFromName(MethodName(method)), method);
        EXPECT_TRUE(GroupingFaults(r.grouping, 5, 7).empty()) << MethodName(method);
        EXPECT_EQ(RunMethod(m, method, {3, std::nullopt}).grouping.cells.size(), 3u) << MethodName(method);
    }
    EXPECT_EQ(MethodFromName("king"), std::nullopt);
    // Single linkage down to 0.6 merges 1, 3 and 5 only; the families follow the machines.
    const MethodResult slc = RunMethod(m, Method::SingleLinkage, {0, 0.6});
    EXPECT_EQ(slc.grouping, (Grouping{{{1, 3, 5}, {2}, {4}}, {{1, 3, 6}, {2, 4, 7}, {5}}}));
    EXPECT_EQ(slc.order, (MatrixOrder{{1, 3, 5, 2, 4}, {1, 3, 6, 2, 4, 7, 5}}));
}

// The cancel flag set before the start: every method stops without a grouping, and each long part
// returns at once (bond energy places nothing, linkage merges nothing, the cut takes no ratio step
// past its first).
TEST(Method, CancelStopsEachMethodWithoutAGrouping) {
    const BitMatrix m = Scrambled();
    const std::atomic<bool> cancel{true};
    for (Method method : kMethods) {
        MethodOptions options;
        options.cancel = &cancel;
        const MethodResult r = RunMethod(m, method, options);
        EXPECT_TRUE(r.stopped) << MethodName(method);
        EXPECT_TRUE(r.grouping.cells.empty()) << MethodName(method);
        EXPECT_FALSE(RunMethod(m, method, {}).stopped) << MethodName(method);
    }
    EXPECT_EQ(BondEnergyOrder(m, &cancel), (MatrixOrder{{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6, 7}}));
    EXPECT_EQ(ClusterMachines(m, Linkage::Average, &cancel).levels.size(), 1u);
    const DiagonalCut cut =
        CutDiagonalBlocks(m, MatrixOrder{{1, 3, 5, 2, 4}, {1, 3, 6, 2, 4, 5, 7}}, 0, &cancel);
    EXPECT_TRUE(GroupingFaults(cut.grouping, 5, 7).empty());
}

}  // namespace
}  // namespace cellform::methods
