#pragma once
// The constraints compiled for the search: the units and apart edges of both sides, the size bounds,
// the cell counts that admit a solution with one feasible assignment for each, and the legality of
// every move, evaluated beside the move itself (CanMoveUnit / MoveUnit, CanSwapUnits / SwapUnits).
// The search never leaves the feasible set: constructions and perturbations are repaired or
// refused, local search moves only where the rules allow.
#include <cstdint>
#include <optional>
#include <vector>

#include "optimize/assignment.h"
#include "optimize/cell_state.h"
#include "optimize/constraints/constraints.h"
#include "optimize/constraints/packing.h"

namespace cellform::optimize {

class Rules {
  public:
    // The plain problem on an empty matrix; use the other constructor.
    Rules() = default;
    // `constraints` must name only elements of this matrix and join no apart pair by together pairs
    // (CheckFeasible checks this first). The packings that decide which group counts each side can
    // form take at most `steps` backtracking steps per side (PackingBudget::kNoStepBound: no bound)
    // and end when `stop` says so; a count whose packing gave up is left out.
    Rules(const Constraints& constraints, int machines, int parts, std::int64_t steps = kPackingSteps,
          const StopCheck* stop = nullptr);

    // Anything beyond the plain problem or its residual variant: the search then moves whole units
    // under the checks below.
    bool Limited() const { return limited_; }
    bool Residual() const { return residual_; }
    const SidePlan& Plan(Element side) const { return side == Element::Machine ? machines_ : parts_; }
    int UnitCount(Element side) const { return static_cast<int>(Plan(side).units.size()); }
    const std::vector<int>& Members(Element side, int unit) const {
        return Plan(side).units[static_cast<std::size_t>(unit)];
    }
    int UnitCell(const CellState& state, Element side, int unit) const {
        return state.CellOf(side, Members(side, unit).front());
    }

    // Cell counts: the largest with a solution (0 when none), and whether K has one.
    int MaxCells() const { return maxCells_; }
    // What the packing found for exactly g non-empty groups of a side (Impossible beyond the counts
    // asked about), and whether the stop check ended a packing before it decided.
    PackOutcome GroupCount(Element side, int g) const;
    bool PackingStopped() const { return packingStopped_; }
    bool Allows(int cells) const;
    // One assignment of K cells that keeps every rule (K allowed), elements spread evenly.
    Assignment Template(int cells) const;

    // Whether `count` members of `side` may leave cell s, and may enter cell t (sizes only).
    bool CanLeave(const CellState& state, Element side, int s, int count) const;
    bool CanEnter(const CellState& state, Element side, int t, int count) const;
    // A unit to another cell t: sizes of both cells and no apart partner in t.
    bool CanMoveUnit(const CellState& state, Element side, int unit, int t) const;
    void MoveUnit(CellState& state, Element side, int unit, int t) const;
    // Two units of different cells exchange cells.
    bool CanSwapUnits(const CellState& state, Element side, int u, int v) const;
    void SwapUnits(CellState& state, Element side, int u, int v) const;

    // Every rule, checked from scratch.
    bool Holds(const Assignment& a) const;
    // The assignment moved, unit by unit, towards one that keeps every rule (the cell count stays);
    // nothing when that fails.
    std::optional<Assignment> Repair(const Incidence& incidence, Assignment a) const;

  private:
    bool SideHolds(Element side, const Assignment& a) const;
    void RepairSide(const Incidence& incidence, Element side, Assignment& a) const;
    // The largest feasible count of non-empty groups of one side that is at most `cells`, or 0.
    int GroupsUpTo(Element side, int cells) const;

    // By count g: what the packing of the side found, and the packing itself where one was searched
    // (a side without pairs needs none: its sizes decide). With lo = 1 a packing into more groups
    // follows from one into fewer by splitting, so counts above `splitFrom` (when > 0) are not
    // searched.
    struct GroupCounts {
        std::vector<PackOutcome> outcome;
        std::vector<std::vector<int>> groupOf;
        int splitFrom = 0;
    };
    static GroupCounts FindGroupCounts(const SidePlan& plan, int limit, PackingBudget& budget);
    const GroupCounts& Counts(Element side) const {
        return side == Element::Machine ? machineGroups_ : partGroups_;
    }

    bool residual_ = false;
    bool limited_ = false;
    bool packingStopped_ = false;
    int minCells_ = 1;
    int maxCells_ = 0;
    SidePlan machines_, parts_;
    GroupCounts machineGroups_, partGroups_;
};

}  // namespace cellform::optimize
