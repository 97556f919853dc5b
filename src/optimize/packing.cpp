/*
 * Decides whether the elements of one side can be shared out among an exact number of groups, and
 * can return such a sharing. MakeSidePlan turns 1-based pairs into 0-based units with edges
 * between them; PackIntoGroups first rejects counts by arithmetic, then hands the rest to a
 * Packer, whose recursion places one unit per level. Solve has to run before Assignment, which
 * reads the loads and unit groups the search left behind. The step budget belongs to the caller
 * and runs down across calls, so a hard question leaves fewer steps for later ones.
 */
#include "optimize/packing.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <queue>

#include "optimize/index.h"

namespace cellform::optimize {

namespace {

// Sets are trees in one array, where a root is its own parent. Join hangs the larger root under
// the smaller, so the root of a set is its smallest element: joining 1 with 3 and then 3 with 0
// gives root 0.
class UnionFind {
  public:
    explicit UnionFind(int count) : parent_(Ix(count)) { std::iota(parent_.begin(), parent_.end(), 0); }
    int Find(int x) {
        while (parent_[Ix(x)] != x) {
            // Pointing x at its grandparent while walking up shortens the path for later lookups
            // without a second pass.
            parent_[Ix(x)] = parent_[Ix(parent_[Ix(x)])];
            x = parent_[Ix(x)];
        }
        return x;
    }
    void Join(int a, int b) {
        a = Find(a);
        b = Find(b);
        if (a != b) parent_[Ix(std::max(a, b))] = std::min(a, b);
    }

  private:
    std::vector<int> parent_;
};

// Backtracking over the units that need it; free single elements are counted, not placed.
class Packer {
  public:
    Packer(const SidePlan& plan, int groups, std::int64_t& budget)
        : plan_(plan),
          groups_(groups),
          budget_(budget),
          load_(Ix(groups), 0),
          groupOfUnit_(plan.units.size(), -1) {
        for (std::size_t u = 0; u < plan.units.size(); ++u) {
            if (plan.units[u].size() > 1 || !plan.apart[u].empty())
                placed_.push_back(static_cast<int>(u));
            else
                ++free_;
        }
        // Most apart edges first, then the largest units: the hardest to place go first.
        std::stable_sort(placed_.begin(), placed_.end(), [&](int a, int b) {
            const auto& pa = plan.apart[Ix(a)];
            const auto& pb = plan.apart[Ix(b)];
            if (pa.size() != pb.size()) return pa.size() > pb.size();
            return plan.units[Ix(a)].size() > plan.units[Ix(b)].size();
        });
        // Suffix sums of the unit sizes, with a closing 0 so that index placed_.size() is valid:
        // sizes 4, 2, 1 give 7, 3, 1, 0.
        remaining_.assign(placed_.size() + 1, 0);
        for (std::size_t i = placed_.size(); i-- > 0;)
            remaining_[i] = remaining_[i + 1] + static_cast<int>(plan.units[Ix(placed_[i])].size());
        // Empty groups lack lo members each, so 3 groups with a minimum of 2 start at 6.
        deficit_ = static_cast<std::int64_t>(groups) * plan.lo;
    }

    PackOutcome Solve() {
        if (Place(0, 0)) return PackOutcome::Packed;
        return gaveUp_ ? PackOutcome::GaveUp : PackOutcome::Impossible;
    }

    // Element -> group: the placed units where the search put them, then the free elements fill
    // every group up to the minimum and are spread over the smallest groups.
    std::vector<int> Assignment() const {
        std::vector<int> groupOf(Ix(plan_.count), -1);
        // Working on a copy keeps the loads of the search unchanged, which also lets this method
        // be const.
        std::vector<int> load = load_;
        for (int u : placed_)
            for (int e : plan_.units[Ix(u)])
                groupOf[Ix(e)] = groupOfUnit_[Ix(u)];
        std::vector<int> freeElements;
        for (int e = 0; e < plan_.count; ++e)
            if (groupOf[Ix(e)] < 0) freeElements.push_back(e);
        std::size_t next = 0;
        for (int g = 0; g < groups_; ++g)
            while (load[Ix(g)] < plan_.lo && next < freeElements.size()) {
                groupOf[Ix(freeElements[next++])] = g;
                ++load[Ix(g)];
            }
        using Entry = std::pair<int, int>;  // load, group
        // std::greater makes this a min-heap; equal loads are ordered by group number, so the
        // result is deterministic.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> smallest;
        for (int g = 0; g < groups_; ++g)
            if (load[Ix(g)] < plan_.hi) smallest.push({load[Ix(g)], g});
        while (next < freeElements.size()) {
            // The heap cannot be empty here: PackIntoGroups has checked that groups * hi covers
            // the element count, and a group drops out only once it holds hi members.
            const auto [l, g] = smallest.top();
            smallest.pop();
            groupOf[Ix(freeElements[next++])] = g;
            if (l + 1 < plan_.hi) smallest.push({l + 1, g});
        }
        return groupOf;
    }

