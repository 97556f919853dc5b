// The weighted objectives of the optimiser: minimising volume-weighted intercell moves and
// maximising the volume-weighted efficacy reach the optimum that enumerating every design finds on
// tiny routings, under the constraints; the moves objective is refused without a bound on the
// cells; on a routing with planted cells the planted design is matched or beaten.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "io/routing_matrix.h"
#include "model/capacity.h"
#include "model/flow_measures.h"
#include "model/number_text.h"
#include "optimize/cell_state.h"
#include "optimize/constraints/feasibility.h"
#include "optimize/optimize.h"
#include "optimize/random.h"
#include "optimize_support.h"
#include "planted_routing.h"
#include "session/constraint_text.h"

namespace cellform {
namespace {

using optimize::Constraints;
using optimize::Objective;

// Builds a random routing that the seed fully determines. Volumes are whole numbers from 1 to 9,
// and each part starts with 1 to 4 operations, where the same machine may come up more than once.
// Sequences hold machine numbers from 1.
Routing RandomRouting(int machines, int parts, std::uint64_t seed) {
    optimize::Rng rng(seed);
    Routing r;
    for (int m = 1; m <= machines; ++m)
        r.machineNames.push_back("M" + std::to_string(m));
    for (int p = 1; p <= parts; ++p) {
        r.partNames.push_back("P" + std::to_string(p));
        r.volumes.push_back(1.0 + rng.Below(9));
        std::vector<int> seq;
        const int length = 1 + rng.Below(4);
        for (int i = 0; i < length; ++i)
            seq.push_back(1 + rng.Below(machines));
        r.sequences.push_back(seq);
    }
    // Every machine visited at least once, so that the matrix has no empty column.
    for (int m = 1; m <= machines; ++m)
        r.sequences[static_cast<std::size_t>(rng.Below(parts))].push_back(m);
    return r;
}

// A design given as each element's cell (0-based) as cells and families of 1-based numbers.
Grouping GroupingOf(const std::vector<int>& machineCell, const std::vector<int>& partCell) {
    // The cell count is the highest index used on either side plus one, so both lists get the same
    // length and cell k stays paired with family k. Machines {0, 2} with parts {0, 0} give three
    // cells, the middle one empty.
    int cells = 0;
    for (int k : machineCell)
        cells = std::max(cells, k + 1);
    for (int k : partCell)
        cells = std::max(cells, k + 1);
    Grouping g;
    g.cells.resize(static_cast<std::size_t>(cells));
    g.families.resize(static_cast<std::size_t>(cells));
    for (std::size_t m = 0; m < machineCell.size(); ++m)
        g.cells[static_cast<std::size_t>(machineCell[m])].push_back(static_cast<int>(m) + 1);
    for (std::size_t p = 0; p < partCell.size(); ++p)
        g.families[static_cast<std::size_t>(partCell[p])].push_back(static_cast<int>(p) + 1);
    return g;
}

// The routing's measures of a design given as each element's cell (0-based).
FlowMeasures Flow(const Routing& r, const std::vector<int>& machineCell, const std::vector<int>& partCell) {
    return MeasureFlow(r, GroupingOf(machineCell, partCell));
}

// Visits every design of minCells to maxCells cells (each machine and part in one of k cells, empty
// cells included) that keeps the constraints.
void ForEachDesign(const Routing& r, const Constraints& c, int minCells, int maxCells,
                   const std::function<void(const optimize::Assignment&)>& visit) {
    const optimize::Rules rules(c, r.Machines(), r.Parts());
    for (int k = minCells; k <= maxCells; ++k) {
        optimize::Assignment a{k, std::vector<int>(static_cast<std::size_t>(r.Machines()), 0),
                               std::vector<int>(static_cast<std::size_t>(r.Parts()), 0)};
        // Odometer over every machine cell and every part family.
        const auto next = [k](std::vector<int>& digits) {
            for (int& d : digits) {
                if (++d < k) return true;
                d = 0;
            }
            return false;
        };
        // The loops test at the end so that the all-zero assignment is visited too. When the part
        // digits wrap they are back at zero, ready for the next machine assignment. Two cells with
        // 5 machines and 6 parts make 2^11 = 2048 assignments, so this suits tiny routings only.
        do {
            do {
                if (rules.Holds(a)) visit(a);
            } while (next(a.partCell));
        } while (next(a.machineCell));
    }
}

// The bit matrix keeps only which part visits which machine. Volumes, the order of operations and
// repeated visits are lost, so the weighted tests also hand the routing itself to the optimiser.
BitMatrix RoutingBits(const Routing& r) {
    return testing::Bits(MatrixOfRouting(r));
}

// The weighted operations of parts inside their own cell: the tie-break of the moves objective.
double InsideOperations(const Routing& r, const std::vector<int>& machineCell,
                        const std::vector<int>& partCell) {
    double inside = 0.0;
    // Every operation counts, repeats included: a part of volume 3 with two operations in its own
    // cell adds 6. Machine numbers start at 1 and cell indices at 0, hence the shift.
    for (std::size_t p = 0; p < r.sequences.size(); ++p)
        for (int m : r.sequences[p])
            if (machineCell[static_cast<std::size_t>(m - 1)] == partCell[p]) inside += r.volumes[p];
    return inside;
}

// The best key over every design of at most `maxCells` cells that keeps the constraints: (moves
// ascending, inside operations descending) for Moves, the weighted efficacy for WeightedEfficacy.
struct BestKey {
    double first = 0.0;   // moves, or the weighted efficacy
    double second = 0.0;  // inside operations (Moves)
};

// Finds the reference optimum by measuring every design from the routing itself, without the
// optimiser's incremental counts.
BestKey Enumerate(const Routing& r, const Constraints& c, Objective objective, int maxCells) {
    bool any = false;
    BestKey best;
    ForEachDesign(r, c, 1, maxCells, [&](const optimize::Assignment& a) {
        BestKey key;
        if (objective == Objective::Moves) {
            key.first = Flow(r, a.machineCell, a.partCell).intercellMoves;
            key.second = InsideOperations(r, a.machineCell, a.partCell);
        } else {
            key.first = Flow(r, a.machineCell, a.partCell).weightedEfficacyPercent;
        }
        // For moves, fewer wins; within 1e-9 the moves count as equal and more inside operations
        // win. With 12 moves each, 30 operations inside beat 28. The tolerance keeps rounding from
        // deciding a tie.
        const bool better = objective == Objective::Moves ? key.first < best.first - 1e-9 ||
                                                                (std::fabs(key.first - best.first) <= 1e-9 &&
                                                                 key.second > best.second + 1e-9)
                                                          : key.first > best.first + 1e-10;
        // The first design is always taken. Compared with the initial zeros, no number of moves
        // could count as better.
        if (!any || better) best = key;
        any = true;
    });
    // If no design keeps the constraints, `best` is still all zeros and means nothing, so the test
    // must fail here.
    EXPECT_TRUE(any);
    return best;
}

struct TinyRoutingCase {
    const char* name;
    int machines, parts;
    Objective objective;
    Constraints constraints;
    int maxCells;  // the most cells the constraints allow, for the enumeration
};

TEST(WeightedObjectives, EqualTheOptimumOfEveryDesignOnTinyRoutings) {
    // Each moves case bounds the cells, as that objective is refused otherwise. Limits can also
    // combine: 5 machines at most 2 to a cell need at least 3 cells, so with `maxCells` of 3 the
    // count is exactly 3. The efficacy cases set no cell limit; their 4 is the number of machines,
    // since a cell needs one.
    const TinyRoutingCase cases[] = {
        {"moves, exactly 2 cells", 5, 6, Objective::Moves, Constraints{.minCells = 2, .maxCells = 2}, 2},
        {"moves, exactly 3 cells", 5, 5, Objective::Moves, Constraints{.minCells = 3, .maxCells = 3}, 3},
        {"moves, at most 2 machines per cell", 5, 6, Objective::Moves,
         Constraints{.maxCells = 3, .maxMachines = 2}, 3},
        {"moves, at most 3 parts per family", 4, 6, Objective::Moves,
         Constraints{.maxCells = 3, .maxParts = 3}, 3},
        {"moves, 2 cells, M1 and M2 apart, M3 with M4", 5, 5, Objective::Moves,
         Constraints{.minCells = 2, .maxCells = 2, .machinesTogether = {{3, 4}}, .machinesApart = {{1, 2}}},
         2},
        {"moves, residual, at most 2 machines", 4, 4, Objective::Moves,
         Constraints{.maxCells = 3, .maxMachines = 2, .residual = true}, 3},
        {"weighted efficacy, plain", 4, 5, Objective::WeightedEfficacy, Constraints{}, 4},
        {"weighted efficacy, at most 2 parts per family", 4, 5, Objective::WeightedEfficacy,
         Constraints{.maxParts = 2}, 4},
    };
    for (const TinyRoutingCase& tc : cases) {
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(std::string(tc.name) + ", seed " + std::to_string(seed));
            const Routing r = RandomRouting(tc.machines, tc.parts, seed);
            optimize::OptimizeOptions o = testing::Bounded(300, 1, seed);
            o.objective = tc.objective;
            o.routing = r;
            o.constraints = tc.constraints;
            const optimize::OptimizeResult result = optimize::Optimize(RoutingBits(r), o);
            ASSERT_TRUE(result.feasibility.Ok()) << session::FeasibilityText(result.feasibility);
            // Turns the result's lists of 1-based numbers back into one cell index per element,
            // the form that `Flow` and `InsideOperations` take, so the returned design can be
            // measured afresh.
            std::vector<int> machineCell(static_cast<std::size_t>(tc.machines)),
                partCell(static_cast<std::size_t>(tc.parts));
            for (std::size_t k = 0; k < result.best.cells.size(); ++k) {
                for (int m : result.best.cells[k])
                    machineCell[static_cast<std::size_t>(m - 1)] = static_cast<int>(k);
                for (int p : result.best.families[k])
                    partCell[static_cast<std::size_t>(p - 1)] = static_cast<int>(k);
            }
            const BestKey best = Enumerate(r, tc.constraints, tc.objective, tc.maxCells);
            if (tc.objective == Objective::Moves) {
                // The reported moves must match both the enumerated optimum and a fresh measure of
                // the returned design; the second catches a right number reported with the wrong
                // design.
                EXPECT_DOUBLE_EQ(result.intercellMoves, best.first);
                EXPECT_DOUBLE_EQ(result.intercellMoves, Flow(r, machineCell, partCell).intercellMoves);
                // Several designs can share the least moves. The returned one must also have the
                // most inside operations among them.
                EXPECT_NEAR(InsideOperations(r, machineCell, partCell), best.second, 1e-9);
            } else {
                EXPECT_NEAR(result.weightedEfficacy, best.first, 1e-9);
            }
        }
    }
}

// A tiny routing with operation times, machines' hours, machines owned and their costs.
Routing TimedRouting(int machines, int parts, std::uint64_t seed) {
    Routing r = RandomRouting(machines, parts, seed);
    // A generator of its own, with a shifted seed, so the times and costs do not replay the draws
    // that shaped the routing.
    optimize::Rng rng(seed + 100);
    // Times and setups run parallel to each part's sequence, one entry per operation, including
    // the visits that `RandomRouting` appended at the end. Times are 0.5 to 3.0 in steps of 0.5,
    // setups 0 to 2.
    for (const std::vector<int>& sequence : r.sequences) {
        std::vector<double> times, setups;
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            times.push_back(0.5 * (1 + rng.Below(6)));
            setups.push_back(rng.Below(3));
        }
        r.times.push_back(times);
        r.setups.push_back(setups);
    }
    for (int m = 0; m < machines; ++m) {
        // Hours are 8, 16 or 24, machines owned 0 to 2, and costs 100 to 900 in hundreds.
        r.machineHours.push_back(8.0 * (1 + rng.Below(3)));
        r.owned.push_back(rng.Below(3));
        r.machineCosts.push_back(100.0 * (1 + rng.Below(9)));
        r.maxCopies.push_back(0);
    }
    return r;
}

