#pragma once
// A row and column order of a 0/1 matrix: the machines left to right and the parts top to bottom, by
// number (from 1). The array-based methods reorder a matrix so that its ones gather on the diagonal.
#include <vector>

#include "model/bit_matrix.h"

namespace cellform::methods {

struct MatrixOrder {
    std::vector<int> machines;
    std::vector<int> parts;
    bool operator==(const MatrixOrder&) const = default;
};

// Machines 1..M and parts 1..P in ascending order.
MatrixOrder NaturalOrder(const BitMatrix& matrix);

}  // namespace cellform::methods
