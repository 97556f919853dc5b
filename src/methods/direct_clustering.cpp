#include "methods/direct_clustering.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace cellform::methods {

namespace {

// Moves the items with a one in the first key to the front, then those with a one in the next key,
// and so on, each group keeping its order: a stable sort by the position of the first key holding a
// one. Returns whether the order changed.
template <typename At>
bool ShiftByFirstOne(std::vector<int>& items, const std::vector<int>& keys, At at) {
    std::vector<std::pair<std::size_t, int>> ranked;
    ranked.reserve(items.size());
    for (int item : items) {
        std::size_t first = std::numeric_limits<std::size_t>::max();
        for (std::size_t k = 0; k < keys.size(); ++k)
            if (at(item, keys[k])) {
                first = k;
                break;
            }
        ranked.emplace_back(first, item);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    bool changed = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        changed = changed || items[i] != ranked[i].second;
        items[i] = ranked[i].second;
    }
    return changed;
}

}  // namespace

DirectClusteringResult DirectClustering(const BitMatrix& matrix) {
    DirectClusteringResult result;
    result.order = NaturalOrder(matrix);
    MatrixOrder& order = result.order;
    const auto used = [&](int machine, int part) { return matrix.Get(machine, part); };
    std::vector<int> machineCount(static_cast<std::size_t>(matrix.Machines()) + 1, 0);
    std::vector<int> partCount(static_cast<std::size_t>(matrix.Parts()) + 1, 0);
    for (int p = 1; p <= matrix.Parts(); ++p)
        for (int m = 1; m <= matrix.Machines(); ++m)
            if (used(m, p)) {
                ++machineCount[static_cast<std::size_t>(m)];
                ++partCount[static_cast<std::size_t>(p)];
            }
    std::stable_sort(order.machines.begin(), order.machines.end(), [&](int a, int b) {
        return machineCount[static_cast<std::size_t>(a)] > machineCount[static_cast<std::size_t>(b)];
    });
    std::stable_sort(order.parts.begin(), order.parts.end(), [&](int a, int b) {
        return partCount[static_cast<std::size_t>(a)] < partCount[static_cast<std::size_t>(b)];
    });
    // The passes stop when nothing moves, or after a bound: the method is not known to settle on
    // every matrix, and the last order is kept.
    const long long bound = 4LL * (static_cast<long long>(matrix.Machines()) + matrix.Parts()) + 16;
    for (long long round = 0; round < bound; ++round) {
        const bool rows = ShiftByFirstOne(order.parts, order.machines,
                                          [&](int part, int machine) { return used(machine, part); });
        const bool columns = ShiftByFirstOne(order.machines, order.parts, used);
        ++result.iterations;
        if (!rows && !columns) break;
    }
    return result;
}

}  // namespace cellform::methods
