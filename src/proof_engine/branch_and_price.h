#pragma once
// Branch and price on the partitioning relaxation: where the relaxation alone leaves a gain of a
// Dinkelbach step open, its subsets are split by pair decisions (a machine and a part, or two
// members of the pricing's side, together or apart) and the relaxation is solved again at each
// node, over the cells that keep the node's decisions, until every node's bound proves that no
// grouping gains, or a node's solution is a grouping that gains.
//
// A node's bound holds whatever prices its relaxation stops at (as for the relaxation at the root):
// the sum of the prices plus, for each cell a grouping can have, the highest reduced value of any
// cell keeping the decisions, which the exact search under the decisions bounds.
#include <cstdint>
#include <vector>

#include "model/bit_matrix.h"
#include "proof_engine/cell_pricing.h"
#include "proof_engine/work_limits.h"

namespace cellform::proof_engine {

struct BranchAndPriceOutcome {
    enum class Kind {
        NoBetter,  // proven: no grouping gains anything
        Better,    // `cells` are the cells with machines and parts of a grouping that gains
        Stopped,   // the limits ended the search; `gainBound` bounds every gain (infinite when no
                   // bound was found)
    };
    Kind kind = Kind::Stopped;
    std::vector<CellColumn> cells;
    double gainBound = 0.0;
    long long nodes = 0;  // nodes whose relaxation was solved
};

// `start` as for ColumnBound: cells of a grouping of the variant, the first columns of the relaxation.
BranchAndPriceOutcome BranchAndPrice(const BitMatrix& matrix, bool residual, std::int64_t num,
                                     std::int64_t den, const std::vector<CellColumn>& start,
                                     const WorkLimits& limits);

}  // namespace cellform::proof_engine
