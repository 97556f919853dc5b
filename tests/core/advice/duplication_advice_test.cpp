// Duplication advice: the set of copies chosen equals the best of every set of copies, each one
// applied to the routing and measured from scratch, on tiny cases under budgets and copy limits;
// a copy becomes a machine of its own "NAME (2)" in its cell; the heuristic beyond the exact limit
// keeps the limits and says so.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "advice/duplication_advice.h"
#include "model/flow_measures.h"
#include "optimize/random.h"

namespace cellform {
namespace {

using advice::AdviseDuplication;
using advice::DuplicationOptions;
using advice::MachineCopy;
using Solution = Grouping;

double MovesOf(const advice::DesignWithCopies& d) {
    return MeasureFlow(d.routing, Grouping{d.solution.cells, d.solution.families}).intercellMoves;
}

// A tiny shop: machines dealt round-robin into `cells` cells, parts into families, random routes.
struct Shop {
    Routing routing;
    Solution design;
};

Shop RandomShop(int machines, int parts, int cells, std::uint64_t seed) {
    optimize::Rng rng(seed);
    Shop shop;
    Routing& r = shop.routing;
    shop.design.cells.resize(static_cast<std::size_t>(cells));
    shop.design.families.resize(static_cast<std::size_t>(cells));
    for (int m = 1; m <= machines; ++m) {
        r.machineNames.push_back("M" + std::to_string(m));
        r.machineCosts.push_back(1.0 + rng.Below(4));
        r.maxCopies.push_back(rng.Below(4) == 0 ? 2 : 0);
        shop.design.cells[static_cast<std::size_t>((m - 1) % cells)].push_back(m);
    }
    for (int p = 1; p <= parts; ++p) {
        r.partNames.push_back("P" + std::to_string(p));
        r.volumes.push_back(1.0 + rng.Below(5));
        const int home = (p - 1) % cells;
        shop.design.families[static_cast<std::size_t>(home)].push_back(p);
        std::vector<int> seq;
        const int length = 2 + rng.Below(3);
        for (int i = 0; i < length; ++i)
            seq.push_back(1 + rng.Below(machines));
        r.sequences.push_back(seq);
    }
    return shop;
}

TEST(DuplicationAdvice, ChoosesTheBestOfEverySetOfCopies) {
    struct Limits {
        std::optional<double> budget;
        std::optional<int> maxCopies;
    };
    const Limits limits[] = {{}, {3.0, {}}, {5.0, {}}, {{}, 1}, {6.0, 2}, {0.0, {}}};
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        const Shop shop = RandomShop(5, 6, 2, seed);
        for (const Limits& l : limits) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", budget " +
                         std::to_string(l.budget.value_or(-1)) + ", copies " +
                         std::to_string(l.maxCopies.value_or(-1)));
            const DuplicationOptions options{.budget = l.budget, .maxCopies = l.maxCopies};
            const advice::DuplicationAdvice advice = AdviseDuplication(shop.routing, shop.design, options);
            ASSERT_EQ(advice.choice, advice::SetChoice::Exact);
            const int n = static_cast<int>(advice.candidates.size());
            ASSERT_LE(n, 12);
            // Every set, applied and measured from scratch.
            double bestSaved = 0.0, bestCost = 0.0;
            int bestRemoved = 0, bestCount = 0;
            for (int mask = 0; mask < (1 << n); ++mask) {
                std::vector<MachineCopy> copies;
                double cost = 0.0;
                int removed = 0;
                std::vector<int> perMachine(5, 0);
                bool allowed = true;
                for (int c = 0; c < n; ++c) {
                    if (!(mask >> c & 1)) continue;
                    const advice::CopyValue& v = advice.candidates[static_cast<std::size_t>(c)];
                    copies.push_back(v.copy);
                    cost += v.cost;
                    removed += v.exceptionalRemoved;
                    const int m = v.copy.machine;
                    const int most = shop.routing.maxCopies[static_cast<std::size_t>(m - 1)];
                    if (most > 0 && ++perMachine[static_cast<std::size_t>(m - 1)] > most - 1) allowed = false;
                }
                const int count = static_cast<int>(copies.size());
                if (!allowed || (l.budget && cost > *l.budget) || (l.maxCopies && count > *l.maxCopies))
                    continue;
                const double saved =
                    advice.movesBefore - MovesOf(advice::ApplyCopies(shop.routing, shop.design, copies));
                const bool better =
                    mask == 0 || saved > bestSaved + 1e-9 ||
                    (std::fabs(saved - bestSaved) <= 1e-9 &&
                     (cost < bestCost - 1e-9 ||
                      (std::fabs(cost - bestCost) <= 1e-9 &&
                       (removed > bestRemoved || (removed == bestRemoved && count < bestCount)))));
                if (better) bestSaved = saved, bestCost = cost, bestRemoved = removed, bestCount = count;
            }
            EXPECT_NEAR(advice.movesBefore - advice.movesAfter, bestSaved, 1e-9);
            EXPECT_NEAR(advice.cost, bestCost, 1e-9);
            EXPECT_EQ(advice.exceptionalBefore - advice.exceptionalAfter, bestRemoved);
            EXPECT_EQ(static_cast<int>(advice.chosen.size()), bestCount);
            EXPECT_NEAR(advice.movesAfter, MovesOf(advice.design), 1e-9);
        }
    }
}

