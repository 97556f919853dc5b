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
//
// Under rules (a cell count, cell sizes, pairs together or apart) and with part weights the same
// search runs over the cells the rules admit: a node's decisions are added to the rules, and the
// cell count is one more row of every node's relaxation.
#include <cstdint>
#include <functional>
#include <vector>

#include "model/bit_matrix.h"
#include "proof_engine/cell_pricing.h"
#include "proof_engine/pair_decision.h"
#include "proof_engine/work_limits.h"

namespace cellform::proof_engine {

// A leaf of a finished search: a node that was not split, closed by its bound (below a gain of one
// half) at `prices`; a node the search can neither split nor bound keeps it from ending with
// NoBetter. Its decisions are the path from the root; with the prices they are the leaf's share of
// the proof's certificate, which a search of every cell keeping the decisions, by any method,
// checks on its own.
struct BranchLeaf {
    std::vector<PairDecision> decisions;
    double bound = 0.0;
    CellPrices prices;
};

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
    // NoBetter: every leaf of the search tree, whose decisions together cover every grouping.
    std::vector<BranchLeaf> leaves;
};

// Whether the cells of a node's integral solution that gains form a grouping the proof can take
// (with residual cells and rules, one whose idle members split into cells that keep them). A node
// whose solution is refused stays open at its bound.
using TakesCells = std::function<bool(const std::vector<CellColumn>&)>;

// `pricing` holds the matrix, the rules and the part weights (its ratio is set here); `ones` is the
// weighted number of ones. `start` as for ColumnBound: cells of a grouping under the rules, the first
// columns of the relaxation. An empty `takes` takes every integral solution that gains.
BranchAndPriceOutcome BranchAndPrice(const CellPricing& pricing, double ones, std::int64_t num,
                                     std::int64_t den, const std::vector<CellColumn>& start,
                                     const WorkLimits& limits, const TakesCells& takes = {});

// The plain efficacy of the variant, without rules.
BranchAndPriceOutcome BranchAndPrice(const BitMatrix& matrix, bool residual, std::int64_t num,
                                     std::int64_t den, const std::vector<CellColumn>& start,
                                     const WorkLimits& limits);

}  // namespace cellform::proof_engine
