#include "methods/diagonal_blocks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "methods/cancel_flag.h"

namespace cellform::methods {

namespace {

// The cut points a side may use: positions 0..n of the order, all of them, or `count` + 1 of them
// spread evenly (0 and n always among them).
std::vector<int> CutPoints(int n, int count) {
    std::vector<int> points;
    for (int t = 0; t <= count; ++t)
        points.push_back(static_cast<int>(static_cast<std::int64_t>(t) * n / count));
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

// Work of one dynamic programme: (machine points x part points)^2 / 4, times the cell count.
double Work(std::size_t a, std::size_t b, int cells) {
    const double states = static_cast<double>(a) * static_cast<double>(b);
    return states * states / 4.0 * std::max(cells, 1);
}

struct Best {
    double value = -std::numeric_limits<double>::infinity();
    int fromMachine = -1, fromPart = -1;  // the previous cut point (indexes into the point lists)
};

}  // namespace

DiagonalCut CutDiagonalBlocks(const BitMatrix& matrix, const MatrixOrder& order, int cells,
                              const std::atomic<bool>* cancel) {
    const int machines = static_cast<int>(order.machines.size());
    const int parts = static_cast<int>(order.parts.size());
    DiagonalCut result;
    // The number of cut points a side: all of them while the work stays within that of
    // kMaxExactCuts a side with a free cell count.
    int machinePoints = machines, partPoints = parts;
    const double budget = Work(kMaxExactCuts + 1, kMaxExactCuts + 1, 1);
    while (Work(static_cast<std::size_t>(machinePoints) + 1, static_cast<std::size_t>(partPoints) + 1,
                cells) > budget &&
           (machinePoints > std::max(cells, 1) || partPoints > std::max(cells, 1))) {
        if (machinePoints >= partPoints && machinePoints > std::max(cells, 1))
            machinePoints = std::max(std::max(cells, 1), machinePoints * 9 / 10);
        else
            partPoints = std::max(std::max(cells, 1), partPoints * 9 / 10);
    }
    result.everyCut = machinePoints == machines && partPoints == parts;
    const std::vector<int> mp = CutPoints(machines, machinePoints);
    const std::vector<int> pp = CutPoints(parts, partPoints);
    const std::size_t nm = mp.size(), np = pp.size();

    // ones[i][j]: the ones in the first mp[i] machines and first pp[j] parts of the order.
    std::vector<std::vector<std::int64_t>> prefix(
        static_cast<std::size_t>(machines) + 1,
        std::vector<std::int64_t>(static_cast<std::size_t>(parts) + 1, 0));
    for (int i = 1; i <= machines; ++i)
        for (int j = 1; j <= parts; ++j)
            prefix[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                prefix[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j)] +
                prefix[static_cast<std::size_t>(i)][static_cast<std::size_t>(j - 1)] -
                prefix[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] +
                (matrix.Get(order.machines[static_cast<std::size_t>(i - 1)],
                            order.parts[static_cast<std::size_t>(j - 1)])
                     ? 1
                     : 0);
    const auto onesIn = [&](std::size_t i0, std::size_t i1, std::size_t j0, std::size_t j1) {
        const auto a0 = static_cast<std::size_t>(mp[i0]), a1 = static_cast<std::size_t>(mp[i1]);
        const auto b0 = static_cast<std::size_t>(pp[j0]), b1 = static_cast<std::size_t>(pp[j1]);
        return prefix[a1][b1] - prefix[a0][b1] - prefix[a1][b0] + prefix[a0][b0];
    };
    const std::int64_t ones = prefix[static_cast<std::size_t>(machines)][static_cast<std::size_t>(parts)];

    // Layers: a free cell count uses one layer; a fixed one a layer per block count.
    const std::size_t layers = cells > 0 ? static_cast<std::size_t>(cells) + 1 : 1;
    std::vector<std::vector<std::vector<Best>>> table;
    // Runs the programme for ratio r; returns the best cut as its block ends (point indexes).
    const auto solve = [&](double r) {
        table.assign(layers, std::vector<std::vector<Best>>(nm, std::vector<Best>(np)));
        table[0][0][0].value = 0.0;
        for (std::size_t i1 = 1; i1 < nm; ++i1)
            for (std::size_t j1 = 1; j1 < np; ++j1)
                for (std::size_t i0 = 0; i0 < i1; ++i0)
                    for (std::size_t j0 = 0; j0 < j1; ++j0) {
                        const double area = static_cast<double>(mp[i1] - mp[i0]) * (pp[j1] - pp[j0]);
                        const double inside = static_cast<double>(onesIn(i0, i1, j0, j1));
                        // The block's share of (ones inside) - r * (ones + voids): its ones inside less
                        // r times its voids (the ones, r * ones, are the same for every cut).
                        const double gain = inside - r * (area - inside);
                        if (cells > 0) {
                            for (std::size_t k = 1; k < layers; ++k) {
                                const Best& from = table[k - 1][i0][j0];
                                if (from.value == -std::numeric_limits<double>::infinity()) continue;
                                Best& to = table[k][i1][j1];
                                if (from.value + gain > to.value)
                                    to = {from.value + gain, static_cast<int>(i0), static_cast<int>(j0)};
                            }
                        } else {
                            const Best& from = table[0][i0][j0];
                            if (from.value == -std::numeric_limits<double>::infinity()) continue;
                            Best& to = table[0][i1][j1];
                            if (from.value + gain > to.value)
                                to = {from.value + gain, static_cast<int>(i0), static_cast<int>(j0)};
                        }
                    }
        // Walk back from the last cut point.
        std::vector<std::pair<std::size_t, std::size_t>> ends;
        std::size_t i = nm - 1, j = np - 1, k = layers - 1;
        while (i > 0 || j > 0) {
            ends.emplace_back(i, j);
            const Best& b = table[k][i][j];
            i = static_cast<std::size_t>(b.fromMachine);
            j = static_cast<std::size_t>(b.fromPart);
            if (cells > 0) --k;
        }
        std::reverse(ends.begin(), ends.end());
        return ends;
    };
    const auto ratioOf = [&](const std::vector<std::pair<std::size_t, std::size_t>>& ends) {
        std::int64_t inside = 0, area = 0;
        std::size_t i0 = 0, j0 = 0;
        for (auto [i1, j1] : ends) {
            inside += onesIn(i0, i1, j0, j1);
            area += static_cast<std::int64_t>(mp[i1] - mp[i0]) * (pp[j1] - pp[j0]);
            i0 = i1;
            j0 = j1;
        }
        const std::int64_t den = ones + area - inside;
        return den > 0 ? static_cast<double>(inside) / static_cast<double>(den) : 0.0;
    };

    std::vector<std::pair<std::size_t, std::size_t>> best = solve(0.0);
    double ratio = ratioOf(best);
    // Dinkelbach: each step's cut has a ratio above the last one's until none has; a few dozen
    // steps at most in practice, bounded here.
    for (int step = 0; step < 64 && !Cancelled(cancel); ++step) {
        std::vector<std::pair<std::size_t, std::size_t>> next = solve(ratio);
        const double nextRatio = ratioOf(next);
        if (!(nextRatio > ratio + 1e-12)) break;
        best = std::move(next);
        ratio = nextRatio;
    }
    std::size_t i0 = 0, j0 = 0;
    for (auto [i1, j1] : best) {
        result.grouping.cells.emplace_back(order.machines.begin() + mp[i0], order.machines.begin() + mp[i1]);
        result.grouping.families.emplace_back(order.parts.begin() + pp[j0], order.parts.begin() + pp[j1]);
        i0 = i1;
        j0 = j1;
    }
    return result;
}

}  // namespace cellform::methods
