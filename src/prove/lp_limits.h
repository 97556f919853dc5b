#pragma once
// Stops a linear relaxation's simplex at the limits of the proof: the engine reads the handler after
// every iteration, so a long solve of a large relaxation ends soon after the deadline or Cancel. A
// solve stopped so is not optimal, and its caller treats it as stopped, never as solved.
#include <ClpEventHandler.hpp>

#include "prove/work_limits.h"

namespace cellform::prove {

class LpLimitsHandler : public ClpEventHandler {
  public:
    // No limits (null): the handler never stops a solve.
    explicit LpLimitsHandler(const WorkLimits* limits) : limits_(limits) {}

    int event(Event which) override;
    // The engine's interface hands over ownership of a raw copy.
    ClpEventHandler* clone() const override { return new LpLimitsHandler(*this); }

  private:
    const WorkLimits* limits_;
};

// Gives the simplex a handler for these limits (it keeps a copy); the limits must outlive every solve
// until the handler is replaced.
void StopSimplexAt(ClpSimplex& lp, const WorkLimits* limits);

}  // namespace cellform::prove
