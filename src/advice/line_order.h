#pragma once
// The order of a cell's machines along a line that has the fewest backward moves and, among those,
// the shortest distance (advice/line_moves.h).
//
// Up to kMaxExactLine machines every order is weighed by a dynamic programme over the sets of
// machines placed first: placing machine m after the set S adds the moves from m back to S, and the
// distance is the sum, over the gaps between neighbours, of the moves crossing that gap; both depend
// on S and m only, so the best order is exact. Above, a heuristic: from Hollier's order (and from the
// order that inserts each machine, in Hollier's order, where it costs least), moves of one machine to
// another place and swaps of two machines are made while one improves the line; the better of the
// two is kept. It is never worse than Hollier's order.
#include <atomic>
#include <vector>

#include "advice/from_to_chart.h"
#include "advice/line_moves.h"

namespace cellform::advice {

inline constexpr int kMaxExactLine = 14;

struct LineOrder {
    std::vector<int> order;  // the chart's indexes, first to last
    LineMoves moves;
    bool exact = true;     // every order was weighed
    bool stopped = false;  // the cancel flag ended the heuristic: the best order it had found
};

// The heuristic reads `cancel` (when given) before every line it weighs; the exact programme takes
// a moment at most and does not.
LineOrder OrderLine(const FromToChart& chart, const std::atomic<bool>* cancel = nullptr);

// The exact order by the dynamic programme, for a chart of at most kMaxExactLine machines.
LineOrder ExactLineOrder(const FromToChart& chart);
// The heuristic order, for a chart of any size (its `exact` is false). Once `cancel` is set it
// weighs no more lines and gives the best order found so far (Hollier's order at the least).
LineOrder HeuristicLineOrder(const FromToChart& chart, const std::atomic<bool>* cancel = nullptr);

}  // namespace cellform::advice
