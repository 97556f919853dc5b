/*
 * Turns a table of pair values into groups by treating each pair above one half as an edge between
 * a machine and a part. A union-find collects the connected groups, one ascending scan over its
 * nodes opens the cells and lists their members, and a last check rejects a group that misses a
 * pair. Members without a pair are set aside during the scan and appended after that check.
 */
#include "proof_engine/grouping_from_pairs.h"

#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

#include "proof_engine/grouping_of_cells.h"

namespace cellform::proof_engine {

namespace {

bool IsOne(double value) {
    // Solver values are only near 0 or 1, so 0.9999998 still has to read as 1.
    return value > 0.5;
}

// Union-find over machines 0..machines-1 and parts machines..machines+parts-1.
class Components {
  public:
    explicit Components(int size) : parent_(static_cast<std::size_t>(size)) {
        std::iota(parent_.begin(), parent_.end(), 0);
    }
    int Find(int x) {
        while (parent_[static_cast<std::size_t>(x)] != x) {
            // Points x at its grandparent on the way up, which shortens later searches without
            // changing any root.
            int& p = parent_[static_cast<std::size_t>(x)];
            p = parent_[static_cast<std::size_t>(p)];
            x = p;
        }
        return x;
    }
    void Join(int a, int b) {
        a = Find(a);
        b = Find(b);
        // The smaller root wins, so a root is the smallest number in its group.
        if (a != b) parent_[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    }

  private:
    std::vector<int> parent_;
};

}  // namespace

std::optional<Grouping> GroupingFromPairs(const PairSpace& space, const double* y) {
    const int m = space.machines;
    const int n = space.parts;
    Components components(m + n);
    std::vector<bool> paired(static_cast<std::size_t>(m + n), false);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j)
            if (IsOne(space.At(y, i, j))) {
                components.Join(i, m + j);
                paired[static_cast<std::size_t>(i)] = true;
                paired[static_cast<std::size_t>(m + j)] = true;
            }

    // Machines come first in the numbering, so a group's root is its smallest machine and groups
    // appear in order of their smallest machine.
    Grouping grouping;
    std::vector<int> cellOfRoot(static_cast<std::size_t>(m + n), -1);
    std::vector<int> idleMachines;
    std::vector<int> idleParts;
    for (int x = 0; x < m + n; ++x) {
        if (!paired[static_cast<std::size_t>(x)]) {
            (x < m ? idleMachines : idleParts).push_back(x < m ? x + 1 : x - m + 1);
            continue;
        }
        const int root = components.Find(x);
        int& cell = cellOfRoot[static_cast<std::size_t>(root)];
        // The scan meets a group's smallest machine before its other members, so a part never
        // opens a cell. With 3 machines, part 1 is node 3 and is listed as 3 - 3 + 1 = 1.
        if (cell < 0) {
            cell = static_cast<int>(grouping.cells.size());
            grouping.cells.emplace_back();
            grouping.families.emplace_back();
        }
        if (x < m)
            grouping.cells[static_cast<std::size_t>(cell)].push_back(x + 1);
        else
            grouping.families[static_cast<std::size_t>(cell)].push_back(x - m + 1);
    }
    // Every group must be complete: each of its machines shares a cell with each of its parts.
    for (std::size_t k = 0; k < grouping.cells.size(); ++k)
        for (int machine : grouping.cells[k])
            for (int part : grouping.families[k])
                if (!IsOne(space.At(y, machine - 1, part - 1))) return std::nullopt;
    AddIdleMembers(grouping, std::move(idleMachines), std::move(idleParts));
    return grouping;
}

}  // namespace cellform::proof_engine
