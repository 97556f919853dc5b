#pragma once
// A bound on a Dinkelbach step's gain from the partitioning relaxation: every grouping is a set of
// cells that covers each machine and part once (without residual cells) or at most once (with
// them), and its gain is the sum of its cells' worths. The relaxation over all cells, solved by
// adding the cells that pay (column generation), bounds the gain far more tightly than the pair
// model's relaxation on matrices whose best efficacy is low.
//
// The bound holds whatever prices the relaxation stops at: for any prices, the gain of a grouping
// is at most the sum of the prices plus, for each of its at most min(machines, parts) cells, the
// highest reduced value of any cell, which the exact search of the pricing bounds.
#include <cstdint>
#include <vector>

#include "model/bit_matrix.h"
#include "prove/cell_pricing.h"
#include "prove/work_limits.h"

namespace cellform::prove {

struct ColumnBoundOutcome {
    bool bounded = false;    // the exact pricing finished: gainBound holds
    double gainBound = 0.0;  // no grouping gains more
};

// `start` holds the cells of a grouping of the variant (without residual cells: covering every
// machine and part once), which keeps the relaxation feasible from the first solve. Every solve,
// climb and search of the pricing stops at the limits; the outcome then holds the last exact bound
// found, if any.
ColumnBoundOutcome ColumnBound(const BitMatrix& matrix, bool residual, std::int64_t num, std::int64_t den,
                               const std::vector<CellColumn>& start, const WorkLimits& limits);

}  // namespace cellform::prove