TEST(CostObjective, EqualsTheLeastCostOfEveryDesignAndKeepsThePurchaseLimit) {
    const double moveCost = 7.5;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Routing r = TimedRouting(5, 5, seed);
        const Constraints c{.minCells = 2, .maxCells = 3};
        // The least moves x move cost + purchase cost over every design of 2 or 3 cells, and the
        // purchases designs need (every design needs the same).
        double least = 0.0, leastPurchase = 1e300, mostPurchase = 0.0;
        bool any = false;
        ForEachDesign(r, c, 2, 3, [&](const optimize::Assignment& a) {
            const Grouping g = GroupingOf(a.machineCell, a.partCell);
            const double purchase = MeasureCapacity(r, g, kDefaultTargetUtilisation).purchaseCost;
            const double cost = MeasureFlow(r, g).intercellMoves * moveCost + purchase;
            // `any` is needed because `least` starts at 0, which no cost could undercut.
            if (!any || cost < least) least = cost;
            leastPurchase = std::min(leastPurchase, purchase);
            mostPurchase = std::max(mostPurchase, purchase);
            any = true;
        });
        ASSERT_TRUE(any);
        // The purchase is the same for every design, so the cheapest design is the one with the
        // fewest moves, and a purchase limit either admits every design or none.
        EXPECT_DOUBLE_EQ(leastPurchase, mostPurchase);
        optimize::OptimizeOptions o = testing::Bounded(300, 1, seed);
        o.objective = Objective::Cost;
        o.moveCost = moveCost;
        o.routing = r;
        o.constraints = c;
        const optimize::OptimizeResult result = optimize::Optimize(RoutingBits(r), o);
        ASSERT_TRUE(result.feasibility.Ok()) << session::FeasibilityText(result.feasibility);
        EXPECT_EQ(result.objective, Objective::Cost);
        EXPECT_DOUBLE_EQ(result.purchaseCost, leastPurchase);
        EXPECT_NEAR(result.cost, least, 1e-9);
        // A purchase limit at the purchase keeps the same optimum; one below it refuses every design.
        o.constraints.maxPurchaseCost = leastPurchase;
        EXPECT_NEAR(optimize::Optimize(RoutingBits(r), o).cost, least, 1e-9);
        // With nothing to buy, one below the purchase would be a negative limit, so the refusal is
        // tested only when a purchase is needed.
        if (leastPurchase > 0) {
            o.constraints.maxPurchaseCost = leastPurchase - 1;
            const optimize::OptimizeResult refused = optimize::Optimize(RoutingBits(r), o);
            // A refusal must give its reason, count as impossible rather than undecided, and
            // return no design at all.
            EXPECT_EQ(refused.feasibility.issue, optimize::ConstraintIssue::PurchaseAboveLimit);
            EXPECT_TRUE(refused.feasibility.Impossible());
            EXPECT_TRUE(refused.best.cells.empty());
            EXPECT_EQ(session::FeasibilityText(refused.feasibility),
                      "every design of this routing needs machines costing " +
                          ShortDecimalText(leastPurchase) + " to buy, above the most purchase cost of " +
                          ShortDecimalText(leastPurchase - 1) +
                          " (a machine's load, and so what must be bought, does not depend on the cells)");
        }
    }
}

