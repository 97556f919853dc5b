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
#include "proof_engine/branch_and_price.h"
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

// Dividing by the gcd gives every caller the same terms for the same efficacy: 12 of 18 becomes
// 2/3. A numerator of 0 becomes 0/1, since gcd(0, den) is den. Both arguments must not be 0, or
// the division is by zero; the tests skip matrices without ones before they get here.
Ratio Lowest(std::int64_t inside, std::int64_t den) {
    const std::int64_t g = std::gcd(inside, den);
    return Ratio{inside / g, den / g};
}

// The best gain of any grouping at the efficacy num / den.
std::int64_t BestGain(const BitMatrix& matrix, bool residual, Ratio ratio) {
    const std::int64_t ones = matrix.CountOnes();
    // Gains can be negative, so the maximum starts at the lowest value and the first grouping
    // replaces it.
    std::int64_t best = std::numeric_limits<std::int64_t>::min();
    ForEachGrouping(matrix, residual, [&](std::int64_t inside, std::int64_t voids) {
        // The gain is positive exactly when inside / (ones + voids) exceeds num / den. At 2/3 with
        // 10 ones, 8 inside and 2 voids give 3 * 8 - 2 * 12 = 0, the efficacy itself, while 8
        // inside and 1 void give 24 - 22 = 2, a better grouping. All terms are integers, so a
        // better grouping gains at least 1.
        best = std::max(best, ratio.den * inside - ratio.num * (ones + voids));
    });
    return best;
}

// The engine's relaxation at a grouping, as cellform-certify runs it.
proof_engine::ColumnBoundOutcome Relaxation(const BitMatrix& matrix, const Grouping& grouping,
                                            bool residual) {
    const GroupingMeasures measured = MeasureGrouping(matrix, grouping);
    // The gain scales with num and den, so the engine must get the lowest terms: the checker's own
    // fraction is expected in lowest terms too, and only then can the two gain bounds be compared.
    const Ratio ratio = Lowest(measured.onesInside, measured.ones + measured.voids);
    return proof_engine::ColumnBound(
        proof_engine::CellPricing(matrix,
                                  proof_engine::CellRules(matrix.Machines(), matrix.Parts(), residual)),
        static_cast<double>(measured.ones), ratio.num, ratio.den, proof_engine::CellsOfGrouping(grouping),
        {});
}

// The order matters: machine prices first, part prices second, one per row and one per column of
// the matrix.
certify::RowPrices PricesOf(const proof_engine::ColumnBoundOutcome& outcome) {
    return {outcome.prices.machine, outcome.prices.part};
}

// A random matrix's shape and its density. Shapes must stay tiny, because the tests enumerate
// every grouping or every cell, and both counts grow at least exponentially with the sides.
struct TinyCase {
    int machines;
    int parts;
    double density;
};
constexpr TinyCase kCases[] = {{2, 3, 0.5}, {3, 3, 0.5}, {3, 4, 0.4}, {4, 4, 0.5}, {4, 5, 0.35}, {5, 5, 0.4}};

