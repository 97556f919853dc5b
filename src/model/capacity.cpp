/*
 * Turns a routing's operation times into machine loads, the loads into whole machines needed, and
 * those into purchases against what is owned. Rows are made per machine number, but buying and
 * freeing are settled per kind, after the needs of copies have been added to their originals. The
 * design only decides which cell a row carries and where it is sorted.
 */
#include "model/capacity.h"

#include <algorithm>
#include <cmath>

namespace cellform {

bool ValidTargetUtilisation(double target) { return std::isfinite(target) && target > 0.0 && target <= 1.0; }

std::vector<double> MachineLoads(const Routing& routing) {
    std::vector<double> load(static_cast<std::size_t>(routing.Machines()), 0.0);
    if (routing.times.empty()) return load;
    for (std::size_t p = 0; p < routing.sequences.size() && p < routing.times.size(); ++p) {
        const std::vector<int>& sequence = routing.sequences[p];
        // A part without a volume entry counts once, and a missing setup counts as 0. Setup is not
        // multiplied by volume: 100 units at 0.05 hours with 2 hours of setup load 7 hours.
        const double volume = p < routing.volumes.size() ? routing.volumes[p] : 1.0;
        for (std::size_t i = 0; i < sequence.size() && i < routing.times[p].size(); ++i) {
            // A machine number of 0 wraps to a huge index, so the single test below drops numbers
            // on both sides of the range.
            const auto m = static_cast<std::size_t>(sequence[i] - 1);
            if (m >= load.size()) continue;
            const double setup = p < routing.setups.size() && i < routing.setups[p].size() ? routing.setups[p][i] : 0.0;
            load[m] += volume * routing.times[p][i] + setup;
        }
    }
    return load;
}

long long MachinesNeeded(double load, double hours, double target) {
    if (load <= 0.0 || hours <= 0.0) return 0;
    const double exact = load / (hours * target);
    // Without the small allowance, rounding that leaves 2.0000000001 instead of 2 would ask for a
    // third machine.
    return static_cast<long long>(std::ceil(exact - 1e-9 * std::max(1.0, exact)));
}

Capacity MeasureCapacity(const Routing& routing, const Grouping& design, double target) {
    Capacity capacity;
    if (!routing.HasTimes()) return capacity;
    const std::vector<double> load = MachineLoads(routing);
    const auto machines = static_cast<std::size_t>(routing.Machines());
    // 0 stands for no cell and remains for machines the design does not list.
    std::vector<int> cellOf(machines, 0);
    for (std::size_t c = 0; c < design.cells.size(); ++c)
        for (int m : design.cells[c])
            if (m >= 1 && static_cast<std::size_t>(m) <= machines) cellOf[static_cast<std::size_t>(m - 1)] = static_cast<int>(c) + 1;
    std::vector<long long> neededOfKind(machines, 0);
    for (std::size_t k = 0; k < machines; ++k) {
        const double hours = k < routing.machineHours.size() ? routing.machineHours[k] : 0.0;
        CapacityRow row;
        row.cell = cellOf[k];
        row.machine = static_cast<int>(k) + 1;
        row.load = load[k];
        row.machinesNeeded = MachinesNeeded(load[k], hours, target);
        // Measured against full hours, not the target: a load of 14 with 8 hours at 0.85 needs 3
        // machines, which run at 14 / 24, about 0.58.
        row.utilisation = row.machinesNeeded > 0 ? load[k] / (static_cast<double>(row.machinesNeeded) * hours) : 0.0;
        capacity.machinesNeededTotal += row.machinesNeeded;
        const int kind = routing.OriginalOf(row.machine);
        if (kind >= 1 && static_cast<std::size_t>(kind) <= machines) neededOfKind[static_cast<std::size_t>(kind - 1)] += row.machinesNeeded;
        capacity.rows.push_back(row);
    }
    // Rows were added by ascending machine number, and the stable sort keeps that order within
    // each cell.
    std::stable_sort(capacity.rows.begin(), capacity.rows.end(), [](const CapacityRow& a, const CapacityRow& b) {
        // Machines of no cell last.
        const int ca = a.cell == 0 ? 1 << 30 : a.cell, cb = b.cell == 0 ? 1 << 30 : b.cell;
        return ca < cb;
    });
    for (std::size_t k = 0; k < machines; ++k) {
        const int m = static_cast<int>(k) + 1;
        if (routing.OriginalOf(m) != m) continue;  // a copy's machines count with its original's kind
        const long long owned = routing.Owned(m);
        const long long needed = neededOfKind[k];
        // Clamped for each kind separately, so a surplus of one kind never offsets a shortage of
        // another. Needing 5 and owning 2 buys 3 and frees none.
        const long long buy = std::max(0LL, needed - owned);
        capacity.machinesToBuy += buy;
        capacity.machinesFreed += std::max(0LL, owned - needed);
        if (routing.HasCosts() && k < routing.machineCosts.size())
            capacity.purchaseCost += static_cast<double>(buy) * routing.machineCosts[k];
    }
    return capacity;
}

}  // namespace cellform
