// The proof of optimality against an exhaustive enumeration of every grouping of tiny matrices, in
// both variants: a proven optimum is the true one, a bound is never below it, and a poor start is
// improved to it. Also the pieces the proof stands on: finding violated biclique inequalities, reading
// pairs back into a grouping, the partitioning relaxation's bound and the search for cells that pay.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

#include "model/grouping_measures.h"
#include "optimize/random.h"
#include "optimize_support.h"
#include "proof_engine/biclique_cuts.h"
#include "proof_engine/cell_pricing.h"
#include "proof_engine/column_bound.h"
#include "proof_engine/grouping_from_pairs.h"
#include "proof_engine/proof_model.h"
#include "proof_engine/prove.h"
#include "proof_engine/work_limits.h"
#include "proof_support.h"

namespace cellform {
namespace {

using testing::ExhaustiveOptimum;
using testing::ForEachGrouping;
using testing::OneCell;
using testing::RandomGrouping;

struct TinyProofCase {
    int machines;
    int parts;
    double density;
};

TEST(Prove, ProvenOptimumEqualsExhaustiveEnumerationInBothVariants) {
    const TinyProofCase cases[] = {{2, 2, 0.5}, {3, 3, 0.5},  {3, 4, 0.4},
                                   {4, 4, 0.5}, {4, 5, 0.35}, {5, 6, 0.4}};
    std::uint64_t seed = 1;
    for (const TinyProofCase& c : cases) {
        for (int trial = 0; trial < 4; ++trial, ++seed) {
            const BitMatrix matrix =
                testing::Bits(testing::RandomMatrix(c.machines, c.parts, c.density, seed));
            for (bool residual : {false, true}) {
                SCOPED_TRACE(::testing::Message() << c.machines << "x" << c.parts << " seed " << seed
                                                  << (residual ? " residual" : ""));
                const Ratio optimum = ExhaustiveOptimum(matrix, residual);
                proof::ProveOptions options;
                options.residual = residual;
                const proof::ProveResult result = proof_engine::Prove(matrix, OneCell(matrix), options);
                ASSERT_EQ(result.status, proof::ProofStatus::Optimal);
                EXPECT_EQ(result.ratio, optimum);
                EXPECT_DOUBLE_EQ(result.upperBound, result.efficacy);
                EXPECT_EQ(result.improved, OneCell(matrix) != result.best);
                // The grouping it returns is one of the variant and has the efficacy it claims.
                EXPECT_TRUE(GroupingFaults(result.best, c.machines, c.parts).empty());
                if (!residual) {
                    EXPECT_EQ(VariantOf(result.best), GroupingVariant::NoResidual);
                }
                const GroupingMeasures measured = MeasureGrouping(matrix, result.best);
                EXPECT_EQ(Ratio::Of(measured.onesInside, measured.ones + measured.voids), optimum);
            }
        }
    }
}

TEST(Prove, BoundsUnderTinyTimeLimitsNeverFallBelowTheOptimum) {
    optimize::Rng rng(7);
    for (int trial = 0; trial < 24; ++trial) {
        const int machines = 3 + rng.Below(3);
        const int parts = 3 + rng.Below(4);
        const BitMatrix matrix = testing::Bits(testing::RandomMatrix(machines, parts, 0.45, 100 + trial));
        const bool residual = trial % 2 == 1;
        const Ratio optimum = ExhaustiveOptimum(matrix, residual);
        proof::ProveOptions options;
        options.residual = residual;
        options.timeLimitSeconds = trial % 3 == 0 ? 1e-9 : 1e-4 * trial;
        SCOPED_TRACE(::testing::Message() << "trial " << trial);
        const proof::ProveResult result = proof_engine::Prove(matrix, RandomGrouping(matrix, rng), options);
        EXPECT_GE(result.upperBound + 1e-9, optimum.Percent());
        EXPECT_LE(result.efficacy, optimum.Percent() + 1e-9);
        if (result.status == proof::ProofStatus::Optimal) {
            EXPECT_EQ(result.ratio, optimum);
        }
        EXPECT_NEAR(result.gap, result.upperBound - result.efficacy, 1e-9);
    }
}

TEST(Prove, CancelledBeforeItStartsStillGivesAValidBound) {
    const BitMatrix matrix =
        testing::Bits(testing::ReadInstance("24x40_Chandrasekharan_Rajagopalan(1989)[Dataset-6].txt"));
    const std::atomic<bool> cancel{true};
    proof::ProveOptions options;
    options.cancel = &cancel;
    const proof::ProveResult result = proof_engine::Prove(matrix, OneCell(matrix), options);
    EXPECT_EQ(result.status, proof::ProofStatus::Bounded);
    EXPECT_TRUE(result.cancelled);
    // 48.95 % is the best known grouping of this matrix.
    EXPECT_GE(result.upperBound, 48.95);
}

TEST(Prove, RefusesAGroupingOutsideItsVariant) {
    const BitMatrix matrix = testing::Bits(testing::RandomMatrix(3, 3, 0.5, 3));
    const Grouping residual{{{1, 2, 3}, {}}, {{1, 2}, {3}}};
    EXPECT_THROW(proof_engine::Prove(matrix, residual, {}), std::invalid_argument);
    const Grouping missingPart{{{1, 2, 3}}, {{1, 2}}};
    proof::ProveOptions options;
    options.residual = true;
    EXPECT_THROW(proof_engine::Prove(matrix, missingPart, options), std::invalid_argument);
    EXPECT_NO_THROW(proof_engine::Prove(matrix, residual, options));
}

// A residual start whose every cell lacks machines or parts gives the partitioning relaxation no
// column to start from: the proof still finds the optimum of the variant.
TEST(Prove, ResidualStartWithoutACompleteCellReachesTheOptimum) {
    struct Case {
        const char* name;
        BitMatrix matrix;
    };
    BitMatrix allOnes(4, 5);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 5; ++j)
            allOnes.Set(i, j, true);
    const Case cases[] = {
        {"random 5x7", testing::Bits(testing::RandomMatrix(5, 7, 0.4, 21))},
        {"random 6x6", testing::Bits(testing::RandomMatrix(6, 6, 0.5, 22))},
        {"all ones 4x5", allOnes},
    };
    for (const Case& c : cases) {
        const int m = c.matrix.Machines();
        const int n = c.matrix.Parts();
        // Every machine in one cell without parts and every part in a family without machines; and
        // every machine and every part alone.
        Grouping apart{{std::vector<int>(static_cast<std::size_t>(m)), {}},
                       {{}, std::vector<int>(static_cast<std::size_t>(n))}};
        std::iota(apart.cells[0].begin(), apart.cells[0].end(), 1);
        std::iota(apart.families[1].begin(), apart.families[1].end(), 1);
        Grouping alone;
        for (int i = 1; i <= m; ++i) {
            alone.cells.push_back({i});
            alone.families.emplace_back();
        }
        for (int j = 1; j <= n; ++j) {
            alone.cells.emplace_back();
            alone.families.push_back({j});
        }
        for (const Grouping& start : {apart, alone}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << start.cells.size() << " groups");
            proof::ProveOptions options;
            options.residual = true;
            const proof::ProveResult result = proof_engine::Prove(c.matrix, start, options);
            ASSERT_EQ(result.status, proof::ProofStatus::Optimal);
            EXPECT_EQ(result.ratio, ExhaustiveOptimum(c.matrix, true));
            EXPECT_TRUE(result.improved);
        }
    }
}

