// The packing of one side's units into groups, against exhaustive enumeration on tiny sides.
#include "optimize/constraints/packing.h"

#include <gtest/gtest.h>

#include <atomic>

#include "tiny_constraints.h"

namespace cellform::optimize {
namespace {

using testing::ForEachGrouping;
using testing::PairsKept;
using testing::SizesKept;

// One side of a tiny problem: `count` elements, limits on group size, and pairs that must share a
// group or must not. A `maxSize` of 0 means no upper limit.
struct TinySide {
    int count = 0, minSize = 0, maxSize = 0;
    std::vector<ElementPair> together, apart;
};

TinySide RandomSide(std::uint64_t seed) {
    Rng rng(seed);
    TinySide s;
    // Gives 3 to 7 elements, few enough to try every way of dealing them into groups.
    s.count = 3 + rng.Below(5);
    testing::RandomPairs(s.count, rng.Below(3), rng.Below(6), rng, s.together, s.apart);
    s.minSize = rng.Below(3);
    // Taking at least 1 keeps a real limit apart from the 0 that means none, and never below
    // `minSize`: a `minSize` of 2 gives 2 to 4, a `minSize` of 0 gives 1 to 3.
    s.maxSize = rng.Below(2) == 0 ? 0 : std::max(1, s.minSize) + rng.Below(3);
    return s;
}

bool Fits(const TinySide& s, const std::vector<int>& groupOf, int groups) {
    return SizesKept(groupOf, groups, s.minSize, s.maxSize, false) && PairsKept(groupOf, s.together, s.apart);
}

bool AnyPacking(const TinySide& s, int groups) {
    bool found = false;
    ForEachGrouping(s.count, groups,
                    [&](const std::vector<int>& groupOf) { found = found || Fits(s, groupOf, groups); });
    return found;
}

TEST(Packing, DecidesEveryGroupCountAsEnumerationDoes) {
    for (std::uint64_t seed = 1; seed <= 250; ++seed) {
        const TinySide s = RandomSide(seed);
        const SidePlan plan = MakeSidePlan(s.count, s.together, s.apart, s.minSize, s.maxSize);
        for (int groups = 1; groups <= s.count; ++groups) {
            PackingBudget unbounded(PackingBudget::kNoStepBound);
            const Packing packing = PackIntoGroups(plan, groups, true, unbounded);
            const bool possible = AnyPacking(s, groups);
            // Checked on its own first, because a search that gave up is also not `Packed` and
            // would otherwise pass as a correct answer wherever no packing exists.
            ASSERT_NE(packing.outcome, PackOutcome::GaveUp) << "seed " << seed;
            ASSERT_EQ(packing.outcome == PackOutcome::Packed, possible)
                << "seed " << seed << ", " << groups << " groups";
            if (possible) {
                // The outcome only claims that a packing exists; this checks the groups actually
                // returned.
                EXPECT_TRUE(Fits(s, packing.groupOf, groups)) << "seed " << seed;
            }
        }
    }
}

TEST(Packing, ASmallBudgetGivesUpButNeverCallsAPossiblePackingImpossible) {
    for (std::uint64_t seed = 1; seed <= 250; ++seed) {
        const TinySide s = RandomSide(seed);
        const SidePlan plan = MakeSidePlan(s.count, s.together, s.apart, s.minSize, s.maxSize);
        for (int groups = 1; groups <= s.count; ++groups) {
            // Two steps may end the search early, so `GaveUp` is accepted for any group count.
            // `Impossible` must still be a proof, and `Packed` must still come with valid groups.
            PackingBudget tiny(2);
            const Packing packing = PackIntoGroups(plan, groups, true, tiny);
            if (AnyPacking(s, groups)) {
                EXPECT_NE(packing.outcome, PackOutcome::Impossible) << "seed " << seed;
            }
            if (packing.outcome == PackOutcome::Packed) {
                EXPECT_TRUE(Fits(s, packing.groupOf, groups));
            }
        }
    }
}

TEST(Packing, BudgetEndsAtItsStepsOrItsStopCheck) {
    PackingBudget three(3);
    EXPECT_TRUE(three.Spend());
    EXPECT_TRUE(three.Spend());
    EXPECT_TRUE(three.Spend());
    EXPECT_FALSE(three.Spend());
    // Running out of steps is not the same as being stopped, so callers can tell the two apart.
    EXPECT_FALSE(three.Stopped());

    const std::atomic<bool> cancelled{true};
    StopCheck stop;
    stop.cancel = &cancelled;
    PackingBudget stopped(PackingBudget::kNoStepBound, &stop);
    bool spent = true;
    // The flag is set before the first step, but `Spend` need not notice it at once, so the loop
    // allows many steps and ends at the first refusal. If none comes, `spent` stays true and the
    // test fails.
    for (int i = 0; i < 100000 && spent; ++i)
        spent = stopped.Spend();
    EXPECT_FALSE(spent);
    EXPECT_TRUE(stopped.Stopped());
}

TEST(Packing, SplittingIntoMoreGroupsKeepsThePairsAndTheUpperBound) {
    for (std::uint64_t seed = 1; seed <= 250; ++seed) {
        TinySide s = RandomSide(seed);
        s.minSize = 0;  // splitting needs groups of one unit to be allowed
        const SidePlan plan = MakeSidePlan(s.count, s.together, s.apart, s.minSize, s.maxSize);
        // A unit cannot be divided, so there can be no more non-empty groups than units.
        for (int from = 1; from <= static_cast<int>(plan.units.size()); ++from) {
            PackingBudget unbounded(PackingBudget::kNoStepBound);
            const Packing packing = PackIntoGroups(plan, from, true, unbounded);
            if (packing.outcome != PackOutcome::Packed) continue;
            for (int groups = from + 1; groups <= static_cast<int>(plan.units.size()); ++groups)
                EXPECT_TRUE(Fits(s, SplitPacking(plan, packing.groupOf, from, groups), groups))
                    << "seed " << seed << ", " << from << " -> " << groups;
        }
    }
}

TEST(Packing, TogetherPairsMakeUnitsAndApartPairsJoinThem) {
    // 1-2-3 together, 4 alone, 5-6 together; 3 apart from 5.
    const SidePlan plan = MakeSidePlan(6, {{1, 2}, {3, 2}, {6, 5}}, {{3, 5}}, 0, 0);
    // The order within a pair does not matter: 1-2 and 3-2 chain into one unit. Pairs count
    // elements from 1, units from 0.
    ASSERT_EQ(plan.units, (std::vector<std::vector<int>>{{0, 1, 2}, {3}, {4, 5}}));
    EXPECT_EQ(plan.unitOf, (std::vector<int>{0, 0, 0, 1, 2, 2}));
    // The pair 3-5 becomes a link between unit 0, which holds element 3, and unit 2, which holds
    // element 5, recorded at both ends.
    EXPECT_EQ(plan.apart[0], std::vector<int>{2});
    EXPECT_EQ(plan.apart[2], std::vector<int>{0});
    EXPECT_TRUE(plan.HasUnits());
    EXPECT_TRUE(plan.HasApart());
    EXPECT_FALSE(plan.Bounded());
}

}  // namespace
}  // namespace cellform::optimize
