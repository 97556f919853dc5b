/*
 * Builds starting assignments, either from the matrix alone or from a given solution. Each
 * construction places one side first, by seeds or at random, and then lets the other side follow
 * the ones it shares with those cells, so the first side must be complete before the second
 * starts. A given solution is instead stripped of its unusable cells, and the elements left over
 * are adopted by the cells that remain.
 */
#include "optimize/construction.h"

#include <algorithm>
#include <numeric>

#include "model/index.h"
#include "optimize/incidence_side.h"

namespace cellform::optimize {

namespace {

// Gives every element of `side` a cell from the cells of its neighbours (`otherCell`): the cell it
// has the most ones with, fewer elements on the other side breaking ties (fewer voids), then chance.
// Every cell is then given at least one element, unless `residual`.
std::vector<int> FollowOtherSide(const Side& side, const std::vector<int>& otherCell, int cells, Rng& rng,
                                 bool residual) {
    std::vector<int> otherCount(Ix(cells), 0);
    for (int k : otherCell)
        ++otherCount[Ix(k)];
    std::vector<int> cellOf(Ix(side.count), 0);
    std::vector<int> use(Ix(cells), 0);
    // Keeps the counts of all elements, one row of `cells` entries each, because the filling of
    // empty cells below needs them again after `use` is overwritten.
    std::vector<int> useOf(Ix(side.count) * Ix(cells), 0);
    for (int e = 0; e < side.count; ++e) {
        std::fill(use.begin(), use.end(), 0);
        for (int i = side.start[Ix(e)]; i < side.start[Ix(e) + 1]; ++i)
            ++use[Ix(otherCell[Ix(side.idx[Ix(i)])])];
        std::copy(use.begin(), use.end(), useOf.begin() + static_cast<std::ptrdiff_t>(Ix(e) * Ix(cells)));
        int best = 0, ties = 1;
        for (int k = 1; k < cells; ++k) {
            const bool better = use[Ix(k)] > use[Ix(best)] ||
                                (use[Ix(k)] == use[Ix(best)] && otherCount[Ix(k)] < otherCount[Ix(best)]);
            const bool equal = use[Ix(k)] == use[Ix(best)] && otherCount[Ix(k)] == otherCount[Ix(best)];
            if (better) {
                // The n-th equal cell replaces the choice with chance 1 / n, which gives all tied
                // cells the same chance: of three, the last wins with 1/3, and the first two share
                // the remaining 2/3 evenly.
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
    for (int k = 0; k < cells; ++k) {
        if (count[Ix(k)] > 0) continue;
        int chosen = -1, bestGain = 0;
        for (int e = 0; e < side.count; ++e) {
            const int from = cellOf[Ix(e)];
            // A donor cell must keep an element, or filling one cell would empty another. With at
            // least as many elements as cells, an empty cell implies another with two or more, so
            // a donor exists; with fewer elements `chosen` could stay -1.
            if (count[Ix(from)] < 2) continue;
            const int gain = useOf[Ix(e) * Ix(cells) + Ix(k)] - useOf[Ix(e) * Ix(cells) + Ix(from)];
            // The gain is often negative, so the first candidate is taken whatever its value and
            // only later ones are compared.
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
    // Below every real similarity, so the first seed claims all elements, even those that share
    // nothing with it.
    std::vector<double> similarity(Ix(n), -1.0);
    std::vector<int> owner(Ix(n), 0);
    // Holds the number of the last seed that touched each neighbour; comparing with c makes marks
    // of earlier seeds stale without clearing them.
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
            // The size of the union: degrees 3 and 4 with 2 in common give 5, hence a similarity
            // of 2 / 5 = 0.4. Two elements without ones have an empty union and count as 0.
            const int together = degree(e) + degree(seed) - common;
            // The 2.0 lies above any Jaccard value, so a seed takes itself over even from an
            // earlier identical seed and is not lost to a later one. Every cluster thus keeps at
            // least its seed.
            const double s = e == seed ? 2.0 : together > 0 ? static_cast<double>(common) / together : 0.0;
            if (s > similarity[Ix(e)]) {
                similarity[Ix(e)] = s;
                owner[Ix(e)] = c;
            }
        }
        if (c + 1 == cells) break;
        double total = 0.0;
        for (int e = 0; e < n; ++e) {
            // The squared distance to the nearest seed is the weight: distances 1 and 0.5 weigh 1
            // and 0.25, so the first is drawn four times as often.
            const double d = isSeed[Ix(e)] ? 0.0 : 1.0 - std::min(similarity[Ix(e)], 1.0);
            weight[Ix(e)] = d * d;
            total += weight[Ix(e)];
        }
        // Every element left is identical to some seed, so distance cannot choose; any element
        // that is not a seed will do. One exists as long as cells does not exceed n.
        if (total <= 0.0) {
            std::vector<int> rest;
            for (int e = 0; e < n; ++e)
                if (!isSeed[Ix(e)]) rest.push_back(e);
            seed = rest[Ix(rng.Below(static_cast<int>(rest.size())))];
        } else {
            double x = rng.Unit() * total;
            seed = -1;
            for (int e = 0; e < n; ++e) {
                if (isSeed[Ix(e)] || weight[Ix(e)] <= 0.0) continue;
                // Set before the test, so that if rounding leaves x at 0 or above after the last
                // weight, the last element with a positive weight is taken.
                seed = e;
                x -= weight[Ix(e)];
                if (x < 0.0) break;
            }
        }
    }
    return owner;
}

}  // namespace

Assignment ConstructFromMachineSeeds(const Incidence& incidence, int cells, Rng& rng, bool residual) {
    Assignment a;
    a.cells = cells;
    a.machineCell = SeedClusters(MachineSide(incidence), incidence.parts, cells, rng);
    a.partCell = FollowOtherSide(PartSide(incidence), a.machineCell, cells, rng, residual);
    return a;
}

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
    // The first `cells` machines of the shuffled order take one cell each, so no cell starts
    // without a machine; the rest fall anywhere.
    for (int i = 0; i < incidence.machines; ++i)
        a.machineCell[Ix(machines[Ix(i)])] = i < cells ? i : rng.Below(cells);
    a.partCell = FollowOtherSide(PartSide(incidence), a.machineCell, cells, rng, residual);
    return a;
}

Assignment AssignmentFromSolution(const Incidence& incidence, const Solution& solution) {
    // The longer list sets the range, so that a group index from either list fits the arrays
    // below.
    const int given = static_cast<int>(std::max(solution.cells.size(), solution.families.size()));
    std::vector<int> machineCell(Ix(incidence.machines), -1), partCell(Ix(incidence.parts), -1);
    auto place = [](const std::vector<std::vector<int>>& groups, std::vector<int>& cellOf) {
        // The first mention of a number wins; repeats and numbers outside the matrix are dropped.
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
    // If the second of four given cells has machines but no parts, renumber becomes 0, -1, 1, 2,
    // and its machines are left for adoption.
    for (int k = 0; k < given; ++k)
        if (machinesIn[Ix(k)] > 0 && partsIn[Ix(k)] > 0) renumber[Ix(k)] = cells++;
    for (int& k : machineCell)
        k = k >= 0 ? renumber[Ix(k)] : -1;
    for (int& k : partCell)
        k = k >= 0 ? renumber[Ix(k)] : -1;
    Assignment a;
    // No given cell is usable, so one cell takes everything.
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
            // Elements already placed stay, so adoption cannot empty a kept cell.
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
    // Machines go first and see only the parts that kept a cell. The parts then follow with every
    // machine placed, including those just adopted.
    adopt(MachineSide(incidence), machineCell, partCell);
    adopt(PartSide(incidence), partCell, machineCell);
    a.cells = cells;
    a.machineCell = std::move(machineCell);
    a.partCell = std::move(partCell);
    return a;
}

}  // namespace cellform::optimize