// Two independent sources meet here: the engine supplies the incumbent and the prices, while the
// enumeration supplies the true optimum that the checker's count is compared with.
TEST(CertificateCheck, ConfirmsTheProvenOptimumAtTheRelaxationsPrices) {
    // The seed advances in the inner loop's increment, so a skipped matrix still uses up its seed
    // and each trial draws with a seed of its own, 40 to 57.
    std::uint64_t seed = 40;
    int confirmed = 0;
    int checked = 0;
    for (const TinyCase& c : kCases)
        for (int trial = 0; trial < 3; ++trial, ++seed) {
            const BitMatrix matrix =
                testing::Bits(testing::RandomMatrix(c.machines, c.parts, c.density, seed));
            // Without ones no grouping has an efficacy above 0, and one without voids would be
            // 0/0, on which Lowest would divide by zero.
            if (matrix.CountOnes() == 0) continue;
            for (bool residual : {false, true}) {
                SCOPED_TRACE(::testing::Message() << c.machines << "x" << c.parts << " seed " << seed
                                                  << (residual ? " residual" : ""));
                const Ratio optimum = ExhaustiveOptimum(matrix, residual);
                proof::ProveOptions options;
                options.residual = residual;
                const Grouping best = proof_engine::Prove(matrix, testing::OneCell(matrix), options).best;
                const proof_engine::ColumnBoundOutcome outcome = Relaxation(matrix, best, residual);
                // A fatal assertion, because the prices read next mean something only when the
                // relaxation ended with a bound.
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
                // The slack of 1e-3 lets the checker round its bound upwards; more than that would
                // mean it loses proofs the engine has.
                EXPECT_LE(check.gainBound, outcome.gainBound + 1e-3);
                // Gains are integers, so a bound below 1 already rules out a better grouping, and
                // 0.5 keeps a wide margin for rounding. From 0.5 up the relaxation alone proves
                // nothing here, and either verdict passes.
                if (outcome.gainBound < 0.5) {
                    EXPECT_EQ(check.verdict, CertificateCheck::Verdict::Confirmed);
                }
                confirmed += check.verdict == CertificateCheck::Verdict::Confirmed ? 1 : 0;
            }
        }
    // The relaxation is tight on most tiny matrices: the check must confirm most proofs.
    EXPECT_GE(confirmed * 4, checked * 3) << confirmed << " of " << checked;
}

// The relaxation is run at the poorer grouping's own efficacy, so the checker gets genuine prices
// for it, and only the bound can tell that something better exists.
TEST(CertificateCheck, NeverConfirmsAPoorerGrouping) {
    optimize::Rng rng(3);
    int refused = 0;
    for (int trial = 0; trial < 24; ++trial) {
        // The trial number cycles through the shapes, so 24 trials visit each of the six shapes
        // four times, with a new matrix seed each time.
        const TinyCase& c = kCases[static_cast<std::size_t>(trial) % std::size(kCases)];
        const BitMatrix matrix =
            testing::Bits(testing::RandomMatrix(c.machines, c.parts, c.density, 700 + trial));
        if (matrix.CountOnes() == 0) continue;
        const bool residual = trial % 2 == 1;
        const Grouping poorer = testing::RandomGrouping(matrix, rng);
        const GroupingMeasures measured = MeasureGrouping(matrix, poorer);
        const Ratio ratio = Lowest(measured.onesInside, measured.ones + measured.voids);
        // A random grouping may happen to be optimal, and confirming it would then be right. Only
        // strictly poorer ones are kept.
        if (!(ratio < ExhaustiveOptimum(matrix, residual))) continue;
        SCOPED_TRACE(::testing::Message()
                     << c.machines << "x" << c.parts << " trial " << trial << (residual ? " residual" : ""));
        const proof_engine::ColumnBoundOutcome outcome = Relaxation(matrix, poorer, residual);
        ASSERT_TRUE(outcome.bounded);
        const CertificateCheck check = certify::CheckCertificate(matrix, poorer, residual, PricesOf(outcome));
        const std::int64_t bestGain = BestGain(matrix, residual, ratio);
        // Checks the test's own premise: the enumeration includes a grouping above this efficacy,
        // so its integer gain is at least 1. For example, 3/5 measured at 1/2 gains 2 * 3 - 1 * 5
        // = 1.
        ASSERT_GE(bestGain, 1);
        EXPECT_EQ(check.verdict, CertificateCheck::Verdict::NotConfirmed);
        // The small term absorbs floating point error in the bound; the gain on the right is an
        // exact integer.
        EXPECT_GE(check.gainBound + 1e-6, static_cast<double>(bestGain));
        // The same bound expressed as an efficacy must lie strictly above the incumbent's, because
        // a strictly better grouping exists.
        EXPECT_GT(check.efficacyBoundPercent, check.efficacyPercent);
        ++refused;
    }
    // Trials can be skipped for an empty matrix or an optimal draw, so this makes sure that enough
    // of them reached the assertions.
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
        // The incumbent is the proven optimum, so the best gain is 0 and the bound has least room
        // to fall below it unnoticed.
        const Grouping best = proof_engine::Prove(matrix, testing::OneCell(matrix), options).best;
        const proof_engine::ColumnBoundOutcome outcome = Relaxation(matrix, best, residual);
        ASSERT_TRUE(outcome.bounded);
        certify::RowPrices prices = PricesOf(outcome);
        // Pointers let one loop change both vectors in place. The step grows with the price, and
        // the added 1 lets a price of 0 move as well: a draw of 0 takes a price of 3 by 0.25 * -8
        // * 4 = -8 to -5, and a draw of 8 leaves it as it was.
        for (std::vector<double>* side : {&prices.machinePrices, &prices.partPrices})
            for (double& price : *side)
                price += 0.25 * static_cast<double>(rng.Below(17) - 8) * (1.0 + std::abs(price));
        SCOPED_TRACE(::testing::Message()
                     << c.machines << "x" << c.parts << " trial " << trial << (residual ? " residual" : ""));
        const CertificateCheck check = certify::CheckCertificate(matrix, best, residual, prices);
        // No verdict is expected, since moved prices may loosen the bound until it proves nothing.
        // The gain is taken at the checker's own fraction, so both sides are in the same units.
        EXPECT_GE(check.gainBound + 1e-6,
                  static_cast<double>(BestGain(matrix, residual, Ratio{check.num, check.den})));
    }
}

