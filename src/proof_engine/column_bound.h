#pragma once
// A bound on a Dinkelbach step's gain from the partitioning relaxation: every grouping is a set of
// cells that covers each machine and part once (without residual cells) or at most once (with
// them), and its gain is the sum of its cells' worths. The relaxation over all cells the rules
// admit, solved by adding the cells that pay (column generation), bounds the gain far more tightly
// than the pair model's relaxation on matrices whose best efficacy is low. Where the rules bound the
// number of cells, one more row counts the cells.
//
// The bound holds whatever prices the relaxation stops at: for any prices, the gain of a grouping
// of K cells is at most the sum of the row prices plus K times the highest value, less its row
// prices, of any admitted cell, which the exact search of the pricing bounds; K ranges over the
// cell counts the rules allow.
#include <cstdint>
#include <vector>

#include "proof_engine/cell_pricing.h"
#include "proof_engine/work_limits.h"

namespace cellform::proof_engine {

struct ColumnBoundOutcome {
    bool bounded = false;    // the exact pricing finished: gainBound holds
    double gainBound = 0.0;  // no grouping under the rules gains more
    // The prices at which gainBound was certified (empty unless bounded): with the matrix, the rules
    // and the ratio they are the bound's certificate, which a search of every cell at these prices,
    // by any method, checks on its own.
    CellPrices prices;
};

// `pricing` holds the matrix, the rules and the part weights; `ones` is the weighted number of
// ones. `start` holds the cells of a grouping under the rules (without residual cells: covering
// every machine and part once), which keeps the relaxation feasible from the first solve. Every
// solve, climb and search of the pricing stops at the limits; the outcome then holds the last exact
// bound found, if any. While the relaxation's value stays at the incumbent's worth (no gain), only
// prices at which no cell pays are missing, and reaching them proves the incumbent: there the work
// stops at `whileNoGain` instead, where given.
ColumnBoundOutcome ColumnBound(CellPricing pricing, double ones, std::int64_t num, std::int64_t den,
                               const std::vector<CellColumn>& start, const WorkLimits& limits,
                               const WorkLimits* whileNoGain = nullptr);

}  // namespace cellform::proof_engine
