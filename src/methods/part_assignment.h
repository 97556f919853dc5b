#pragma once
// Families for given machine cells: each part goes to the cell where most of its operations are (the
// most of its machines), among equals to the cell with fewer machines (fewer voids), then to the
// earlier cell. A cell that no part chooses keeps an empty family (a residual cell).
#include <vector>

#include "model/bit_matrix.h"
#include "model/grouping.h"

namespace cellform::methods {

// cells: the machine numbers of each cell, every machine of the matrix once, at least one cell.
Grouping AssignParts(const BitMatrix& matrix, const std::vector<std::vector<int>>& cells);

}  // namespace cellform::methods