// Each stage of the proof reads the cancel flag and the deadline: set before it starts, every stage
// stops at once without claiming a result it did not finish.
TEST(ProveStages, EachStopsAtTheCancelFlagAndTheDeadline) {
    const BitMatrix matrix =
        testing::Bits(testing::ReadInstance("24x40_Chandrasekharan_Rajagopalan(1989)[Dataset-6].txt"));
    // The efficacy of one cell with everything, far below the optimum: every stage has work to do.
    const GroupingMeasures oneCell = MeasureGrouping(matrix, OneCell(matrix));
    const Ratio ratio = Ratio::Of(oneCell.onesInside, oneCell.ones + oneCell.voids);
    const std::atomic<bool> cancel{true};
    proof_engine::WorkLimits cancelled;
    cancelled.cancel = &cancel;
    proof_engine::WorkLimits pastDeadline;
    pastDeadline.deadline = std::chrono::steady_clock::now();
    proof_engine::CellPricing pricing(matrix);
    pricing.SetRatio(ratio.num, ratio.den);
    const proof_engine::CellPrices zero{std::vector<double>(static_cast<std::size_t>(matrix.Machines())),
                                        std::vector<double>(static_cast<std::size_t>(matrix.Parts()))};
    // Without limits the climbs find cells that pay, the model is built, and two open paths (machine
    // 1 with parts 1 and 2, machine 2 with parts 2 and 3) break inequalities.
    ASSERT_FALSE(pricing.Improving(zero, {}, 0.0, 10).empty());
    ASSERT_TRUE(proof_engine::ProofModel::Build(matrix, false, {}).has_value());
    const proof_engine::PairSpace space{matrix.Machines(), matrix.Parts()};
    std::vector<double> paths(static_cast<std::size_t>(space.Count()), 0.0);
    for (const auto& [machine, part] : {std::pair{0, 0}, {0, 1}, {1, 1}, {1, 2}})
        paths[static_cast<std::size_t>(space.Column(machine, part))] = 1.0;
    ASSERT_FALSE(proof_engine::FindViolatedBicliqueCuts(space, paths.data(), 1e-6, 10).empty());
    for (const proof_engine::WorkLimits& limits : {cancelled, pastDeadline}) {
        SCOPED_TRACE(limits.cancel != nullptr ? "cancelled" : "past the deadline");
        EXPECT_TRUE(pricing.Improving(zero, {}, 0.0, 10, limits).empty());
        EXPECT_FALSE(proof_engine::ProofModel::Build(matrix, false, limits).has_value());
        EXPECT_FALSE(proof_engine::ProofModel::Build(matrix, true, limits).has_value());
        EXPECT_TRUE(proof_engine::FindViolatedBicliqueCuts(space, paths.data(), 1e-6, 10, limits).empty());
        EXPECT_FALSE(pricing.Exact(zero, 0.0, limits).complete);
        EXPECT_FALSE(proof_engine::ColumnBound(pricing, static_cast<double>(matrix.CountOnes()), ratio.num,
                                               ratio.den, proof_engine::CellsOfGrouping(OneCell(matrix)),
                                               limits)
                         .bounded);
        proof_engine::ProofModel model(matrix, false);
        proof_engine::StepLimits step;
        step.deadline = limits.deadline;
        step.cancel = limits.cancel;
        const proof_engine::StepOutcome outcome = model.Step(ratio.num, ratio.den, step);
        EXPECT_EQ(outcome.kind, proof_engine::StepOutcome::Kind::Stopped);
        EXPECT_GE(outcome.gainBound, 1.0);
    }
}

