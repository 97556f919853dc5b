// The optimiser under constraints: results always keep them (random matrices and random constraint
// sets, checked by IsValidUnder), the true optimum of tiny matrices against a plain enumeration of
// every grouping, each infeasible combination refused before the search with its message, the
// residual variant's known optima, and the pair texts people type.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "form/constraint_messages.h"
#include "form/frm_main.h"
#include "form/scripted_dialogs.h"
#include "optimize/constraints/feasibility.h"
#include "optimize/constraints/pair_text.h"
#include "optimize/constraints/validity.h"
#include "optimize/optimize.h"
#include "optimize_support.h"
#include "session/constraint_text.h"

namespace cellform::optimize {
namespace {

using testing::Bits;
using testing::Bounded;
using testing::RandomMatrix;
using testing::ReadInstance;

// ---- A plain enumeration of every grouping of a tiny matrix ----

struct Enumerated {
    bool any = false;  // some grouping keeps the constraints
    // Meaningful only once any is true; until then it holds its default value.
    Ratio best;        // the highest efficacy among them
};

// Every partition of the machines and parts together into blocks (each block one cell with its
// family), generated as restricted growth strings, checked against the constraints one by one.
Enumerated EnumerateEveryGrouping(const MatrixData& data, const Constraints& c) {
    const int machines = data.machines, parts = data.parts, n = machines + parts;
    // One block number per element, machines first and parts after them. With 5 machines and 6
    // parts, machine 1 is slot 0, machine 5 is slot 4 and part 1 is slot 5. Sharing one array is
    // what lets a block hold machines and parts together as one cell.
    std::vector<int> block(static_cast<std::size_t>(n), 0);
    auto at = [&](int i) { return block[static_cast<std::size_t>(i)]; };
    // Machines and parts are numbered from 1, as in the constraint pairs, while the slots count
    // from 0; these two helpers are where the shift is made.
    auto machineBlock = [&](int m) { return at(m - 1); };
    auto partBlock = [&](int p) { return at(machines + p - 1); };
    Enumerated out;
    // Judges the grouping now in block, whose block numbers run from 0 to cells - 1 without gaps.
    // The first broken constraint returns at once and leaves out untouched, so only groupings that
    // pass every check can raise the best.
    auto evaluate = [&](int cells) {
        // A bound of 0 means no limit, here and in the size check below.
        if (c.minCells > 0 && cells < c.minCells) return;
        if (c.maxCells > 0 && cells > c.maxCells) return;
        // partsIn copies the zero-filled vector before counting starts, so both have one counter
        // per block.
        std::vector<int> machinesIn(static_cast<std::size_t>(cells), 0), partsIn(machinesIn);
        for (int m = 1; m <= machines; ++m)
            ++machinesIn[static_cast<std::size_t>(machineBlock(m))];
        for (int p = 1; p <= parts; ++p)
            ++partsIn[static_cast<std::size_t>(partBlock(p))];
        // Checks one side of a cell, given the size of the other side. An empty side is accepted
        // only in the residual variant, and then the lower bound does not apply to it: with
        // residual set and minParts 2, a cell of 3 machines and no parts passes, while one with a
        // single part fails.
        auto sizeOk = [&](int size, int otherSize, int lo, int hi) {
            if (size == 0) return c.residual && otherSize > 0;
            return (lo == 0 || size >= lo) && (hi == 0 || size <= hi);
        };
        // The number of matrix positions covered by the cells. An empty side adds nothing, so a
        // residual cell costs no voids.
        std::int64_t area = 0;
        for (int k = 0; k < cells; ++k) {
            const int mk = machinesIn[static_cast<std::size_t>(k)], pk = partsIn[static_cast<std::size_t>(k)];
            if (!sizeOk(mk, pk, c.minMachines, c.maxMachines) || !sizeOk(pk, mk, c.minParts, c.maxParts))
                return;
            area += std::int64_t{mk} * pk;
        }
        for (const ElementPair& q : c.machinesTogether)
            if (machineBlock(q.first) != machineBlock(q.second)) return;
        for (const ElementPair& q : c.machinesApart)
            if (machineBlock(q.first) == machineBlock(q.second)) return;
        for (const ElementPair& q : c.partsTogether)
            if (partBlock(q.first) != partBlock(q.second)) return;
        for (const ElementPair& q : c.partsApart)
            if (partBlock(q.first) == partBlock(q.second)) return;
        // Efficacy is the ones inside cells divided by all ones plus the voids, where voids are
        // covered positions without a one, area - inside. With 20 ones, 15 of them inside, and an
        // area of 18, there are 3 voids and the ratio is 15/23.
        std::int64_t ones = 0, inside = 0;
        for (int m = 1; m <= machines; ++m)
            for (int p = 1; p <= parts; ++p)
                if (data.At(m, p)) {
                    ++ones;
                    inside += machineBlock(m) == partBlock(p);
                }
        const Ratio r = Ratio::Of(inside, ones + area - inside);
        // The first valid grouping is taken without a comparison, since best holds no result yet.
        // Ties keep the earlier one, which does not matter because only the value is reported.
        if (!out.any || r > out.best) out.best = r;
        out.any = true;
    };
    // Assigns element i, given that the elements before it occupy blocks 0 to used - 1. It is a
    // std::function because the lambda has to call itself by name. Each partition comes up exactly
    // once: three elements give 000, 001, 010, 011 and 012, never 110, which would be the same
    // grouping as 001. The count grows steeply, with 678,570 groupings for 11 elements, so larger
    // matrices soon become impractical.
    std::function<void(int, int)> next = [&](int i, int used) {
        if (i == n) {
            evaluate(used);
            return;
        }
        // Values below used join an existing block and b == used opens a new one. Going further
        // would leave a gap in the numbering and hand evaluate an empty block.
        for (int b = 0; b <= used; ++b) {
            // Nothing has to be undone after the recursive call, because every later slot is
            // written again before the next evaluation reads it.
            block[static_cast<std::size_t>(i)] = b;
            next(i + 1, std::max(used, b + 1));
        }
    };
    next(0, 0);
    return out;
}

// The name becomes part of the generated test name, so it must be unique in the table and use only
// letters, digits and underscores.
struct TinyConstrainedCase {
    const char* name;
    Constraints constraints;
};
// GoogleTest finds this overload through the type's namespace and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const TinyConstrainedCase& c, std::ostream* os) {
    *os << c.name;
}

// Constraint sets for 5 machines and 6 parts, so pair numbers must stay within those counts. The
// last two have no valid grouping: 3 cells of at least 2 machines need 6 machines where there are
// 5, and three machines that are pairwise apart need 3 cells where 2 are allowed.
const TinyConstrainedCase kTinyCases[] = {
    {"exactly_2_cells", {.minCells = 2, .maxCells = 2}},
    {"exactly_3_cells", {.minCells = 3, .maxCells = 3}},
    {"at_most_2_machines_per_cell", {.maxMachines = 2}},
    {"at_least_2_machines_and_parts", {.minMachines = 2, .minParts = 2}},
    {"2_to_3_cells_at_most_3_parts", {.minCells = 2, .maxCells = 3, .maxParts = 3}},
    {"machine_pairs", {.machinesTogether = {{1, 2}}, .machinesApart = {{3, 4}, {1, 5}}}},
    {"part_pairs", {.partsTogether = {{1, 6}, {2, 3}}, .partsApart = {{1, 2}}}},
    {"residual", {.residual = true}},
    {"residual_exactly_4_cells", {.minCells = 4, .maxCells = 4, .residual = true}},
    {"residual_at_most_2_parts_and_apart", {.maxParts = 2, .machinesApart = {{1, 2}}, .residual = true}},
    {"infeasible_minimum", {.minCells = 3, .minMachines = 2}},
    {"infeasible_apart_triangle_in_2_cells", {.maxCells = 2, .machinesApart = {{1, 2}, {2, 3}, {1, 3}}}},
};

class TinyOptimum : public ::testing::TestWithParam<TinyConstrainedCase> {};

// On tiny matrices (5 machines x 6 parts) the optimiser under constraints finds the true optimum, and refuses
// exactly the constraint sets that no grouping keeps.
TEST_P(TinyOptimum, EqualsTheEnumeratedOptimum) {
    const Constraints& c = GetParam().constraints;
    // The enumeration decides validity from the constraints and the dimensions alone, so one case
    // is feasible for all four matrices or for none; the matrices differ in which grouping is
    // best.
    const MatrixData matrices[] = {RandomMatrix(5, 6, 0.4, 1), RandomMatrix(5, 6, 0.5, 2),
                                   RandomMatrix(5, 6, 0.3, 3), RandomMatrix(5, 6, 0.25, 4)};
    for (const MatrixData& data : matrices) {
        SCOPED_TRACE(std::to_string(data.machines) + "x" + std::to_string(data.parts));
        // The enumeration shares no search code with the optimiser, so it serves as an independent
        // reference for both feasibility and the optimum.
        const Enumerated truth = EnumerateEveryGrouping(data, c);
        const Feasibility feasible = CheckFeasible(c, data.machines, data.parts);
        // Asserted rather than expected, because the branches below rely on the check and the
        // enumeration agreeing.
        ASSERT_EQ(feasible.Ok(), truth.any) << session::FeasibilityText(feasible);
        OptimizeOptions o = Bounded(300, 1);
        o.constraints = c;
        const OptimizeResult r = Optimize(Bits(data), o);
        // A refused set must leave an empty result with no iterations run, and there is no optimum
        // to compare, so the loop moves on to the next matrix.
        if (!truth.any) {
            EXPECT_FALSE(r.feasibility.Ok());
            EXPECT_EQ(r.iterations, 0);
            EXPECT_TRUE(r.best.cells.empty());
            continue;
        }
        // Validity comes before the ratio: a grouping that breaks a constraint could score above
        // the enumerated best. Once it is valid, it can at most equal that best.
        ASSERT_TRUE(IsValidUnder(Bits(data), c, r.best));
        EXPECT_TRUE(r.ratio == truth.best)
            << r.ratio.num << "/" << r.ratio.den << " vs " << truth.best.num << "/" << truth.best.den;
    }
}

INSTANTIATE_TEST_SUITE_P(Constraints, TinyOptimum, ::testing::ValuesIn(kTinyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Random matrices and random constraint sets ----

std::vector<ElementPair> RandomPairs(Rng& rng, int count, int most) {
    std::vector<ElementPair> pairs;
    for (int i = rng.Below(most + 1); i > 0; --i) {
        const int a = 1 + rng.Below(count);
        const int b = 1 + rng.Below(count);
        if (a != b) pairs.push_back({a, b});
    }
    return pairs;
}

// The fields are drawn from one generator in a fixed order, so adding, removing or moving a draw
// changes every later field and every later round of the caller.
Constraints RandomConstraints(Rng& rng, int machines, int parts) {
    Constraints c;
    // A cell with both a machine and a part uses up one of each, so the smaller dimension limits
    // the cell count.
    const int cells = std::min(machines, parts);
    if (rng.Below(3) == 0) {
        c.minCells = 1 + rng.Below(cells);
        // The upper bound starts from the lower one, so the cell bounds never cross. A minimum of
        // 4 gives a maximum of exactly 4, or 4 plus a small draw.
        c.maxCells = rng.Below(2) == 0 ? c.minCells : c.minCells + rng.Below(4);
    } else if (rng.Below(3) == 0) {
        c.maxCells = 1 + rng.Below(cells);
    }
    // The size bounds are drawn independently of each other and can cross, for example at least 3
    // machines but at most 2. Such sets exercise the refusal branch of the test.
    if (rng.Below(3) == 0) c.maxMachines = 2 + rng.Below(machines);
    if (rng.Below(3) == 0) c.maxParts = 2 + rng.Below(parts);
    if (rng.Below(4) == 0) c.minMachines = 1 + rng.Below(3);
    if (rng.Below(4) == 0) c.minParts = 1 + rng.Below(3);
    c.machinesTogether = RandomPairs(rng, machines, 2);
    c.machinesApart = RandomPairs(rng, machines, 3);
    c.partsTogether = RandomPairs(rng, parts, 3);
    c.partsApart = RandomPairs(rng, parts, 2);
    c.residual = rng.Below(3) == 0;
    return c;
}

// Each round takes one of two paths: a refused set must come with a message and an empty result,
// and an accepted one must give a grouping that keeps the constraints and reports its efficacy
// truthfully.
TEST(ConstrainedOptimize, ResultsAlwaysKeepRandomConstraints) {
    Rng rng(2024);
    int feasibleRuns = 0;
    for (int round = 0; round < 120; ++round) {
        const int machines = 4 + rng.Below(30), parts = 4 + rng.Below(40);
        const MatrixData data = RandomMatrix(machines, parts, 0.08 + 0.4 * rng.Unit(), 100 + round);
        const Constraints c = RandomConstraints(rng, machines, parts);
        // A failure then shows the round and the drawn constraints, which are otherwise visible
        // nowhere.
        SCOPED_TRACE("round " + std::to_string(round) + ": " + session::DescribeConstraints(c));
        OptimizeOptions o = Bounded(40, 2, static_cast<std::uint64_t>(round));
        o.constraints = c;
        const BitMatrix bits = Bits(data);
        const OptimizeResult r = Optimize(bits, o);
        // The optimiser's own verdict must match that of the standalone check for the same
        // constraints and dimensions.
        ASSERT_EQ(r.feasibility.Ok(), CheckFeasible(c, machines, parts).Ok());
        if (!r.feasibility.Ok()) {
            EXPECT_FALSE(session::FeasibilityText(r.feasibility).empty());
            EXPECT_TRUE(r.best.cells.empty());
            continue;
        }
        // Counted because the test would otherwise pass even if every round were refused and no
        // result were ever examined.
        ++feasibleRuns;
        ASSERT_TRUE(IsValidUnder(bits, c, r.best));
        // The efficacy is computed afresh from the returned groups. Numerator and denominator are
        // compared separately, so an equal value written with other terms also fails.
        const Ratio full = FullEfficacy(bits, r.best);
        EXPECT_EQ(full.num, r.ratio.num);
        EXPECT_EQ(full.den, r.ratio.den);
    }
    EXPECT_GT(feasibleRuns, 40);  // the generator mostly draws feasible sets
}

// Under constraints too, an iteration-bounded run depends on nothing but the seed and thread count.
TEST(ConstrainedOptimize, SameSeedAndThreadsGiveTheSameResult) {
    const BitMatrix bits = Bits(ReadInstance("30x90_King_Nakornchai(1982).txt"));
    OptimizeOptions o = Bounded(400, 2, 7);
    o.constraints = {.maxMachines = 3, .minParts = 2, .machinesApart = {{1, 2}}, .residual = true};
    const OptimizeResult a = Optimize(bits, o);
    const OptimizeResult b = Optimize(bits, o);
    EXPECT_EQ(a.best, b.best);
    // The count equals the limit given above, which shows that the run used its whole iteration
    // budget; a run cut short by time could differ from one call to the next.
    EXPECT_EQ(a.iterations, 400);
    EXPECT_TRUE(IsValidUnder(bits, o.constraints, a.best));
}

// Start solutions that break the limits are brought within them or left out; the result keeps them.
TEST(ConstrainedOptimize, StartSolutionsOutsideTheLimits) {
    const MatrixData data = ReadInstance("7x11_Boctor(1991)[Example-1].txt");
    OptimizeOptions o = Bounded(20, 1);
    o.constraints = {.maxMachines = 2, .machinesApart = {{1, 2}}, .partsTogether = {{1, 11}}};
    // This start breaks all three constraints: its cells have 4 and 3 machines where 2 are
    // allowed, machines 1 and 2 share a cell, and parts 1 and 11 are in different families. With 7
    // machines and at most 2 per cell, a valid result needs at least 4 cells, so the two given
    // ones cannot survive as they are.
    o.starts = {Solution{{{1, 2, 3, 4}, {5, 6, 7}}, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}}}};
    const OptimizeResult r = Optimize(Bits(data), o);
    EXPECT_TRUE(IsValidUnder(Bits(data), o.constraints, r.best));
}

// ---- Refusals before the search ----

struct Refusal {
    // Also the suffix of the generated test name, so the same limits on characters and uniqueness
    // apply.
    const char* name;
    Constraints constraints;
    ConstraintIssue issue;
    const char* message;  // the command line's and Python's words
    const char* window;   // the window's, naming the dialog's fields
};
void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

// The messages quote the dimensions, so the entries hold only for 10 machines and 12 parts. Most
// entries break one rule by simple arithmetic. In the last one each limit is possible alone: at
// least 5 machines per cell allows at most 2 cells, while at most 4 parts per family needs at
// least 3, so no cell count suits both. Designated initialisers must follow the order in which
// Constraints declares its fields.
const Refusal kRefusals[] = {
    {"machine_outside_the_matrix",
     {.machinesTogether = {{1, 11}}},
     ConstraintIssue::UnknownElement,
     "machine pair M1-M11: the matrix has no machine 11 (it has 10 machines)",
     "「同Cell(如 M1-M7, P2-P5)」的M1-M11：矩陣沒有機器11（只有10部機器）"},
    {"part_named_twice",
     {.partsApart = {{3, 3}}},
     ConstraintIssue::UnknownElement,
     "part pair P3-P3 names part 3 twice",
     "「不同Cell(如 M2-M9)」的P3-P3把零件3指定了兩次"},
    {"cell_bounds_crossed",
     {.minCells = 4, .maxCells = 3},
     ConstraintIssue::CellRange,
     "cell count: at least 4 but at most 3",
     "「最少Cell數」為4，大於「最多Cell數」的3"},
    {"more_cells_than_machines",
     {.minCells = 11},
     ConstraintIssue::CellRange,
     "at least 11 cells, but at most 10 are possible (a machine and a part per cell)",
     "「最少Cell數」為11，但最多只能有10個Cell（每個Cell至少要有一部機器和一個零件）"},
    {"machine_bounds_crossed",
     {.minMachines = 4, .maxMachines = 3},
     ConstraintIssue::SizeRange,
     "machines per cell: at least 4 but at most 3",
     "「每Cell最少機器數」為4，大於「每Cell最多機器數」的3"},
    {"family_larger_than_the_parts",
     {.minParts = 13},
     ConstraintIssue::SizeRange,
     "parts per family: at least 13, but the matrix has 12 parts",
     "「每Family最少零件數」為13，但矩陣只有12個零件"},
    {"together_and_apart_on_one_pair",
     {.machinesTogether = {{1, 2}, {2, 3}}, .machinesApart = {{1, 3}}},
     ConstraintIssue::TogetherAndApart,
     "M1-M3 apart: the together pairs join M1 and M3",
     "「不同Cell(如 M2-M9)」的M1-M3：「同Cell(如 M1-M7, P2-P5)」的配對已把M1與M3放在同一Cell"},
    {"together_chain_larger_than_a_cell",
     {.maxMachines = 2, .machinesTogether = {{1, 2}, {3, 2}}},
     ConstraintIssue::UnitTooLarge,
     "together machines M1, M2, M3: 3 machines, more than at most 2 machines per cell",
     "「同Cell(如 M1-M7, P2-P5)」把M1, M2, M3放在同一Cell，共3部機器，多於「每Cell最多機器數」的2"},
    {"cells_too_few_and_small",
     {.maxCells = 3, .maxMachines = 3},
     ConstraintIssue::TooFewPlaces,
     "at most 3 cells of at most 3 machines per cell hold 9 machines, fewer than the 10 machines",
     "「最多Cell數」為3、「每Cell最多機器數」為3，最多只能容納9部機器，少於矩陣的10部機器"},
    {"families_too_small_for_the_cells",
     {.maxParts = 1},
     ConstraintIssue::TooFewPlaces,
     "at most 1 parts per family needs at least 12 cells, but at most 10 are possible",
     "「每Family最多零件數」為1，需要至少12個Cell，但最多只能有10個Cell"},
    {"minimum_needs_more_machines",
     {.minCells = 4, .minMachines = 3},
     ConstraintIssue::TooManyRequired,
     "at least 4 cells of at least 3 machines per cell need 12 machines, more than the 10 machines",
     "「最少Cell數」為4、「每Cell最少機器數」為3，需要12部機器，多於矩陣的10部機器"},
    {"apart_triangle_in_two_cells",
     {.maxCells = 2, .machinesApart = {{1, 2}, {2, 3}, {1, 3}}},
     ConstraintIssue::NoGrouping,
     "no grouping of the machines into 1 to 2 cells keeps their apart pairs",
     "無法把機器分成1到2個Cell並符合「不同Cell(如 M2-M9)」"},
    {"no_common_cell_count",
     {.minMachines = 5, .maxParts = 4},
     ConstraintIssue::NoGrouping,
     "no cell count from 1 to 10 suits both the machine and the part limits",
     "沒有任何Cell數（1到10）能同時符合機器與零件的限制"},
};

class Refused : public ::testing::TestWithParam<Refusal> {};

// A 10 x 12 matrix: each infeasible set is refused before the search with its one message, and the
// optimiser runs nothing.
TEST_P(Refused, BeforeTheSearchWithItsMessage) {
    const Refusal& c = GetParam();
    // One fault feeds both wordings below, so the command line's text and the window's text are
    // checked against the same finding.
    const Feasibility f = CheckFeasible(c.constraints, 10, 12);
    EXPECT_EQ(f.issue, c.issue);
    EXPECT_EQ(session::FeasibilityText(f), c.message);
    EXPECT_EQ(ConstraintRefusal(f.fault, false), c.window);
    OptimizeOptions o = Bounded(50, 1);
    o.constraints = c.constraints;
    // The matrix must have the dimensions passed to the check above, or the two verdicts would
    // concern different problems.
    const OptimizeResult r = Optimize(Bits(RandomMatrix(10, 12, 0.3, 5)), o);
    EXPECT_EQ(r.feasibility.issue, c.issue);
    EXPECT_EQ(r.iterations, 0);
    EXPECT_TRUE(r.best.cells.empty());
}

INSTANTIATE_TEST_SUITE_P(Constraints, Refused, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The residual variant ----

TEST(ResidualVariant, ReachesTheKnownResidualOptima) {
    // The optimum is text because it is compared with the text the form shows, so the two decimals
    // are part of the expectation.
    const struct {
        const char* file;
        const char* optimum;  // best_efficacy_pct_residual_cells_allowed
    } cases[] = {
        {"5x18_Seifoddini(1989b).txt", "80.85"},        {"6x8_Kusiak_Cho(1992).txt", "79.17"},
        {"14x24_Askin_Subramanian(1987).txt", "74.24"}, {"14x24_Stanfel(1985).txt", "72.86"},
        {"16x24_McCormick_et_al(1972).txt", "53.85"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const MatrixData data = ReadInstance(c.file);
        OptimizeOptions o = Bounded(3000, 1);
        o.constraints.residual = true;
        const OptimizeResult r = Optimize(Bits(data), o);
        ASSERT_TRUE(IsValidUnder(Bits(data), o.constraints, r.best));
        // The result is passed through the form rather than compared as a ratio, so the conversion
        // to group lists and the form's own efficacy text are covered too. The dialogs object is
        // declared first and therefore outlives the form that is given it.
        ScriptedDialogs dialogs;
        TFrm_Main form(dialogs);
        form.LoadMatrix(data);
        // Acceptance is asserted because the efficacy text below is meant to describe this
        // solution.
        ASSERT_TRUE(form.OfferSolution(CellsAsGroupList(r.best), FamiliesAsGroupList(r.best), "ILS"));
        EXPECT_EQ(form.EfficacyText, c.optimum);
    }
}

// ---- Pairs as typed ----

struct PairTextCase {
    const char* name;
    const char* text;
    // Decides how the next two fields are read: as summaries of the pairs when true, as error
    // texts when false.
    bool ok;
    const char* expected;  // the pairs as the command line sums them up, or its error
    const char* window;    // the same in the window's words
};
void PrintTo(const PairTextCase& c, std::ostream* os) {
    *os << c.name;
}

// Blank text is valid and gives no pairs, but an empty item after a trailing comma is an error.
// Letters may be lower case and come back in upper case, numbering starts at 1, and a number with
// too many digits is refused as a bad name.
const PairTextCase kPairTexts[] = {
    {"machines", "M1-M7, M3-M9", true, "M1-M7 together, M3-M9 together", "M1-M7同Cell、M3-M9同Cell"},
    {"parts_lower_case_and_blanks", " p2 -P10 ", true, "P2-P10 together", "P2-P10同Cell"},
    {"blank", "  ", true, "", ""},
    {"mixed_kinds", "M1-P7", false, "'M1-P7': a pair is two machines or two parts",
     "'M1-P7'：一組配對須同為機器或同為零件"},
    {"not_a_name", "M1-X7", false, "'M1-X7': 'X7' is not a machine (M<number>) or a part (P<number>)",
     "'M1-X7'：'X7'不是機器(M編號)或零件(P編號)"},
    {"number_zero", "M0-M1", false, "'M0-M1': 'M0' is not a machine (M<number>) or a part (P<number>)",
     "'M0-M1'：'M0'不是機器(M編號)或零件(P編號)"},
    {"one_name", "M1", false, "'M1': two names separated by '-', such as M1-M7",
     "'M1'：請輸入以'-'分隔的兩個名稱，例如 M1-M7"},
    {"empty_item", "M1-M2,", false, "'': two names separated by '-', such as M1-M7",
     "''：請輸入以'-'分隔的兩個名稱，例如 M1-M7"},
    {"huge_number", "M1-M12345678901", false,
     "'M1-M12345678901': 'M12345678901' is not a machine (M<number>) or a part (P<number>)",
     "'M1-M12345678901'：'M12345678901'不是機器(M編號)或零件(P編號)"},
};

class PairTexts : public ::testing::TestWithParam<PairTextCase> {};

TEST_P(PairTexts, ReadAsTyped) {
    const PairTextCase& c = GetParam();
    const ParsedPairs parsed = ParsePairList(c.text);
    // Asserted because the fault is read only for refused text and the pairs only for accepted
    // text.
    ASSERT_EQ(parsed.Ok(), c.ok) << session::PairFaultText(parsed.fault);
    if (!c.ok) {
        EXPECT_EQ(session::PairFaultText(parsed.fault), c.expected);
        EXPECT_EQ(PairRefusal(parsed.fault), c.window);
        return;
    }
    // Starts empty, so the summaries below can list nothing but the parsed pairs.
    Constraints constraints;
    // The parsed pairs do not say whether they mean together or apart; the caller decides, and
    // true here puts them among the together pairs, as the expected summaries show.
    for (const NamedPair& pair : parsed.pairs)
        AddPair(constraints, pair, true);
    EXPECT_EQ(session::DescribeConstraints(constraints), c.expected);
    EXPECT_EQ(ConstraintSummary(constraints), c.window);
}

INSTANTIATE_TEST_SUITE_P(Constraints, PairTexts, ::testing::ValuesIn(kPairTexts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cellform::optimize