TEST(DuplicationAdvice, ACopyIsAMachineOfItsOwnInItsCell) {
    // Cells {A, B} and {C}; part 1 (family 1, volume 4): A > C > B, part 2 (family 2): C.
    // A copy of C in cell 1 saves part 1's two moves; it costs 7.
    const Routing r{{"A", "B", "CNC-Lathe-2"}, {"P1", "P2"},    {4.0, 1.0},
                    {{1, 3, 2}, {3}},          {1.0, 1.0, 7.0}, {}};
    const Solution design{{{1, 2}, {3}}, {{1}, {2}}};
    const advice::DuplicationAdvice advice = AdviseDuplication(r, design, {});
    ASSERT_EQ(advice.candidates.size(), 1u);
    EXPECT_EQ(advice.candidates[0].copy, (MachineCopy{3, 0}));
    EXPECT_DOUBLE_EQ(advice.candidates[0].movesSaved, 8.0);
    EXPECT_DOUBLE_EQ(advice.candidates[0].savingPerCost, 8.0 / 7.0);
    EXPECT_EQ(advice.candidates[0].exceptionalRemoved, 1);
    EXPECT_TRUE(advice.costsGiven);
    EXPECT_DOUBLE_EQ(advice.movesBefore, 8.0);
    EXPECT_DOUBLE_EQ(advice.movesAfter, 0.0);
    EXPECT_DOUBLE_EQ(advice.efficacyBefore, 100.0 * 3 / 4);  // 3 of 4 ones inside, no voids
    EXPECT_DOUBLE_EQ(advice.efficacyAfter, 100.0);
    ASSERT_EQ(advice.design.routing.machineNames.size(), 4u);
    EXPECT_EQ(advice.design.routing.machineNames[3], "CNC-Lathe-2 (2)");
    EXPECT_EQ(advice.design.routing.sequences[0], (std::vector<int>{1, 4, 2}));
    EXPECT_EQ(advice.design.routing.sequences[1], (std::vector<int>{3}));
    EXPECT_EQ(advice.design.routing.machineCosts[3], 7.0);
    EXPECT_EQ(advice.design.solution.cells[0], (std::vector<int>{1, 2, 4}));
    // Read back by name: the copy of machine 3, number 2; real names and other texts are no copies.
    const auto copy = advice::ParseCopyName(r, "CNC-Lathe-2 (2)");
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->machine, 3);
    EXPECT_EQ(copy->number, 2);
    for (const char* name :
         {"CNC-Lathe-2", "CNC-Lathe-2 (1)", "CNC-Lathe-2 (02)", "D (2)", "CNC-Lathe-2 (x)"})
        EXPECT_FALSE(advice::ParseCopyName(r, name).has_value()) << name;
    // Over budget: nothing bought, the design stays.
    const advice::DuplicationAdvice poor = AdviseDuplication(r, design, {.budget = 6.0});
    EXPECT_TRUE(poor.chosen.empty());
    EXPECT_EQ(poor.design.solution, design);
}

