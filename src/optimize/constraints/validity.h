#pragma once
// Whether a solution keeps a set of constraints, checked from scratch over the plain solution: the
// independent check of the optimiser's results, and what the window asks before it takes one.
#include "model/bit_matrix.h"
#include "optimize/constraints/constraints.h"
#include "optimize/solution.h"

namespace cellform::optimize {

// Every machine and part exactly once; as many cells as families; every cell with a machine and a
// part, or with the residual variant with at least one of them; and every limit of `constraints`.
bool IsValidUnder(const BitMatrix& matrix, const Constraints& constraints, const Solution& solution);

}  // namespace cellform::optimize
