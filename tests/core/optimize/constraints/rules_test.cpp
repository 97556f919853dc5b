// The constraints compiled for the search, and the unit moves under them, against the constraints'
// definitions and exhaustive enumeration on tiny problems.
#include "optimize/constraints/rules.h"

#include <gtest/gtest.h>

#include "model/bit_matrix.h"
#include "optimize/constraints/unit_moves.h"
#include "tiny_constraints.h"

namespace cellform::optimize {
namespace {

using testing::ForEachGrouping;
using testing::Keeps;
using testing::PairsKept;
using testing::SizesKept;

// A random matrix with the constraints its designs must keep. The constraints may contradict each
// other, so some problems have no solution for any cell count.
struct TinyProblem {
    BitMatrix matrix;
    Constraints constraints;
};

TinyProblem RandomProblem(std::uint64_t seed) {
    Rng rng(seed);
    // Three to six elements a side keeps the enumeration in `SideAllows` short.
    const int machines = 3 + rng.Below(4), parts = 3 + rng.Below(4);
    TinyProblem p{BitMatrix(machines, parts), {}};
    for (int m = 1; m <= machines; ++m)
        for (int q = 1; q <= parts; ++q)
            if (rng.Unit() < 0.45) p.matrix.Set(m, q, true);
    Constraints& c = p.constraints;
    testing::RandomPairs(machines, rng.Below(3), rng.Below(4), rng, c.machinesTogether, c.machinesApart);
    testing::RandomPairs(parts, rng.Below(3), rng.Below(4), rng, c.partsTogether, c.partsApart);
    c.minMachines = rng.Below(3);
    // As for a single side, the maximum is either 0 for no limit or at least the larger of 1 and
    // the minimum, so the two size limits never contradict each other directly.
    c.maxMachines = rng.Below(2) == 0 ? 0 : std::max(1, c.minMachines) + rng.Below(2);
    c.minParts = rng.Below(3);
    c.maxParts = rng.Below(2) == 0 ? 0 : std::max(1, c.minParts) + rng.Below(2);
    // About one problem in three fixes the cell count at exactly 1, 2 or 3; the others leave both
    // bounds unset.
    if (rng.Below(3) == 0) c.minCells = c.maxCells = 1 + rng.Below(3);
    return p;
}

// Whether one side can be dealt into exactly `cells` non-empty groups under its constraints.
bool SideAllows(int count, int cells, int minSize, int maxSize, const std::vector<ElementPair>& together,
                const std::vector<ElementPair>& apart) {
    bool found = false;
    ForEachGrouping(count, cells, [&](const std::vector<int>& groupOf) {
        // Once a grouping fits, the short circuit skips the checks for the rest, though the
        // enumeration still runs to its end.
        found = found ||
                (SizesKept(groupOf, cells, minSize, maxSize, false) && PairsKept(groupOf, together, apart));
    });
    return found;
}

// The reference answer for `Rules::Allows`. The two sides can be tried separately because no
// constraint here ties a machine to a part: they only have to agree on the number of cells. A
// bound of 0 is ignored.
bool Allowed(const TinyProblem& p, int cells) {
    const Constraints& c = p.constraints;
    if ((c.minCells > 0 && cells < c.minCells) || (c.maxCells > 0 && cells > c.maxCells)) return false;
    return SideAllows(p.matrix.Machines(), cells, c.minMachines, c.maxMachines, c.machinesTogether,
                      c.machinesApart) &&
           SideAllows(p.matrix.Parts(), cells, c.minParts, c.maxParts, c.partsTogether, c.partsApart);
}

// Turns a search state back into a plain assignment, so that `Keeps` can judge it by the
// constraints' definitions rather than by the rules under test.
Assignment Of(const CellState& state) {
    return {state.CellCount(), state.MachineCells(), state.PartCells()};
}

// Calls check(problem, rules, incidence, rng, cells, seed) for 150 random tiny problems and each cell
// count their rules allow; the generator is seeded once a problem.
template <typename Check>
void ForEachAllowedCellCount(Check check) {
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
        const TinyProblem p = RandomProblem(seed);
        // Without a step bound, a cell count is not turned down merely because the packing search
        // ran out of steps.
        const Rules rules(p.constraints, p.matrix.Machines(), p.matrix.Parts(), PackingBudget::kNoStepBound);
        const Incidence incidence = MakeIncidence(p.matrix);
        Rng rng(seed);
        for (int cells = 1; cells <= rules.MaxCells(); ++cells)
            if (rules.Allows(cells)) check(p, rules, incidence, rng, cells, seed);
    }
}

TEST(Rules, AllowExactlyTheCellCountsThatHaveASolution) {
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
        const TinyProblem p = RandomProblem(seed);
        const Rules rules(p.constraints, p.matrix.Machines(), p.matrix.Parts(), PackingBudget::kNoStepBound);
        int largest = 0;
        // Each cell needs at least one machine and one part, so the smaller side caps the number
        // of cells.
        for (int cells = 1; cells <= std::min(p.matrix.Machines(), p.matrix.Parts()); ++cells) {
            const bool allowed = Allowed(p, cells);
            ASSERT_EQ(rules.Allows(cells), allowed) << "seed " << seed << ", " << cells << " cells";
            if (!allowed) continue;
            // Counts rise, so the last allowed one is the largest. It stays 0 when none is
            // allowed, and `MaxCells` must then be 0 too.
            largest = cells;
            const Assignment a = rules.Template(cells);
            EXPECT_EQ(a.cells, cells);
            EXPECT_TRUE(Keeps(a, p.constraints)) << "seed " << seed << ", " << cells << " cells";
            // `Holds` is the rules' own test of an assignment and must agree with the independent
            // `Keeps` just above.
            EXPECT_TRUE(rules.Holds(a));
        }
        EXPECT_EQ(rules.MaxCells(), largest) << "seed " << seed;
    }
}

