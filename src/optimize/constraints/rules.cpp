/*
 * Decides which cell counts the constraints permit, builds a starting assignment for a permitted
 * count, and tests moves, swaps and whole assignments against the rules. The constructor does the
 * costly part once: it plans both sides and records for each group count whether the side can be
 * packed so. Allows and Template then only read those records, except that sides without pairs are
 * packed on demand. The move and swap tests look only at the cells and units concerned, so they
 * count on a state that already keeps the rules, while Holds checks an assignment from scratch.
 */
#include "optimize/constraints/rules.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "model/index.h"

namespace cellform::optimize {

namespace {

constexpr Element kSides[] = {Element::Machine, Element::Part};

}  // namespace

// Fills one entry per group count up to the limit; entry 0 stays Impossible. All counts draw on
// the one budget, so a hard small count can leave later ones as GaveUp.
Rules::GroupCounts Rules::FindGroupCounts(const SidePlan& plan, int limit, PackingBudget& budget) {
    GroupCounts counts;
    counts.outcome.assign(Ix(limit) + 1, PackOutcome::Impossible);
    counts.groupOf.resize(Ix(limit) + 1);
    const bool onlySizes = !plan.HasUnits() && !plan.HasApart();
    const int units = static_cast<int>(plan.units.size());
    for (int g = 1; g <= limit; ++g) {
        PackOutcome& outcome = counts.outcome[Ix(g)];
        if (onlySizes) {
            // With sizes alone, g groups fit when g * lo <= count <= g * hi. Ten elements in
            // groups of 3 to 4 fit 3 groups (9 to 12), but not 2 (at most 8) or 4 (at least 12).
            // The products are 64-bit because g * hi can exceed an int.
            const bool fits = static_cast<std::int64_t>(g) * plan.lo <= plan.count &&
                              static_cast<std::int64_t>(g) * plan.hi >= plan.count;
            outcome = fits ? PackOutcome::Packed : PackOutcome::Impossible;
        } else if (counts.splitFrom > 0) {
            // Once a count is packed and single-element groups are allowed, any unit can move out
            // to a group of its own, so each larger count works until every unit stands alone. No
            // further search is needed.
            outcome = g <= units ? PackOutcome::Packed : PackOutcome::Impossible;
        } else {
            Packing packing = PackIntoGroups(plan, g, true, budget);
            outcome = packing.outcome;
            counts.groupOf[Ix(g)] = std::move(packing.groupOf);
            if (outcome == PackOutcome::Packed && plan.lo == 1) counts.splitFrom = g;
        }
    }
    return counts;
}

Rules::Rules(const Constraints& c, int machines, int parts, std::int64_t steps, const StopCheck* stop)
    : residual_(c.residual),
      limited_(c.AnyLimit()),
      machines_(MakeSidePlan(machines, c.machinesTogether, c.machinesApart, c.minMachines, c.maxMachines)),
      parts_(MakeSidePlan(parts, c.partsTogether, c.partsApart, c.minParts, c.maxParts)) {
    // A residual cell may hold machines only or parts only, so 10 machines and 6 parts allow up to
    // 16 cells; otherwise every cell needs both, which allows 6.
    const int limit = residual_ ? machines + parts : std::min(machines, parts);
    minCells_ = std::max(1, c.minCells);
    const int upper = c.maxCells > 0 ? std::min(c.maxCells, limit) : limit;
    // Each side has its own step budget, so a hard machine side cannot use up the steps of the
    // parts.
    PackingBudget machineBudget(steps, stop), partBudget(steps, stop);
    machineGroups_ = FindGroupCounts(machines_, std::min(upper, machines), machineBudget);
    partGroups_ = FindGroupCounts(parts_, std::min(upper, parts), partBudget);
    packingStopped_ = machineBudget.Stopped() || partBudget.Stopped();
    // Searches downwards, so the first count allowed is the largest.
    for (int k = upper; k >= minCells_ && maxCells_ == 0; --k)
        if (Allows(k)) maxCells_ = k;
}

PackOutcome Rules::GroupCount(Element side, int g) const {
    const std::vector<PackOutcome>& outcome = Counts(side).outcome;
    return g >= 0 && g < static_cast<int>(outcome.size()) ? outcome[Ix(g)] : PackOutcome::Impossible;
}

// The largest count proven packable, at most the given one, or 0 when there is none. A count whose
// search gave up is passed over just like an impossible one.
int Rules::GroupsUpTo(Element side, int cells) const {
    const std::vector<PackOutcome>& outcome = Counts(side).outcome;
    for (int g = std::min(cells, static_cast<int>(outcome.size()) - 1); g >= 1; --g)
        if (outcome[Ix(g)] == PackOutcome::Packed) return g;
    return 0;
}

bool Rules::Allows(int cells) const {
    if (cells < minCells_) return false;
    const int machineGroups = GroupsUpTo(Element::Machine, cells);
    const int partGroups = GroupsUpTo(Element::Part, cells);
    if (machineGroups == 0 || partGroups == 0) return false;
    // Residual: a groups of machines and b families of parts cover K cells when a + b >= K.
    if (residual_) return machineGroups + partGroups >= cells;
    return machineGroups == cells && partGroups == cells;
}

// Expects a count that Allows accepts; otherwise a side may have no packing to start from.
Assignment Rules::Template(int cells) const {
    Assignment a;
    a.cells = cells;
    for (Element side : kSides) {
        const int groups = GroupsUpTo(side, cells);
        // The packing found for this count, or split from the one for the count it follows from; a
        // side without pairs is packed by its sizes alone, at once.
        const GroupCounts& counts = Counts(side);
        // With splitFrom 3 and 5 groups wanted, the stored packing for 3 is taken and two more
        // groups are split off below.
        const int packed = counts.splitFrom > 0 && groups > counts.splitFrom ? counts.splitFrom : groups;
        std::vector<int> groupOf = counts.groupOf[Ix(packed)];
        if (groupOf.empty()) {
            PackingBudget unbounded(PackingBudget::kNoStepBound);
            groupOf = PackIntoGroups(Plan(side), packed, true, unbounded).groupOf;
        }
        assert(static_cast<int>(groupOf.size()) == Plan(side).count);
        if (packed < groups) groupOf = SplitPacking(Plan(side), std::move(groupOf), packed, groups);
        // Machines take cells 0..a-1, part families cells K-b..K-1: together they cover every cell.
        const int shift = side == Element::Machine ? 0 : cells - groups;
        for (int& g : groupOf)
            g += shift;
        a.CellsOf(side) = std::move(groupOf);
    }
    return a;
}

bool Rules::CanLeave(const CellState& state, Element side, int s, int count) const {
    const int left = state.CountIn(side, s) - count;
    // The minimum is at least 1, so this also keeps the last member from leaving, unless the
    // residual case below lets the other side hold the cell alone.
    if (left >= Plan(side).lo) return true;
    return residual_ && left == 0 && state.OtherCountIn(side, s) > 0;
}

bool Rules::CanEnter(const CellState& state, Element side, int t, int count) const {
    const int now = state.CountIn(side, t) + count;
    // The minimum matters on entry too: with a minimum of 3, a unit of 2 cannot open a cell that
    // has no members of its side.
    return now <= Plan(side).hi && now >= Plan(side).lo;
}

bool Rules::CanMoveUnit(const CellState& state, Element side, int unit, int t) const {
    const int s = UnitCell(state, side, unit);
    const int size = static_cast<int>(Members(side, unit).size());
    if (s == t || !CanLeave(state, side, s, size) || !CanEnter(state, side, t, size)) return false;
    for (int v : Plan(side).apart[Ix(unit)])
        if (UnitCell(state, side, v) == t) return false;
    return true;
}

void Rules::MoveUnit(CellState& state, Element side, int unit, int t) const {
    for (int e : Members(side, unit))
        state.Move(side, e, t);
}

// Sizes are judged after both units have changed places, so two cells at their maximum can still
// swap units of equal size, though neither unit could move alone. Neither cell can end up empty,
// so no residual exception is needed.
bool Rules::CanSwapUnits(const CellState& state, Element side, int u, int v) const {
    const int s = UnitCell(state, side, u);
    const int t = UnitCell(state, side, v);
    if (s == t) return false;
    const SidePlan& plan = Plan(side);
    const int du = static_cast<int>(Members(side, u).size());
    const int dv = static_cast<int>(Members(side, v).size());
    const int newS = state.CountIn(side, s) - du + dv;
    const int newT = state.CountIn(side, t) - dv + du;
    if (newS < plan.lo || newS > plan.hi || newT < plan.lo || newT > plan.hi) return false;
    // An apart partner in the target cell forbids the swap, unless it is the very unit that leaves
    // in exchange.
    for (int w : plan.apart[Ix(u)])
        if (w != v && UnitCell(state, side, w) == t) return false;
    for (int w : plan.apart[Ix(v)])
        if (w != u && UnitCell(state, side, w) == s) return false;
    return true;
}

void Rules::SwapUnits(CellState& state, Element side, int u, int v) const {
    // Both cells are read before the first move, since afterwards u is already in t and its old
    // cell would be lost.
    const int s = UnitCell(state, side, u);
    const int t = UnitCell(state, side, v);
    MoveUnit(state, side, u, t);
    MoveUnit(state, side, v, s);
}

bool Rules::SideHolds(Element side, const Assignment& a) const {
    const SidePlan& plan = Plan(side);
    const std::vector<int>& cellOf = a.CellsOf(side);
    if (static_cast<int>(cellOf.size()) != plan.count) return false;
    std::vector<int> count(Ix(a.cells), 0);
    for (int k : cellOf) {
        // Cell numbers are checked before they are used as an index, so a malformed assignment is
        // refused rather than read out of bounds.
        if (k < 0 || k >= a.cells) return false;
        ++count[Ix(k)];
    }
    const std::vector<int>& otherOf = a.CellsOf(OtherSide(side));
    std::vector<char> otherUsed(Ix(a.cells), 0);
    for (int k : otherOf)
        if (k >= 0 && k < a.cells) otherUsed[Ix(k)] = 1;
    for (int k = 0; k < a.cells; ++k) {
        const int n = count[Ix(k)];
        // An empty cell passes only if the other side uses it; one empty on both sides fails the
        // minimum below.
        if (n == 0 && residual_ && otherUsed[Ix(k)]) continue;
        if (n < plan.lo || n > plan.hi) return false;
    }
    for (std::size_t u = 0; u < plan.units.size(); ++u) {
        const int k = cellOf[Ix(plan.units[u].front())];
        for (int e : plan.units[u])
            if (cellOf[Ix(e)] != k) return false;
        for (int v : plan.apart[u])
            if (cellOf[Ix(plan.units[Ix(v)].front())] == k) return false;
    }
    return true;
}

// Does not consult the packing records: within the cell range, an assignment that keeps the rules
// is its own proof, even for a count whose search gave up.
bool Rules::Holds(const Assignment& a) const {
    if (a.cells < minCells_ || a.cells > maxCells_) return false;
    return SideHolds(Element::Machine, a) && SideHolds(Element::Part, a);
}

}  // namespace cellform::optimize
