#pragma once
// Tiny constrained problems for the direct tests of the optimiser's constraint machinery: random
// constraint sets on a few elements, a check of an assignment written from the constraints'
// definitions alone (not from the code under test), and exhaustive enumeration of assignments.
#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

#include "optimize/assignment.h"
#include "optimize/constraints/constraints.h"
#include "optimize/random.h"

namespace cellform::testing {

// Random pairs over elements 1..count: some together, some apart, never an apart pair whose ends
// the together pairs join (the constraint check refuses those before any of this code runs).
inline void RandomPairs(int count, int together, int apart, optimize::Rng& rng,
                        std::vector<optimize::ElementPair>& togetherOut,
                        std::vector<optimize::ElementPair>& apartOut) {
    std::vector<int> root(static_cast<std::size_t>(count + 1));
    std::iota(root.begin(), root.end(), 0);
    const std::function<int(int)> find = [&](int e) { return root[e] == e ? e : root[e] = find(root[e]); };
    for (int i = 0; i < together; ++i) {
        const int a = 1 + rng.Below(count), b = 1 + rng.Below(count);
        if (a == b) continue;
        togetherOut.push_back({a, b});
        root[find(a)] = find(b);
    }
    for (int i = 0; i < apart; ++i) {
        const int a = 1 + rng.Below(count), b = 1 + rng.Below(count);
        if (a == b || find(a) == find(b)) continue;
        apartOut.push_back({a, b});
    }
}

// Whether `groupOf` (element 0..count-1 -> group 0..groups-1) puts the pairs' ends (1-based) as the
// pairs say.
inline bool PairsKept(const std::vector<int>& groupOf, const std::vector<optimize::ElementPair>& together,
                      const std::vector<optimize::ElementPair>& apart) {
    const auto at = [&](int e) { return groupOf[static_cast<std::size_t>(e - 1)]; };
    return std::all_of(together.begin(), together.end(),
                       [&](auto p) { return at(p.first) == at(p.second); }) &&
           std::none_of(apart.begin(), apart.end(), [&](auto p) { return at(p.first) == at(p.second); });
}

// Whether every group 0..groups-1 holds minSize..maxSize elements (0: no bound; with `mayBeEmpty` a
// group may also hold none).
inline bool SizesKept(const std::vector<int>& groupOf, int groups, int minSize, int maxSize,
                      bool mayBeEmpty) {
    std::vector<int> size(static_cast<std::size_t>(groups), 0);
    for (int g : groupOf) {
        if (g < 0 || g >= groups) return false;
        ++size[static_cast<std::size_t>(g)];
    }
    return std::all_of(size.begin(), size.end(), [&](int s) {
        if (s == 0) return mayBeEmpty;
        return s >= std::max(minSize, 1) && (maxSize == 0 || s <= maxSize);
    });
}

// Calls `visit` with every map of `count` elements to `groups` groups.
inline void ForEachGrouping(int count, int groups,
                            const std::function<void(const std::vector<int>&)>& visit) {
    std::vector<int> groupOf(static_cast<std::size_t>(count), 0);
    while (true) {
        visit(groupOf);
        int i = 0;
        while (i < count && ++groupOf[static_cast<std::size_t>(i)] == groups)
            groupOf[static_cast<std::size_t>(i++)] = 0;
        if (i == count) return;
    }
}

// Whether an assignment keeps every constraint, checked from the definitions (not the residual
// variant: every cell has machines and parts).
inline bool Keeps(const optimize::Assignment& a, const optimize::Constraints& c) {
    const int k = a.cells;
    if ((c.minCells > 0 && k < c.minCells) || (c.maxCells > 0 && k > c.maxCells)) return false;
    return SizesKept(a.machineCell, k, c.minMachines, c.maxMachines, false) &&
           SizesKept(a.partCell, k, c.minParts, c.maxParts, false) &&
           PairsKept(a.machineCell, c.machinesTogether, c.machinesApart) &&
           PairsKept(a.partCell, c.partsTogether, c.partsApart);
}

}  // namespace cellform::testing
