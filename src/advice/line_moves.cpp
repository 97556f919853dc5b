/*
 * A line is measured by turning its order into positions and summing the chart's moves by the sign
 * and length of their step; the searches in line_order.cpp compare such totals to choose between
 * lines.
 */
#include "advice/line_moves.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace cellform::advice {

namespace {

// a < b beyond the rounding of sums of volumes.
bool Less(double a, double b) {
    // The margin grows with the totals: near 1,000,000 a difference must exceed about 0.001.
    return a < b - 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

}  // namespace

LineMoves MeasureLine(const FromToChart& chart, const std::vector<int>& order) {
    // The inverse of order: {2, 0, 1} gives positions {1, 2, 0}, so a move from 2 to 1 travels two
    // places.
    std::vector<int> position(chart.Size(), 0);
    for (std::size_t k = 0; k < order.size(); ++k)
        position[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
    LineMoves line;
    for (std::size_t a = 0; a < chart.Size(); ++a)
        for (std::size_t b = 0; b < chart.Size(); ++b) {
            const double v = chart.moves[a][b];
            if (v == 0.0 || a == b) continue;
            const int step = position[b] - position[a];
            if (step > 0) {
                line.forward += v;
                if (step > 1) line.bypass += v;
            } else {
                line.backward += v;
            }
            line.distance += v * std::abs(step);
        }
    return line;
}

bool BetterLine(const LineMoves& a, const LineMoves& b) {
    // Testing both ways lets near-equal backward totals fall through to the distance.
    if (Less(a.backward, b.backward)) return true;
    if (Less(b.backward, a.backward)) return false;
    return Less(a.distance, b.distance);
}

}  // namespace cellform::advice
