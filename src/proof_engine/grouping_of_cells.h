#pragma once
// Between groupings and the cells of the partitioning relaxation.
#include <vector>

#include "model/grouping.h"
#include "proof_engine/cell_column.h"

namespace cellform::proof_engine {

// The cells in their order, then the machines outside every cell as one cell of machines only and the
// parts outside every cell as one family of parts only (numbers from 1).
Grouping GroupingOfCells(const std::vector<CellColumn>& cells, int machines, int parts);

// Appends the machines and the parts outside every cell (numbers from 1): the machines as one cell of
// machines only, the parts as one family of parts only, none where there are none.
void AddIdleMembers(Grouping& grouping, std::vector<int> machines, std::vector<int> parts);

// The cells of a grouping that have machines and parts, as columns (numbers from 0, sorted).
std::vector<CellColumn> CellsOfGrouping(const Grouping& grouping);

}  // namespace cellform::proof_engine
