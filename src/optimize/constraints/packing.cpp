#include "optimize/constraints/packing.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <functional>
#include <numeric>
#include <queue>

#include "model/index.h"

namespace cellform::optimize {

namespace {

class UnionFind {
  public:
    explicit UnionFind(int count) : parent_(Ix(count)) { std::iota(parent_.begin(), parent_.end(), 0); }
    int Find(int x) {
        while (parent_[Ix(x)] != x) {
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
//
// Units with apart partners come first (most partners first), then the others by size, largest
// first. A unit goes only to groups already opened and the first empty one (empty groups are all
// alike), never next to an apart partner. Once no unit left has apart partners, groups of equal load
// are alike too: one of each load is tried, the fullest first (and with groups of one exact size, a
// group the unit fills is the only one tried). A group whose room is below the
// smallest unit still to place takes only free elements from then on, which prunes early.
class Packer {
  public:
    Packer(const SidePlan& plan, int groups, PackingBudget& budget)
        : plan_(plan),
          groups_(groups),
          budget_(budget),
          load_(Ix(groups), 0),
          groupOfUnit_(plan.units.size(), -1),
          mark_(Ix(groups), 0) {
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
        firstWithoutApart_ = placed_.size();
        while (firstWithoutApart_ > 0 && plan.apart[Ix(placed_[firstWithoutApart_ - 1])].empty())
            --firstWithoutApart_;
        remaining_.assign(placed_.size() + 1, 0);
        smallest_.assign(placed_.size() + 1, plan.hi + 1);
        for (std::size_t i = placed_.size(); i-- > 0;) {
            const int size = Size(placed_[i]);
            remaining_[i] = remaining_[i + 1] + size;
            smallest_[i] = std::min(smallest_[i + 1], size);
        }
        // The totals the units placed_[i..] can add up to, from the last unit back.
        const std::size_t words = Ix(plan.hi) / 64 + 1;
        sums_.assign(placed_.size() + 1, std::vector<std::uint64_t>(words, 0));
        sums_.back()[0] = 1;
        for (std::size_t i = placed_.size(); i-- > 0;)
            ShiftOr(sums_[i + 1], Ix(Size(placed_[i])), sums_[i]);
        choices_.resize(placed_.size());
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
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> smallest;
        for (int g = 0; g < groups_; ++g)
            if (load[Ix(g)] < plan_.hi) smallest.push({load[Ix(g)], g});
        while (next < freeElements.size()) {
            const auto [l, g] = smallest.top();
            smallest.pop();
            groupOf[Ix(freeElements[next++])] = g;
            if (l + 1 < plan_.hi) smallest.push({l + 1, g});
        }
        return groupOf;
    }

  private:
    int Size(int unit) const { return static_cast<int>(plan_.units[Ix(unit)].size()); }

    bool Place(std::size_t i, int opened) {
        if (!budget_.Spend()) {
            gaveUp_ = true;
            return false;
        }
        if (deficit_ > remaining_[i] + free_) return false;
        if (i == placed_.size()) return true;
        if (!RoomForTheRest(i, opened)) return false;
        const int u = placed_[i];
        const int size = Size(u);
        std::vector<int>& choices = choices_[i];  // level i's own list: deeper levels use theirs
        Choose(i, u, size, opened, choices);
        for (int g : choices) {
            // The group's shortfall below the minimum before and after the unit joins it: the
            // deficit changes by their difference, and changes back when the unit leaves.
            const std::int64_t before = std::max(0, plan_.lo - load_[Ix(g)]);
            const std::int64_t after = std::max(0, plan_.lo - load_[Ix(g)] - size);
            load_[Ix(g)] += size;
            deficit_ += after - before;
            groupOfUnit_[Ix(u)] = g;
            if (Place(i + 1, g == opened ? opened + 1 : opened)) return true;
            groupOfUnit_[Ix(u)] = -1;
            load_[Ix(g)] -= size;
            deficit_ += before - after;
            if (gaveUp_) return false;
        }
        return false;
    }

    // The groups to try for unit u at level i: the opened ones and the first empty one that have
    // room for it and hold none of its apart partners.
    void Choose(std::size_t i, int u, int size, int opened, std::vector<int>& choices) {
        choices.clear();
        const int last = std::min(opened, groups_ - 1);
        if (i < firstWithoutApart_) {
            ++stamp_;
            for (int v : plan_.apart[Ix(u)])
                if (const int g = groupOfUnit_[Ix(v)]; g >= 0) mark_[Ix(g)] = stamp_;
            for (int g = 0; g <= last; ++g)
                if (mark_[Ix(g)] != stamp_ && load_[Ix(g)] + size <= plan_.hi) choices.push_back(g);
            return;
        }
        for (int g = 0; g <= last; ++g) {
            if (load_[Ix(g)] + size > plan_.hi) continue;
            // With groups of one size exactly, a unit that fills a group goes there: whatever else
            // would fill it has the unit's size and could take the unit's place.
            if (plan_.lo == plan_.hi && load_[Ix(g)] + size == plan_.hi) {
                choices.assign(1, g);
                return;
            }
            choices.push_back(g);
        }
        std::stable_sort(choices.begin(), choices.end(),
                         [&](int a, int b) { return load_[Ix(a)] > load_[Ix(b)]; });
        choices.erase(std::unique(choices.begin(), choices.end(),
                                  [&](int a, int b) { return load_[Ix(a)] == load_[Ix(b)]; }),
                      choices.end());
    }

    // A group with less room than the smallest unit still to place gets only free elements: they
    // must make up its minimum, and the other groups must have room for the units. And each group
    // short of its minimum needs units that add up to what the free elements cannot make up.
    bool RoomForTheRest(std::size_t i, int opened) const {
        std::int64_t room = static_cast<std::int64_t>(groups_ - opened) * plan_.hi;
        std::int64_t lacking = 0;
        for (int g = 0; g < opened; ++g) {
            const int load = load_[Ix(g)];
            const int spare = plan_.hi - load;
            if (spare >= smallest_[i])
                room += spare;
            else
                lacking += std::max(0, plan_.lo - load);
            if (plan_.lo - load > free_ && !AnySum(i, plan_.lo - load - free_, spare)) return false;
        }
        if (opened < groups_ && plan_.lo > free_ && !AnySum(i, plan_.lo - free_, plan_.hi)) return false;
        return lacking <= free_ && remaining_[i] <= room;
    }

    // Whether some of the units placed_[i..] add up to a total from `from` to `to` (0 <= from).
    bool AnySum(std::size_t i, int from, int to) const {
        const std::vector<std::uint64_t>& sums = sums_[i];
        for (int t = from; t <= to; ++t) {
            if (Ix(t) % 64 == 0 && Ix(t) + 63 <= Ix(to) && sums[Ix(t) / 64] == 0) {
                t += 63;  // a word without any total
                continue;
            }
            if ((sums[Ix(t) / 64] >> (Ix(t) % 64)) & 1u) return true;
        }
        return false;
    }

    // out = in | (in << shift), on bit sets of equal length (bits shifted out are dropped).
    static void ShiftOr(const std::vector<std::uint64_t>& in, std::size_t shift,
                        std::vector<std::uint64_t>& out) {
        const std::size_t words = in.size();
        const std::size_t whole = shift / 64;
        const std::size_t bits = shift % 64;
        for (std::size_t w = 0; w < words; ++w) {
            std::uint64_t shifted = 0;
            if (w >= whole) {
                shifted = in[w - whole] << bits;
                if (bits > 0 && w > whole) shifted |= in[w - whole - 1] >> (64 - bits);
            }
            out[w] = in[w] | shifted;
        }
    }

    const SidePlan& plan_;
    int groups_;
    PackingBudget& budget_;
    std::vector<int> load_;
    std::vector<int> groupOfUnit_;
    std::vector<int> placed_;
    std::size_t firstWithoutApart_ = 0;
    std::vector<int> remaining_;                    // members of placed_[i..]
    std::vector<int> smallest_;                     // the smallest unit of placed_[i..]
    std::vector<std::vector<std::uint64_t>> sums_;  // bit t of sums_[i]: placed_[i..] can add up to t
    std::vector<std::vector<int>> choices_;
    std::vector<std::int64_t> mark_;  // group -> stamp of the last unit whose partner it holds
    std::int64_t stamp_ = 0;
    int free_ = 0;
    std::int64_t deficit_ = 0;
    bool gaveUp_ = false;
};

// A set of units that are pairwise apart, grown greedily from the unit with the most partners: each
// needs a group of its own.
int GreedyApartClique(const std::vector<std::vector<int>>& apart) {
    std::size_t start = 0;
    for (std::size_t u = 1; u < apart.size(); ++u)
        if (apart[u].size() > apart[start].size()) start = u;
    if (apart.empty() || apart[start].empty()) return 1;
    std::vector<int> candidates = apart[start];
    std::vector<int> mark(apart.size(), -1);
    int size = 1;
    while (!candidates.empty()) {
        int best = candidates.front();
        for (int c : candidates)
            if (apart[Ix(c)].size() > apart[Ix(best)].size()) best = c;
        ++size;
        for (int v : apart[Ix(best)])
            mark[Ix(v)] = best;
        std::erase_if(candidates, [&](int c) { return mark[Ix(c)] != best; });
    }
    return size;
}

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
    plan.lo = std::max(1, minSize);
    plan.hi = maxSize > 0 ? std::min(maxSize, count) : count;
    UnionFind joined(count);
    for (const ElementPair& pair : together)
        joined.Join(pair.first - 1, pair.second - 1);
    plan.unitOf.assign(Ix(count), -1);
    std::vector<int> unitOfRoot(Ix(count), -1);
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
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    plan.apartClique = GreedyApartClique(plan.apart);
    return plan;
}

bool PackingBudget::Spend() {
    // The clock is read every few thousand steps: often enough to stop within about a millisecond.
    constexpr std::uint32_t kStepsPerCheck = 4096;
    if (stopped_ || left_ == 0) return false;
    if (left_ > 0) --left_;
    if (stop_ != nullptr && ++sinceCheck_ >= kStepsPerCheck) {
        sinceCheck_ = 0;
        stopped_ = (*stop_)();
    }
    return !stopped_;
}

Packing PackIntoGroups(const SidePlan& plan, int groups, bool wantAssignment, PackingBudget& budget) {
    Packing packing;
    if (groups < 1 || groups < plan.apartClique || static_cast<std::int64_t>(groups) * plan.lo > plan.count ||
        static_cast<std::int64_t>(groups) * plan.hi < plan.count)
        return packing;
    for (const auto& unit : plan.units)
        if (static_cast<int>(unit.size()) > plan.hi) return packing;
    Packer packer(plan, groups, budget);
    packing.outcome = packer.Solve();
    if (packing.outcome == PackOutcome::Packed && wantAssignment) packing.groupOf = packer.Assignment();
    return packing;
}

std::vector<int> SplitPacking(const SidePlan& plan, std::vector<int> groupOf, int from, int groups) {
    std::vector<std::vector<int>> unitsIn(Ix(groups));
    std::vector<int> members(Ix(groups), 0);
    for (std::size_t u = 0; u < plan.units.size(); ++u) {
        const int g = groupOf[Ix(plan.units[u].front())];
        unitsIn[Ix(g)].push_back(static_cast<int>(u));
        members[Ix(g)] += static_cast<int>(plan.units[u].size());
    }
    for (int g = from; g < groups; ++g) {
        // The largest group of two units or more gives its smallest unit to the new group.
        int source = -1;
        for (int k = 0; k < g; ++k)
            if (unitsIn[Ix(k)].size() > 1 && (source < 0 || members[Ix(k)] > members[Ix(source)])) source = k;
        assert(source >= 0);  // groups <= units: some group still holds two units
        std::vector<int>& donor = unitsIn[Ix(source)];
        const auto smallest = std::min_element(donor.begin(), donor.end(), [&](int a, int b) {
            return plan.units[Ix(a)].size() < plan.units[Ix(b)].size();
        });
        const int unit = *smallest;
        donor.erase(smallest);
        unitsIn[Ix(g)].push_back(unit);
        const int size = static_cast<int>(plan.units[Ix(unit)].size());
        members[Ix(source)] -= size;
        members[Ix(g)] += size;
        for (int e : plan.units[Ix(unit)])
            groupOf[Ix(e)] = g;
    }
    return groupOf;
}

}  // namespace cellform::optimize
