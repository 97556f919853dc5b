// Branch and price on pair decisions against an exhaustive enumeration of every grouping of tiny
// matrices, in both variants: at the optimum it proves that nothing gains, below it it returns a
// grouping that gains; its bound, when stopped, is never below the best gain. The exact pricing
// under decisions against every cell written out, and Cancel set from another thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "model/grouping_measures.h"
#include "optimize/random.h"
#include "optimize_support.h"
#include "proof_engine/branch_and_price.h"
#include "proof_engine/decision_pricing.h"
#include "proof_engine/pair_decision.h"
#include "proof_support.h"

namespace cellform {
namespace {

using proof_engine::BranchAndPrice;
using proof_engine::BranchAndPriceOutcome;
using proof_engine::CellColumn;
using proof_engine::PairDecision;

// The gain of a grouping made of the cells (machines and parts outside them residual).
std::int64_t GainOf(const BitMatrix& matrix, const std::vector<CellColumn>& cells, Ratio ratio) {
    std::int64_t inside = 0;
    std::int64_t voids = 0;
    for (const CellColumn& cell : cells)
        for (int i : cell.machines)
            for (int j : cell.parts)
                (matrix.Get(i + 1, j + 1) ? inside : voids) += 1;
    return ratio.den * inside - ratio.num * (matrix.CountOnes() + voids);
}

// The cells of a Better outcome are disjoint and, without residual cells, cover every machine and part.
void ExpectGroupingOfTheVariant(const BitMatrix& matrix, const std::vector<CellColumn>& cells,
                                bool residual) {
    std::vector<int> machineUses(static_cast<std::size_t>(matrix.Machines()), 0);
    std::vector<int> partUses(static_cast<std::size_t>(matrix.Parts()), 0);
    for (const CellColumn& cell : cells) {
        EXPECT_FALSE(cell.machines.empty());
        EXPECT_FALSE(cell.parts.empty());
        for (int i : cell.machines)
            ++machineUses[static_cast<std::size_t>(i)];
        for (int j : cell.parts)
            ++partUses[static_cast<std::size_t>(j)];
    }
    for (int uses : machineUses)
        EXPECT_EQ(uses, residual ? std::min(uses, 1) : 1);
    for (int uses : partUses)
        EXPECT_EQ(uses, residual ? std::min(uses, 1) : 1);
}

TEST(BranchAndPrice, AgreesWithExhaustiveEnumerationInBothVariants) {
    optimize::Rng rng(17);
    int proven = 0;
    int better = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const int machines = 2 + rng.Below(4);
        const int parts = 2 + rng.Below(5);
        const BitMatrix matrix = testing::Bits(testing::RandomMatrix(machines, parts, 0.45, 700 + trial));
        if (matrix.CountOnes() == 0) continue;
        for (bool residual : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << machines << "x" << parts << " trial " << trial << (residual ? " residual" : ""));
            const Ratio optimum = testing::ExhaustiveOptimum(matrix, residual);
            const std::vector<CellColumn> start = proof_engine::CellsOfGrouping(testing::OneCell(matrix));
            // At the optimum nothing gains.
            const BranchAndPriceOutcome atOptimum =
                BranchAndPrice(matrix, residual, optimum.num, optimum.den, start, {});
            EXPECT_EQ(atOptimum.kind, BranchAndPriceOutcome::Kind::NoBetter);
            proven += atOptimum.kind == BranchAndPriceOutcome::Kind::NoBetter ? 1 : 0;
            // Below it a grouping gains, and the outcome is one.
            const GroupingMeasures poor = MeasureGrouping(matrix, testing::RandomGrouping(matrix, rng));
            const Ratio below = Ratio::Of(poor.onesInside, poor.ones + poor.voids);
            if (!(below < optimum)) continue;
            const BranchAndPriceOutcome outcome =
                BranchAndPrice(matrix, residual, below.num, below.den, start, {});
            ASSERT_EQ(outcome.kind, BranchAndPriceOutcome::Kind::Better);
            ExpectGroupingOfTheVariant(matrix, outcome.cells, residual);
            EXPECT_GE(GainOf(matrix, outcome.cells, below), 1);
            ++better;
        }
    }
    EXPECT_GT(proven, 40);
    EXPECT_GT(better, 20);
}

