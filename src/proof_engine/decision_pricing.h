#pragma once
// The exact search of the pricing restricted to the cells that keep a node's pair decisions: the
// pricing of the partitioning relaxation at a node of branch and price.
#include <vector>

#include "proof_engine/cell_pricing.h"
#include "proof_engine/pair_decision.h"
#include "proof_engine/work_limits.h"

namespace cellform::proof_engine {

// The side the search enumerates: the machines when there are no more machines than parts,
// otherwise the parts. Pairs of the same side may be decided only on this side.
bool SearchesMachines(const CellPricing& pricing);

// Searches every cell that keeps the decisions, as CellPricing::Exact searches every cell: the
// result's best bounds the reduced value of each such cell (when complete), and the cells found keep
// the decisions. std::invalid_argument for a decision on two members of the side not searched.
ExactPricing ExactUnderDecisions(const CellPricing& pricing, const CellPrices& prices,
                                 const std::vector<PairDecision>& decisions, double floor,
                                 const WorkLimits& limits);

}  // namespace cellform::proof_engine
