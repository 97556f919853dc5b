#pragma once
// The bond energy algorithm (McCormick, Schweitzer and White 1972): the columns are placed one at a
// time; the first column of the matrix starts the order, then every column not yet placed is tried
// in every gap of the order (both ends included) and the column and gap that add the most bond energy
// are taken (the earliest column, then the leftmost gap, among equals), until all are placed; the
// rows are then ordered the same way. The bond of two columns is the number of rows holding a one in
// both, so the order's bond energy (model/bond_energy.h) is the sum of the bonds of neighbours.
// Columns are parts and rows machines; the placements take a time of the order of n^3 for n columns.
#include <atomic>

#include "methods/matrix_order.h"

namespace cellform::methods {

// Once `cancel` (when given) is set the placing stops, the items not placed going last in their own
// order: not the algorithm's order, for a caller that drops it.
MatrixOrder BondEnergyOrder(const BitMatrix& matrix, const std::atomic<bool>* cancel = nullptr);

}  // namespace cellform::methods
