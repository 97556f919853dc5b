// The capacity of a design: each machine's load, the machines it needs at the target utilisation,
// their utilisation, and the shop's purchases against what it owns, worked out by hand on the
// worked example with times and on tiny routings.
#include "model/capacity.h"

#include <gtest/gtest.h>

#include "io/routing_file.h"
#include "test_support.h"

namespace cellform {
namespace {

// The worked example's three-cell design: Saw, Lathe, Grinder / Drill, Mill, Tap / Press, Welder.
Grouping WorkedDesign() {
    return Grouping{{{1, 2, 3}, {4, 5, 6}, {7, 8}},
                    {{1, 2, 3, 4, 5, 6, 7}, {8, 9, 10, 11, 12, 13, 14}, {15, 16, 17, 18, 19, 20}}};
}

TEST(Capacity, WorkedExampleByHand) {
    const Routing r = ReadRoutingFile(testing::kRoutings + "/worked_example_times.csv");
    const Capacity c = MeasureCapacity(r, WorkedDesign(), kDefaultTargetUtilisation);
    // Every operation has a set-up of 2 h. Saw (0.5 h a unit) is visited once by S-100 (40), S-101
    // (25), S-102 (10), S-104 (15), S-105 (20), H-200 (50), B-300 (60) and B-305 (25): 245 units x
    // 0.5 + 8 x 2 = 138.5 h; one Saw works 160 h, planned at 85 %: 136 h, so 2 Saws, at
    // 138.5 / 320 = 43.28125 %. Lathe (1.5 h) by S-100 ... S-106, S-101 and S-106 twice:
    // (40 + 2 x 25 + 10 + 30 + 15 + 20 + 2 x 5) x 1.5 + 9 x 2 = 280.5 h: 3 Lathes. Tap (0.25 h, 80 h
    // a machine, 68 h planned): (50 + 35 + 12 + 22 + 6 + 25) x 0.25 + 6 x 2 = 49.5 h: 1 Tap.
    const struct {
        int cell, machine;
        double load;
        long long needed;
    } rows[] = {{1, 1, 138.5, 2}, {1, 2, 280.5, 3}, {1, 3, 130, 1}, {2, 4, 105.5, 1},
                {2, 5, 326, 3},   {2, 6, 49.5, 1},  {3, 7, 154.5, 2}, {3, 8, 243.25, 2}};
    ASSERT_EQ(c.rows.size(), std::size(rows));
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.rows[i].cell, rows[i].cell);
        EXPECT_EQ(c.rows[i].machine, rows[i].machine);
        EXPECT_DOUBLE_EQ(c.rows[i].load, rows[i].load);
        EXPECT_EQ(c.rows[i].machinesNeeded, rows[i].needed);
    }
    EXPECT_DOUBLE_EQ(c.rows[0].utilisation, 138.5 / 320.0);
    EXPECT_DOUBLE_EQ(c.rows[5].utilisation, 49.5 / 80.0);
    // Owned: Saw 2, Lathe 2, Grinder 1, Drill 2, Mill 2, Tap 1, Press 1, Welder 2. Buy a Lathe
    // (85000), a Mill (70000) and a Press (30000); one Drill is freed.
    EXPECT_EQ(c.machinesNeededTotal, 15);
    EXPECT_EQ(c.machinesToBuy, 3);
    EXPECT_EQ(c.machinesFreed, 1);
    EXPECT_DOUBLE_EQ(c.purchaseCost, 185000.0);
    // At a target of 1 the Saw's 138.5 h still need 2 machines of 160 h, the Lathe's 280.5 h 2.
    const Capacity full = MeasureCapacity(r, WorkedDesign(), 1.0);
    EXPECT_EQ(full.rows[1].machinesNeeded, 2);
    EXPECT_LT(full.purchaseCost, c.purchaseCost);
}

TEST(Capacity, RoundsUpButNotAtAWholeNumberOfMachines) {
    const struct {
        double load, hours, target;
        long long needed;
    } cases[] = {
        {0, 100, 0.85, 0}, {85, 100, 0.85, 1}, {85.0001, 100, 0.85, 2}, {170, 100, 0.85, 2}, {0.1, 100, 1, 1},
        {300, 100, 1, 3},  {0.3 * 3, 0.9, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.load);
        EXPECT_EQ(MachinesNeeded(c.load, c.hours, c.target), c.needed);
    }
}

TEST(Capacity, ACopyTakesItsLoadOverAndCountsWithItsOriginal) {
    // Machines A, B and A's copy A (2) in cell 2; P1 (volume 10) on A, P2 (volume 10) on the copy.
    Routing r;
    r.machineNames = {"A", "B", "A (2)"};
    r.partNames = {"P1", "P2"};
    r.volumes = {10, 10};
    r.sequences = {{1, 2}, {3, 2}};
    r.times = {{6, 1}, {6, 1}};
    r.setups = {{0, 0}, {0, 0}};
    r.machineHours = {100, 100, 100};
    r.owned = {1, 1, 0};
    r.machineCosts = {1000, 10, 1000};
    r.maxCopies = {0, 0, 0};
    r.copyOf = {0, 0, 1};
    const Capacity c = MeasureCapacity(r, Grouping{{{1, 2}, {3}}, {{1}, {2}}}, 0.85);
    // A and its copy each carry 60 h (one machine each); together A's kind needs 2, the shop owns
    // 1: one to buy. Pooled in one place the 120 h would also need 2 machines at 85 %.
    ASSERT_EQ(c.rows.size(), 3u);
    EXPECT_EQ(c.rows[2].cell, 2);
    EXPECT_DOUBLE_EQ(c.rows[2].load, 60.0);
    EXPECT_EQ(c.machinesNeededTotal, 3);
    EXPECT_EQ(c.machinesToBuy, 1);
    EXPECT_DOUBLE_EQ(c.purchaseCost, 1000.0);
}

}  // namespace
}  // namespace cellform
