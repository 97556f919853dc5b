#pragma once
// The from-to chart of a cell: for every two machines of the cell, the volume-weighted moves from
// the one to the other. A move is a part going from one operation to the next on another machine of
// the same cell (consecutive operations on one machine move nothing; a step to or from a machine of
// another cell is no move along this cell's line), weighted by the part's volume.
#include <cstddef>
#include <vector>

#include "model/routing.h"

namespace cellform::advice {

struct FromToChart {
    std::vector<int> machines;               // the cell's machine numbers, in the chart's order
    std::vector<std::vector<double>> moves;  // moves[a][b]: from machines[a] to machines[b]
    std::size_t Size() const { return machines.size(); }
};

// The chart of the machines (numbers from 1, each a machine of the routing, none twice).
FromToChart ChartOfCell(const Routing& routing, const std::vector<int>& machines);

}  // namespace cellform::advice
