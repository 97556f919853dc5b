#pragma once
// Constraint sets for the feasibility tests and the start-up benchmarks (no test framework needed):
// ones that a known grouping keeps, so that a solution exists by construction; an apart clique; and
// apart pairs that no search short of an enormous one proves impossible.
#include <algorithm>
#include <numeric>
#include <vector>

#include "optimize/constraints/constraints.h"
#include "optimize/random.h"

namespace cellform::testing {

// Exactly `cells` cells of exactly `size` machines each (cells * size machines): the machines are
// shuffled and dealt into the cells, and every cell is cut into chains of `least` to `most` machines
// (the last chain of a cell takes what is left) that together pairs join.
inline optimize::Constraints PlantedChains(int cells, int size, int least, int most, std::uint64_t seed) {
    optimize::Rng rng(seed);
    std::vector<int> machines(static_cast<std::size_t>(cells * size));
    std::iota(machines.begin(), machines.end(), 1);
    rng.Shuffle(machines);
    optimize::Constraints c;
    c.minCells = c.maxCells = cells;
    c.minMachines = c.maxMachines = size;
    for (int cell = 0; cell < cells; ++cell) {
        const auto first = static_cast<std::size_t>(cell * size);
        for (int i = 0; i < size;) {
            const int length = std::min(least + rng.Below(most - least + 1), size - i);
            for (int j = 1; j < length; ++j)
                c.machinesTogether.push_back({machines[first + static_cast<std::size_t>(i + j - 1)],
                                              machines[first + static_cast<std::size_t>(i + j)]});
            i += length;
        }
    }
    return c;
}

// Machines 1..n pairwise apart: n * (n - 1) / 2 pairs, and at least n cells.
inline optimize::Constraints ApartClique(int n) {
    optimize::Constraints c;
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b)
            c.machinesApart.push_back({a, b});
    return c;
}

// The apart pairs of the Mycielski graph M_k on machines 1..n (M_2 is one pair; M_k has 2 n(M_(k-1)) + 1
// machines: M_5 23, M_6 47): no three machines are pairwise apart, yet k - 1 cells cannot keep them
// apart, and a backtracking search takes a very long time to find that out.
inline std::vector<optimize::ElementPair> MycielskiApart(int k) {
    std::vector<optimize::ElementPair> pairs = {{1, 2}};
    int n = 2;
    for (int step = 3; step <= k; ++step) {
        // Machine v + n shadows machine v (apart from v's partners); machine 2n + 1 is apart from
        // every shadow.
        const std::size_t before = pairs.size();
        for (std::size_t i = 0; i < before; ++i) {
            pairs.push_back({pairs[i].first + n, pairs[i].second});
            pairs.push_back({pairs[i].first, pairs[i].second + n});
        }
        for (int v = 1; v <= n; ++v)
            pairs.push_back({v + n, 2 * n + 1});
        n = 2 * n + 1;
    }
    return pairs;
}

}  // namespace cellform::testing
