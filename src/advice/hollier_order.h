#pragma once
// Hollier's order of a line (Hollier 1963, his second method): each machine's "from" total (the moves
// leaving it) over its "to" total (the moves reaching it); the machines stand in decreasing order of
// that ratio, so those that mostly send come first and those that mostly receive last. A machine
// nothing reaches has an unbounded ratio; among equal ratios the larger "from" total comes first,
// then the earlier machine of the chart. Machines without any move of the cell go last.
#include <vector>

#include "advice/from_to_chart.h"

namespace cellform::advice {

// The chart's indexes (0-based), first to last.
std::vector<int> HollierOrder(const FromToChart& chart);

}  // namespace cellform::advice
