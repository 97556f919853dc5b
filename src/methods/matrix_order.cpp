/*
 * Fills both sides with consecutive numbers from 1, the starting order that rank order clustering
 * then rearranges with its stable rankings.
 */
#include "methods/matrix_order.h"

#include <numeric>

namespace cellform::methods {

MatrixOrder NaturalOrder(const BitMatrix& matrix) {
    MatrixOrder order;
    order.machines.resize(static_cast<std::size_t>(matrix.Machines()));
    order.parts.resize(static_cast<std::size_t>(matrix.Parts()));
    std::iota(order.machines.begin(), order.machines.end(), 1);
    std::iota(order.parts.begin(), order.parts.end(), 1);
    return order;
}

}  // namespace cellform::methods
