#include "methods/rank_order.h"

#include <algorithm>
#include <cstddef>

namespace cellform::methods {

namespace {

// Ranks `items` in decreasing order of their binary number over `digits` (most significant first);
// at(item, digit) gives a digit. Returns whether the order changed.
template <typename At>
bool RankDecreasing(std::vector<int>& items, const std::vector<int>& digits, At at) {
    const std::vector<int> before = items;
    std::stable_sort(items.begin(), items.end(), [&](int a, int b) {
        for (int d : digits) {
            const bool x = at(a, d), y = at(b, d);
            if (x != y) return x;  // the first differing digit decides
        }
        return false;
    });
    return items != before;
}

}  // namespace

RankOrderResult RankOrderClustering(const BitMatrix& matrix) {
    RankOrderResult result;
    result.order = NaturalOrder(matrix);
    MatrixOrder& order = result.order;
    // Each ranking raises the matrix read row by row as one binary number, or leaves the order as it
    // is, so the loop ends; the bound only guards against a fault.
    const long long bound = 4LL * (static_cast<long long>(matrix.Machines()) + matrix.Parts()) + 16;
    for (long long round = 0; round < bound; ++round) {
        const bool rows = RankDecreasing(order.machines, order.parts,
                                         [&](int machine, int part) { return matrix.Get(machine, part); });
        const bool columns = RankDecreasing(order.parts, order.machines,
                                            [&](int part, int machine) { return matrix.Get(machine, part); });
        result.iterations += 2;
        if (!rows && !columns) break;
    }
    return result;
}

}  // namespace cellform::methods
