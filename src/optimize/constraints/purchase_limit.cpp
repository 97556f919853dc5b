/*
 * Prices the machines a routing needs and turns a price above the limit into a constraint fault
 * that carries both figures.
 */
#include "optimize/constraints/purchase_limit.h"

#include "model/capacity.h"

namespace cellform::optimize {

double PurchaseCostOf(const Routing& routing, double targetUtilisation) {
    // Any design gives the same totals: measure the one without cells.
    return MeasureCapacity(routing, Grouping{}, targetUtilisation).purchaseCost;
}

Feasibility CheckPurchaseLimit(const Constraints& constraints, const Routing& routing, double targetUtilisation) {
    // Without a limit nothing is measured.
    if (!constraints.maxPurchaseCost) return {};
    const double cost = PurchaseCostOf(routing, targetUtilisation);
    // A cost equal to the limit still passes; only a higher one is a fault.
    if (cost <= *constraints.maxPurchaseCost) return {};
    ConstraintFault fault{.kind = ConstraintFaultKind::PurchaseAboveLimit};
    fault.cost = cost;
    fault.limit = *constraints.maxPurchaseCost;
    return Feasibility{ConstraintIssue::PurchaseAboveLimit, fault};
}

}  // namespace cellform::optimize
