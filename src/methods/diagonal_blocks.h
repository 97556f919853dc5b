#pragma once
// Cutting an ordered matrix into diagonal blocks: the machines in their order are cut into runs and
// the parts in theirs, and the k-th run of machines with the k-th run of parts makes cell k. Of all
// such cuts (every block with at least one machine and one part) the one with the highest grouping
// efficacy is taken, with exactly `cells` blocks or, when cells is 0, with any number.
//
// The efficacy of a cut is a ratio of sums over its blocks; the best ratio is found by Dinkelbach's
// method, each step a dynamic programme over the cut points that maximises
// (ones inside) - r * (ones + voids) for the best ratio r so far. On an order with up to
// kMaxExactCuts cut points a side (reduced further for a large cell count) every cut point is tried;
// beyond, the cut points are spread evenly over the order and the result says so.
#include <atomic>

#include "methods/matrix_order.h"
#include "model/grouping.h"

namespace cellform::methods {

inline constexpr int kMaxExactCuts = 100;

struct DiagonalCut {
    Grouping grouping;
    bool everyCut = true;  // every cut point was tried
};

// Preconditions: the order lists every machine and part once; 0 <= cells <= min(machines, parts);
// the matrix has at least one machine and one part.
// Once `cancel` (when given) is set no further ratio step is taken: the best cut found so far.
DiagonalCut CutDiagonalBlocks(const BitMatrix& matrix, const MatrixOrder& order, int cells = 0,
                              const std::atomic<bool>* cancel = nullptr);

}  // namespace cellform::methods