TEST(Rules, AMoveOrExchangeIsAllowedExactlyWhenItKeepsEveryConstraint) {
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
        const TinyProblem p = RandomProblem(seed);
        const Rules rules(p.constraints, p.matrix.Machines(), p.matrix.Parts(), PackingBudget::kNoStepBound);
        const Incidence incidence = MakeIncidence(p.matrix);
        for (int cells = 1; cells <= rules.MaxCells(); ++cells) {
            if (!rules.Allows(cells)) continue;
            // The template already keeps every constraint, so whatever is broken after a move was
            // broken by that move.
            const CellState start = MakeState(incidence, rules.Template(cells));
            for (Element side : {Element::Machine, Element::Part}) {
                for (int u = 0; u < rules.UnitCount(side); ++u) {
                    for (int t = 0; t < cells; ++t) {
                        if (t == rules.UnitCell(start, side, u)) continue;
                        // The reference result: the unit's members are moved one by one with no
                        // check, and the outcome is judged by definition. `CanMoveUnit` must give
                        // the same verdict from the state before the move, for refusals as well as
                        // permissions.
                        CellState moved = start;
                        for (int e : rules.Members(side, u))
                            moved.Move(side, e, t);
                        ASSERT_EQ(rules.CanMoveUnit(start, side, u, t), Keeps(Of(moved), p.constraints))
                            << "seed " << seed << ", unit " << u << " to cell " << t;
                        if (!rules.CanMoveUnit(start, side, u, t)) continue;
                        CellState applied = start;
                        rules.MoveUnit(applied, side, u, t);
                        EXPECT_EQ(Of(applied).CellsOf(side), Of(moved).CellsOf(side));
                        // Equal cells with a different efficacy would mean the state's running
                        // counts had drifted during the move.
                        EXPECT_EQ(applied.Efficacy(), moved.Efficacy());
                    }
                    for (int v = 0; v < rules.UnitCount(side); ++v) {
                        // Units in the same cell have nothing to exchange; this also skips a unit
                        // paired with itself.
                        if (rules.UnitCell(start, side, u) == rules.UnitCell(start, side, v)) continue;
                        if (!rules.CanSwapUnits(start, side, u, v)) continue;
                        CellState swapped = start;
                        rules.SwapUnits(swapped, side, u, v);
                        // An exchange can be legal where neither single move is: with at most 2
                        // machines a cell and both cells full, moving one machine makes 3, while
                        // swapping two single machines leaves 2 and 2.
                        EXPECT_TRUE(Keeps(Of(swapped), p.constraints)) << "seed " << seed;
                    }
                }
            }
        }
    }
}