// The partitioning relaxation's bound on a step's gain holds for every grouping, at any ratio (an
// optimal one, where it is tight or nearly, and poorer ones, where groupings gain).
TEST(ColumnBound, NeverBelowTheBestGainOfAnyGrouping) {
    optimize::Rng rng(11);
    for (int trial = 0; trial < 30; ++trial) {
        const int machines = 2 + rng.Below(4);
        const int parts = 2 + rng.Below(5);
        const BitMatrix matrix = testing::Bits(testing::RandomMatrix(machines, parts, 0.45, 300 + trial));
        const bool residual = trial % 2 == 1;
        const std::int64_t ones = matrix.CountOnes();
        if (ones == 0) continue;
        const Grouping start = RandomGrouping(matrix, rng);
        const GroupingMeasures measured = MeasureGrouping(matrix, start);
        const Ratio ratio = trial % 3 == 0 ? ExhaustiveOptimum(matrix, residual)
                                           : Ratio::Of(measured.onesInside, ones + measured.voids);
        std::int64_t bestGain = std::numeric_limits<std::int64_t>::min();
        ForEachGrouping(matrix, residual, [&](std::int64_t inside, std::int64_t voids) {
            bestGain = std::max(bestGain, ratio.den * inside - ratio.num * (ones + voids));
        });
        SCOPED_TRACE(::testing::Message()
                     << machines << "x" << parts << " trial " << trial << (residual ? " residual" : ""));
        const proof_engine::ColumnBoundOutcome outcome = proof_engine::ColumnBound(
            proof_engine::CellPricing(matrix, proof_engine::CellRules(machines, parts, residual)),
            static_cast<double>(ones), ratio.num, ratio.den, proof_engine::CellsOfGrouping(start), {});
        ASSERT_TRUE(outcome.bounded);
        EXPECT_GE(outcome.gainBound + 1e-6, static_cast<double>(bestGain));
    }
}

