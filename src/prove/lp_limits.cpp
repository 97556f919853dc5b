#include "prove/lp_limits.h"

#include <ClpSimplex.hpp>

namespace cellform::prove {

int LpLimitsHandler::event(Event which) {
    // -1 carries on; 0 ends the solve with the status "stopped by event".
    if (which == endOfIteration && limits_ != nullptr && limits_->Reached()) return 0;
    return -1;
}

void StopSimplexAt(ClpSimplex& lp, const WorkLimits* limits) {
    const LpLimitsHandler handler(limits);
    lp.passInEventHandler(&handler);
}

}  // namespace cellform::prove
