#pragma once
// The moves of a cell's parts along a line of its machines: a move to a machine later in the line is
// forward, to an earlier one backward; a forward move that skips at least one machine is also a
// bypass. All are volume-weighted. The distance is the moves times the positions they travel.
#include <vector>

#include "advice/from_to_chart.h"

namespace cellform::advice {

struct LineMoves {
    double forward = 0;  // bypasses included
    double backward = 0;
    double bypass = 0;
    double distance = 0;  // sum of moves x |positions travelled|
    // forward / (forward + backward) as a percentage; 0 when the cell has no moves.
    double ForwardSharePercent() const {
        return forward + backward > 0 ? 100.0 * forward / (forward + backward) : 0.0;
    }
};

// order: the chart's indexes (0-based) first to last, each once.
LineMoves MeasureLine(const FromToChart& chart, const std::vector<int>& order);

// True when a is a better line than b: fewer backward moves, then a shorter distance (differences
// below a relative tolerance count as none, so sums taken in another order compare equal).
bool BetterLine(const LineMoves& a, const LineMoves& b);

}  // namespace cellform::advice
