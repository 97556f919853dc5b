/*
 * Counts, for each part in ascending number, the machines it uses in every cell; families
 * therefore match cells by index and list their parts ascending.
 */
#include "methods/part_assignment.h"

#include <cstddef>

namespace cellform::methods {

Grouping AssignParts(const BitMatrix& matrix, const std::vector<std::vector<int>>& cells) {
    Grouping grouping;
    grouping.cells = cells;
    grouping.families.assign(cells.size(), {});
    for (int part = 1; part <= matrix.Parts(); ++part) {
        std::size_t best = 0;
        int bestUsed = -1;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            int used = 0;
            for (int machine : cells[c])
                used += matrix.Get(machine, part) ? 1 : 0;
            // A part using two machines in both a cell of 4 and a cell of 3 goes to the latter.
            if (used > bestUsed || (used == bestUsed && cells[c].size() < cells[best].size())) {
                best = c;
                bestUsed = used;
            }
        }
        if (!cells.empty()) grouping.families[best].push_back(part);
    }
    return grouping;
}

}  // namespace cellform::methods
