#pragma once
// The bond energy algorithm (McCormick, Schweitzer and White 1972): the columns are placed one at a
// time; the first column of the matrix starts the order, then every column not yet placed is tried
// in every gap of the order (both ends included) and the column and gap that add the most bond energy
// are taken (the earliest column, then the leftmost gap, among equals), until all are placed; the
// rows are then ordered the same way. The bond of two columns is the number of rows holding a one in
// both, so the order's bond energy (model/bond_energy.h) is the sum of the bonds of neighbours.
// Columns are parts and rows machines; the placements take a time of the order of n^3 for n columns.
#include "methods/matrix_order.h"

namespace cellform::methods {

MatrixOrder BondEnergyOrder(const BitMatrix& matrix);

}  // namespace cellform::methods
