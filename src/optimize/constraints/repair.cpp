// The repair of an assignment that breaks the rules: each side's units moved, one at a time, to
// cells where they keep the rules, the cell count staying as it is.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "model/index.h"
#include "optimize/constraints/rules.h"

namespace cellform::optimize {

void Rules::RepairSide(const Incidence& inc, Element side, Assignment& a) const {
    const SidePlan& plan = Plan(side);
    std::vector<int>& cellOf = a.CellsOf(side);
    const std::vector<int>& otherOf = a.CellsOf(OtherSide(side));
    const std::vector<int>& start = side == Element::Machine ? inc.machineStart : inc.partStart;
    const std::vector<int>& idx = side == Element::Machine ? inc.machineParts : inc.partMachines;
    const int cells = a.cells;
    const int units = static_cast<int>(plan.units.size());

    // Every unit where most of its members are (the first such cell on a tie).
    std::vector<int> unitCell(Ix(units), 0), tally(Ix(cells), 0);
    for (int u = 0; u < units; ++u) {
        int best = cellOf[Ix(plan.units[Ix(u)].front())];
        for (int e : plan.units[Ix(u)])
            ++tally[Ix(cellOf[Ix(e)])];
        for (int e : plan.units[Ix(u)])
            if (tally[Ix(cellOf[Ix(e)])] > tally[Ix(best)]) best = cellOf[Ix(e)];
        for (int e : plan.units[Ix(u)])
            tally[Ix(cellOf[Ix(e)])] = 0;
        unitCell[Ix(u)] = best;
    }
    std::vector<int> load(Ix(cells), 0), otherLoad(Ix(cells), 0);
    for (int u = 0; u < units; ++u)
        load[Ix(unitCell[Ix(u)])] += static_cast<int>(plan.units[Ix(u)].size());
    for (int k : otherOf)
        ++otherLoad[Ix(k)];

    // Ones of unit u towards cell k (its members' neighbours on the other side in k).
    std::vector<int> affinity(Ix(cells));
    auto affinities = [&](int u) {
        std::fill(affinity.begin(), affinity.end(), 0);
        for (int e : plan.units[Ix(u)])
            for (int i = start[Ix(e)]; i < start[Ix(e) + 1]; ++i)
                ++affinity[Ix(otherOf[Ix(idx[Ix(i)])])];
    };
    auto affinityTo = [&](int u, int k) {
        int ones = 0;
        for (int e : plan.units[Ix(u)])
            for (int i = start[Ix(e)]; i < start[Ix(e) + 1]; ++i)
                ones += otherOf[Ix(idx[Ix(i)])] == k;
        return ones;
    };
    // The cells holding an apart partner of a unit, marked with a stamp of its own, so that each
    // cell is then checked at once: a unit costs its partners once, not once per cell.
    std::vector<std::int64_t> partnerIn(Ix(cells), 0);
    std::int64_t stamp = 0;
    auto markPartners = [&](int u) {
        ++stamp;
        for (int v : plan.apart[Ix(u)])
            partnerIn[Ix(unitCell[Ix(v)])] = stamp;
    };
    auto size = [&](int u) { return static_cast<int>(plan.units[Ix(u)].size()); };
    // The cell (not `from`) that u may enter with the most ones towards it, fewest members on a tie;
    // -1 when none.
    auto bestTarget = [&](int u, int from) {
        affinities(u);
        markPartners(u);
        int best = -1;
        for (int k = 0; k < cells; ++k) {
            if (k == from || load[Ix(k)] + size(u) > plan.hi || partnerIn[Ix(k)] == stamp) continue;
            if (best < 0 || affinity[Ix(k)] > affinity[Ix(best)] ||
                (affinity[Ix(k)] == affinity[Ix(best)] && load[Ix(k)] < load[Ix(best)]))
                best = k;
        }
        return best;
    };
    auto move = [&](int u, int to) {
        load[Ix(unitCell[Ix(u)])] -= size(u);
        load[Ix(to)] += size(u);
        unitCell[Ix(u)] = to;
    };

    // Apart pairs in one cell: the later unit leaves.
    for (int u = 0; u < units; ++u)
        if (markPartners(u); partnerIn[Ix(unitCell[Ix(u)])] == stamp) {
            const int t = bestTarget(u, unitCell[Ix(u)]);
            if (t >= 0) move(u, t);
        }
    // Cells over the maximum give up the units with the fewest ones towards them.
    for (int k = 0; k < cells; ++k) {
        if (load[Ix(k)] <= plan.hi) continue;
        std::vector<std::pair<int, int>> leaving;  // ones towards k, unit
        for (int u = 0; u < units; ++u)
            if (unitCell[Ix(u)] == k) leaving.push_back({affinityTo(u, k), u});
        std::sort(leaving.begin(), leaving.end());
        for (const auto& [ones, u] : leaving) {
            if (load[Ix(k)] <= plan.hi) break;
            const int t = bestTarget(u, k);
            if (t >= 0) move(u, t);
        }
    }
    // Cells under the minimum (or empty where that is not allowed) take the units with the most ones
    // towards them from cells that can spare them.
    // Units with an apart partner in the cell being filled, marked with the cell's stamp.
    std::vector<std::int64_t> partnerOfCell(Ix(units), 0);
    auto markPartnersOf = [&](int u) {
        for (int v : plan.apart[Ix(u)])
            partnerOfCell[Ix(v)] = stamp;
    };
    for (int k = 0; k < cells; ++k) {
        auto isShort = [&] {
            if (load[Ix(k)] >= plan.lo) return false;
            return !(residual_ && load[Ix(k)] == 0 && otherLoad[Ix(k)] > 0);
        };
        if (!isShort()) continue;
        ++stamp;
        for (int u = 0; u < units; ++u)
            if (unitCell[Ix(u)] == k) markPartnersOf(u);
        while (isShort()) {
            int chosen = -1, chosenAffinity = 0;
            for (int u = 0; u < units; ++u) {
                const int from = unitCell[Ix(u)];
                if (from == k || load[Ix(k)] + size(u) > plan.hi || partnerOfCell[Ix(u)] == stamp) continue;
                const int left = load[Ix(from)] - size(u);
                if (left < plan.lo && !(residual_ && left == 0 && otherLoad[Ix(from)] > 0)) continue;
                const int ones = affinityTo(u, k);
                if (chosen < 0 || ones > chosenAffinity) {
                    chosen = u;
                    chosenAffinity = ones;
                }
            }
            if (chosen < 0) break;
            move(chosen, k);
            markPartnersOf(chosen);
        }
    }
    for (int u = 0; u < units; ++u)
        for (int e : plan.units[Ix(u)])
            cellOf[Ix(e)] = unitCell[Ix(u)];
}

std::optional<Assignment> Rules::Repair(const Incidence& incidence, Assignment a) const {
    if (!Allows(a.cells)) return std::nullopt;
    if (Holds(a)) return a;
    RepairSide(incidence, Element::Machine, a);
    RepairSide(incidence, Element::Part, a);
    if (!Holds(a)) return std::nullopt;
    return a;
}

}  // namespace cellform::optimize
