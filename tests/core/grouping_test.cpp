// Groupings as partitions of a matrix, and their measures.
#include <gtest/gtest.h>

#include <random>

#include "model/bond_energy.h"
#include "model/grouping.h"
#include "model/grouping_measures.h"
#include "model/layout.h"
#include "optimize/solution.h"
#include "search/candidate.h"
#include "small_grouping.h"
#include "test_support.h"

namespace cellform {
namespace {

using Fault = GroupingFault;
using Kind = GroupingFault::Kind;

using cellform::testing::kSmallGrouping;
using cellform::testing::SmallMatrix;

// Checks groupings, which pair a list of machine groups with a list of part groups by position,
// from validity to measures. Broken groupings must give exact fault lists and texts; valid ones
// are measured on small matrices whose counts can be followed by hand. The last test builds random
// groupings and compares MeasureGrouping with the optimiser's count and with the efficacy read
// from a rendered grid.
TEST(GroupingFaults, ListsEveryFaultInOrder) {
    // A fault holds its kind, the machine or part number, the cell and the earlier cell; cells
    // count from 0 and -1 means none. In the mixed case machine 1 is in cells 0 and 1, giving
    // {MachineTwice, 1, 1, 0}. Faults inside cells come before missing numbers, machines before
    // parts. When the sides differ in length, that is the sole fault listed.
    const struct {
        const char* name;
        Grouping grouping;
        std::vector<Fault> faults;
    } cases[] = {
        {"valid", kSmallGrouping, {}},
        {"valid with residual sides", {{{1, 2, 3}, {4}, {}}, {{1, 2}, {}, {3, 4}}}, {}},
        {"no cells",
         {},
         {{Kind::NoCells, 0, -1, -1},
          {Kind::MachineMissing, 1, -1, -1},
          {Kind::MachineMissing, 2, -1, -1},
          {Kind::MachineMissing, 3, -1, -1},
          {Kind::MachineMissing, 4, -1, -1},
          {Kind::PartMissing, 1, -1, -1},
          {Kind::PartMissing, 2, -1, -1},
          {Kind::PartMissing, 3, -1, -1},
          {Kind::PartMissing, 4, -1, -1}}},
        {"a cell with neither side", {{{1, 2, 3, 4}, {}}, {{1, 2, 3, 4}, {}}}, {{Kind::EmptyCell, 0, 1, -1}}},
        {"sides differ", {{{1, 2, 3, 4}}, {{1, 2}, {3, 4}}}, {{Kind::SidesDiffer, 0, -1, -1}}},
        {"outside, twice and missing",
         {{{1, 5}, {1, 3}}, {{1, 2, 0}, {3, 2}}},
         {{Kind::MachineOutside, 5, 0, -1},
          {Kind::PartOutside, 0, 0, -1},
          {Kind::MachineTwice, 1, 1, 0},
          {Kind::PartTwice, 2, 1, 0},
          {Kind::MachineMissing, 2, -1, -1},
          {Kind::MachineMissing, 4, -1, -1},
          {Kind::PartMissing, 4, -1, -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GroupingFaults(c.grouping, 4, 4), c.faults);
    }
}

TEST(GroupingFaults, TextsNameTheCellOrItsLine) {
    const Fault twice{Kind::MachineTwice, 7, 2, 0};
    EXPECT_EQ(FaultText(twice, 9, 9), "cell 3: machine 7 is already in the cell of cell 1");
    EXPECT_EQ(FaultText(twice, 9, 9, {4, 5, 9}), "line 9: machine 7 is already in the cell of line 4");
    EXPECT_EQ(FaultText({Kind::PartOutside, 12, 0, -1}, 9, 10, {3}),
              "line 3: part 12 is not a part of the matrix (1..10)");
    // A missing machine belongs to no cell, so its text has no cell or line in front.
    EXPECT_EQ(FaultText({Kind::MachineMissing, 4, -1, -1}, 9, 9), "machine 4 is in no cell");
}

TEST(GroupingVariant, ResidualWhenAnySideIsEmpty) {
    EXPECT_EQ(VariantOf(kSmallGrouping), GroupingVariant::NoResidual);
    // One empty side is enough, whether it is the part side, as here, or the machine side, as in
    // the next check.
    EXPECT_EQ(VariantOf({{{1, 2, 3}, {4}}, {{1, 2, 3, 4}, {}}}), GroupingVariant::Residual);
    EXPECT_EQ(VariantOf({{{1, 2, 3, 4}, {}}, {{1, 2}, {3, 4}}}), GroupingVariant::Residual);
    EXPECT_STREQ(VariantName(GroupingVariant::NoResidual), "no_residual");
    EXPECT_STREQ(VariantName(GroupingVariant::Residual), "residual");
}

TEST(GroupingOfLists, PairsByPositionAndGivesExtraGroupsAnEmptySide) {
    // The third part group has no partner and gets an empty machine side. The order inside a group
    // is kept: {2, 1} is not sorted.
    EXPECT_EQ(GroupingOfLists(testing::Groups({{2, 1}, {4, 3}}), testing::Groups({{1, 2}, {3}, {4}})),
              (Grouping{{{2, 1}, {4, 3}, {}}, {{1, 2}, {3}, {4}}}));
    EXPECT_EQ(GroupingOfLists(testing::Groups({{2}, {1}}), testing::Groups({{1, 2}})),
              (Grouping{{{2}, {1}}, {{1, 2}, {}}}));
}

TEST(GroupingMeasures, WorkedExample) {
    const GroupingMeasures m = MeasureGrouping(SmallMatrix(), kSmallGrouping);
    EXPECT_EQ(m.ones, 7);
    EXPECT_EQ(m.onesInside, 6);
    EXPECT_EQ(m.exceptional, 1);
    EXPECT_EQ(m.voids, 2);
    EXPECT_EQ(m.blockArea, 8);
    EXPECT_EQ(m.cells, 2);
    // Efficacy is the ones inside the blocks over all ones plus voids: 6 / (7 + 2) = 66.67%.
    EXPECT_EQ(m.efficacyText, "66.67");
    EXPECT_DOUBLE_EQ(m.efficacyPercent, 600.0 / 9.0);
    // 0.5 * 6/8 + 0.5 * 7/8 (the zeros among the 8 entries outside the blocks).
    EXPECT_DOUBLE_EQ(m.groupingEfficiencyPercent, 81.25);
    // The last argument weighs the inside against the outside share. At 1.0 just the inside share
    // 6/8 remains; the default gives each half.
    EXPECT_DOUBLE_EQ(MeasureGrouping(SmallMatrix(), kSmallGrouping, 1.0).groupingEfficiencyPercent, 75.0);
    // The share of ones that stay inside the blocks: one of the 7 is exceptional, so 6/7 is left.
    EXPECT_DOUBLE_EQ(m.groupCapabilityPercent, 100.0 - 100.0 / 7.0);
    // 6 ones in the 8 entries of the blocks.
    EXPECT_DOUBLE_EQ(m.machineUtilisationPercent, 75.0);
    // Laid out as rows 1100 / 0100 / 0111 / 0010: side by side in rows 1 + 2, in columns 2 + 1.
    EXPECT_EQ(m.bondEnergy, 6);
}

TEST(BondEnergy, CountsEachPairOfNeighbouringOnesOnce) {
    // Machines 1..3, parts 1..3: part 1 uses 1 and 2, part 2 uses 2 and 3, part 3 uses 1.
    BitMatrix m(3, 3);
    for (auto [machine, part] : {std::pair{1, 1}, {2, 1}, {2, 2}, {3, 2}, {1, 3}})
        m.Set(machine, part, true);
    const struct {
        std::vector<int> machines, parts;
        std::int64_t energy;
    } cases[] = {
        {{1, 2, 3}, {1, 2, 3}, 3},  // 110 / 011 / 100: rows 1 + 1, column 2 once
        {{2, 1, 3}, {1, 3, 2}, 2},  // 110 / 010 / 101: row 1, column 2
        {{1, 3, 2}, {2, 1, 3}, 3},  // 011 / 101 / 100: row 1, columns 1 and 3
        {{1, 2, 3}, {}, 0},         // no part
        {{2}, {1, 2}, 1},           // one column: parts 1 and 2 both use machine 2
    };
    for (const auto& c : cases)
        EXPECT_EQ(BondEnergy(m, c.machines, c.parts), c.energy);
    // A grouping is laid out cell by cell in its own order, here machines 1 2 3 and parts 1 3 2.
    // The rows 110 / 100 / 011 hold one pair in row 1, one in row 3 and one in column 1, so the
    // energy is 3.
    EXPECT_EQ(BondEnergy(m, Grouping{{{1, 2}, {3}}, {{1, 3}, {2}}}), BondEnergy(m, {1, 2, 3}, {1, 3, 2}));
}

TEST(GroupingMeasures, ZeroDenominatorsCountAsZero) {
    BitMatrix empty(3, 2);
    // One cell holding everything: no entry outside the blocks, no one at all.
    const GroupingMeasures all = MeasureGrouping(empty, {{{1, 2, 3}}, {{1, 2}}});
    EXPECT_EQ(all.efficacyText, "0.00");
    EXPECT_EQ(all.voids, 6);
    // The inside share is 0 of 6. The outside share would be 0 / 0 and counts as 0, not as a full
    // share.
    EXPECT_DOUBLE_EQ(all.groupingEfficiencyPercent, 0.0);
    // Without ones nothing is exceptional, yet the result is 0 rather than 100.
    EXPECT_DOUBLE_EQ(all.groupCapabilityPercent, 0.0);
    // Only residual cells: no block, so no void and no entry inside.
    const GroupingMeasures none = MeasureGrouping(empty, {{{1, 2, 3}, {}}, {{}, {1, 2}}});
    EXPECT_EQ(none.blockArea, 0);
    // No ones and no voids make the efficacy 0 / 0, which must still come out as the text of a
    // zero.
    EXPECT_EQ(none.efficacyText, "0.00");
    EXPECT_DOUBLE_EQ(none.groupingEfficiencyPercent, 50.0);  // every entry outside is a zero
}

TEST(GroupingMeasures, ResidualCellsAddNoBlock) {
    BitMatrix m(3, 3);
    m.Set(1, 1, true);
    m.Set(2, 2, true);
    m.Set(3, 3, true);
    // Machine 3 in a cell without parts, part 3 in one without machines: its one is exceptional.
    const GroupingMeasures r = MeasureGrouping(m, {{{1, 2}, {3}, {}}, {{1, 2}, {}, {3}}});
    // Only the 2 x 2 cell forms a block: 4 entries with 2 ones leave 2 voids, and the efficacy is
    // 2 / (3 + 2) = 40%.
    EXPECT_EQ(r.blockArea, 4);
    EXPECT_EQ(r.onesInside, 2);
    EXPECT_EQ(r.exceptional, 1);
    EXPECT_EQ(r.voids, 2);
    EXPECT_EQ(r.efficacyText, "40.00");
}

// The measures agree with the optimiser's full count and with the window's laid-out efficacy.
TEST(GroupingMeasures, AgreeWithTheOptimiserAndTheLayout) {
    // The fixed seed repeats the same 40 trials, so the traced trial number is enough to find a
    // failing one again.
    std::mt19937 random(7);
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        const int machines = 2 + static_cast<int>(random() % 90);
        const int parts = 2 + static_cast<int>(random() % 90);
        // The number of cells must not exceed the smaller side, because below each cell first gets
        // one machine and one part of its own. This keeps empty sides out of the trials.
        const int cells = 1 + static_cast<int>(random() % std::min(machines, parts));
        SilentDialogs dialogs;
        TFrm_Main form(dialogs);
        form.CreateMatrix(machines, parts);
        for (int p = 1; p <= parts; ++p)
            for (int m = 1; m <= machines; ++m)
                if (random() % 4 == 0) form.SetSourceEntry(m, p, true);
        optimize::Solution solution;
        solution.cells.resize(static_cast<std::size_t>(cells));
        solution.families.resize(static_cast<std::size_t>(cells));
        // Machines 1 to cells go to one cell each, the others to a random one. The loop for the
        // parts does the same.
        for (int m = 1; m <= machines; ++m)
            solution.cells[static_cast<std::size_t>(m <= cells ? m - 1 : random() % cells)].push_back(m);
        for (int p = 1; p <= parts; ++p)
            solution.families[static_cast<std::size_t>(p <= cells ? p - 1 : random() % cells)].push_back(p);

        const GroupingMeasures measures =
            MeasureGrouping(form.sourceBits, Grouping{solution.cells, solution.families});
        const optimize::Ratio ratio = optimize::FullEfficacy(form.sourceBits, solution);
        // The two percentages are compared as exact doubles, with no tolerance, so both sides must
        // also agree in rounding.
        EXPECT_EQ(measures.efficacyPercent, ratio.Percent());
        const GroupList cellList = optimize::CellsAsGroupList(solution);
        const GroupList familyList = optimize::FamiliesAsGroupList(solution);
        // The grid needs its size, one more than the matrix each way, before RenderCandidate fills
        // it; ComputeEfficacy then reads the efficacy back from that grid.
        form.GridTemp.Resize(machines + 1, parts + 1);
        RenderCandidate(form, cellList, familyList);
        EXPECT_EQ(measures.efficacyText, ComputeEfficacy(form.GridTemp, GroupOfMembers(familyList, parts),
                                                         GroupOfMembers(cellList, machines)));
    }
}

}  // namespace
}  // namespace cellform