// The program's best cell is the best of every cell written out, at prices of either sign, whichever
// side is the smaller (only that side is declared whole).
TEST(CertificateCheck, BestCellMatchesEveryCellWrittenOut) {
    optimize::Rng rng(21);
    // Fewer machines, fewer parts and equal sides all occur, so the search is tried with either
    // side as the smaller one.
    const TinyCase shapes[] = {{3, 5, 0.5}, {5, 3, 0.5}, {4, 4, 0.4}, {2, 6, 0.5}, {6, 2, 0.5}};
    for (int trial = 0; trial < 20; ++trial) {
        const TinyCase& c = shapes[static_cast<std::size_t>(trial) % std::size(shapes)];
        const BitMatrix matrix =
            testing::Bits(testing::RandomMatrix(c.machines, c.parts, c.density, 1100 + trial));
        if (matrix.CountOnes() == 0) continue;
        const Grouping whole = testing::OneCell(matrix);
        certify::RowPrices prices{std::vector<double>(static_cast<std::size_t>(c.machines)),
                                  std::vector<double>(static_cast<std::size_t>(c.parts))};
        // A draw of 0 gives -2, a draw of 4 gives 0 and a draw of 12 gives 4. Negative prices
        // matter because they reward adding a member that covers no ones.
        for (std::vector<double>* side : {&prices.machinePrices, &prices.partPrices})
            for (double& price : *side)
                price = 0.5 * static_cast<double>(rng.Below(13) - 4);
        SCOPED_TRACE(::testing::Message() << c.machines << "x" << c.parts << " trial " << trial);
        const CertificateCheck check = certify::CheckCertificate(matrix, whole, false, prices);
        double best = -std::numeric_limits<double>::infinity();
        // Bit i of ms stands for machine i and bit j of ps for part j. Both masks start at 1
        // because residual cells are off here, so a cell needs a member on each side; a 3 x 5
        // matrix has 7 * 31 = 217 such cells.
        for (int ms = 1; ms < (1 << c.machines); ++ms)
            for (int ps = 1; ps < (1 << c.parts); ++ps) {
                // A cell's reduced value is den for each one inside, less num for each void, less
                // its members' prices. At 2/3, a cell with 3 ones, 1 void and prices adding up to
                // 2 is worth 9 - 2 - 2 = 5.
                double value = 0.0;
                for (int i = 0; i < c.machines; ++i) {
                    if (!(ms >> i & 1)) continue;
                    value -= prices.machinePrices[static_cast<std::size_t>(i)];
                    // Masks and prices count from 0 but the matrix is read from 1, hence the shift
                    // by one in both indexes.
                    for (int j = 0; j < c.parts; ++j)
                        if (ps >> j & 1)
                            value += matrix.Get(i + 1, j + 1) ? static_cast<double>(check.den)
                                                              : -static_cast<double>(check.num);
                }
                // Part prices have a loop of their own so that each is charged once per cell, not
                // once for every machine in it.
                for (int j = 0; j < c.parts; ++j)
                    if (ps >> j & 1) value -= prices.partPrices[static_cast<std::size_t>(j)];
                best = std::max(best, value);
            }
        EXPECT_NEAR(check.bestReducedFound, best, 1e-6);
        // There is no tolerance here: the bound must cover the checker's own rounding, or a proof
        // could rest on a value that is slightly too low. The next line limits how much it may add
        // for that.
        EXPECT_GE(check.bestReducedBound, best);
        EXPECT_LE(check.bestReducedBound, best + 1e-3);
    }
}

