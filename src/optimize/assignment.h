#pragma once
// A solution as the search holds it: every element's cell (0-based) over K cells.
#include <utility>
#include <vector>

#include "optimize/cell_state.h"

namespace cellform::optimize {

struct Assignment {
    int cells = 0;
    std::vector<int> machineCell, partCell;

    std::vector<int>& CellsOf(Element side) { return side == Element::Machine ? machineCell : partCell; }
    const std::vector<int>& CellsOf(Element side) const {
        return side == Element::Machine ? machineCell : partCell;
    }
};

inline CellState MakeState(const Incidence& incidence, Assignment a) {
    return CellState(incidence, a.cells, std::move(a.machineCell), std::move(a.partCell));
}

}  // namespace cellform::optimize