TEST(WeightedObjectives, WeightedEfficacyWithEqualVolumesIsTheEfficacy) {
    const Routing r = RandomRouting(8, 12, 7);
    // The same options serve both runs, so the objective is the only thing that differs between
    // them.
    optimize::OptimizeOptions o = testing::Bounded(200, 1, 3);
    const optimize::OptimizeResult plain = optimize::Optimize(RoutingBits(r), o);
    o.objective = Objective::WeightedEfficacy;  // no routing: every volume 1
    const optimize::OptimizeResult weighted = optimize::Optimize(RoutingBits(r), o);
    EXPECT_TRUE(weighted.ratio == plain.ratio);
    EXPECT_DOUBLE_EQ(weighted.weightedEfficacy, weighted.efficacy);
}

TEST(WeightedObjectives, MovesWithoutABoundOnTheCellsAreRefused) {
    const Routing r = RandomRouting(5, 6, 1);
    // Each of these still lets one cell hold all 5 machines and 6 parts. Such a design has no
    // moves between cells, so minimising moves would have a trivial answer. An upper limit on
    // cells, a minimum of 1 cell, a minimum size, or a maximum no smaller than the side rules none
    // of this out.
    const Constraints unbounded[] = {Constraints{},
                                     Constraints{.maxCells = 4},
                                     Constraints{.minCells = 1},
                                     Constraints{.minMachines = 2},
                                     Constraints{.maxMachines = 5},
                                     Constraints{.maxMachines = 7, .maxParts = 6}};
    for (const Constraints& c : unbounded) {
        optimize::OptimizeOptions o = testing::Bounded(10, 1);
        o.objective = Objective::Moves;
        o.routing = r;
        o.constraints = c;
        const optimize::OptimizeResult result = optimize::Optimize(RoutingBits(r), o);
        EXPECT_EQ(result.feasibility.issue, optimize::ConstraintIssue::MovesNeedBound);
        EXPECT_TRUE(result.feasibility.Impossible());
        EXPECT_TRUE(result.best.cells.empty());
    }
    // Each of these three rules out the single cell by itself: two cells are required, or one cell
    // cannot take all 5 machines, or one family cannot take all 6 parts.
    EXPECT_TRUE(optimize::BoundsCells(Constraints{.minCells = 2}, 5, 6));
    EXPECT_TRUE(optimize::BoundsCells(Constraints{.maxMachines = 3}, 5, 6));
    EXPECT_TRUE(optimize::BoundsCells(Constraints{.maxParts = 3}, 5, 6));
    // A limit at or above the matrix's size lets one cell hold everything.
    EXPECT_FALSE(optimize::BoundsCells(Constraints{.maxMachines = 5}, 5, 6));
    EXPECT_FALSE(optimize::BoundsCells(Constraints{.maxMachines = 9, .maxParts = 6}, 5, 6));
    // One binding limit is enough: 5 machines fit in a cell, but a family of 5 leaves out the
    // sixth part.
    EXPECT_TRUE(optimize::BoundsCells(Constraints{.maxMachines = 5, .maxParts = 5}, 5, 6));
}

