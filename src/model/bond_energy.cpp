/*
 * Counts neighbouring ones by looking only right and down from each one, so that no pair is
 * counted twice; a solid 2 by 2 block gives 4. The grouping overload flattens cells and families
 * into two orders and passes them on.
 */
#include "model/bond_energy.h"

#include <cstddef>

namespace cellform {

std::int64_t BondEnergy(const BitMatrix& matrix, const std::vector<int>& machineOrder,
                        const std::vector<int>& partOrder) {
    std::int64_t energy = 0;
    for (std::size_t r = 0; r < partOrder.size(); ++r) {
        for (std::size_t c = 0; c < machineOrder.size(); ++c) {
            if (!matrix.Get(machineOrder[c], partOrder[r])) continue;
            // The bound is tested before the next index is read, so the last column and row have
            // no neighbour there.
            if (c + 1 < machineOrder.size() && matrix.Get(machineOrder[c + 1], partOrder[r])) ++energy;
            if (r + 1 < partOrder.size() && matrix.Get(machineOrder[c], partOrder[r + 1])) ++energy;
        }
    }
    return energy;
}

std::int64_t BondEnergy(const BitMatrix& matrix, const Grouping& grouping) {
    std::vector<int> machines, parts;
    for (const auto& cell : grouping.cells)
        machines.insert(machines.end(), cell.begin(), cell.end());
    for (const auto& family : grouping.families)
        parts.insert(parts.end(), family.begin(), family.end());
    return BondEnergy(matrix, machines, parts);
}

}  // namespace cellform
