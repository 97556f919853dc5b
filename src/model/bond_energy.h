#pragma once
// The bond energy of a 0/1 matrix in a given row and column order: the number of pairs of ones that
// stand side by side, in a row or in a column. It is the measure of effectiveness of the bond energy
// algorithm, one half of the sum over every entry of its value times the sum of its four neighbours
// (entries beyond the border count as 0): a matrix whose ones are gathered into solid blocks has a
// high bond energy. Of a grouping it is taken on the block layout: machines cell by cell and parts
// family by family, each in member order.
#include <cstdint>
#include <vector>

#include "model/bit_matrix.h"
#include "model/grouping.h"

namespace cellform {

// machineOrder and partOrder list machine and part numbers (from 1) left to right and top to bottom;
// each may be any selection of the matrix's numbers.
std::int64_t BondEnergy(const BitMatrix& matrix, const std::vector<int>& machineOrder,
                        const std::vector<int>& partOrder);

// The bond energy of the grouping's block layout.
std::int64_t BondEnergy(const BitMatrix& matrix, const Grouping& grouping);

}  // namespace cellform
