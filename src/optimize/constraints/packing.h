#pragma once
// One side (machines or parts) of a constrained problem, and the exact question whether its elements
// can be shared out among exactly g non-empty groups.
//
// Elements joined by "together" pairs form one unit that always moves as a whole (union-find over
// the pairs); "apart" pairs become edges between units. Only units that are larger than one element
// or have an apart edge are placed by backtracking; the free single elements then fill the groups,
// which is a matter of counting.
#include <cstdint>
#include <optional>
#include <vector>

#include "optimize/constraints/constraints.h"
#include "optimize/stall_rule.h"

namespace cellform::optimize {

struct SidePlan {
    int count = 0;                        // elements, 0-based in here
    std::vector<int> unitOf;              // element -> unit
    std::vector<std::vector<int>> units;  // unit -> members, ascending; units by smallest member
    std::vector<std::vector<int>> apart;  // unit -> units it must not share a group with
    int lo = 1;                           // members of a non-empty group, at least
    int hi = 0;                           // and at most (count when unbounded)
    // Units that are pairwise apart, found greedily: no packing has fewer groups than this.
    int apartClique = 1;

    bool HasUnits() const { return static_cast<int>(units.size()) < count; }
    bool HasApart() const;
    bool Bounded() const { return lo > 1 || hi < count; }
};

// Pairs are 1-based and name elements 1..count (checked before). minSize/maxSize 0 mean no bound.
SidePlan MakeSidePlan(int count, const std::vector<ElementPair>& together,
                      const std::vector<ElementPair>& apart, int minSize, int maxSize);

// Backtracking steps allowed for the questions about one side (all group counts together) when the
// run has no time limit to end them.
constexpr std::int64_t kPackingSteps = 2'000'000;

// What the packings of one side may spend: a number of backtracking steps (or no bound), and the
// run's stop check (its time limit and cancel flag), consulted every few thousand steps.
class PackingBudget {
  public:
    static constexpr std::int64_t kNoStepBound = -1;

    explicit PackingBudget(std::int64_t steps = kPackingSteps, const StopCheck* stop = nullptr)
        : left_(steps), stop_(stop) {}

    // Takes one step; false once the steps are spent or the stop check has said so.
    bool Spend();
    // Whether the stop check ended the packing (rather than the step bound).
    bool Stopped() const { return stopped_; }

  private:
    std::int64_t left_;
    const StopCheck* stop_;
    std::uint32_t sinceCheck_ = 0;
    bool stopped_ = false;
};

// Impossible: proven. GaveUp: the budget ended the search first, so nothing is proven.
enum class PackOutcome { Packed, Impossible, GaveUp };

struct Packing {
    PackOutcome outcome = PackOutcome::Impossible;
    std::vector<int> groupOf;  // element -> group 0..groups-1 (only when packed and asked for)
};

// Whether the side's units fit exactly `groups` non-empty groups with lo..hi members each and no
// apart pair inside a group. The search is deterministic: asked again with enough budget, it finds
// the same packing in the same number of steps.
Packing PackIntoGroups(const SidePlan& plan, int groups, bool wantAssignment, PackingBudget& budget);

// A packing into `groups` groups made from one into fewer (`groupOf`, with `from` groups) by moving
// single units out to new groups; valid when lo is 1 and `groups` is at most the number of units.
std::vector<int> SplitPacking(const SidePlan& plan, std::vector<int> groupOf, int from, int groups);

}  // namespace cellform::optimize