// The exact pricing finds the cell of highest reduced value that a plain search of every pair of a
// machine set and a part set finds, and reports none when no cell is above the floor: in both
// variants, with and without a price on the cell, with and without part weights, at prices of small
// and large scale (many reduced values tie at zero, and rows and columns of negative price pay to
// join). Cut short after its first cell that pays, the cells it returns still pay.
TEST(CellPricing, ExactSearchMatchesEveryCellWrittenOut) {
    struct PricingCase {
        const char* name;
        bool residual;
        bool cellPrice;
        bool weighted;
    };
    const PricingCase cases[] = {
        {"plain", false, false, false},
        {"residual", true, false, false},
        {"cell price", false, true, false},
        {"residual, cell price, weights", true, true, true},
    };
    optimize::Rng rng(5);
    for (const PricingCase& pc : cases)
        for (int trial = 0; trial < 60; ++trial) {
            const int machines = 1 + rng.Below(6);
            const int parts = 1 + rng.Below(7);
            const double density = 0.3 + 0.1 * rng.Below(5);
            const BitMatrix matrix =
                testing::Bits(testing::RandomMatrix(machines, parts, density, 500 + trial));
            proof_engine::CellPricing pricing(matrix, proof_engine::CellRules(machines, parts, pc.residual));
            if (pc.weighted) {
                std::vector<double> weights(static_cast<std::size_t>(parts));
                for (double& w : weights)
                    w = 1.0 + rng.Below(3);
                pricing.SetPartWeights(weights);
            }
            pricing.SetRatio(1 + rng.Below(3), 4);
            const double scale = trial % 3 == 0 ? 0.5 : trial % 3 == 1 ? 2.0 : 6.0;
            proof_engine::CellPrices prices{std::vector<double>(static_cast<std::size_t>(machines)),
                                            std::vector<double>(static_cast<std::size_t>(parts)),
                                            pc.cellPrice ? 0.5 * (rng.Below(9) - 4.0) : 0.0};
            for (double& p : prices.machine)
                p = scale * (rng.Below(9) - 3.0);
            for (double& p : prices.part)
                p = scale * (rng.Below(9) - 3.0);
            double best = -1e18;
            testing::ForEachCell(machines, parts, [&](const proof_engine::CellColumn& cell) {
                best = std::max(best, pricing.ReducedValue(cell, prices));
            });
            SCOPED_TRACE(::testing::Message() << pc.name << ", trial " << trial);
            const double floor = 1e-7;
            const proof_engine::ExactPricing exact = pricing.Exact(prices, floor, {});
            testing::ExpectFindsTheBest(pricing, prices, exact, best, floor);
            const proof_engine::ExactPricing quick = pricing.Exact(prices, floor, {}, 0);
            EXPECT_EQ(quick.complete, !quick.cutShort);
            EXPECT_EQ(quick.found.empty(), best <= floor);
            for (const proof_engine::CellColumn& cell : quick.found)
                EXPECT_GT(pricing.ReducedValue(cell, prices), floor);
            // Gathering every cell that pays, at most 3: complete only where it found fewer, and then
            // with the best of them last.
            const proof_engine::ExactPricing many = pricing.Exact(prices, floor, {}, 1000000, 3);
            EXPECT_EQ(many.complete, !many.cutShort);
            EXPECT_LE(many.found.size(), 3u);
            EXPECT_EQ(many.found.empty(), best <= floor);
            if (many.complete && best > floor) {
                EXPECT_LT(many.found.size(), 3u);
                EXPECT_NEAR(many.best, best, 1e-9);
                EXPECT_NEAR(pricing.ReducedValue(many.found.back(), prices), best, 1e-9);
            }
            for (const proof_engine::CellColumn& cell : many.found)
                EXPECT_GT(pricing.ReducedValue(cell, prices), floor);
            for (const proof_engine::CellColumn& cell : pricing.Improving(prices, {}, floor, 100))
                EXPECT_GT(pricing.ReducedValue(cell, prices), floor);
        }
}

