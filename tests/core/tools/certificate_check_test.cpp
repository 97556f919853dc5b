// The independent check of the partitioning relaxation's certificate, against an exhaustive
// enumeration of every grouping of tiny matrices in both variants: it confirms the optimum wherever
// the relaxation's prices prove it, never confirms a poorer grouping, and its bound is never below
// the best gain of any grouping, whatever the prices.
#include "certificate_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "model/grouping_measures.h"
#include "optimize/random.h"
#include "optimize_support.h"
#include "proof_engine/cell_pricing.h"
#include "proof_engine/column_bound.h"
#include "proof_engine/prove.h"
#include "proof_support.h"

namespace cellform {
// Named, not anonymous: the test program compiles its sources in batches.
namespace certificate_check_test {

using certify::CertificateCheck;
using testing::ExhaustiveOptimum;
using testing::ForEachGrouping;

Ratio Lowest(std::int64_t inside, std::int64_t den) {
    const std::int64_t g = std::gcd(inside, den);
    return Ratio{inside / g, den / g};
}

// The best gain of any grouping at the efficacy num / den.
std::int64_t BestGain(const BitMatrix& matrix, bool residual, Ratio ratio) {
    const std::int64_t ones = matrix.CountOnes();
    std::int64_t best = std::numeric_limits<std::int64_t>::min();
    ForEachGrouping(matrix, residual, [&](std::int64_t inside, std::int64_t voids) {
        best = std::max(best, ratio.den * inside - ratio.num * (ones + voids));
    });
    return best;
}

// The engine's relaxation at a grouping, as cellform-certify runs it.
proof_engine::ColumnBoundOutcome Relaxation(const BitMatrix& matrix, const Grouping& grouping,
                                            bool residual) {
    const GroupingMeasures measured = MeasureGrouping(matrix, grouping);
    const Ratio ratio = Lowest(measured.onesInside, measured.ones + measured.voids);
    return proof_engine::ColumnBound(
        proof_engine::CellPricing(matrix,
                                  proof_engine::CellRules(matrix.Machines(), matrix.Parts(), residual)),
        static_cast<double>(measured.ones), ratio.num, ratio.den, proof_engine::CellsOfGrouping(grouping),
        {});
}

certify::RowPrices PricesOf(const proof_engine::ColumnBoundOutcome& outcome) {
    return {outcome.prices.machine, outcome.prices.part};
}

struct TinyCase {
    int machines;
    int parts;
    double density;
};
constexpr TinyCase kCases[] = {{2, 3, 0.5}, {3, 3, 0.5}, {3, 4, 0.4}, {4, 4, 0.5}, {4, 5, 0.35}, {5, 5, 0.4}};

TEST(CertificateCheck, ConfirmsTheProvenOptimumAtTheRelaxationsPrices) {
    std::uint64_t seed = 40;
    int confirmed = 0;
    int checked = 0;
    for (const TinyCase& c : kCases)
        for (int trial = 0; trial < 3; ++trial, ++seed) {
            const BitMatrix matrix =
                testing::Bits(testing::RandomMatrix(c.machines, c.parts, c.density, seed));
            if (matrix.CountOnes() == 0) continue;
            for (bool residual : {false, true}) {
                SCOPED_TRACE(::testing::Message() << c.machines << "x" << c.parts << " seed " << seed
                                                  << (residual ? " residual" : ""));
                const Ratio optimum = ExhaustiveOptimum(matrix, residual);
                proof::ProveOptions options;
                options.residual = residual;
                const Grouping best = proof_engine::Prove(matrix, testing::OneCell(matrix), options).best;
                const proof_engine::ColumnBoundOutcome outcome = Relaxation(matrix, best, residual);
                ASSERT_TRUE(outcome.bounded);
                const CertificateCheck check =
                    certify::CheckCertificate(matrix, best, residual, PricesOf(outcome));
                ++checked;
                // Its own count of the incumbent is the optimum, in lowest terms.
                EXPECT_EQ((Ratio{check.num, check.den}), optimum);
                EXPECT_EQ(std::gcd(check.num, check.den), 1);
                EXPECT_TRUE(check.searchComplete);
                // Never below the optimum's gain of 0, and no looser than the engine's own bound (which
                // counts a best reduced value of at least its floor).
                EXPECT_GE(check.gainBound, -1e-6);
                EXPECT_LE(check.gainBound, outcome.gainBound + 1e-3);
                if (outcome.gainBound < 0.5) {
                    EXPECT_EQ(check.verdict, CertificateCheck::Verdict::Confirmed);
                }
                confirmed += check.verdict == CertificateCheck::Verdict::Confirmed ? 1 : 0;
            }
        }
    // The relaxation is tight on most tiny matrices: the check must confirm most proofs.
    EXPECT_GE(confirmed * 4, checked * 3) << confirmed << " of " << checked;
}

TEST(CertificateCheck, NeverConfirmsAPoorerGrouping) {
    optimize::Rng rng(3);
    int refused = 0;
    for (int trial = 0; trial < 24; ++trial) {
        const TinyCase& c = kCases[static_cast<std::size_t>(trial) % std::size(kCases)];
        const BitMatrix matrix =
            testing::Bits(testing::RandomMatrix(c.machines, c.parts, c.density, 700 + trial));
        if (matrix.CountOnes() == 0) continue;
        const bool residual = trial % 2 == 1;
        const Grouping poorer = testing::RandomGrouping(matrix, rng);
        const GroupingMeasures measured = MeasureGrouping(matrix, poorer);
        const Ratio ratio = Lowest(measured.onesInside, measured.ones + measured.voids);
        if (!(ratio < ExhaustiveOptimum(matrix, residual))) continue;
        SCOPED_TRACE(::testing::Message()
                     << c.machines << "x" << c.parts << " trial " << trial << (residual ? " residual" : ""));
        const proof_engine::ColumnBoundOutcome outcome = Relaxation(matrix, poorer, residual);
        ASSERT_TRUE(outcome.bounded);
        const CertificateCheck check = certify::CheckCertificate(matrix, poorer, residual, PricesOf(outcome));
        const std::int64_t bestGain = BestGain(matrix, residual, ratio);
        ASSERT_GE(bestGain, 1);
        EXPECT_EQ(check.verdict, CertificateCheck::Verdict::NotConfirmed);
        EXPECT_GE(check.gainBound + 1e-6, static_cast<double>(bestGain));
        EXPECT_GT(check.efficacyBoundPercent, check.efficacyPercent);
        ++refused;
    }
    EXPECT_GE(refused, 8);
}

// Any prices give a valid bound: prices moved at random (negative ones too) give a bound at or above
// the best gain of every grouping, never below it.
TEST(CertificateCheck, PerturbedPricesStillBoundEveryGrouping) {
    optimize::Rng rng(9);
    for (int trial = 0; trial < 8; ++trial) {
        const TinyCase& c = kCases[static_cast<std::size_t>(trial) % std::size(kCases)];
        const BitMatrix matrix =
            testing::Bits(testing::RandomMatrix(c.machines, c.parts, c.density, 900 + trial));
        if (matrix.CountOnes() == 0) continue;
        const bool residual = trial % 2 == 0;
        proof::ProveOptions options;
        options.residual = residual;
        const Grouping best = proof_engine::Prove(matrix, testing::OneCell(matrix), options).best;
        const proof_engine::ColumnBoundOutcome outcome = Relaxation(matrix, best, residual);
        ASSERT_TRUE(outcome.bounded);
        certify::RowPrices prices = PricesOf(outcome);
        for (std::vector<double>* side : {&prices.machinePrices, &prices.partPrices})
            for (double& price : *side)
                price += 0.25 * static_cast<double>(rng.Below(17) - 8) * (1.0 + std::abs(price));
        SCOPED_TRACE(::testing::Message()
                     << c.machines << "x" << c.parts << " trial " << trial << (residual ? " residual" : ""));
        const CertificateCheck check = certify::CheckCertificate(matrix, best, residual, prices);
        EXPECT_GE(check.gainBound + 1e-6,
                  static_cast<double>(BestGain(matrix, residual, Ratio{check.num, check.den})));
    }
}

// The program's best cell is the best of every cell written out, at prices of either sign, whichever
// side is the smaller (only that side is declared whole).
TEST(CertificateCheck, BestCellMatchesEveryCellWrittenOut) {
    optimize::Rng rng(21);
    const TinyCase shapes[] = {{3, 5, 0.5}, {5, 3, 0.5}, {4, 4, 0.4}, {2, 6, 0.5}, {6, 2, 0.5}};
    for (int trial = 0; trial < 20; ++trial) {
        const TinyCase& c = shapes[static_cast<std::size_t>(trial) % std::size(shapes)];
        const BitMatrix matrix =
            testing::Bits(testing::RandomMatrix(c.machines, c.parts, c.density, 1100 + trial));
        if (matrix.CountOnes() == 0) continue;
        const Grouping whole = testing::OneCell(matrix);
        certify::RowPrices prices{std::vector<double>(static_cast<std::size_t>(c.machines)),
                                  std::vector<double>(static_cast<std::size_t>(c.parts))};
        for (std::vector<double>* side : {&prices.machinePrices, &prices.partPrices})
            for (double& price : *side)
                price = 0.5 * static_cast<double>(rng.Below(13) - 4);
        SCOPED_TRACE(::testing::Message() << c.machines << "x" << c.parts << " trial " << trial);
        const CertificateCheck check = certify::CheckCertificate(matrix, whole, false, prices);
        double best = -std::numeric_limits<double>::infinity();
        for (int ms = 1; ms < (1 << c.machines); ++ms)
            for (int ps = 1; ps < (1 << c.parts); ++ps) {
                double value = 0.0;
                for (int i = 0; i < c.machines; ++i) {
                    if (!(ms >> i & 1)) continue;
                    value -= prices.machinePrices[static_cast<std::size_t>(i)];
                    for (int j = 0; j < c.parts; ++j)
                        if (ps >> j & 1)
                            value += matrix.Get(i + 1, j + 1) ? static_cast<double>(check.den)
                                                              : -static_cast<double>(check.num);
                }
                for (int j = 0; j < c.parts; ++j)
                    if (ps >> j & 1) value -= prices.partPrices[static_cast<std::size_t>(j)];
                best = std::max(best, value);
            }
        EXPECT_NEAR(check.bestReducedFound, best, 1e-6);
        EXPECT_GE(check.bestReducedBound, best);
        EXPECT_LE(check.bestReducedBound, best + 1e-3);
    }
}

TEST(CertificateCheck, RefusesInputsItCannotCheck) {
    const BitMatrix matrix = testing::Bits(testing::RandomMatrix(3, 4, 0.5, 5));
    const certify::RowPrices prices{std::vector<double>(3), std::vector<double>(4)};
    const Grouping whole = testing::OneCell(matrix);
    const Grouping residualCell{{{1, 2, 3}, {}}, {{1, 2, 3}, {4}}};
    const struct {
        const char* what;
        Grouping grouping;
        certify::RowPrices prices;
        bool residual;
    } cases[] = {
        {"a machine twice", Grouping{{{1, 2}, {2, 3}}, {{1, 2}, {3, 4}}}, prices, true},
        {"a part missing", Grouping{{{1, 2, 3}}, {{1, 2, 3}}}, prices, true},
        {"a residual cell without residual cells", residualCell, prices, false},
        {"a machine the matrix lacks", Grouping{{{1, 2, 3, 4}}, {{1, 2, 3, 4}}}, prices, true},
        {"too few prices", whole, certify::RowPrices{std::vector<double>(2), std::vector<double>(4)}, true},
        {"a price that is not a number", whole,
         certify::RowPrices{{0.0, std::numeric_limits<double>::quiet_NaN(), 0.0}, std::vector<double>(4)},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(certify::CheckCertificate(matrix, c.grouping, c.residual, c.prices),
                     std::invalid_argument);
    }
    EXPECT_NO_THROW(certify::CheckCertificate(matrix, residualCell, true, prices));
}

}  // namespace certificate_check_test
}  // namespace cellform