TEST(CertificateCheck, RefusesInputsItCannotCheck) {
    const BitMatrix matrix = testing::Bits(testing::RandomMatrix(3, 4, 0.5, 5));
    const certify::RowPrices prices{std::vector<double>(3), std::vector<double>(4)};
    const Grouping whole = testing::OneCell(matrix);
    // The first list holds the machines of each cell and the second the parts, so the second cell
    // here has part 4 and no machine. Members count from 1.
    const Grouping residualCell{{{1, 2, 3}, {}}, {{1, 2, 3}, {4}}};
    // Each case breaks one requirement and keeps the rest valid, so an exception can be put down
    // to that requirement. The shared prices have the right sizes, 3 and 4.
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
    // The same grouping and prices pass once residual cells are allowed, which shows that the
    // refusal above came from the flag alone.
    EXPECT_NO_THROW(certify::CheckCertificate(matrix, residualCell, true, prices));
}

// Branch and price's tree at a grouping (its leaves, as cellform-certify passes them on).
std::vector<certify::TreeLeaf> TreeAt(const BitMatrix& matrix, const Grouping& grouping, bool residual,
                                      proof_engine::BranchAndPriceOutcome::Kind* kind = nullptr) {
    const GroupingMeasures measured = MeasureGrouping(matrix, grouping);
    const Ratio ratio = Lowest(measured.onesInside, measured.ones + measured.voids);
    const proof_engine::BranchAndPriceOutcome outcome = proof_engine::BranchAndPrice(
        matrix, residual, ratio.num, ratio.den, proof_engine::CellsOfGrouping(grouping), {});
    // Optional: a caller that passes no pointer gets only the leaves and does not learn how the
    // search ended.
    if (kind != nullptr) *kind = outcome.kind;
    std::vector<certify::TreeLeaf> leaves;
    for (const proof_engine::BranchLeaf& leaf : outcome.leaves) {
        certify::TreeLeaf tree{{}, {leaf.prices.machine, leaf.prices.part}};
        for (const proof_engine::PairDecision& d : leaf.decisions) {
            using K = proof_engine::PairDecision::Kind;
            // The kinds are matched by name, not cast, so the two enumerations need not list them
            // in the same order. Whatever is neither of the first two becomes Parts, so a new
            // engine kind would need a branch here.
            tree.decisions.push_back(
                certify::Decision{d.kind == K::MachinePart ? certify::Decision::Kind::MachinePart
                                  : d.kind == K::Machines  ? certify::Decision::Kind::Machines
                                                           : certify::Decision::Kind::Parts,
                                  d.first, d.second, d.together});
        }
        leaves.push_back(std::move(tree));
    }
    return leaves;
}

// Tiny matrices whose proof branches: the relaxation at the optimum leaves a gain of 1/2 or more.
struct BranchingCase {
    BitMatrix matrix;
    bool residual;
    Grouping best;
    // Found at the efficacy of best. The prices belong to that efficacy, but the decisions do not
    // depend on it, so the leaves can be tried on other groupings of the same matrix.
    std::vector<certify::TreeLeaf> leaves;
};

