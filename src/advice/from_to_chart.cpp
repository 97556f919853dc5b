/*
 * Each part's route is walked step by step, and a step between two different machines of the cell
 * adds the part's volume to a square matrix indexed by chart place, which the line ordering then
 * reads.
 */
#include "advice/from_to_chart.h"

namespace cellform::advice {

FromToChart ChartOfCell(const Routing& routing, const std::vector<int>& machines) {
    FromToChart chart;
    chart.machines = machines;
    const std::size_t n = machines.size();
    chart.moves.assign(n, std::vector<double>(n, 0.0));
    // index[m]: the machine's place in the chart, or -1 for a machine of another cell.
    std::vector<int> index(static_cast<std::size_t>(routing.Machines()) + 1, -1);
    for (std::size_t k = 0; k < n; ++k)
        index[static_cast<std::size_t>(machines[k])] = static_cast<int>(k);
    for (int p = 0; p < routing.Parts(); ++p) {
        const std::vector<int>& sequence = routing.sequences[static_cast<std::size_t>(p)];
        const double volume = routing.volumes[static_cast<std::size_t>(p)];
        for (std::size_t i = 1; i < sequence.size(); ++i) {
            const int from = index[static_cast<std::size_t>(sequence[i - 1])];
            const int to = index[static_cast<std::size_t>(sequence[i])];
            // With machine 5 outside the cell, route 1, 5, 2 adds nothing, not even a move from 1
            // to 2. The test also keeps -1 from being cast to an index below.
            if (from < 0 || to < 0 || from == to) continue;
            chart.moves[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)] += volume;
        }
    }
    return chart;
}

}  // namespace cellform::advice
