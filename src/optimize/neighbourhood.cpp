/*
 * Builds assignments of machines and parts to cells, improves them, and changes them to leave a
 * local optimum. The constructions cluster or scatter one side first and let the other side follow
 * it through the incidence. The local search and the random perturbation edit a CellState in
 * place, while splitting, merging and spawning leave the state alone and return a new Assignment
 * with one cell more or fewer. Unless `residual` is set, the element-wise steps here keep a
 * machine and a part in each cell that has them, and many of the guards below exist for that rule.
 */
#include "optimize/neighbourhood.h"

#include <algorithm>
#include <numeric>

#include "optimize/index.h"
#include "optimize/unit_moves.h"
#include "optimize/weighted_moves.h"

namespace cellform::optimize {

namespace {

// One side of the incidence: the neighbours of element e are idx[start[e]..start[e+1]).
struct Side {
    int count;
    const std::vector<int>& start;
    const std::vector<int>& idx;
};
Side MachineSide(const Incidence& inc) {
    return {inc.machines, inc.machineStart, inc.machineParts};
}
Side PartSide(const Incidence& inc) {
    return {inc.parts, inc.partStart, inc.partMachines};
}

// Gives every element of `side` a cell from the cells of its neighbours (`otherCell`): the cell it
// has the most ones with, fewer elements on the other side breaking ties (fewer voids), then chance.
// Every cell is then given at least one element, unless `residual`.
std::vector<int> FollowOtherSide(const Side& side, const std::vector<int>& otherCell, int cells, Rng& rng,
                                 bool residual) {
    // The other side is fixed here, so its cell sizes are counted once and serve as the
    // tie-breaker for each element.
    std::vector<int> otherCount(Ix(cells), 0);
    for (int k : otherCell)
        ++otherCount[Ix(k)];
    std::vector<int> cellOf(Ix(side.count), 0);
    std::vector<int> use(Ix(cells), 0);
    // One row of `cells` counts per element, kept so that the filling step below can compare cells
    // without walking the neighbours again.
    std::vector<int> useOf(Ix(side.count) * Ix(cells), 0);
    for (int e = 0; e < side.count; ++e) {
        std::fill(use.begin(), use.end(), 0);
        for (int i = side.start[Ix(e)]; i < side.start[Ix(e) + 1]; ++i)
            ++use[Ix(otherCell[Ix(side.idx[Ix(i)])])];
        std::copy(use.begin(), use.end(), useOf.begin() + static_cast<std::ptrdiff_t>(Ix(e) * Ix(cells)));
        // An element without neighbours has zero ones everywhere and so lands in a cell with the
        // fewest elements of the other side.
        int best = 0, ties = 1;
        for (int k = 1; k < cells; ++k) {
            const bool better = use[Ix(k)] > use[Ix(best)] ||
                                (use[Ix(k)] == use[Ix(best)] && otherCount[Ix(k)] < otherCount[Ix(best)]);
            // The n-th equal cell replaces the choice with chance 1/n, which makes all equal cells
            // equally likely: with three, the second is taken with 1/2 and the third with 1/3,
            // leaving 1/3 for each.
            const bool equal = use[Ix(k)] == use[Ix(best)] && otherCount[Ix(k)] == otherCount[Ix(best)];
            if (better) {
                best = k;
                ties = 1;
            } else if (equal && rng.Below(++ties) == 0) {
                best = k;
            }
        }
        cellOf[Ix(e)] = best;
    }
    if (residual) return cellOf;
    // Fill empty cells with the element that loses least by moving there.
    std::vector<int> count(Ix(cells), 0);
    for (int k : cellOf)
        ++count[Ix(k)];
    // Needs at least as many elements as cells: while one cell is empty, some other cell then
    // holds two or more, so there is an element to take.
    for (int k = 0; k < cells; ++k) {
        if (count[Ix(k)] > 0) continue;
        int chosen = -1, bestGain = 0;
        for (int e = 0; e < side.count; ++e) {
            const int from = cellOf[Ix(e)];
            // A cell with a single element may not give it away, which also keeps the cells filled
            // earlier in this loop from being emptied again.
            if (count[Ix(from)] < 2) continue;
            // Each candidate still sits in the cell it has the most ones with, so the gain is zero
            // at best; -1 is preferred to -3.
            const int gain = useOf[Ix(e) * Ix(cells) + Ix(k)] - useOf[Ix(e) * Ix(cells) + Ix(from)];
            if (chosen < 0 || gain > bestGain) {
                chosen = e;
                bestGain = gain;
            }
        }
        --count[Ix(cellOf[Ix(chosen)])];
        cellOf[Ix(chosen)] = k;
        ++count[Ix(k)];
    }
    return cellOf;
}

// Seeds spread like k-means++ over the Jaccard distance of the elements' neighbour sets; every
// element joins its most similar seed (the first one on equal similarity).
std::vector<int> SeedClusters(const Side& side, int otherCount, int cells, Rng& rng) {
    const int n = side.count;
    // Starting below every real similarity lets the first seed claim all elements, even those it
    // shares nothing with.
    std::vector<double> similarity(Ix(n), -1.0);
    std::vector<int> owner(Ix(n), 0);
    // Holds the last round whose seed has this neighbour. Comparing with the current round makes
    // older marks invalid without clearing the array.
    std::vector<int> mark(Ix(otherCount), -1);
    std::vector<char> isSeed(Ix(n), 0);
    std::vector<double> weight(Ix(n), 0.0);
    auto degree = [&](int e) { return side.start[Ix(e) + 1] - side.start[Ix(e)]; };
    int seed = rng.Below(n);
    for (int c = 0; c < cells; ++c) {
        isSeed[Ix(seed)] = 1;
        for (int i = side.start[Ix(seed)]; i < side.start[Ix(seed) + 1]; ++i)
            mark[Ix(side.idx[Ix(i)])] = c;
        for (int e = 0; e < n; ++e) {
            int common = 0;
            for (int i = side.start[Ix(e)]; i < side.start[Ix(e) + 1]; ++i)
                common += mark[Ix(side.idx[Ix(i)])] == c;
            // Size of the union of both neighbour sets: degrees 4 and 3 with 2 in common give 4 +
            // 3 - 2 = 5, a similarity of 2 / 5 = 0.4.
            const int together = degree(e) + degree(seed) - common;
            // A seed scores 2 with itself, above the highest similarity of 1. It therefore joins
            // its own cluster even when an earlier seed has the same neighbours, and no later seed
            // can claim it, so no cluster ends up empty.
            const double s = e == seed ? 2.0 : together > 0 ? static_cast<double>(common) / together : 0.0;
            if (s > similarity[Ix(e)]) {
                similarity[Ix(e)] = s;
                owner[Ix(e)] = c;
            }
        }
        if (c + 1 == cells) break;
        double total = 0.0;
        for (int e = 0; e < n; ++e) {
            // The distance to the nearest seed so far; the 2 a seed holds is capped and seeds
            // weigh nothing. A similarity of 0.4 gives a distance of 0.6 and a weight of 0.36.
            const double d = isSeed[Ix(e)] ? 0.0 : 1.0 - std::min(similarity[Ix(e)], 1.0);
            weight[Ix(e)] = d * d;
            total += weight[Ix(e)];
        }
        // Every element left has the same neighbours as some seed, so the weights cannot choose
        // and one of the rest is drawn evenly.
        if (total <= 0.0) {
            std::vector<int> rest;
            for (int e = 0; e < n; ++e)
                if (!isSeed[Ix(e)]) rest.push_back(e);
            seed = rest[Ix(rng.Below(static_cast<int>(rest.size())))];
        } else {
            // Draws an element with a chance proportional to its weight. The seed is set before
            // the test, so if rounding leaves x at or above zero to the end, the last element with
            // a weight is used.
            double x = rng.Unit() * total;
            seed = -1;
            for (int e = 0; e < n; ++e) {
                if (isSeed[Ix(e)] || weight[Ix(e)] <= 0.0) continue;
                seed = e;
                x -= weight[Ix(e)];
                if (x < 0.0) break;
            }
        }
    }
    return owner;
}

}  // namespace

namespace {

// The two cells with the fewest elements on one side (counts given by `countOf`).
template <class CountOf>
std::pair<int, int> TwoSmallest(int cells, CountOf countOf) {
    int first = 0, second = cells > 1 ? 1 : 0;
    if (cells > 1 && countOf(second) < countOf(first)) std::swap(first, second);
    for (int k = 2; k < cells; ++k) {
        if (countOf(k) < countOf(first)) {
            second = first;
            first = k;
        } else if (countOf(k) < countOf(second)) {
            second = k;
        }
    }
    return {first, second};
}

// Moves an element to the cell that gives the highest efficacy, if that beats the current one.
// With the efficacy N / D now, a move that adds dIn ones inside the blocks and dArea entries to
// them raises the efficacy exactly when (N + D) * dIn - N * dArea > 0 (clear the denominators of
// (N + dIn) / (D + dArea - dIn) > N / D), so each target t is scored by (N + D) * use_t - N * size_t
// and the best score wins over staying.
// That score rises with the ones the element has in the target and falls with the target's size
// on the other side, so the only targets worth a look are the cells of the element's neighbours
// and the smallest cell other than its own: any cell without a neighbour is matched or beaten by
// that smallest one. Returns the target, or -1 to stay.
template <class UseOf, class SizeOf>
int BestTarget(const CellState& state, int own, const int* first, const int* last,
               const std::vector<int>& cellOf, std::pair<int, int> smallest, UseOf useOf, SizeOf sizeOf) {
    // Worked example: with N = 6 and D = 10, staying with 2 ones beside a block side of 3 scores
    // 16 * 2 - 6 * 3 = 14, and a cell with 3 ones and size 5 scores 16 * 3 - 6 * 5 = 18. The move
    // wins, and the efficacy goes from 6 / 10 to 7 / 11.
    const Ratio now = state.Efficacy();
    const std::int64_t weight = now.num + now.den;
    auto score = [&](int t) { return weight * useOf(t) - now.num * sizeOf(t); };
    std::int64_t best = score(own);
    int target = -1;
    auto consider = [&](int t) {
        if (t == own) return;
        const std::int64_t v = score(t);
        // Strictly greater, so an equal score keeps the element where it is. Each move then raises
        // the efficacy, and repeated passes cannot go round in circles.
        if (v > best) {
            best = v;
            target = t;
        }
    };
    // With fewer neighbours than cells, looking only at their cells is the shorter way. A cell met
    // twice does no harm, as it cannot beat its own score.
    if (last - first < state.CellCount()) {
        for (const int* i = first; i != last; ++i)
            consider(cellOf[static_cast<std::size_t>(*i)]);
        consider(smallest.first == own ? smallest.second : smallest.first);
    } else {
        for (int t = 0; t < state.CellCount(); ++t)
            consider(t);
    }
    return target;
}

}  // namespace

// Moves take effect at once, so each part is judged against the efficacy that the parts before it
// in `order` have left.
bool ImproveParts(CellState& state, const std::vector<int>& order, const Incidence& inc, bool residual) {
    bool moved = false;
    if (state.CellCount() < 2) return false;
    // Machines stay where they are during this pass, so the smallest cells stay the smallest.
    const auto smallest = TwoSmallest(state.CellCount(), [&](int k) { return state.MachinesIn(k); });
    for (int p : order) {
        const int s = state.PartCell(p);
        // The last part of a family stays, unless `residual` allows an empty family and a machine
        // still keeps the cell from being empty altogether.
        if (state.PartsIn(s) < 2 && !(residual && state.MachinesIn(s) > 0)) continue;
        const int* first = inc.partMachines.data() + inc.partStart[static_cast<std::size_t>(p)];
        const int* last = inc.partMachines.data() + inc.partStart[static_cast<std::size_t>(p) + 1];
        const int t = BestTarget(
            state, s, first, last, state.MachineCells(), smallest, [&](int k) { return state.PartUse(p, k); },
            [&](int k) { return state.MachinesIn(k); });
        if (t >= 0) {
            state.MovePart(p, t);
            moved = true;
        }
    }
    return moved;
}

// The mirror of ImproveParts: parts stand still, so the smallest cells are taken by part count and
// hold for the whole pass.
bool ImproveMachines(CellState& state, const std::vector<int>& order, const Incidence& inc, bool residual) {
    bool moved = false;
    if (state.CellCount() < 2) return false;
    const auto smallest = TwoSmallest(state.CellCount(), [&](int k) { return state.PartsIn(k); });
    for (int m : order) {
        const int s = state.MachineCell(m);
        if (state.MachinesIn(s) < 2 && !(residual && state.PartsIn(s) > 0)) continue;
        const int* first = inc.machineParts.data() + inc.machineStart[static_cast<std::size_t>(m)];
        const int* last = inc.machineParts.data() + inc.machineStart[static_cast<std::size_t>(m) + 1];
        const int t = BestTarget(
            state, s, first, last, state.PartCells(), smallest, [&](int k) { return state.MachineUse(m, k); },
            [&](int k) { return state.PartsIn(k); });
        if (t >= 0) {
            state.MoveMachine(m, t);
            moved = true;
        }
    }
    return moved;
}

void LocalSearch(const Incidence& inc, CellState& state, const Rules& rules, Rng& rng,
                 const StopCheck& stop) {
    // Under limits the passes go over units, else over single elements.
    const bool units = rules.Limited();
    // These hold unit numbers under limits and element numbers otherwise; `pass` must hand them to
    // a function that reads them the same way.
    std::vector<int> parts(units ? Ix(rules.UnitCount(Element::Part)) : state.PartCells().size());
    std::vector<int> machines(units ? Ix(rules.UnitCount(Element::Machine)) : state.MachineCells().size());
    std::iota(parts.begin(), parts.end(), 0);
    std::iota(machines.begin(), machines.end(), 0);
    const bool residual = rules.Residual();
    const bool weighted = inc.weights.Active();
    // A weighted objective comes first and is told through `units` how to read the order. The
    // efficacy passes are reached only without one.
    auto pass = [&](bool partSide, const std::vector<int>& order) {
        if (weighted)
            return ImproveWeighted(state, rules, partSide ? Element::Part : Element::Machine, order, units);
        if (units) return ImproveUnits(state, rules, partSide ? Element::Part : Element::Machine, order);
        return partSide ? ImproveParts(state, order, inc, residual)
                        : ImproveMachines(state, order, inc, residual);
    };
    // Passes over one side until it settles; true when anything moved.
    auto settle = [&](bool partSide) {
        bool any = false;
        // The stop check runs between passes, so a pass that has begun is not cut short from here.
        while (!stop()) {
            std::vector<int>& order = partSide ? parts : machines;
            rng.Shuffle(order);
            if (!pass(partSide, order)) break;
            any = true;
        }
        return any;
    };
    bool partSide = true;
    // Counts the sides in a row that have nothing left to move. A side that moved has itself just
    // settled, so it sets the count to 1, not 0: parts move (1), machines do not (2), and the
    // search ends; had the machines moved, the parts would get another turn.
    for (int idleSides = 0; idleSides < 2 && !stop(); partSide = !partSide)
        idleSides = settle(partSide) ? 1 : idleSides + 1;
}

// Machines that share parts are clustered first and the parts follow. The seeds give each cell a
// machine, and FollowOtherSide gives each a part unless `residual`.
Assignment ConstructFromMachineSeeds(const Incidence& incidence, int cells, Rng& rng, bool residual) {
    Assignment a;
    a.cells = cells;
    a.machineCell = SeedClusters(MachineSide(incidence), incidence.parts, cells, rng);
    a.partCell = FollowOtherSide(PartSide(incidence), a.machineCell, cells, rng, residual);
    return a;
}

// The same with the roles exchanged: part families come from the seeds and the machines follow
// them.
Assignment ConstructFromPartSeeds(const Incidence& incidence, int cells, Rng& rng, bool residual) {
    Assignment a;
    a.cells = cells;
    a.partCell = SeedClusters(PartSide(incidence), incidence.machines, cells, rng);
    a.machineCell = FollowOtherSide(MachineSide(incidence), a.partCell, cells, rng, residual);
    return a;
}

Assignment ConstructRandom(const Incidence& incidence, int cells, Rng& rng, bool residual) {
    Assignment a;
    a.cells = cells;
    std::vector<int> machines(Ix(incidence.machines));
    std::iota(machines.begin(), machines.end(), 0);
    rng.Shuffle(machines);
    a.machineCell.assign(Ix(incidence.machines), 0);
    // The first `cells` machines of the shuffled order take one cell each, so no cell lacks a
    // machine as long as cells <= machines; the others go anywhere.
    for (int i = 0; i < incidence.machines; ++i)
        a.machineCell[Ix(machines[Ix(i)])] = i < cells ? i : rng.Below(cells);
    a.partCell = FollowOtherSide(PartSide(incidence), a.machineCell, cells, rng, residual);
    return a;
}

// Turns a solution given as lists of 1-based numbers into a complete assignment, even when it
// leaves elements out. Group k of the cells and group k of the families form one cell.
Assignment AssignmentFromSolution(const Incidence& incidence, const Solution& solution) {
    const int given = static_cast<int>(std::max(solution.cells.size(), solution.families.size()));
    std::vector<int> machineCell(Ix(incidence.machines), -1), partCell(Ix(incidence.parts), -1);
    auto place = [](const std::vector<std::vector<int>>& groups, std::vector<int>& cellOf) {
        for (std::size_t k = 0; k < groups.size(); ++k)
            for (int n : groups[k])
                if (n >= 1 && n <= static_cast<int>(cellOf.size()) && cellOf[Ix(n - 1)] < 0)
                    cellOf[Ix(n - 1)] = static_cast<int>(k);
    };
    place(solution.cells, machineCell);
    place(solution.families, partCell);
    // Keep the cells that have both a machine and a part, numbered in their given order.
    std::vector<int> machinesIn(Ix(given), 0), partsIn(Ix(given), 0), renumber(Ix(given), -1);
    for (int k : machineCell)
        if (k >= 0) ++machinesIn[Ix(k)];
    for (int k : partCell)
        if (k >= 0) ++partsIn[Ix(k)];
    int cells = 0;
    // With machines in groups 0, 1 and 2 but parts only in 0 and 2, group 1 is dropped and group 2
    // becomes cell 1. The machines of group 1 fall back to -1 and are placed below.
    for (int k = 0; k < given; ++k)
        if (machinesIn[Ix(k)] > 0 && partsIn[Ix(k)] > 0) renumber[Ix(k)] = cells++;
    for (int& k : machineCell)
        k = k >= 0 ? renumber[Ix(k)] : -1;
    for (int& k : partCell)
        k = k >= 0 ? renumber[Ix(k)] : -1;
    Assignment a;
    // No group has both sides, so there is nothing to adopt into and everything goes into one
    // cell.
    if (cells == 0) {
        a.cells = 1;
        a.machineCell.assign(Ix(incidence.machines), 0);
        a.partCell.assign(Ix(incidence.parts), 0);
        return a;
    }
    // Elements left without a cell go where they have the most ones (then the smaller block side).
    auto adopt = [cells](const Side& side, std::vector<int>& cellOf, const std::vector<int>& otherCell) {
        std::vector<int> otherCount(Ix(cells), 0);
        for (int k : otherCell)
            if (k >= 0) ++otherCount[Ix(k)];
        std::vector<int> use(Ix(cells));
        for (int e = 0; e < side.count; ++e) {
            if (cellOf[Ix(e)] >= 0) continue;
            std::fill(use.begin(), use.end(), 0);
            for (int i = side.start[Ix(e)]; i < side.start[Ix(e) + 1]; ++i) {
                const int k = otherCell[Ix(side.idx[Ix(i)])];
                if (k >= 0) ++use[Ix(k)];
            }
            int best = 0;
            for (int k = 1; k < cells; ++k)
                if (use[Ix(k)] > use[Ix(best)] ||
                    (use[Ix(k)] == use[Ix(best)] && otherCount[Ix(k)] < otherCount[Ix(best)]))
                    best = k;
            cellOf[Ix(e)] = best;
        }
    };
    // The order matters: machines are placed by the parts that have a cell so far, and then the
    // remaining parts see every machine placed.
    adopt(MachineSide(incidence), machineCell, partCell);
    adopt(PartSide(incidence), partCell, machineCell);
    a.cells = cells;
    a.machineCell = std::move(machineCell);
    a.partCell = std::move(partCell);
    return a;
}

// Makes up to `moves` random moves, whatever they do to the efficacy. Machines and parts are drawn
// from one range, so the side with more elements moves more often.
void PerturbRandom(CellState& state, int moves, Rng& rng, bool residual) {
    const int cells = state.CellCount();
    if (cells < 2) return;
    const int machines = static_cast<int>(state.MachineCells().size());
    const int parts = static_cast<int>(state.PartCells().size());
    for (int i = 0; i < moves; ++i) {
        // A draw that would take the last element a cell must keep is repeated; after eight such
        // draws this move is given up.
        for (int attempt = 0; attempt < 8; ++attempt) {
            int t = rng.Below(cells - 1);
            const int pick = rng.Below(machines + parts);
            if (pick < machines) {
                const int s = state.MachineCell(pick);
                if (state.MachinesIn(s) < 2 && !(residual && state.PartsIn(s) > 0)) continue;
                // Drawing from one cell fewer and stepping over the own cell reaches the other
                // cells evenly: with 4 cells and s = 1, the draws 0, 1, 2 become 0, 2, 3.
                state.MoveMachine(pick, t >= s ? t + 1 : t);
            } else {
                const int p = pick - machines;
                const int s = state.PartCell(p);
                if (state.PartsIn(s) < 2 && !(residual && state.MachinesIn(s) > 0)) continue;
                state.MovePart(p, t >= s ? t + 1 : t);
            }
            break;
        }
    }
}

// Divides one random cell in two, the second half getting the next free number. Returns nothing
// when no cell has two machines and two parts, the least that gives both halves one of each.
std::optional<Assignment> SplitCell(const Incidence& incidence, const CellState& state, Rng& rng,
                                    bool residual) {
    const int cells = state.CellCount();
    std::vector<int> eligible;
    for (int k = 0; k < cells; ++k)
        if (state.MachinesIn(k) >= 2 && state.PartsIn(k) >= 2) eligible.push_back(k);
    if (eligible.empty()) return std::nullopt;
    const int c = eligible[Ix(rng.Below(static_cast<int>(eligible.size())))];
    const int fresh = cells;
    Assignment a{cells + 1, state.MachineCells(), state.PartCells()};
    std::vector<int> members;
    for (int m = 0; m < incidence.machines; ++m)
        if (a.machineCell[Ix(m)] == c) members.push_back(m);
    rng.Shuffle(members);
    // Two seed machines; each other machine of the cell follows the seed it shares more parts of
    // the family with.
    const int keep = members[0], leave = members[1];
    std::vector<char> usesKeep(Ix(incidence.parts), 0), usesLeave(Ix(incidence.parts), 0);
    for (int i = incidence.machineStart[Ix(keep)]; i < incidence.machineStart[Ix(keep) + 1]; ++i)
        usesKeep[Ix(incidence.machineParts[Ix(i)])] = 1;
    for (int i = incidence.machineStart[Ix(leave)]; i < incidence.machineStart[Ix(leave) + 1]; ++i)
        usesLeave[Ix(incidence.machineParts[Ix(i)])] = 1;
    a.machineCell[Ix(leave)] = fresh;
    for (std::size_t j = 2; j < members.size(); ++j) {
        const int m = members[j];
        int toKeep = 0, toLeave = 0;
        for (int i = incidence.machineStart[Ix(m)]; i < incidence.machineStart[Ix(m) + 1]; ++i) {
            const int p = incidence.machineParts[Ix(i)];
            // Only parts of this family count, since parts of other cells are not being divided.
            // Equal counts are settled by a coin toss.
            if (a.partCell[Ix(p)] != c) continue;
            toKeep += usesKeep[Ix(p)];
            toLeave += usesLeave[Ix(p)];
        }
        if (toLeave > toKeep || (toLeave == toKeep && rng.Below(2) == 0)) a.machineCell[Ix(m)] = fresh;
    }
    // Each part of the family follows the half whose machines it uses more.
    int stay = 0, go = 0;
    // The part on each side that would lose least by changing over, remembered in case the other
    // half gets none.
    int bestStayer = -1, bestStayerGain = 0, bestGoer = -1, bestGoerGain = 0;
    for (int p = 0; p < incidence.parts; ++p) {
        if (a.partCell[Ix(p)] != c) continue;
        int useOld = 0, useNew = 0;
        for (int i = incidence.partStart[Ix(p)]; i < incidence.partStart[Ix(p) + 1]; ++i) {
            const int k = a.machineCell[Ix(incidence.partMachines[Ix(i)])];
            useOld += k == c;
            useNew += k == fresh;
        }
        if (useNew > useOld || (useNew == useOld && rng.Below(2) == 0)) {
            a.partCell[Ix(p)] = fresh;
            ++go;
            if (bestGoer < 0 || useOld - useNew > bestGoerGain) bestGoer = p, bestGoerGain = useOld - useNew;
        } else {
            ++stay;
            if (bestStayer < 0 || useNew - useOld > bestStayerGain)
                bestStayer = p, bestStayerGain = useNew - useOld;
        }
    }
    // At most one of these applies. If all parts stayed there are at least two of them, so handing
    // over the best one leaves the old half with a part, and likewise the other way round.
    if (!residual) {
        if (go == 0) a.partCell[Ix(bestStayer)] = fresh;
        if (stay == 0) a.partCell[Ix(bestGoer)] = c;
    }
    return a;
}

// Joins two cells drawn at random, favouring pairs with many ones between them. Returns nothing
// when there is only one cell.
std::optional<Assignment> MergeCells(const CellState& state, Rng& rng) {
    const int cells = state.CellCount();
    if (cells < 2) return std::nullopt;
    // Ones between the machines of one cell and the parts of another, both ways.
    std::vector<double> between(Ix(cells) * Ix(cells), 0.0);
    const int parts = static_cast<int>(state.PartCells().size());
    for (int p = 0; p < parts; ++p) {
        const int f = state.PartCell(p);
        for (int k = 0; k < cells; ++k)
            if (k != f) between[Ix(std::min(f, k)) * Ix(cells) + Ix(std::max(f, k))] += state.PartUse(p, k);
    }
    double total = 0.0;
    for (int i = 0; i < cells; ++i)
        for (int j = i + 1; j < cells; ++j) {
            double& w = between[Ix(i) * Ix(cells) + Ix(j)];
            // Adding one keeps pairs without common ones possible, and the square favours strong
            // pairs: 4 ones weigh 25 and none weighs 1.
            w = (w + 1.0) * (w + 1.0);
            total += w;
        }
    double x = rng.Unit() * total;
    int keep = 0, gone = 1;
    // Once x falls below zero the inner break keeps the pair and the outer condition ends the
    // search. If rounding prevents that, the last pair remains, which is still valid.
    for (int i = 0; i < cells && x >= 0.0; ++i)
        for (int j = i + 1; j < cells; ++j) {
            keep = i;
            gone = j;
            x -= between[Ix(i) * Ix(cells) + Ix(j)];
            if (x < 0.0) break;
        }
    Assignment a{cells - 1, state.MachineCells(), state.PartCells()};
    // The lower number survives, as keep < gone, and those above the gap move down: joining 1 and
    // 3 of five cells turns 3 into 1 and 4 into 3.
    auto renumber = [&](int k) { return k == gone ? keep : k > gone ? k - 1 : k; };
    for (int& k : a.machineCell)
        k = renumber(k);
    for (int& k : a.partCell)
        k = renumber(k);
    return a;
}

// Moves one random unit, of machines or parts, into a new cell of its own. That cell starts with
// nothing from the other side.
std::optional<Assignment> SpawnCell(const CellState& state, const Rules& rules, Rng& rng) {
    const int machineUnits = rules.UnitCount(Element::Machine);
    // One draw covers the units of both sides; numbers from machineUnits upwards are part units
    // and are shifted back to start at 0 below.
    int u = rng.Below(machineUnits + rules.UnitCount(Element::Part));
    const Element side = u < machineUnits ? Element::Machine : Element::Part;
    if (side == Element::Part) u -= machineUnits;
    const int s = rules.UnitCell(state, side, u);
    const int size = static_cast<int>(rules.Members(side, u).size());
    // The old cell must keep at least one element of either side. A unit of 2 machines in a cell
    // of 2 machines and no parts gives 2 - 2 + 0 = 0 and is refused, since the move would only
    // rename the cell.
    if (state.CountIn(side, s) - size + state.OtherCountIn(side, s) < 1) return std::nullopt;
    Assignment a{state.CellCount() + 1, state.MachineCells(), state.PartCells()};
    for (int e : rules.Members(side, u))
        a.CellsOf(side)[Ix(e)] = state.CellCount();
    return a;
}

}  // namespace cellform::optimize
