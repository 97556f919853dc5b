#include "advice/line_order.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "advice/hollier_order.h"

namespace cellform::advice {

namespace {

struct Cost {
    double backward = std::numeric_limits<double>::infinity();
    double distance = std::numeric_limits<double>::infinity();
};

// a is better than b; a cost not reached yet (infinite) is worse than any other.
bool Better(const Cost& a, const Cost& b) {
    if (b.backward == std::numeric_limits<double>::infinity()) return a.backward != b.backward;
    LineMoves x, y;
    x.backward = a.backward;
    x.distance = a.distance;
    y.backward = b.backward;
    y.distance = b.distance;
    return BetterLine(x, y);
}

// Lines weighed by the heuristic in all, so that its time stays bounded on a cell of hundreds of
// machines (each weighing takes a time of the order of n^2).
double WeighingBudget(std::size_t n) {
    return std::max(2000.0, 4e8 / std::max(1.0, static_cast<double>(n) * static_cast<double>(n)));
}

// The cancel flag as the heuristic reads it: once seen set, the heuristic stays stopped.
class StopFlag {
  public:
    explicit StopFlag(const std::atomic<bool>* cancel) : cancel_(cancel) {}
    bool Stopped() {
        if (!stopped_ && cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) stopped_ = true;
        return stopped_;
    }

  private:
    const std::atomic<bool>* cancel_;
    bool stopped_ = false;
};

// Local search from an order: move one machine to another place, or swap two, while the line
// improves (the first improving change is taken), the budget of weighings lasts and no stop came.
std::vector<int> Improve(const FromToChart& chart, std::vector<int> order, StopFlag& stop) {
    const std::size_t n = order.size();
    LineMoves best = MeasureLine(chart, order);
    double weighings = 0;
    const double budget = WeighingBudget(n);
    while (weighings < budget && !stop.Stopped()) {
        bool improved = false;
        // Weighs a neighbouring line and takes it when it is better than the best so far.
        const auto keepIfBetter = [&](std::vector<int> next) {
            const LineMoves moves = MeasureLine(chart, next);
            ++weighings;
            if (!BetterLine(moves, best)) return false;
            order = std::move(next);
            best = moves;
            return true;
        };
        for (std::size_t from = 0; from < n && !improved; ++from)
            for (std::size_t to = 0; to < n && !improved && !stop.Stopped(); ++to) {
                if (from == to) continue;
                std::vector<int> next = order;
                const int machine = next[from];
                next.erase(next.begin() + static_cast<std::ptrdiff_t>(from));
                next.insert(next.begin() + static_cast<std::ptrdiff_t>(to), machine);
                improved = keepIfBetter(std::move(next));
            }
        for (std::size_t a = 0; a < n && !improved; ++a)
            for (std::size_t b = a + 1; b < n && !improved && !stop.Stopped(); ++b) {
                std::vector<int> next = order;
                std::swap(next[a], next[b]);
                improved = keepIfBetter(std::move(next));
            }
        if (!improved) break;
    }
    return order;
}

// The moves among the machines of a partial line only.
LineMoves MeasurePartial(const FromToChart& chart, const std::vector<int>& order) {
    LineMoves line;
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = 0; j < order.size(); ++j) {
            if (i == j) continue;
            const double v =
                chart.moves[static_cast<std::size_t>(order[i])][static_cast<std::size_t>(order[j])];
            if (v == 0.0) continue;
            if (j > i) {
                line.forward += v;
                if (j > i + 1) line.bypass += v;
            } else {
                line.backward += v;
            }
            line.distance += v * static_cast<double>(j > i ? j - i : i - j);
        }
    return line;
}

// Each machine in Hollier's order inserted where the line so far is best (the earliest such place).
std::vector<int> Insertion(const FromToChart& chart, const std::vector<int>& hollier, StopFlag& stop) {
    std::vector<int> order;
    double weighings = 0;
    const double budget = WeighingBudget(chart.Size());
    for (int machine : hollier) {
        if (weighings >= budget || stop.Stopped()) {
            order.push_back(machine);
            continue;
        }
        std::vector<int> best;
        LineMoves bestMoves;
        for (std::size_t gap = 0; gap <= order.size(); ++gap) {
            std::vector<int> next = order;
            next.insert(next.begin() + static_cast<std::ptrdiff_t>(gap), machine);
            const LineMoves moves = MeasurePartial(chart, next);
            ++weighings;
            if (best.empty() || BetterLine(moves, bestMoves)) {
                best = std::move(next);
                bestMoves = moves;
            }
        }
        order = std::move(best);
    }
    return order;
}

}  // namespace

LineOrder ExactLineOrder(const FromToChart& chart) {
    const std::size_t n = chart.Size();
    const std::size_t full = (std::size_t{1} << n) - 1;
    // cross[S]: the moves (either way) between S and the rest, the flow over the gap after S.
    std::vector<double> cross(full + 1, 0.0);
    std::vector<Cost> best(full + 1);
    std::vector<int> last(full + 1, -1);
    best[0] = {0.0, 0.0};
    for (std::size_t set = 0; set <= full; ++set) {
        if (set != 0) {
            // The cross of a set from that of the set without its lowest machine.
            const int m = std::countr_zero(set);
            const std::size_t rest = set & (set - 1);
            double c = cross[rest];
            for (std::size_t k = 0; k < n; ++k) {
                if (k == static_cast<std::size_t>(m)) continue;
                const double both =
                    chart.moves[static_cast<std::size_t>(m)][k] + chart.moves[k][static_cast<std::size_t>(m)];
                c += ((rest >> k) & 1u) ? -both : both;
            }
            cross[set] = c;
        }
    }
    for (std::size_t set = 0; set < full; ++set) {
        if (best[set].backward == std::numeric_limits<double>::infinity()) continue;
        for (std::size_t m = 0; m < n; ++m) {
            if ((set >> m) & 1u) continue;
            const std::size_t next = set | (std::size_t{1} << m);
            double back = 0;
            for (std::size_t k = 0; k < n; ++k)
                if ((set >> k) & 1u) back += chart.moves[m][k];
            const Cost cost{best[set].backward + back,
                            best[set].distance + (next == full ? 0.0 : cross[next])};
            if (Better(cost, best[next])) {
                best[next] = cost;
                last[next] = static_cast<int>(m);
            }
        }
    }
    LineOrder result;
    for (std::size_t set = full; set != 0; set &= ~(std::size_t{1} << last[set]))
        result.order.push_back(last[set]);
    std::reverse(result.order.begin(), result.order.end());
    result.moves = MeasureLine(chart, result.order);
    result.exact = true;
    return result;
}

LineOrder HeuristicLineOrder(const FromToChart& chart, const std::atomic<bool>* cancel) {
    StopFlag stop(cancel);
    const std::vector<int> hollier = HollierOrder(chart);
    const std::vector<int> a = Improve(chart, hollier, stop);
    const std::vector<int> b = Improve(chart, Insertion(chart, hollier, stop), stop);
    LineOrder result;
    result.stopped = stop.Stopped();
    const LineMoves ma = MeasureLine(chart, a), mb = MeasureLine(chart, b);
    result.order = BetterLine(mb, ma) ? b : a;
    result.moves = BetterLine(mb, ma) ? mb : ma;
    result.exact = false;
    return result;
}

LineOrder OrderLine(const FromToChart& chart, const std::atomic<bool>* cancel) {
    return chart.Size() <= static_cast<std::size_t>(kMaxExactLine) ? ExactLineOrder(chart)
                                                                   : HeuristicLineOrder(chart, cancel);
}

}  // namespace cellform::advice
