/*
 * Row and column sums of the chart give the volume each machine sends and receives, and a sort of
 * the chart's indexes by their ratio gives the line from which the heuristic in line_order.cpp
 * starts.
 */
#include "advice/hollier_order.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <numeric>

namespace cellform::advice {

std::vector<int> HollierOrder(const FromToChart& chart) {
    const std::size_t n = chart.Size();
    std::vector<double> from(n, 0.0), to(n, 0.0);
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b) {
            from[a] += chart.moves[a][b];
            to[b] += chart.moves[a][b];
        }
    // A machine nothing reaches has an unbounded ratio; one without any move of the cell goes last.
    std::vector<double> ratio(n, 0.0);
    std::vector<char> idle(n, 0);
    for (std::size_t a = 0; a < n; ++a) {
        idle[a] = from[a] == 0.0 && to[a] == 0.0 ? 1 : 0;
        // Idle machines get infinity here too, which avoids 0/0, so the sort must test idle before
        // the ratio or they would lead the line.
        ratio[a] = to[a] > 0.0 ? from[a] / to[a] : std::numeric_limits<double>::infinity();
    }
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Sending 6 and receiving 2 (ratio 3) comes before 4 and 4 (ratio 1); full ties keep the
    // chart's order because the sort is stable.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto x = static_cast<std::size_t>(a), y = static_cast<std::size_t>(b);
        if (idle[x] != idle[y]) return idle[y] != 0;
        if (ratio[x] != ratio[y]) return ratio[x] > ratio[y];
        return from[x] > from[y];
    });
    return order;
}

}  // namespace cellform::advice
