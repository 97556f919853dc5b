#pragma once
// A routing's own measures of a design, counted from its sequences and volumes: the 0/1 matrix it
// gives, the volume-weighted intercell moves and the volume-weighted grouping efficacy. A design
// here is each machine's cell and each part's family as numbers (equal numbers: the same cell),
// indexed by machine or part number - 1; a cell number below 0 is no cell (it matches nothing).
#include <vector>

#include "model/bit_matrix.h"
#include "model/routing.h"

namespace cellform {

// Machine i processes part j when i appears in j's sequence (numbers outside the routing ignored).
BitMatrix RoutingMatrix(const Routing& routing);

// For each part, its consecutive operations on machines of different cells, times its volume.
double IntercellMoves(const Routing& routing, const std::vector<int>& machineCell);

// The moves from one operation to the next on different machines, times the volumes: the most
// intercell moves there can be, of which the design keeps 1 - IntercellMoves / this inside cells.
double TotalMoves(const Routing& routing);

// The grouping efficacy with every entry of part p counted volume(p) times: ones inside the blocks
// over all ones plus the voids inside the blocks, as a fraction (0 when the denominator is 0).
double WeightedEfficacy(const Routing& routing, const std::vector<int>& machineCell,
                        const std::vector<int>& partCell);

}  // namespace cellform
