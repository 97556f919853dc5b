/*
 * Judges a finished solution against the matrix and the constraints without using the search's own
 * rules or state. The cell counts are settled first, then the groups are turned into a lookup from
 * element to group, which also proves that each element occurs exactly once. Sizes are then
 * checked cell by cell, and the pairs last, through that lookup.
 */
#include "optimize/constraints/validity.h"

namespace cellform::optimize {

namespace {

// Group (0-based) of every number 1..count, or an empty vector when a number is missing, repeated
// or outside 1..count.
std::vector<int> GroupOf(const std::vector<std::vector<int>>& groups, int count) {
    // Indexed by the 1-based number, so entry 0 stays unused. A good result therefore has count +
    // 1 entries, which lets an empty vector stand for failure.
    std::vector<int> groupOf(static_cast<std::size_t>(count) + 1, -1);
    int placed = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (int n : groups[g]) {
            if (n < 1 || n > count || groupOf[static_cast<std::size_t>(n)] >= 0) return {};
            groupOf[static_cast<std::size_t>(n)] = static_cast<int>(g);
            ++placed;
        }
    }
    if (placed != count) return {};
    return groupOf;
}

// A bound of 0 or less means no bound. An empty group is judged by mayBeEmpty alone, even when
// there is a minimum.
bool SizeWithin(std::size_t size, int minSize, int maxSize, bool mayBeEmpty) {
    if (size == 0) return mayBeEmpty;
    if (minSize > 0 && size < static_cast<std::size_t>(minSize)) return false;
    return maxSize <= 0 || size <= static_cast<std::size_t>(maxSize);
}

bool PairsKept(const std::vector<int>& groupOf, const std::vector<ElementPair>& pairs, bool together,
               int count) {
    for (const ElementPair& pair : pairs) {
        // Must come before the lookup, which these numbers index.
        if (pair.first < 1 || pair.first > count || pair.second < 1 || pair.second > count) return false;
        const bool same =
            groupOf[static_cast<std::size_t>(pair.first)] == groupOf[static_cast<std::size_t>(pair.second)];
        if (same != together) return false;
    }
    return true;
}

}  // namespace

bool IsValidUnder(const BitMatrix& matrix, const Constraints& c, const Solution& solution) {
    const std::size_t cells = solution.cells.size();
    if (cells == 0 || cells != solution.families.size()) return false;
    if (c.minCells > 0 && cells < static_cast<std::size_t>(c.minCells)) return false;
    if (c.maxCells > 0 && cells > static_cast<std::size_t>(c.maxCells)) return false;
    const std::vector<int> cellOf = GroupOf(solution.cells, matrix.Machines());
    const std::vector<int> familyOf = GroupOf(solution.families, matrix.Parts());
    if (cellOf.empty() || familyOf.empty()) return false;
    for (std::size_t k = 0; k < cells; ++k) {
        const auto& machines = solution.cells[k];
        const auto& parts = solution.families[k];
        if (machines.empty() && parts.empty()) return false;
        // With the residual variant a cell may lack machines only if it has parts; a group that is
        // not empty must still reach its minimum.
        if (!SizeWithin(machines.size(), c.minMachines, c.maxMachines, c.residual && !parts.empty()))
            return false;
        if (!SizeWithin(parts.size(), c.minParts, c.maxParts, c.residual && !machines.empty())) return false;
    }
    return PairsKept(cellOf, c.machinesTogether, true, matrix.Machines()) &&
           PairsKept(cellOf, c.machinesApart, false, matrix.Machines()) &&
           PairsKept(familyOf, c.partsTogether, true, matrix.Parts()) &&
           PairsKept(familyOf, c.partsApart, false, matrix.Parts());
}

}  // namespace cellform::optimize