std::vector<BranchingCase> BranchingCases() {
    const TinyCase shapes[] = {{4, 5, 0.45}, {5, 5, 0.45}, {5, 6, 0.4}};
    std::vector<BranchingCase> found;
    // The search ends at six cases or after 120 seeds, whichever comes first, so the caller must
    // check how many it got.
    for (std::uint64_t seed = 2000; seed < 2120 && found.size() < 6; ++seed) {
        const TinyCase& c = shapes[seed % std::size(shapes)];
        const BitMatrix matrix = testing::Bits(testing::RandomMatrix(c.machines, c.parts, c.density, seed));
        if (matrix.CountOnes() == 0) continue;
        // With three shapes and two variants, any six seeds in a row give every combination once.
        const bool residual = seed % 2 == 1;
        proof::ProveOptions options;
        options.residual = residual;
        const Grouping best = proof_engine::Prove(matrix, testing::OneCell(matrix), options).best;
        if (Relaxation(matrix, best, residual).gainBound < 0.5) continue;
        proof_engine::BranchAndPriceOutcome::Kind kind{};
        std::vector<certify::TreeLeaf> leaves = TreeAt(matrix, best, residual, &kind);
        // The leaves make up a proof only if the search ended without a better grouping. The check
        // is non-fatal because a fatal one can't be used in a function that returns a value.
        EXPECT_EQ(kind, proof_engine::BranchAndPriceOutcome::Kind::NoBetter) << "seed " << seed;
        found.push_back(BranchingCase{matrix, residual, best, std::move(leaves)});
    }
    return found;
}

// Where the proof branches, the leaves of branch and price confirm the optimum; the same leaves never
// confirm a strictly poorer grouping (its bound is at least the best gain over it); and with a leaf
// dropped some groupings are covered by no leaf.
TEST(CertificateCheck, ConfirmsAProofThatBranchesByItsLeaves) {
    const std::vector<BranchingCase> cases = BranchingCases();
    ASSERT_GE(cases.size(), 3U);
    optimize::Rng rng(5);
    int manyLeaves = 0;
    int poorer = 0;
    for (const BranchingCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.matrix.Machines() << "x" << c.matrix.Parts() << (c.residual ? " residual" : "")
                     << ", " << c.leaves.size() << " leaves");
        const certify::TreeCheck tree = certify::CheckTreeCertificate(c.matrix, c.best, c.residual, c.leaves);
        EXPECT_EQ((Ratio{tree.num, tree.den}), ExhaustiveOptimum(c.matrix, c.residual));
        EXPECT_TRUE(tree.covered) << tree.coverageFault;
        EXPECT_TRUE(tree.searchComplete);
        EXPECT_EQ(tree.leavesConfirmed, static_cast<int>(c.leaves.size()));
        // Each leaf bounds the groupings that keep its decisions, so the worst leaf bounds them
        // all. Below 0.5 no integer gain of 1 or more is left in any of them.
        EXPECT_LT(tree.worstGainBound, 0.5);
        EXPECT_EQ(tree.verdict, certify::TreeCheck::Verdict::Confirmed);
        manyLeaves += c.leaves.size() > 1 ? 1 : 0;

        // This guard also keeps the loop below finite: with a single leaf its step would be 0.
        if (c.leaves.size() > 1) {
            // The step visits only the first and the last leaf: with 5 leaves drop is 0, then 4,
            // and 8 ends the loop.
            for (std::size_t drop = 0; drop < c.leaves.size(); drop += c.leaves.size() - 1) {
                std::vector<certify::TreeLeaf> fewer = c.leaves;
                fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(drop));
                const certify::TreeCheck partial =
                    certify::CheckTreeCertificate(c.matrix, c.best, c.residual, fewer);
                EXPECT_FALSE(partial.covered);
                EXPECT_FALSE(partial.coverageFault.empty());
                // The leaves that remain still have good bounds, so the refusal must come from the
                // missing coverage.
                EXPECT_EQ(partial.verdict, certify::TreeCheck::Verdict::NotConfirmed);
            }
        }

        // Up to four draws look for a strictly poorer grouping, and the first one found is enough
        // for this case.
        for (int attempt = 0; attempt < 4; ++attempt) {
            const Grouping worse = testing::RandomGrouping(c.matrix, rng);
            const GroupingMeasures measured = MeasureGrouping(c.matrix, worse);
            const Ratio ratio = Lowest(measured.onesInside, measured.ones + measured.voids);
            if (!(ratio < Ratio{tree.num, tree.den})) continue;
            const certify::TreeCheck refused =
                certify::CheckTreeCertificate(c.matrix, worse, c.residual, c.leaves);
            // Coverage depends on the decisions alone, so it holds for the poorer grouping too,
            // and the refusal must come from the bounds.
            EXPECT_TRUE(refused.covered);
            EXPECT_EQ(refused.verdict, certify::TreeCheck::Verdict::NotConfirmed);
            EXPECT_GE(refused.worstGainBound + 1e-6,
                      static_cast<double>(BestGain(c.matrix, c.residual, ratio)));
            ++poorer;
            break;
        }
    }
    EXPECT_GE(manyLeaves, 2);
    EXPECT_GE(poorer, 2);
}