TEST(Rules, RepairKeepsTheCellCountAndEveryConstraint) {
    int repaired = 0;
    ForEachAllowedCellCount([&repaired](const TinyProblem& p, const Rules& rules, const Incidence& incidence,
                                        Rng& rng, int cells, std::uint64_t seed) {
        // Elements are dropped into cells at random, so the input may split units, join apart
        // pairs, break size limits or leave cells empty.
        Assignment a{cells, {}, {}};
        for (int m = 0; m < p.matrix.Machines(); ++m)
            a.machineCell.push_back(rng.Below(cells));
        for (int q = 0; q < p.matrix.Parts(); ++q)
            a.partCell.push_back(rng.Below(cells));
        const std::optional<Assignment> fixed = rules.Repair(incidence, a);
        // `Repair` may return nothing, even for a cell count the rules allow. Such cases are
        // skipped, and the count below keeps the test from passing on skips alone.
        if (!fixed) return;
        ++repaired;
        EXPECT_EQ(fixed->cells, cells);
        EXPECT_TRUE(Keeps(*fixed, p.constraints)) << "seed " << seed << ", " << cells << " cells";
    });
    // Guards against a `Repair` that hardly ever succeeds, which would leave the checks above
    // almost unused.
    EXPECT_GT(repaired, 50);
}

TEST(UnitMoves, PassesNeverLowerTheEfficacyAndEndWhereNoAllowedMoveImproves) {
    ForEachAllowedCellCount([](const TinyProblem& p, const Rules& rules, const Incidence& incidence, Rng& rng,
                               int cells, std::uint64_t seed) {
        CellState state = MakeState(incidence, rules.Template(cells));
        // Starts the passes away from the template, so that there is something to improve. The
        // perturbed state must itself stay within the constraints.
        PerturbUnits(state, rules, 6, rng);
        ASSERT_TRUE(Keeps(Of(state), p.constraints)) << "seed " << seed;
        // A move on one side can open an improvement on the other, so passes repeat until neither
        // side moves. This ends because a pass that reports a move must have raised the efficacy,
        // and there are finitely many assignments.
        for (bool moved = true; moved;) {
            moved = false;
            for (Element side : {Element::Machine, Element::Part}) {
                std::vector<int> order(static_cast<std::size_t>(rules.UnitCount(side)));
                // The pass visits units in the order it is given; here it is simply 0, 1, 2 and so
                // on.
                std::iota(order.begin(), order.end(), 0);
                const Ratio before = state.Efficacy();
                const bool any = ImproveUnits(state, rules, side, order);
                ASSERT_TRUE(Keeps(Of(state), p.constraints)) << "seed " << seed;
                // This holds whether or not the pass reports a move; the stricter check that
                // follows applies only when it does.
                EXPECT_FALSE(state.Efficacy() < before);
                if (any) {
                    EXPECT_TRUE(state.Efficacy() > before) << "seed " << seed;
                }
                moved = moved || any;
            }
        }
        // Tries every permitted single-unit move on a copy of the final state. One that still
        // raised the efficacy would mean the passes had stopped too early.
        for (Element side : {Element::Machine, Element::Part})
            for (int u = 0; u < rules.UnitCount(side); ++u)
                for (int t = 0; t < cells; ++t) {
                    if (t == rules.UnitCell(state, side, u) || !rules.CanMoveUnit(state, side, u, t))
                        continue;
                    CellState next = state;
                    rules.MoveUnit(next, side, u, t);
                    EXPECT_FALSE(next.Efficacy() > state.Efficacy())
                        << "seed " << seed << ": an improving move is left";
                }
    });
}

}  // namespace
}  // namespace cellform::optimize