// The bound of a search stopped early (by a deadline that passes during it) is never below the best
// gain of any grouping.
TEST(BranchAndPrice, StoppedBoundNeverBelowTheBestGain) {
    optimize::Rng rng(19);
    for (int trial = 0; trial < 24; ++trial) {
        const int machines = 3 + rng.Below(3);
        const int parts = 3 + rng.Below(4);
        const BitMatrix matrix = testing::Bits(testing::RandomMatrix(machines, parts, 0.45, 900 + trial));
        const bool residual = trial % 2 == 1;
        const std::int64_t ones = matrix.CountOnes();
        if (ones == 0) continue;
        const Ratio ratio = testing::ExhaustiveOptimum(matrix, residual);
        std::int64_t bestGain = std::numeric_limits<std::int64_t>::min();
        testing::ForEachGrouping(matrix, residual, [&](std::int64_t inside, std::int64_t voids) {
            bestGain = std::max(bestGain, ratio.den * inside - ratio.num * (ones + voids));
        });
        proof_engine::WorkLimits limits;
        limits.deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(50 * trial);
        SCOPED_TRACE(::testing::Message() << "trial " << trial);
        const BranchAndPriceOutcome outcome =
            BranchAndPrice(matrix, residual, ratio.num, ratio.den,
                           proof_engine::CellsOfGrouping(testing::OneCell(matrix)), limits);
        if (outcome.kind == BranchAndPriceOutcome::Kind::Stopped) {
            EXPECT_GE(outcome.gainBound + 1e-6, static_cast<double>(bestGain));
        }
        EXPECT_NE(outcome.kind, BranchAndPriceOutcome::Kind::Better);
    }
}

// The exact pricing under decisions finds the best reduced value of the cells that keep them, on
// either side of the search (fewer machines than parts, and more), and only cells that keep them.
TEST(DecisionPricing, ExactSearchMatchesEveryKeepingCellWrittenOut) {
    optimize::Rng rng(23);
    for (int trial = 0; trial < 60; ++trial) {
        const bool wide = trial % 2 == 0;
        const int machines = wide ? 3 + rng.Below(2) : 5;
        const int parts = wide ? 5 : 3 + rng.Below(2);
        const BitMatrix matrix = testing::Bits(testing::RandomMatrix(machines, parts, 0.5, 1100 + trial));
        proof_engine::CellPricing pricing(matrix);
        pricing.SetRatio(1 + rng.Below(3), 4);
        proof_engine::CellPrices prices{std::vector<double>(static_cast<std::size_t>(machines)),
                                        std::vector<double>(static_cast<std::size_t>(parts))};
        for (double& p : prices.machine)
            p = 0.5 * (rng.Below(9) - 3.0);
        for (double& p : prices.part)
            p = 0.5 * (rng.Below(9) - 3.0);
        const bool overMachines = proof_engine::SearchesMachines(pricing);
        const int side = overMachines ? machines : parts;
        std::vector<PairDecision> decisions;
        for (int d = 1 + rng.Below(4); d > 0; --d) {
            PairDecision decision;
            decision.together = rng.Below(2) == 0;
            if (rng.Below(2) == 0) {
                decision.kind = PairDecision::Kind::MachinePart;
                decision.first = rng.Below(machines);
                decision.second = rng.Below(parts);
            } else {
                decision.kind = overMachines ? PairDecision::Kind::Machines : PairDecision::Kind::Parts;
                decision.first = rng.Below(side);
                decision.second = (decision.first + 1 + rng.Below(side - 1)) % side;
            }
            decisions.push_back(decision);
        }
        double best = -1e18;
        testing::ForEachCell(machines, parts, [&](const proof_engine::CellColumn& cell) {
            if (proof_engine::KeepsDecisions(cell, decisions))
                best = std::max(best, pricing.ReducedValue(cell, prices));
        });
        SCOPED_TRACE(::testing::Message() << "trial " << trial);
        const double floor = 1e-7;
        const proof_engine::ExactPricing exact =
            proof_engine::ExactUnderDecisions(pricing, prices, decisions, floor, {});
        testing::ExpectFindsTheBest(pricing, prices, exact, best, floor);
        for (const CellColumn& cell : exact.found)
            EXPECT_TRUE(proof_engine::KeepsDecisions(cell, decisions));
    }
}