TEST(WeightedObjectives, IncrementalCountsEqualTheRoutingsOwnMeasures) {
    const Routing r = RandomRouting(9, 14, 5);
    const BitMatrix matrix = RoutingBits(r);
    for (Objective objective : {Objective::Moves, Objective::WeightedEfficacy}) {
        optimize::Incidence inc = optimize::MakeIncidence(matrix);
        // The weights depend on the objective, so the incidence is made anew for each one, and
        // they are in place before the state is built on it.
        inc.weights = optimize::MakeWeights(inc, objective, r);
        optimize::Rng rng(11);
        std::vector<int> mc(9), pc(14);
        for (int& k : mc)
            k = rng.Below(3);
        for (int& k : pc)
            k = rng.Below(3);
        optimize::CellState state(inc, 3, mc, pc);
        for (int step = 0; step < 200; ++step) {
            const bool machine = rng.Below(2) == 0;
            const optimize::Element side = machine ? optimize::Element::Machine : optimize::Element::Part;
            // The target may be the element's current cell, so moves that go nowhere are covered
            // too.
            const int e = rng.Below(machine ? 9 : 14), t = rng.Below(3);
            const optimize::Score before = state.CurrentScore();
            // The gain is a forecast from the state as it stands, so it must be read before the
            // move and then compared with the change in score that the move really makes.
            const optimize::Gain gain = state.MoveGain(side, e, t);
            state.Move(side, e, t);
            const optimize::Score after = state.CurrentScore();
            EXPECT_NEAR(after.value - before.value, gain.value, 1e-9);
            EXPECT_NEAR(after.tie - before.tie, gain.tie, 1e-9);
        }
        // After 200 moves, the score kept up step by step is compared with measures taken from the
        // routing itself, which would show errors that had built up along the way.
        const optimize::Score score = state.CurrentScore();
        if (objective == Objective::Moves) {
            // A higher score is better, so moves enter it negated: 12 moves score -12. The tie
            // part holds the inside operations, where more is better.
            EXPECT_NEAR(-score.value, Flow(r, state.MachineCells(), state.PartCells()).intercellMoves, 1e-9);
            EXPECT_NEAR(score.tie, InsideOperations(r, state.MachineCells(), state.PartCells()), 1e-9);
        } else {
            // The score holds the efficacy as a fraction while the measure is a percentage, hence
            // the factor of 100.
            EXPECT_NEAR(100.0 * score.value,
                        Flow(r, state.MachineCells(), state.PartCells()).weightedEfficacyPercent, 1e-9);
        }
    }
}

