/*
 * Checks a grouping of machines and parts, scores it from scratch and converts it to and from
 * group lists. The validity check uses the same conversion as the exported lists, and the score is
 * rebuilt from the matrix on each call, with no state kept in between.
 */
#include "optimize/solution.h"

namespace cellform::optimize {

namespace {

// Group ids are dropped here; a group's position alone decides its index.
std::vector<std::vector<int>> Members(const GroupList& list) {
    std::vector<std::vector<int>> groups;
    for (const Group& g : list.groups)
        groups.push_back(g.members);
    return groups;
}

}  // namespace

bool IsValidSolution(const BitMatrix& matrix, const Solution& solution) {
    return !solution.cells.empty() && solution.cells.size() == solution.families.size() &&
           IsPartition(GroupListOf(solution.cells), matrix.Machines()) &&
           IsPartition(GroupListOf(solution.families), matrix.Parts());
}

Ratio FullEfficacy(const BitMatrix& matrix, const Solution& solution) {
    // Slot 0 stays unused because numbers start at 1. The fill values differ so that an unassigned
    // machine and an unassigned part never compare as one block.
    std::vector<int> cellOf(static_cast<std::size_t>(matrix.Machines()) + 1, -1);
    std::vector<int> familyOf(static_cast<std::size_t>(matrix.Parts()) + 1, -2);
    for (std::size_t k = 0; k < solution.cells.size(); ++k)
        for (int m : solution.cells[k])
            cellOf[static_cast<std::size_t>(m)] = static_cast<int>(k);
    for (std::size_t k = 0; k < solution.families.size(); ++k)
        for (int p : solution.families[k])
            familyOf[static_cast<std::size_t>(p)] = static_cast<int>(k);
    std::int64_t ones = 0, out = 0, voids = 0;
    for (int p = 1; p <= matrix.Parts(); ++p) {
        for (int m = 1; m <= matrix.Machines(); ++m) {
            const bool inBlock = cellOf[static_cast<std::size_t>(m)] == familyOf[static_cast<std::size_t>(p)];
            if (matrix.Get(m, p)) {
                ++ones;
                if (!inBlock) ++out;
            } else if (inBlock) {
                ++voids;
            }
        }
    }
    // With 5 ones, 1 of them outside the blocks, and 2 zeros inside, this gives 4 / 7.
    return Ratio::Of(ones - out, ones + voids);
}

GroupList CellsAsGroupList(const Solution& solution) {
    return GroupListOf(solution.cells);
}
GroupList FamiliesAsGroupList(const Solution& solution) {
    return GroupListOf(solution.families);
}

Solution SolutionFromGroupLists(const GroupList& cells, const GroupList& families) {
    return Solution{Members(cells), Members(families)};
}

}  // namespace cellform::optimize