TEST(PairDecision, ACellKeepsADecisionWithBothMembersOrNeitherOrNotBoth) {
    const CellColumn cell{{0, 2}, {1}};
    struct Case {
        PairDecision decision;
        bool keeps;
    };
    const Case cases[] = {
        {{PairDecision::Kind::MachinePart, 0, 1, true}, true},    // both in
        {{PairDecision::Kind::MachinePart, 1, 0, true}, true},    // neither
        {{PairDecision::Kind::MachinePart, 0, 0, true}, false},   // only the machine
        {{PairDecision::Kind::MachinePart, 0, 1, false}, false},  // both in, apart
        {{PairDecision::Kind::MachinePart, 2, 0, false}, true},   // only the machine, apart
        {{PairDecision::Kind::Machines, 0, 2, true}, true},
        {{PairDecision::Kind::Machines, 0, 1, true}, false},
        {{PairDecision::Kind::Machines, 0, 2, false}, false},
        {{PairDecision::Kind::Parts, 0, 1, false}, true},
        {{PairDecision::Kind::Parts, 0, 1, true}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(proof_engine::KeepsDecisions(cell, {c.decision}), c.keeps)
            << static_cast<int>(c.decision.kind) << " " << c.decision.first << " " << c.decision.second;
}

// Mending a cell gives only cells that keep every decision, each with machines and parts, and the
// cell itself when it breaks none.
TEST(PairDecision, MendedCellsKeepEveryDecision) {
    optimize::Rng rng(29);
    for (int trial = 0; trial < 200; ++trial) {
        CellColumn cell;
        for (int i = 0; i < 5; ++i)
            if (rng.Below(2) == 0 || cell.machines.empty()) cell.machines.push_back(i);
        for (int j = 0; j < 6; ++j)
            if (rng.Below(2) == 0 || cell.parts.empty()) cell.parts.push_back(j);
        std::vector<PairDecision> decisions;
        for (int d = rng.Below(5); d > 0; --d) {
            const int kind = rng.Below(3);
            const int side = kind == 2 ? 6 : 5;
            const int first = rng.Below(side);
            const int second = kind == 0 ? rng.Below(6) : (first + 1 + rng.Below(side - 1)) % side;
            decisions.push_back({kind == 0   ? PairDecision::Kind::MachinePart
                                 : kind == 1 ? PairDecision::Kind::Machines
                                             : PairDecision::Kind::Parts,
                                 first, second, rng.Below(2) == 0});
        }
        SCOPED_TRACE(::testing::Message() << "trial " << trial);
        const std::vector<CellColumn> mended = proof_engine::MendedToDecisions(cell, decisions, 4);
        EXPECT_LE(mended.size(), 4u);
        for (const CellColumn& m : mended) {
            EXPECT_TRUE(proof_engine::KeepsDecisions(m, decisions));
            EXPECT_FALSE(m.machines.empty());
            EXPECT_FALSE(m.parts.empty());
            EXPECT_TRUE(std::is_sorted(m.machines.begin(), m.machines.end()));
            EXPECT_TRUE(std::is_sorted(m.parts.begin(), m.parts.end()));
        }
        if (proof_engine::KeepsDecisions(cell, decisions)) {
            ASSERT_EQ(mended.size(), 1u);
            EXPECT_EQ(mended[0], cell);
        }
    }
}

// Cancel set from another thread while branch and price works on a matrix it cannot settle soon,
// without rules and under a cell count and a size limit: it stops without claiming a result. (How
// soon it stops is measured outside the tests: a test that reads the clock fails on a loaded or
// instrumented build.)
TEST(BranchAndPrice, StopsSoonAfterCancelFromAnotherThread) {
    const BitMatrix matrix = testing::Bits(testing::ReadInstance("37x53_McCormick(1972).txt"));
    proof::ProofRules ruled;
    ruled.minCells = ruled.maxCells = 6;
    ruled.maxMachines = 9;
    for (const proof::ProofRules& rules : {proof::ProofRules{}, ruled}) {
        SCOPED_TRACE(rules.Any() ? "under rules" : "without rules");
        std::atomic<bool> cancel{false};
        proof_engine::WorkLimits limits;
        limits.cancel = &cancel;
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cancel = true;
        });
        // 60 %, just below the best known 60.64 % without rules: groupings gain, and finding one
        // takes long.
        const proof_engine::CellPricing pricing(
            matrix, proof_engine::CellRules(rules, matrix.Machines(), matrix.Parts(), false));
        const BranchAndPriceOutcome outcome =
            BranchAndPrice(pricing, static_cast<double>(matrix.CountOnes()), 3, 5,
                           proof_engine::CellsOfGrouping(testing::OneCell(matrix)), limits);
        canceller.join();
        EXPECT_EQ(outcome.kind, BranchAndPriceOutcome::Kind::Stopped);
    }
}

}  // namespace
}  // namespace cellform