TEST(WeightedObjectives, MatchOrBeatThePlantedDesign) {
    planted::PlantedRoutingOptions po;
    po.machines = 30;
    po.parts = 200;
    po.cells = 5;
    po.seed = 4;
    const planted::PlantedRouting p = planted::MakePlantedRouting(po);
    // Thirty machines and 200 parts are far too many to enumerate, so the planted design serves as
    // the yardstick.
    const double plantedMoves = Flow(p.routing, p.machineCell, p.partCell).intercellMoves;
    // The planted design keeps both sets of constraints, since none of its cells exceeds
    // `largestCell` and it has 5 cells. The optimum therefore cannot need more moves than it does.
    for (const Constraints& c :
         {Constraints{.maxMachines = p.largestCell}, Constraints{.minCells = 5, .maxCells = 5}}) {
        optimize::OptimizeOptions o = testing::Bounded(100, 1);
        o.objective = Objective::Moves;
        o.routing = p.routing;
        o.constraints = c;
        const optimize::OptimizeResult result = optimize::Optimize(RoutingBits(p.routing), o);
        ASSERT_TRUE(result.feasibility.Ok());
        // At most, not equal: the planted design need not be the best one, so the search may find
        // fewer moves.
        EXPECT_LE(result.intercellMoves, plantedMoves);
    }
}

}  // namespace
}  // namespace cellform
