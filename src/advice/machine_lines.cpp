/*
 * Lays out each cell as a line: a from-to chart of the cell feeds both the order search and
 * Hollier's order, and both results are translated from chart indexes to machine numbers.
 */
#include "advice/machine_lines.h"

#include <cstddef>

#include "advice/hollier_order.h"
#include "advice/line_order.h"

namespace cellform::advice {

namespace {

std::vector<int> MachinesOf(const FromToChart& chart, const std::vector<int>& order) {
    std::vector<int> machines;
    machines.reserve(order.size());
    for (int k : order)
        machines.push_back(chart.machines[static_cast<std::size_t>(k)]);
    return machines;
}

}  // namespace

std::vector<CellLine> MachineLines(const Routing& routing, const Grouping& grouping,
                                   const std::atomic<bool>* cancel) {
    std::vector<CellLine> lines;
    for (std::size_t c = 0; c < grouping.cells.size(); ++c) {
        CellLine line;
        line.cell = static_cast<int>(c) + 1;
        const FromToChart chart = ChartOfCell(routing, grouping.cells[c]);
        const LineOrder best = OrderLine(chart, cancel);
        // Measured on the same chart as the best order, so the two sets of moves can be compared.
        const std::vector<int> hollier = HollierOrder(chart);
        line.order = MachinesOf(chart, best.order);
        line.moves = best.moves;
        line.exact = best.exact;
        line.stopped = best.stopped;
        line.hollierOrder = MachinesOf(chart, hollier);
        line.hollierMoves = MeasureLine(chart, hollier);
        // Built anew from the ordered machine numbers; best.order and hollier index the first
        // chart and do not fit this one.
        line.chart = ChartOfCell(routing, line.order);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace cellform::advice
