/*
 * Grows cells by merging, starting from one cell per machine, and then places the parts. The
 * merging runs on a heap of scored pairs; entries that a later merge has outdated stay in it and
 * are recognised by their version numbers when popped. Merges are recorded as parent links, which
 * become consecutive cell numbers once the count is down to the one asked for. The parts are
 * placed from those numbers, so they come last.
 */
#include "optimize/flow_construction.h"

#include <algorithm>
#include <queue>
#include <unordered_map>

#include "model/index.h"

namespace cellform::optimize {

namespace {

// A possible join of cells a and b, with the versions both had when it was scored. A different
// version by the time it is popped means the score is out of date.
struct Candidate {
    double score;
    int a, b;
    int versionA, versionB;
    bool operator<(const Candidate& o) const { return score < o.score; }
};

}  // namespace

Assignment ConstructFromFlow(const Incidence& inc, int cells, int maxMachines, Rng& rng, bool residual) {
    const Weights& w = inc.weights;
    const int machines = inc.machines;
    std::vector<std::unordered_map<int, double>> adjacent(Ix(machines));
    for (int m = 0; m < machines && !w.linkStart.empty(); ++m)
        for (int i = w.linkStart[Ix(m)]; i < w.linkStart[Ix(m) + 1]; ++i)
            adjacent[Ix(m)][w.linkMachine[Ix(i)]] = w.linkWeight[Ix(i)];
    // A cell is named by one of its machines, its root: parent leads there, and size and adjacency
    // are kept up to date at the root.
    std::vector<int> size(Ix(machines), 1), version(Ix(machines), 0), parent(Ix(machines));
    for (int m = 0; m < machines; ++m)
        parent[Ix(m)] = m;
    std::priority_queue<Candidate> heap;
    auto offer = [&](int a, int b, double flow) {
        const double jitter = 1.0 + 0.2 * rng.Unit();
        // Flow per pair of machines: a flow of 12 between cells of 2 and 3 machines scores 12 / 6
        // = 2 before the jitter.
        heap.push(Candidate{jitter * flow / (static_cast<double>(size[Ix(a)]) * size[Ix(b)]), a, b,
                            version[Ix(a)], version[Ix(b)]});
    };
    for (int m = 0; m < machines; ++m)
        for (const auto& [x, flow] : adjacent[Ix(m)])
            if (m < x) offer(m, x, flow);
    int count = machines;
    while (count > cells && !heap.empty()) {
        const Candidate c = heap.top();
        heap.pop();
        if (version[Ix(c.a)] != c.versionA || version[Ix(c.b)] != c.versionB) continue;
        if (size[Ix(c.a)] + size[Ix(c.b)] > maxMachines) continue;  // sizes only grow
        // The smaller adjacency joins the larger.
        int keep = c.a, gone = c.b;
        if (adjacent[Ix(keep)].size() < adjacent[Ix(gone)].size()) std::swap(keep, gone);
        for (const auto& [x, flow] : adjacent[Ix(gone)]) {
            adjacent[Ix(x)].erase(gone);
            // The flow between the two joined cells is now inside one cell, so it is dropped, not
            // carried over.
            if (x == keep) continue;
            adjacent[Ix(keep)][x] += flow;
            adjacent[Ix(x)][keep] += flow;
        }
        adjacent[Ix(keep)].erase(gone);
        adjacent[Ix(gone)].clear();
        size[Ix(keep)] += size[Ix(gone)];
        size[Ix(gone)] = 0;
        parent[Ix(gone)] = keep;
        // Raising both versions outdates every heap entry of either cell. The offers below read
        // size and version, so both must be updated first.
        ++version[Ix(keep)];
        ++version[Ix(gone)];
        --count;
        for (const auto& [x, flow] : adjacent[Ix(keep)])
            offer(keep, x, flow);
    }
    auto root = [&](int m) {
        while (parent[Ix(m)] != m)
            m = parent[Ix(m)] = parent[Ix(parent[Ix(m)])];
        return m;
    };
    // More cells than asked for: the two smallest joined, until there are as many as asked for.
    using BySize = std::pair<int, int>;
    std::priority_queue<BySize, std::vector<BySize>, std::greater<>> smallest;
    for (int m = 0; m < machines; ++m)
        if (parent[Ix(m)] == m) smallest.push({size[Ix(m)], m});
    // Reached with too many cells when no linked pair is left that fits. Neither flow nor
    // maxMachines counts here: sizes 1, 2 and 4 with two cells wanted become 3 and 4.
    while (count > cells) {
        const auto [sa, a] = smallest.top();
        smallest.pop();
        const auto [sb, b] = smallest.top();
        smallest.pop();
        parent[Ix(b)] = a;
        smallest.push({sa + sb, a});
        --count;
    }
    Assignment result;
    result.cells = cells;
    result.machineCell.assign(Ix(machines), -1);
    std::vector<int> number(Ix(machines), -1);
    int next = 0;
    for (int m = 0; m < machines; ++m) {
        const int r = root(m);
        // Cells are numbered in the order of their lowest machine, without gaps.
        if (number[Ix(r)] < 0) number[Ix(r)] = next++;
        result.machineCell[Ix(m)] = number[Ix(r)];
    }
    // Every part where most of its weighted operations are.
    result.partCell.assign(Ix(inc.parts), 0);
    std::vector<double> use(Ix(cells));
    std::vector<int> familySize(Ix(cells), 0);
    for (int p = 0; p < inc.parts; ++p) {
        std::fill(use.begin(), use.end(), 0.0);
        for (int i = inc.partStart[Ix(p)]; i < inc.partStart[Ix(p) + 1]; ++i)
            use[Ix(result.machineCell[Ix(inc.partMachines[Ix(i)])])] +=
                w.partEntry.empty() ? 1.0 : w.partEntry[Ix(i)];
        // On a tie the lowest cell number wins, so a part without operations goes to cell 0.
        const int best = static_cast<int>(std::max_element(use.begin(), use.end()) - use.begin());
        result.partCell[Ix(p)] = best;
        ++familySize[Ix(best)];
    }
    if (residual) return result;
    // A cell no part chose takes a part of a family that keeps another.
    for (int k = 0; k < cells; ++k) {
        if (familySize[Ix(k)] > 0) continue;
        for (int p = 0; p < inc.parts; ++p) {
            const int f = result.partCell[Ix(p)];
            // The giving family must keep a part, or filling one cell would empty another. With
            // fewer parts than cells some families stay empty.
            if (familySize[Ix(f)] < 2) continue;
            --familySize[Ix(f)];
            result.partCell[Ix(p)] = k;
            ++familySize[Ix(k)];
            break;
        }
    }
    return result;
}

}  // namespace cellform::optimize
