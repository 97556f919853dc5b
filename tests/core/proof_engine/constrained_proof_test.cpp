// Proofs under rules and for the weighted objectives, against an exhaustive enumeration of every
// grouping of tiny matrices and routings in both variants: the proven optimum under a cell count,
// size limits, pairs of machines or parts together or apart, and the decisions of a branch on
// machine-part pairs is the enumeration's; a bound under a tiny time limit is never on the wrong
// side of it; the grouping returned keeps the rules. Each new stage stops at a cancel flag set from
// another thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "optimize/constraints/validity.h"
#include "optimize/random.h"
#include "optimize_support.h"
#include "proof_engine/branch_and_price.h"
#include "proof_engine/cell_pricing.h"
#include "proof_engine/grouping_of_cells.h"
#include "proof_engine/moves_proof.h"
#include "proof_engine/prove.h"
#include "proof_support.h"

namespace cellform {
namespace {

// Every grouping of the variant as a partition of machines and parts together, each block a cell.
void ForEachGrouping(int m, int n, bool residual, const std::function<void(const Grouping&)>& visit) {
    // The labelling numbers machines and parts in one run, machines first, and gives each member
    // the block it falls in. The same block index is used for both lists, so cells[b] and
    // families[b] together are one cell, and a block holding only machines or only parts leaves an
    // empty list on the other side.
    testing::ForEachLabelling(m, n, residual, [&](const std::vector<int>& label, int blocks) {
        Grouping g;
        g.cells.resize(static_cast<std::size_t>(blocks));
        g.families.resize(static_cast<std::size_t>(blocks));
        for (int x = 0; x < m + n; ++x) {
            // With m = 3, x = 2 is machine 3 and x = 4 is part 4 - 3 + 1 = 2. Members arrive in
            // rising order, so the lists come out sorted.
            const std::size_t b = static_cast<std::size_t>(label[static_cast<std::size_t>(x)]);
            (x < m ? g.cells[b] : g.families[b]).push_back(x < m ? x + 1 : x - m + 1);
        }
        visit(g);
    });
}

// Finds a member by searching the groups in turn and gives the group's index from 0, or -1 when no
// group lists it. Callers compare the index of a machine with that of a part, so two unlisted
// members would count as sharing a cell; the groupings from ForEachGrouping list every member.
int CellOf(const std::vector<std::vector<int>>& groups, int member) {
    for (std::size_t k = 0; k < groups.size(); ++k)
        if (std::find(groups[k].begin(), groups[k].end(), member) != groups[k].end())
            return static_cast<int>(k);
    return -1;
}

// The rules checked plainly: the optimiser's constraints by its own check, the machine-part pairs
// by the cells their members are in.
bool Keeps(const BitMatrix& matrix, const proof::ProofRules& r, bool residual, const Grouping& g) {
    // Only rules on cell counts, sizes and pairs of the same kind are copied over here. The
    // machine-part pairs are left for the loops at the end, which read them directly from the
    // grouping.
    optimize::Constraints c;
    c.minCells = r.minCells;
    c.maxCells = r.maxCells;
    c.minMachines = r.minMachines;
    c.maxMachines = r.maxMachines;
    c.minParts = r.minParts;
    c.maxParts = r.maxParts;
    for (const proof::MemberPair& p : r.machinesTogether)
        c.machinesTogether.push_back({p.first, p.second});
    for (const proof::MemberPair& p : r.machinesApart)
        c.machinesApart.push_back({p.first, p.second});
    for (const proof::MemberPair& p : r.partsTogether)
        c.partsTogether.push_back({p.first, p.second});
    for (const proof::MemberPair& p : r.partsApart)
        c.partsApart.push_back({p.first, p.second});
    c.residual = residual;
    if (!optimize::IsValidUnder(matrix, c, optimize::Solution{g.cells, g.families})) return false;
    for (const proof::MemberPair& p : r.machinePartTogether)
        if (CellOf(g.cells, p.first) != CellOf(g.families, p.second)) return false;
    for (const proof::MemberPair& p : r.machinePartApart)
        if (CellOf(g.cells, p.first) == CellOf(g.families, p.second)) return false;
    return true;
}

// The efficacy computed entry by entry, independently of the engine: the weight of the ones inside
// cells over the weight of all ones plus the voids inside cells. An empty volume list weighs every
// part 1. Take a 2x2 matrix in one cell with a single zero, at M2-P1: unweighted it gives 3/4, and
// with volumes {3, 1} it gives (3 + 1 + 1) / (5 + 3) = 5/8.
Ratio WeightedRatio(const BitMatrix& matrix, const Grouping& g, const std::vector<double>& volume) {
    std::int64_t inside = 0;
    std::int64_t den = 0;
    for (int i = 1; i <= matrix.Machines(); ++i)
        for (int j = 1; j <= matrix.Parts(); ++j) {
            // Parts count from 1 and volumes from 0. The cast drops any fraction, so the volumes
            // handed in must be whole numbers for the ratio to be exact.
            const std::int64_t w =
                volume.empty() ? 1 : static_cast<std::int64_t>(volume[static_cast<std::size_t>(j - 1)]);
            const bool same = CellOf(g.cells, i) == CellOf(g.families, j);
            // A one outside the cells still enters the denominator, which is how a grouping pays
            // for it; a zero counts only when a cell encloses it.
            if (matrix.Get(i, j)) {
                den += w;
                if (same) inside += w;
            } else if (same) {
                den += w;
            }
        }
    return Ratio::Of(inside, den);
}

struct RuleCase {
    const char* name;
    proof::ProofRules rules;
};

// Rules for a matrix of at least 3 machines and 3 parts.
std::vector<RuleCase> RuleCases() {
    // The pairs name machines and parts up to number 3, which sets the smallest matrix these cases
    // can be used on.
    std::vector<RuleCase> cases;
    proof::ProofRules r;
    r.minCells = r.maxCells = 2;
    cases.push_back({"exactly 2 cells", r});
    // Starting again from default rules keeps one case's limits from leaking into the next.
    r = {};
    r.minCells = 3;
    cases.push_back({"at least 3 cells", r});
    r = {};
    r.maxMachines = 2;
    r.maxParts = 3;
    cases.push_back({"at most 2 machines, 3 parts", r});
    r = {};
    r.minMachines = 2;
    r.minParts = 2;
    cases.push_back({"at least 2 machines and 2 parts", r});
    r = {};
    r.machinesTogether = {{1, 3}};
    r.partsApart = {{1, 2}};
    cases.push_back({"M1-M3 together, P1-P2 apart", r});
    r = {};
    // Apart does not carry over along the chain: M1 and M3 may still share a cell, as long as M2
    // is in another.
    r.machinesApart = {{1, 2}, {2, 3}};
    r.partsTogether = {{2, 3}};
    r.maxCells = 3;
    cases.push_back({"M1-M2, M2-M3 apart, P2-P3 together, at most 3 cells", r});
    r = {};
    // Together and apart act on each other here: P1 must be with M2 and not with M1, so M1 and M2
    // are forced into different cells although no machine pair says so.
    r.machinePartTogether = {{2, 1}};
    r.machinePartApart = {{1, 1}, {3, 2}};
    cases.push_back({"M2 with P1, M1 not with P1, M3 not with P2", r});
    return cases;
}

// The enumeration's optimum and the poorest grouping under the rules, nothing when none keeps them.
struct Enumerated {
    // The starting values lie outside the range of an efficacy, which runs from 0 to 1: -1 is
    // below every ratio and 2 above, so the first grouping that keeps the rules replaces both.
    Ratio best{-1, 1};
    Grouping poorest;
    Ratio poorestRatio{2, 1};
};

// Tries every grouping of the variant, drops those that break the rules and keeps the extremes of
// the rest. For the best only the ratio is needed, as several groupings may reach it; the poorest
// is kept whole because the tests hand it to the engine as the grouping to start from.
std::optional<Enumerated> Enumerate(const BitMatrix& matrix, const proof::ProofRules& rules, bool residual,
                                    const std::vector<double>& volume) {
    Enumerated e;
    bool any = false;
    ForEachGrouping(matrix.Machines(), matrix.Parts(), residual, [&](const Grouping& g) {
        if (!Keeps(matrix, rules, residual, g)) return;
        any = true;
        const Ratio r = WeightedRatio(matrix, g, volume);
        if (e.best < r) e.best = r;
        if (r < e.poorestRatio) {
            e.poorestRatio = r;
            e.poorest = g;
        }
    });
    // Without this the starting values -1 and 2 would pass for results when the rules rule out
    // every grouping.
    if (!any) return std::nullopt;
    return e;
}

// The engine starts from the poorest grouping that keeps the rules, so wherever that falls short
// of the optimum it has to find a better one as well as prove that nothing beats it.
TEST(ConstrainedProof, ProvenOptimumEqualsEnumerationUnderEveryRuleInBothVariantsAndMethods) {
    const struct {
        int machines, parts;
        double density;
    } sizes[] = {{3, 4, 0.45}, {4, 4, 0.5}, {4, 5, 0.4}};
    std::uint64_t seed = 40;
    for (const auto& size : sizes)
        for (const RuleCase& rc : RuleCases())
            for (bool residual : {false, true}) {
                // Raised before any case can be skipped, so each combination of size, rules and
                // variant has its own fixed matrix: 3 sizes, 7 rule cases and 2 variants use seeds
                // 41 to 82.
                ++seed;
                const BitMatrix matrix =
                    testing::Bits(testing::RandomMatrix(size.machines, size.parts, size.density, seed));
                const std::optional<Enumerated> e = Enumerate(matrix, rc.rules, residual, {});
                // Nothing can be compared when no grouping keeps the rules, and a matrix without
                // ones has no efficacy worth proving.
                if (!e || matrix.CountOnes() == 0) continue;
                for (proof::ProofMethod method :
                     {proof::ProofMethod::Both, proof::ProofMethod::Pairs, proof::ProofMethod::Columns}) {
                    SCOPED_TRACE(::testing::Message()
                                 << size.machines << "x" << size.parts << " seed " << seed << ", " << rc.name
                                 << (residual ? ", residual" : "") << ", " << proof::ProofMethodName(method));
                    proof::ProveOptions options;
                    options.residual = residual;
                    options.rules = rc.rules;
                    options.method = method;
                    const proof::ProveResult result = proof_engine::Prove(matrix, e->poorest, options);
                    // The returned grouping is checked on its own and its ratio recomputed from
                    // the matrix, so a right ratio reported with the wrong grouping fails too.
                    EXPECT_TRUE(Keeps(matrix, rc.rules, residual, result.best));
                    EXPECT_EQ(WeightedRatio(matrix, result.best, {}), result.ratio);
                    // The bound is a percentage in floating point while the optimum is an exact
                    // fraction; the small margin takes up the rounding between them.
                    EXPECT_GE(result.upperBound + 1e-9, e->best.Percent());
                    // The columns method alone may end with only a bound when there are residual
                    // cells, so the optimum is compared only when the engine claims to have proven
                    // one.
                    if (result.status == proof::ProofStatus::Optimal) {
                        EXPECT_EQ(result.ratio, e->best);
                    }
                    // Both models together, the pair model alone and the partitioning relaxation with
                    // branch and price alone (without residual cells) always finish on matrices this
                    // small.
                    if (method == proof::ProofMethod::Both || !residual) {
                        EXPECT_EQ(result.status, proof::ProofStatus::Optimal);
                    }
                }
                // A tiny time limit: the bound is never below the optimum.
                proof::ProveOptions hurried;
                hurried.residual = residual;
                hurried.rules = rc.rules;
                // Spreads the stopping point over the stages of the proof: seed 43 gives 43 % 5 =
                // 3, so 0.3 ms. A seed divisible by 5 gives 0, the value the cancel test below
                // uses for no limit at all.
                hurried.timeLimitSeconds = 1e-4 * static_cast<double>(seed % 5);
                const proof::ProveResult result = proof_engine::Prove(matrix, e->poorest, hurried);
                EXPECT_GE(result.upperBound + 1e-9, e->best.Percent());
                EXPECT_TRUE(Keeps(matrix, rc.rules, residual, result.best));
            }
}

// Both the enumeration and the engine get the same volumes, and the optimum is compared as an
// exact fraction. Odd trials allow residual cells and every third trial adds a size limit, so the
// limit is met in both variants.
TEST(ConstrainedProof, WeightedEfficacyProvenAsTheEfficacyIs) {
    optimize::Rng rng(3);
    for (int trial = 0; trial < 8; ++trial) {
        const BitMatrix matrix = testing::Bits(testing::RandomMatrix(3 + trial % 2, 4, 0.45, 900 + trial));
        if (matrix.CountOnes() == 0) continue;
        std::vector<double> volume;
        for (int j = 0; j < matrix.Parts(); ++j)
            volume.push_back(1.0 + rng.Below(4));
        const bool residual = trial % 2 == 1;
        proof::ProofRules rules;
        if (trial % 3 == 0) rules.maxMachines = 2;
        const std::optional<Enumerated> e = Enumerate(matrix, rules, residual, volume);
        // Some grouping must exist here: at most 4 machines and 4 parts can be split into two
        // cells of no more than 2 machines each.
        ASSERT_TRUE(e);
        SCOPED_TRACE(::testing::Message() << "trial " << trial);
        proof::ProveOptions options;
        options.residual = residual;
        options.rules = rules;
        options.objective = proof::ProofObjective::WeightedEfficacy;
        options.partVolumes = volume;
        const proof::ProveResult result = proof_engine::Prove(matrix, e->poorest, options);
        ASSERT_EQ(result.status, proof::ProofStatus::Optimal);
        EXPECT_EQ(result.ratio, e->best);
        // Recomputed from the grouping itself, so the reported ratio and the returned cells must
        // agree under the weights.
        EXPECT_EQ(WeightedRatio(matrix, result.best, volume), e->best);
        EXPECT_DOUBLE_EQ(result.value, result.ratio.Percent());
    }
    // Volumes that are not whole numbers from 1 are refused.
    const BitMatrix matrix = testing::Bits(testing::RandomMatrix(3, 3, 0.5, 5));
    proof::ProveOptions options;
    options.objective = proof::ProofObjective::WeightedEfficacy;
    options.partVolumes = {1.0, 0.5, 2.0};
    // One cell holding everything, with no rules set and one volume for each of the 3 parts,
    // leaves the fractional volume 0.5 as the only ground for refusal.
    Grouping one{{{1, 2, 3}}, {{1, 2, 3}}};
    EXPECT_THROW(proof_engine::Prove(matrix, one, options), std::invalid_argument);
}

TEST(ConstrainedProof, RefusesAnIncumbentThatBreaksTheRules) {
    const BitMatrix matrix = testing::Bits(testing::RandomMatrix(3, 3, 0.5, 5));
    // All three machines in one cell: one more than the limit of 2 set below.
    const Grouping one{{{1, 2, 3}}, {{1, 2, 3}}};
    proof::ProveOptions options;
    options.rules.maxMachines = 2;
    EXPECT_THROW(proof_engine::Prove(matrix, one, options), std::invalid_argument);
    // Clearing the size limit first makes the unknown machine the only reason left for the second
    // refusal.
    options.rules = {};
    options.rules.machinesApart = {{1, 4}};  // no machine 4
    EXPECT_THROW(proof_engine::Prove(matrix, one, options), std::invalid_argument);
}

// The exact pricing under rules finds the best admitted cell that a plain search of every machine
// set and part set finds.
TEST(ConstrainedProof, ExactPricingMatchesEveryAdmittedCellWrittenOut) {
    optimize::Rng rng(8);
    const std::vector<RuleCase> cases = RuleCases();
    // 42 trials go through the 7 rule cases 6 times. As 7 is odd and the residual flag follows the
    // parity of the trial, each case is met 3 times with residual cells and 3 times without.
    for (int trial = 0; trial < 42; ++trial) {
        const int machines = 3 + rng.Below(3);
        const int parts = 3 + rng.Below(4);
        const BitMatrix matrix = testing::Bits(testing::RandomMatrix(machines, parts, 0.5, 700 + trial));
        const RuleCase& rc = cases[static_cast<std::size_t>(trial) % cases.size()];
        const proof_engine::CellRules rules(rc.rules, machines, parts, trial % 2 == 1);
        proof_engine::CellPricing pricing(matrix, rules);
        // The ratio is 1/4, 2/4 or 3/4, so the trials differ in how heavily voids weigh against
        // ones.
        pricing.SetRatio(1 + rng.Below(3), 4);
        proof_engine::CellPrices prices{std::vector<double>(static_cast<std::size_t>(machines)),
                                        std::vector<double>(static_cast<std::size_t>(parts)),
                                        0.5 * (rng.Below(5) - 2.0)};
        // Prices run from -1.5 to 2.5 in steps of a half, which doubles hold exactly. Negative
        // prices are included, so taking a member can be rewarded as well as charged.
        for (double& p : prices.machine)
            p = 0.5 * (rng.Below(9) - 3.0);
        for (double& p : prices.part)
            p = 0.5 * (rng.Below(9) - 3.0);
        // Stays at this value when no cell is admitted, which is then below the floor, so the
        // searches are expected to find nothing.
        double best = -1e18;
        testing::ForEachCell(machines, parts, [&](const proof_engine::CellColumn& cell) {
            if (rules.Admits(cell)) best = std::max(best, pricing.ReducedValue(cell, prices));
        });
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ", " << rc.name);
        const double floor = 1e-7;
        const proof_engine::ExactPricing exact = pricing.Exact(prices, floor, {});
        testing::ExpectFindsTheBest(pricing, prices, exact, best, floor);
        for (const proof_engine::CellColumn& cell : exact.found)
            EXPECT_TRUE(rules.Admits(cell));
        // Cut short right after its first cell that pays: the cells found still pay and are admitted;
        // with none that pays the search is complete.
        const proof_engine::ExactPricing quick = pricing.Exact(prices, floor, {}, 0);
        // No deadline or cancel flag is passed, so the search can end in only two ways: run to its
        // end or cut short after a cell that pays.
        EXPECT_EQ(quick.complete, !quick.cutShort);
        // Even when cut short, the search may come back empty only if the enumeration found no
        // admitted cell above the floor.
        EXPECT_EQ(quick.found.empty(), best <= floor);
        for (const proof_engine::CellColumn& cell : quick.found) {
            EXPECT_TRUE(rules.Admits(cell));
            EXPECT_GT(pricing.ReducedValue(cell, prices), floor);
        }
        // Improving is held only to what it returns: each cell must be admitted and pay, but
        // coming back with none is accepted even if one exists.
        for (const proof_engine::CellColumn& cell : pricing.Improving(prices, {}, floor, 100)) {
            EXPECT_TRUE(rules.Admits(cell));
            EXPECT_GT(pricing.ReducedValue(cell, prices), floor);
        }
    }
}

// Branch and price under every rule case, with and without part weights, in both variants: at the
// enumeration's optimum nothing gains (and a search stopped by a deadline leaves a bound of at least
// no gain); below it, the cells it returns are a grouping that keeps the rules and gains.
TEST(ConstrainedProof, BranchAndPriceUnderRulesAgreesWithEnumeration) {
    const struct {
        int machines, parts;
        double density;
    } sizes[] = {{3, 4, 0.45}, {4, 4, 0.5}, {4, 5, 0.4}, {5, 4, 0.45}};
    // The part weights are drawn before a case can be skipped, so a skipped case does not shift
    // the weights of those after it.
    optimize::Rng rng(31);
    std::uint64_t seed = 300;
    int proven = 0;
    int better = 0;
    for (const auto& size : sizes)
        for (const RuleCase& rc : RuleCases())
            for (bool residual : {false, true}) {
                ++seed;
                const BitMatrix matrix =
                    testing::Bits(testing::RandomMatrix(size.machines, size.parts, size.density, seed));
                std::vector<double> volume;
                // Every third seed is weighted, with whole volumes from 1 to 3. Variants alternate
                // with the seed, so weights meet both: 303 is without residual cells, 306 with
                // them.
                if (seed % 3 == 0)
                    for (int j = 0; j < size.parts; ++j)
                        volume.push_back(1.0 + rng.Below(3));
                const std::optional<Enumerated> e = Enumerate(matrix, rc.rules, residual, volume);
                if (!e || matrix.CountOnes() == 0) continue;
                SCOPED_TRACE(::testing::Message()
                             << size.machines << "x" << size.parts << " seed " << seed << ", " << rc.name
                             << (residual ? ", residual" : "") << (volume.empty() ? "" : ", weighted"));
                // The ratio is not set here as in the pricing test; each call of BranchAndPrice
                // below is given its own.
                proof_engine::CellPricing pricing(
                    matrix, proof_engine::CellRules(rc.rules, size.machines, size.parts, residual));
                pricing.SetPartWeights(volume);
                // The weight of all ones, which is the fixed part of every grouping's denominator.
                // It must use the same volumes as the pricing, or the gains would be measured
                // against the wrong total.
                double ones = 0.0;
                for (int i = 1; i <= size.machines; ++i)
                    for (int j = 1; j <= size.parts; ++j)
                        if (matrix.Get(i, j))
                            ones += volume.empty() ? 1.0 : volume[static_cast<std::size_t>(j - 1)];
                // Cell columns count machines and parts from 0, groupings from 1; the conversion
                // lets Keeps and WeightedRatio judge what the search returns.
                const auto grouping = [&](const std::vector<proof_engine::CellColumn>& cells) {
                    return proof_engine::GroupingOfCells(cells, size.machines, size.parts);
                };
                // Some rules, such as the number of cells, concern the cells as a set and not one
                // by one, so the search is given the plain check of a whole grouping to ask
                // whether it may take them.
                const proof_engine::TakesCells takes =
                    [&](const std::vector<proof_engine::CellColumn>& cells) {
                        return Keeps(matrix, rc.rules, residual, grouping(cells));
                    };
                const std::vector<proof_engine::CellColumn> start = proof_engine::CellsOfGrouping(e->poorest);
                // A gain is den * inside - num * (ones + voids), so it is 0 exactly at the given
                // ratio: at 3/5, a grouping with 3 inside out of 5 gives 5 * 3 - 3 * 5 = 0. At the
                // enumeration's optimum the best gain is therefore 0.
                const proof_engine::BranchAndPriceOutcome atOptimum =
                    proof_engine::BranchAndPrice(pricing, ones, e->best.num, e->best.den, start, {}, takes);
                EXPECT_NE(atOptimum.kind, proof_engine::BranchAndPriceOutcome::Kind::Better);
                if (atOptimum.kind == proof_engine::BranchAndPriceOutcome::Kind::Stopped) {
                    // The optimal grouping itself gains 0, so a negative bound would exclude a
                    // grouping that exists.
                    EXPECT_GE(atOptimum.gainBound, 0.0);
                }
                // Without residual cells every integral solution is a grouping under the rules.
                if (!residual) {
                    EXPECT_EQ(atOptimum.kind, proof_engine::BranchAndPriceOutcome::Kind::NoBetter);
                }
                proven += atOptimum.kind == proof_engine::BranchAndPriceOutcome::Kind::NoBetter ? 1 : 0;
                // Deadlines from 0 to 240 microseconds stop the search at different depths; a seed
                // divisible by 7 gives a deadline that has passed before the search begins. A
                // search that still finishes in time is equally accepted, as long as it does not
                // claim a gain.
                proof_engine::WorkLimits hurried;
                hurried.deadline =
                    std::chrono::steady_clock::now() + std::chrono::microseconds(40 * (seed % 7));
                const proof_engine::BranchAndPriceOutcome stopped = proof_engine::BranchAndPrice(
                    pricing, ones, e->best.num, e->best.den, start, hurried, takes);
                EXPECT_NE(stopped.kind, proof_engine::BranchAndPriceOutcome::Kind::Better);
                if (stopped.kind == proof_engine::BranchAndPriceOutcome::Kind::Stopped) {
                    EXPECT_GE(stopped.gainBound, 0.0);
                }
                // When the poorest grouping is already the best there is no ratio below the
                // optimum to improve on.
                if (!(e->poorestRatio < e->best)) continue;
                // Against the poorest ratio the optimal grouping gains at least 1, since all the
                // terms are whole: at 1/2, a grouping of 3/5 gains 2 * 3 - 1 * 5 = 1.
                const proof_engine::BranchAndPriceOutcome below = proof_engine::BranchAndPrice(
                    pricing, ones, e->poorestRatio.num, e->poorestRatio.den, start, {}, takes);
                if (!residual) {
                    ASSERT_EQ(below.kind, proof_engine::BranchAndPriceOutcome::Kind::Better);
                }
                // With residual cells the search may end without a grouping, so only those it does
                // return are checked.
                if (below.kind != proof_engine::BranchAndPriceOutcome::Kind::Better) continue;
                const Grouping g = grouping(below.cells);
                EXPECT_TRUE(Keeps(matrix, rc.rules, residual, g));
                EXPECT_TRUE(e->poorestRatio < WeightedRatio(matrix, g, volume));
                ++better;
            }
    // Cases can be skipped above, so these counts make sure that enough of the 56 combinations
    // were really proven and improved for the test to mean something.
    EXPECT_GT(proven, 40);
    EXPECT_GT(better, 30);
}

// Moves: the fewest intercell moves of tiny routings under a size limit or a cell count.
TEST(MovesProof, ProvenMinimumEqualsEnumeration) {
    optimize::Rng rng(12);
    for (int trial = 0; trial < 16; ++trial) {
        const int machines = 3 + trial % 3;
        const int parts = 3 + trial % 4;
        const BitMatrix matrix = testing::Bits(testing::RandomMatrix(machines, parts, 0.5, 1200 + trial));
        // Each pair of machines is taken once, with the lower number first, so there are no links
        // from a machine to itself and no duplicates. Volumes are whole, from 1 to 5, which keeps
        // the sums of moves exact.
        std::vector<proof::FlowLink> flow;
        for (int a = 1; a <= machines; ++a)
            for (int b = a + 1; b <= machines; ++b)
                if (rng.Below(3) != 0) flow.push_back({a, b, 1.0 + rng.Below(5)});
        const bool residual = trial % 2 == 1;
        proof::ProofRules rules;
        // Trials go in fours, two with the size limit and two with the cell count, so each rule is
        // met both with and without residual cells.
        if (trial % 4 < 2)
            rules.maxMachines = 2;
        else
            rules.minCells = rules.maxCells = 2;
        if (trial % 5 == 0) rules.machinesApart = {{1, 2}};
        // Moves are minimised, so the worst grouping is the one with the most. Its count starts at
        // -1, below any sum of positive volumes, and still being negative afterwards means that no
        // grouping kept the rules.
        double fewest = 1e18;
        Grouping worst;
        double most = -1.0;
        ForEachGrouping(machines, parts, residual, [&](const Grouping& g) {
            if (!Keeps(matrix, rules, residual, g)) return;
            // Counted with the engine's own function, so the enumeration and the proof share one
            // definition of a move.
            const double moves = proof_engine::MovesOf(g, machines, flow);
            fewest = std::min(fewest, moves);
            if (moves > most) {
                most = moves;
                worst = g;
            }
        });
        if (most < 0) continue;
        SCOPED_TRACE(::testing::Message()
                     << machines << "x" << parts << " trial " << trial << (residual ? " residual" : ""));
        proof::ProveOptions options;
        options.residual = residual;
        options.rules = rules;
        options.objective = proof::ProofObjective::Moves;
        options.flow = flow;
        const proof::ProveResult result = proof_engine::Prove(matrix, worst, options);
        ASSERT_EQ(result.status, proof::ProofStatus::Optimal);
        EXPECT_DOUBLE_EQ(result.value, fewest);
        EXPECT_DOUBLE_EQ(proof_engine::MovesOf(result.best, machines, flow), fewest);
        EXPECT_TRUE(Keeps(matrix, rules, residual, result.best));
        // A limit that runs out almost at once. For a minimum the bound lies on the other side
        // than for the efficacy: it may not exceed the fewest moves.
        options.timeLimitSeconds = 1e-9;
        const proof::ProveResult hurried = proof_engine::Prove(matrix, worst, options);
        EXPECT_LE(hurried.bound, fewest + 1e-9);
    }
}

// A proof that runs long, stopped by a flag set from another thread: each new stage reads it.
TEST(ConstrainedProof, EveryNewStageStopsAtACancelFromAnotherThread) {
    const BitMatrix matrix =
        testing::Bits(testing::ReadInstance("24x40_Chandrasekharan_Rajagopalan(1989)[Dataset-6].txt"));
    Grouping one{{std::vector<int>()}, {std::vector<int>()}};
    for (int i = 1; i <= matrix.Machines(); ++i)
        one.cells[0].push_back(i);
    for (int j = 1; j <= matrix.Parts(); ++j)
        one.families[0].push_back(j);
    // Two cells: the first machine with every part, the rest of the machines alone.
    Grouping two{{{1}, {}}, {one.families[0], {}}};
    for (int i = 2; i <= matrix.Machines(); ++i)
        two.cells[1].push_back(i);
    // The last part moves over to the second cell, so that both cells have machines and parts: M1
    // keeps all parts but the last, and the other machines share that one.
    two.families[0].pop_back();
    two.families[1].push_back(matrix.Parts());
    std::vector<proof::FlowLink> flow;
    optimize::Rng rng(4);
    for (int a = 1; a <= matrix.Machines(); ++a)
        for (int b = a + 1; b <= matrix.Machines(); ++b)
            if (rng.Below(4) == 0) flow.push_back({a, b, 1.0 + rng.Below(9)});
    struct Stage {
        const char* name;
        proof::ProofMethod method;
        proof::ProofObjective objective;
    };
    const Stage stages[] = {
        {"columns under a cell count", proof::ProofMethod::Columns, proof::ProofObjective::Efficacy},
        {"pairs under a cell count", proof::ProofMethod::Pairs, proof::ProofObjective::Efficacy},
        {"moves", proof::ProofMethod::Both, proof::ProofObjective::Moves}};
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        // A new flag for each stage; one left set by the stage before would stop the next proof at
        // its start.
        std::atomic<bool> cancel{false};
        proof::ProveOptions options;
        // The grouping handed in has exactly two cells, so it keeps this rule and is not refused.
        options.rules.minCells = options.rules.maxCells = 2;
        options.method = stage.method;
        options.objective = stage.objective;
        options.flow = flow;
        options.timeLimitSeconds = 0;  // no limit: only the flag ends it
        options.cancel = &cancel;
        std::thread canceller([&cancel] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            cancel.store(true);
        });
        const proof::ProveResult result = proof_engine::Prove(matrix, two, options);
        // The thread writes to this iteration's flag, so it must end before the flag goes out of
        // scope; a std::thread destroyed while still joinable also ends the program.
        canceller.join();
        // A stage that finishes its proof before the flag is set after 100 ms is accepted; only
        // one that ends with a mere bound must report the cancel as the reason, since no time
        // limit could have stopped it.
        if (result.status == proof::ProofStatus::Bounded) {
            EXPECT_TRUE(result.cancelled);
        }
    }
}

}  // namespace
}  // namespace cellform