TEST(DuplicationAdvice, APartLeavingForTwoMachinesNeedsBoth) {
    // Part 1 of cell 1 (volume 10): A > C > D > B, with C and D in cell 2: one copy alone saves
    // nothing (the part still leaves for the other), both save 2 moves of 10.
    const Routing r{{"A", "B", "C", "D"}, {"P1", "P2"}, {10.0, 1.0}, {{1, 3, 4, 2}, {3, 4}}, {}, {}};
    const Solution design{{{1, 2}, {3, 4}}, {{1}, {2}}};
    const advice::DuplicationAdvice one = AdviseDuplication(r, design, {.maxCopies = 1});
    for (const advice::CopyValue& v : one.candidates)
        EXPECT_DOUBLE_EQ(v.movesSaved, 0.0);
    EXPECT_TRUE(one.chosen.empty());
    EXPECT_FALSE(one.costsGiven);
    const advice::DuplicationAdvice two = AdviseDuplication(r, design, {.budget = 2.0});
    EXPECT_EQ(two.chosen.size(), 2u);
    EXPECT_DOUBLE_EQ(two.movesAfter, 0.0);
    EXPECT_DOUBLE_EQ(two.cost, 2.0);
}

TEST(DuplicationAdvice, ACopyIsAsManyMachinesAsTheLoadItTakesOverNeeds) {
    // P1 (cell 1, volume 10) visits A > C, C standing in cell 2, at 12 h a unit + 6 h set-up: a copy
    // of C in cell 1 takes over 126 h, which at 40 h a machine planned at 85 % (34 h) needs 4
    // machines of cost 100. P2 (cell 2) visits C > D; D's copy would serve nobody.
    Routing r{{"A", "B", "C", "D"}, {"P1", "P2"}, {10.0, 1.0}, {{1, 3}, {3, 4}}, {0, 0, 100, 50}, {0, 0, 0, 0}};
    r.times = {{1, 12}, {1, 1}};
    r.setups = {{0, 6}, {0, 0}};
    r.machineHours = {40, 40, 40, 40};
    const Solution design{{{1, 2}, {3, 4}}, {{1}, {2}}};
    const advice::DuplicationAdvice advice = AdviseDuplication(r, design, {});
    ASSERT_EQ(advice.candidates.size(), 1u);
    EXPECT_EQ(advice.candidates[0].machines, 4);
    EXPECT_DOUBLE_EQ(advice.candidates[0].cost, 400.0);
    EXPECT_DOUBLE_EQ(advice.cost, 400.0);
    // Planned at half use (20 h a machine) the 126 h need 7.
    EXPECT_EQ(AdviseDuplication(r, design, {.targetUtilisation = 0.5}).candidates[0].machines, 7);
    // A budget below the four machines buys nothing.
    EXPECT_TRUE(AdviseDuplication(r, design, {.budget = 399.0}).chosen.empty());
}

TEST(DuplicationAdvice, BeyondTheExactLimitTheHeuristicKeepsTheLimits) {
    const Shop shop = RandomShop(12, 40, 4, 9);
    const advice::DuplicationAdvice advice =
        AdviseDuplication(shop.routing, shop.design, {.budget = 8.0, .maxCopies = 4});
    ASSERT_GT(static_cast<int>(advice.candidates.size()), advice::kExactCandidates);
    EXPECT_EQ(advice.choice, advice::SetChoice::Heuristic);
    EXPECT_EQ(advice.end, advice::ChoiceEnd::Complete);
    EXPECT_LE(advice.cost, 8.0);
    EXPECT_LE(advice.chosen.size(), 4u);
    EXPECT_LE(advice.movesAfter, advice.movesBefore);
    EXPECT_NEAR(advice.movesAfter, MovesOf(advice.design), 1e-9);
    // Each candidate's saving, kept per operation, is what the copy alone saves measured anew.
    for (const advice::CopyValue& v : advice.candidates)
        EXPECT_NEAR(v.movesSaved,
                    advice.movesBefore - MovesOf(advice::ApplyCopies(shop.routing, shop.design, {v.copy})),
                    1e-9);
}

