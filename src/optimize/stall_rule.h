#pragma once
// The optimiser's early end: a run whose best has stopped improving for long enough.
#include <algorithm>

namespace cellform::optimize {

// Ends a run early once its best efficacy has not improved for the longer of `minMs` and `factor`
// times the time it took to reach that best; with both 0 (the default) it never does. It starts to
// count once a first solution exists.
struct StallRule {
    double minMs = 0.0;
    double factor = 0.0;

    bool Active() const { return minMs > 0.0 || factor > 0.0; }
    // Whether a run whose best came bestMs after its start has stalled nowMs after its start.
    bool Stalled(double bestMs, double nowMs) const {
        return Active() && nowMs - bestMs >= std::max(minMs, factor * bestMs);
    }
};

}  // namespace cellform::optimize
