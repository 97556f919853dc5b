#pragma once
// The grouping a set of cells of the partitioning relaxation stands for.
#include <vector>

#include "model/grouping.h"
#include "proof_engine/cell_column.h"

namespace cellform::proof_engine {

// The cells in their order, then the machines outside every cell as one cell of machines only and the
// parts outside every cell as one family of parts only (numbers from 1).
Grouping GroupingOfCells(const std::vector<CellColumn>& cells, int machines, int parts);

}  // namespace cellform::proof_engine
