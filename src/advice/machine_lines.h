#pragma once
// Machine lines inside the cells of a design: for each cell of a grouping of a routing, the order of
// its machines along a line (advice/line_order.h) with its moves, Hollier's order with its moves to
// compare, and the cell's from-to chart in the line's order.
#include <atomic>
#include <vector>

#include "advice/from_to_chart.h"
#include "advice/line_moves.h"
#include "model/grouping.h"
#include "model/routing.h"

namespace cellform::advice {

struct CellLine {
    int cell = 0;            // 1-based
    std::vector<int> order;  // machine numbers, first to last
    LineMoves moves;
    bool exact = true;
    bool stopped = false;           // the cancel flag ended the search: the best order it had found
    std::vector<int> hollierOrder;  // machine numbers, first to last
    LineMoves hollierMoves;
    FromToChart chart;  // machines in the line's order
};

// One line per cell of a valid grouping of the routing (GroupingFaults empty), in the cells' order;
// a cell without machines has an empty line. Once `cancel` (when given) is set, the heuristic of
// every cell left gives the best order it has at once, marked stopped.
std::vector<CellLine> MachineLines(const Routing& routing, const Grouping& grouping,
                                   const std::atomic<bool>* cancel = nullptr);

}  // namespace cellform::advice