// A design that holds copies already (as the advice wrote it and read back) counts them against the
// machine sheet's cap: at most 2 Saws means no further Saw once one copy is in.
TEST(DuplicationAdvice, TheCapCountsTheCopiesTheDesignHolds) {
    // Cells {Saw, A}, {B}, {C}; family 2 (volume 10) goes B > Saw > B, family 3 (volume 5) C > Saw > C.
    const Routing r{{"Saw", "A", "B", "C"},         {"P1", "P2", "P3"}, {1.0, 10.0, 5.0},
                    {{1, 2}, {3, 1, 3}, {4, 1, 4}}, {100, 0, 0, 0},     {2, 1, 1, 1}};
    const Solution design{{{1, 2}, {3}, {4}}, {{1}, {2}, {3}}};
    const advice::DuplicationAdvice first = AdviseDuplication(r, design, {});
    ASSERT_EQ(first.chosen, (std::vector<MachineCopy>{{1, 1}}));
    EXPECT_EQ(first.design.routing.copyOf, (std::vector<int>{0, 0, 0, 0, 1}));
    const advice::DuplicationAdvice again =
        AdviseDuplication(first.design.routing, first.design.solution, {});
    EXPECT_TRUE(again.chosen.empty());
    EXPECT_DOUBLE_EQ(again.movesAfter, again.movesBefore);
    // With room for a third Saw the copy of the copy is one more Saw, named and capped as the original.
    Routing roomy = first.design.routing;
    roomy.maxCopies[0] = 3;
    const advice::DuplicationAdvice third = AdviseDuplication(roomy, first.design.solution, {});
    ASSERT_EQ(third.chosen.size(), 1u);
    EXPECT_EQ(third.design.routing.machineNames.back(), "Saw (3)");
    EXPECT_EQ(third.design.routing.copyOf.back(), 1);
    EXPECT_DOUBLE_EQ(third.movesAfter, 0.0);
}

// Whole volumes add up exactly to 2^53: a saving of 1 beside 9 * 10^15 is a saving, and costs 1
// apart are apart.
TEST(DuplicationAdvice, WholeAmountsAreComparedExactly) {
    // Cells {A}, {C}, {D}; family 1: P1 (volume 10^12) goes A > C > A > ... (9,000 moves), P2
    // (volume 1) goes A > D. Copying C saves 9 * 10^15 moves, copying D one more.
    std::vector<int> route;
    for (int i = 0; i <= 9000; ++i)
        route.push_back(i % 2 == 0 ? 1 : 2);
    const Routing r{{"A", "C", "D"}, {"P1", "P2"}, {1e12, 1.0}, {route, {1, 3}}, {}, {}};
    const Solution design{{{1}, {2}, {3}}, {{1, 2}, {}, {}}};
    const advice::DuplicationAdvice advice = AdviseDuplication(r, design, {});
    EXPECT_EQ(advice.movesBefore, 9e15 + 1);
    EXPECT_EQ(advice.chosen.size(), 2u);
    EXPECT_EQ(advice.movesAfter, 0.0);
}

// The choice reads the cancel flag and the time limit: stopped, it gives the best set found so far,
// within the limits, and says why; the valuation is reported as it goes.
TEST(DuplicationAdvice, StopsAtTheCancelFlagOrTheTimeLimitWithTheBestSetSoFar) {
    const Shop exact = RandomShop(14, 60, 2, 3);
    const Shop heuristic = RandomShop(12, 40, 4, 9);
    const std::atomic<bool> cancelled{true};
    const struct {
        const char* name;
        const Shop& shop;
        double seconds;
        const std::atomic<bool>* cancel;
        advice::ChoiceEnd end;
    } cases[] = {
        {"exact, cancelled", exact, 0.0, &cancelled, advice::ChoiceEnd::Cancelled},
        {"exact, time limit", exact, 1e-9, nullptr, advice::ChoiceEnd::TimeLimit},
        {"heuristic, cancelled", heuristic, 0.0, &cancelled, advice::ChoiceEnd::Cancelled},
        {"heuristic, time limit", heuristic, 1e-9, nullptr, advice::ChoiceEnd::TimeLimit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int valued = 0;
        DuplicationOptions options{
            .budget = 5.0, .maxCopies = 3, .timeLimitSeconds = c.seconds, .cancel = c.cancel};
        options.progress = [&valued](const advice::DuplicationProgress& p) {
            if (p.stage == advice::DuplicationProgress::Stage::Valuing) ++valued;
        };
        const advice::DuplicationAdvice advice = AdviseDuplication(c.shop.routing, c.shop.design, options);
        ASSERT_GT(advice.candidates.size(), 12u);  // more than 4096 sets for the exact choice
        EXPECT_EQ(advice.choice, &c.shop == &exact ? advice::SetChoice::Exact : advice::SetChoice::Heuristic);
        EXPECT_EQ(advice.end, c.end);
        EXPECT_GE(valued, 1);
        EXPECT_LE(advice.cost, 5.0);
        EXPECT_LE(advice.chosen.size(), 3u);
        EXPECT_NEAR(advice.movesAfter, MovesOf(advice.design), 1e-9);
        EXPECT_LE(advice.movesAfter, advice.movesBefore);
    }
}

}  // namespace
}  // namespace cellform
