#pragma once
// The most a design may cost to equip: the machines it needs beyond those the shop owns, at their
// cost from the machine sheet (see model/capacity.h). A machine's load, and so what a design must
// buy, follows from the routing alone: moving machines and parts between cells changes neither. So
// the limit is checked once, before the search, as a constraint no grouping could keep is: when the
// shop's machines cost more than the limit to equip, no design keeps it and nothing runs; else
// every design the search holds keeps it.
#include "model/routing.h"
#include "optimize/constraints/constraints.h"
#include "optimize/constraints/feasibility.h"

namespace cellform::optimize {

// What every design of the routing costs to equip at the target utilisation.
double PurchaseCostOf(const Routing& routing, double targetUtilisation);

// Ok without a limit; else PurchaseAboveLimit (with the cost and the limit) when the purchase
// exceeds it.
Feasibility CheckPurchaseLimit(const Constraints& constraints, const Routing& routing, double targetUtilisation);

}  // namespace cellform::optimize