  private:
    // Places unit i of placed_ and, by recursion, those after it. Groups 0..opened-1 already hold
    // a placed unit. With 3 groups and opened = 1, groups 0 and 1 are tried, since group 2 would
    // only repeat group 1 under another number.
    bool Place(std::size_t i, int opened) {
        // Each call costs one step, the first included, so a budget of 0 gives up at once. The
        // counter stays negative afterwards, and a later search on the same budget ends just as
        // quickly.
        if (--budget_ < 0) {
            gaveUp_ = true;
            return false;
        }
        if (deficit_ > remaining_[i] + free_) return false;
        if (i == placed_.size()) return true;
        const int u = placed_[i];
        const int size = static_cast<int>(plan_.units[Ix(u)].size());
        // Groups not opened yet are all alike: only the first of them is tried.
        const int last = std::min(opened, groups_ - 1);
        for (int g = 0; g <= last; ++g) {
            if (load_[Ix(g)] + size > plan_.hi) continue;
            bool clash = false;
            // Neighbours not placed yet have group -1 and cannot match g; they check against this
            // unit when their own turn comes, because edges are stored at both ends.
            for (int v : plan_.apart[Ix(u)])
                clash = clash || groupOfUnit_[Ix(v)] == g;
            if (clash) continue;
            const std::int64_t before = std::max(0, plan_.lo - load_[Ix(g)]);
            load_[Ix(g)] += size;
            deficit_ += std::max(0, plan_.lo - load_[Ix(g)]) - before;
            groupOfUnit_[Ix(u)] = g;
            if (Place(i + 1, g == opened ? opened + 1 : opened)) return true;
            groupOfUnit_[Ix(u)] = -1;
            load_[Ix(g)] -= size;
            deficit_ += before - std::max(0, plan_.lo - load_[Ix(g)]);
            if (gaveUp_) return false;
        }
        return false;
    }

    // Both the plan and the budget are held by reference and must outlive the Packer.
    const SidePlan& plan_;
    int groups_;
    std::int64_t& budget_;
    std::vector<int> load_;
    std::vector<int> groupOfUnit_;
    std::vector<int> placed_;
    std::vector<int> remaining_;
    int free_ = 0;
    std::int64_t deficit_ = 0;
    bool gaveUp_ = false;
};

}  // namespace

bool SidePlan::HasApart() const {
    for (const auto& a : apart)
        if (!a.empty()) return true;
    return false;
}

SidePlan MakeSidePlan(int count, const std::vector<ElementPair>& together,
                      const std::vector<ElementPair>& apart, int minSize, int maxSize) {
    SidePlan plan;
    plan.count = count;
    // A group counts as non-empty, so a minimum of 0 still becomes 1.
    plan.lo = std::max(1, minSize);
    plan.hi = maxSize > 0 ? std::min(maxSize, count) : count;
    UnionFind joined(count);
    for (const ElementPair& pair : together)
        joined.Join(pair.first - 1, pair.second - 1);
    plan.unitOf.assign(Ix(count), -1);
    std::vector<int> unitOfRoot(Ix(count), -1);
    // Going through the elements in ascending order numbers the units by their smallest member and
    // keeps members sorted. With 5 elements and the pair (2,4), the units are {0}, {1,3}, {2},
    // {4}.
    for (int e = 0; e < count; ++e) {
        const int root = joined.Find(e);
        if (unitOfRoot[Ix(root)] < 0) {
            unitOfRoot[Ix(root)] = static_cast<int>(plan.units.size());
            plan.units.emplace_back();
        }
        plan.unitOf[Ix(e)] = unitOfRoot[Ix(root)];
        plan.units[Ix(plan.unitOf[Ix(e)])].push_back(e);
    }
    plan.apart.resize(plan.units.size());
    for (const ElementPair& pair : apart) {
        const int a = plan.unitOf[Ix(pair.first - 1)];
        const int b = plan.unitOf[Ix(pair.second - 1)];
        if (a == b) continue;  // a contradiction, refused before the search
        plan.apart[Ix(a)].push_back(b);
        plan.apart[Ix(b)].push_back(a);
    }
    for (auto& list : plan.apart) {
        // A pair given twice, or two pairs between the same units, must count as one edge, because
        // the Packer sorts by the number of edges.
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return plan;
}

Packing PackIntoGroups(const SidePlan& plan, int groups, bool wantAssignment, std::int64_t& budget) {
    Packing packing;
    // The count must lie between groups * lo and groups * hi: 10 elements with sizes 3 to 4 allow
    // 3 groups (9 to 12) but not 2 or 4. The products are 64-bit to avoid overflow, and returning
    // here leaves the outcome at Impossible and the budget untouched.
    if (groups < 1 || static_cast<std::int64_t>(groups) * plan.lo > plan.count ||
        static_cast<std::int64_t>(groups) * plan.hi < plan.count)
        return packing;
    for (const auto& unit : plan.units)
        if (static_cast<int>(unit.size()) > plan.hi) return packing;
    Packer packer(plan, groups, budget);
    packing.outcome = packer.Solve();
    if (packing.outcome == PackOutcome::Packed && wantAssignment) packing.groupOf = packer.Assignment();
    return packing;
}

}  // namespace cellform::optimize