TEST(BicliqueCuts, FindTheBrokenPathAndNothingInAGrouping) {
    const proof_engine::PairSpace space{3, 3};
    // Machine 0 with parts 0 and 1, machine 1 with parts 1 and 2: two paths through part 1 that
    // are not closed, machine 0 lacks part 2 and machine 1 lacks part 0.
    std::vector<double> y(9, 0.0);
    y[static_cast<std::size_t>(space.Column(0, 0))] = 1;
    y[static_cast<std::size_t>(space.Column(0, 1))] = 1;
    y[static_cast<std::size_t>(space.Column(1, 1))] = 1;
    y[static_cast<std::size_t>(space.Column(1, 2))] = 1;
    const std::vector<proof_engine::BicliqueCut> cuts =
        proof_engine::FindViolatedBicliqueCuts(space, y.data(), 1e-6, 100);
    ASSERT_EQ(cuts.size(), 2u);
    for (const proof_engine::BicliqueCut& cut : cuts) {
        EXPECT_DOUBLE_EQ(cut.violation, 1.0);
        const double left = space.At(y.data(), cut.machine, cut.part) +
                            space.At(y.data(), cut.otherMachine, cut.part) +
                            space.At(y.data(), cut.otherMachine, cut.otherPart) -
                            space.At(y.data(), cut.machine, cut.otherPart);
        EXPECT_DOUBLE_EQ(left, 3.0);
    }
    EXPECT_EQ(proof_engine::GroupingFromPairs(space, y.data()), std::nullopt);
    EXPECT_EQ(proof_engine::FindViolatedBicliqueCuts(space, y.data(), 1e-6, 1).size(), 1u);

    // Half of machine 1 with part 2: that path's inequality is broken by 0.5 only. All of them come
    // most violated first, and a cap keeps the most violated.
    y[static_cast<std::size_t>(space.Column(1, 2))] = 0.5;
    const std::vector<proof_engine::BicliqueCut> ranked =
        proof_engine::FindViolatedBicliqueCuts(space, y.data(), 1e-6, 100);
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_DOUBLE_EQ(ranked[0].violation, 1.0);
    EXPECT_DOUBLE_EQ(ranked[1].violation, 0.5);
    const std::vector<proof_engine::BicliqueCut> capped =
        proof_engine::FindViolatedBicliqueCuts(space, y.data(), 1e-6, 1);
    ASSERT_EQ(capped.size(), 1u);
    EXPECT_DOUBLE_EQ(capped[0].violation, 1.0);

    // Cells {0, 1} x {0, 1} and machine 2 alone, part 2 alone: no violation, a residual grouping.
    std::fill(y.begin(), y.end(), 0.0);
    for (int i : {0, 1})
        for (int j : {0, 1})
            y[static_cast<std::size_t>(space.Column(i, j))] = 1;
    EXPECT_TRUE(proof_engine::FindViolatedBicliqueCuts(space, y.data(), 1e-6, 100).empty());
    const Grouping expected{{{1, 2}, {3}, {}}, {{1, 2}, {}, {3}}};
    EXPECT_EQ(proof_engine::GroupingFromPairs(space, y.data()), expected);
}

}  // namespace
}  // namespace cellform