// Coverage from the paths alone: a complete tree of decisions, or the first fault.
TEST(CertificateCheck, LeavesCoverEveryGroupingOnlyAsACompleteTree) {
    const BitMatrix matrix = testing::Bits(testing::RandomMatrix(3, 4, 0.5, 5));
    const Grouping whole = testing::OneCell(matrix);
    // Prices play no part in coverage, so every leaf shares the same zeros.
    const certify::RowPrices zero{std::vector<double>(3), std::vector<double>(4)};
    using D = certify::Decision;
    // Decisions count members from 0, unlike groupings: this one puts the first machine and the
    // second part together, and the next is its opposite.
    const D mp{D::Kind::MachinePart, 0, 1, true};
    const D mpApart{D::Kind::MachinePart, 0, 1, false};
    const D mm{D::Kind::Machines, 0, 2, true};
    const D mmApart{D::Kind::Machines, 0, 2, false};
    const D pp{D::Kind::Parts, 1, 3, true};
    const D ppApart{D::Kind::Parts, 1, 3, false};
    const struct {
        const char* what;
        // One path of decisions per leaf. Covered means that the leaves at each node split on one
        // pair, both ways. With mp and mmApart alone, a grouping that keeps machine 0 from part 1
        // but joins machines 0 and 2 is in neither leaf. A leaf listed beside its own split is
        // refused too, though no grouping is left out.
        std::vector<std::vector<D>> paths;
        bool covered;
    } cases[] = {
        {"the root alone", {{}}, true},
        {"one split", {{mp}, {mpApart}}, true},
        {"one side split again", {{mp, mm}, {mp, mmApart}, {mpApart}}, true},
        {"sides split on different pairs",
         {{mp, mm}, {mp, mmApart}, {mpApart, pp}, {mpApart, ppApart}},
         true},
        {"a pair decided one way only", {{mp}}, false},
        {"a side missing deeper", {{mp, mm}, {mpApart}}, false},
        {"a leaf and its own split", {{mp}, {mp, mm}, {mp, mmApart}, {mpApart}}, false},
        {"a split on two pairs at once", {{mp}, {mmApart}}, false},
        {"the root and a split", {{}, {mp}, {mpApart}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<certify::TreeLeaf> leaves;
        for (const std::vector<D>& path : c.paths)
            leaves.push_back(certify::TreeLeaf{path, zero});
        const certify::TreeCheck tree = certify::CheckTreeCertificate(matrix, whole, false, leaves);
        EXPECT_EQ(tree.covered, c.covered) << tree.coverageFault;
        EXPECT_EQ(tree.coverageFault.empty(), c.covered);
        // Nothing is asked of the verdict when the tree is complete, because zero prices need not
        // give a bound that confirms.
        if (!c.covered) {
            EXPECT_EQ(tree.verdict, certify::TreeCheck::Verdict::NotConfirmed);
        }
    }
    // An empty list is invalid input and throws, whereas an incomplete tree is reported through
    // the result.
    EXPECT_THROW(certify::CheckTreeCertificate(matrix, whole, false, {}), std::invalid_argument);
    // Part 4 is one past the end, since decisions number the four parts 0 to 3.
    EXPECT_THROW(certify::CheckTreeCertificate(matrix, whole, false,
                                               {certify::TreeLeaf{{D{D::Kind::Parts, 1, 4, true}}, zero}}),
                 std::invalid_argument);
}

// A leaf's decisions constrain its best cell by their own meaning: the best cell keeping them equals
// the best of every such cell written out, and a leaf no cell keeps bounds no grouping (without
// residual cells).
TEST(CertificateCheck, LeafBestCellKeepsItsDecisions) {
    optimize::Rng rng(33);
    using D = certify::Decision;
    for (int trial = 0; trial < 12; ++trial) {
        // Even trials use a 3 x 5 matrix and odd ones 4 x 4. With at least 3 machines, the pair of
        // machines 1 and m - 1 used below is always two different machines.
        const int m = 3 + trial % 2;
        const int n = 5 - trial % 2;
        const BitMatrix matrix = testing::Bits(testing::RandomMatrix(m, n, 0.5, 1300 + trial));
        if (matrix.CountOnes() == 0) continue;
        const Grouping whole = testing::OneCell(matrix);
        certify::RowPrices prices{std::vector<double>(static_cast<std::size_t>(m)),
                                  std::vector<double>(static_cast<std::size_t>(n))};
        for (std::vector<double>* side : {&prices.machinePrices, &prices.partPrices})
            for (double& price : *side)
                price = 0.5 * static_cast<double>(rng.Below(9) - 3);
        // One decision of each kind, both ways in turn; parts pairs land on the side not declared whole
        // when machines are fewer.
        const std::vector<D> decisions = {
            D{D::Kind::MachinePart, 0, n - 1, trial % 2 == 0}, D{D::Kind::Machines, 1, m - 1, trial % 3 == 0},
            D{D::Kind::Parts, 0, 2, trial % 4 < 2}, D{D::Kind::Parts, 1, 2, trial % 5 < 2}};
        const auto keeps = [&](int ms, int ps) {
            const auto in = [&](D::Kind kind, int member, bool first) {
                // Only a machine and part pair needs to know which member is asked for, because
                // its first is a machine and its second a part. The other kinds read both members
                // from one mask.
                const bool machine = kind == D::Kind::Machines || (kind == D::Kind::MachinePart && first);
                return machine ? (ms >> member & 1) != 0 : (ps >> member & 1) != 0;
            };
            for (const D& d : decisions) {
                const bool a = in(d.kind, d.first, true);
                const bool b = in(d.kind, d.second, false);
                // Together means both or neither, so a cell with just one of the two breaks it.
                // Apart is broken only by having both, and a cell with neither member keeps either
                // decision.
                if (d.together ? a != b : a && b) return false;
            }
            return true;
        };
        SCOPED_TRACE(::testing::Message() << m << "x" << n << " trial " << trial);
        const certify::TreeCheck tree =
            certify::CheckTreeCertificate(matrix, whole, false, {certify::TreeLeaf{decisions, prices}});
        // The single leaf passed in gives a single result, and its num and den are the terms in
        // which the cells below are valued.
        const CertificateCheck& leaf = tree.leaves.front();
        double best = -std::numeric_limits<double>::infinity();
        for (int ms = 1; ms < (1 << m); ++ms)
            for (int ps = 1; ps < (1 << n); ++ps) {
                if (!keeps(ms, ps)) continue;
                double value = 0.0;
                for (int i = 0; i < m; ++i) {
                    if (!(ms >> i & 1)) continue;
                    value -= prices.machinePrices[static_cast<std::size_t>(i)];
                    for (int j = 0; j < n; ++j)
                        if (ps >> j & 1)
                            value += matrix.Get(i + 1, j + 1) ? static_cast<double>(leaf.den)
                                                              : -static_cast<double>(leaf.num);
                }
                for (int j = 0; j < n; ++j)
                    if (ps >> j & 1) value -= prices.partPrices[static_cast<std::size_t>(j)];
                best = std::max(best, value);
            }
        if (std::isinf(best)) {
            EXPECT_TRUE(std::isinf(leaf.bestReducedBound));
            EXPECT_EQ(tree.verdict, certify::TreeCheck::Verdict::Confirmed);
        } else {
            // The value found must be that of a real cell that keeps the decisions. Ignoring a
            // decision could give a higher value, and reading one too strictly a lower one.
            EXPECT_NEAR(leaf.bestReducedFound, best, 1e-6);
            EXPECT_GE(leaf.bestReducedBound, best);
            EXPECT_LE(leaf.bestReducedBound, best + 1e-3);
        }
    }
}

}  // namespace certificate_check_test
}  // namespace cellform
