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

#include "optimize/constraints.h"

namespace cellform::optimize {

struct SidePlan {
    int count = 0;                        // elements, 0-based in here
    std::vector<int> unitOf;              // element -> unit
    std::vector<std::vector<int>> units;  // unit -> members, ascending; units by smallest member
    std::vector<std::vector<int>> apart;  // unit -> units it must not share a group with
    int lo = 1;                           // members of a non-empty group, at least
    int hi = 0;                           // and at most (count when unbounded)

    bool HasUnits() const { return static_cast<int>(units.size()) < count; }
    bool HasApart() const;
    bool Bounded() const { return lo > 1 || hi < count; }
};

// Pairs are 1-based and name elements 1..count (checked before). minSize/maxSize 0 mean no bound.
SidePlan MakeSidePlan(int count, const std::vector<ElementPair>& together,
                      const std::vector<ElementPair>& apart, int minSize, int maxSize);

// Backtracking steps allowed for the questions about one side (all group counts together).
constexpr std::int64_t kPackingSteps = 2'000'000;

enum class PackOutcome { Packed, Impossible, GaveUp };

struct Packing {
    PackOutcome outcome = PackOutcome::Impossible;
    std::vector<int> groupOf;  // element -> group 0..groups-1 (only when packed and asked for)
};

// Whether the side's units fit exactly `groups` non-empty groups with lo..hi members each and no
// apart pair inside a group. `budget` counts backtracking steps down; at 0 the answer is GaveUp.
Packing PackIntoGroups(const SidePlan& plan, int groups, bool wantAssignment, std::int64_t& budget);

}  // namespace cellform::optimize
