/*
 * Answers which cell counts the constraints permit, which unit moves and swaps keep them, and how
 * a broken assignment may be mended. The constructor builds a SidePlan for machines and one for
 * parts, tests group counts with PackIntoGroups and derives the largest usable cell count; the
 * later methods only read these results. MoveUnit and SwapUnits change the state without checking,
 * so CanMoveUnit or CanSwapUnits has to be asked first. Holds is the full check of an Assignment,
 * and Repair relies on it both before and after its attempt.
 */
#include "optimize/rules.h"

#include <algorithm>

#include "optimize/index.h"

namespace cellform::optimize {

namespace {

constexpr Element kSides[] = {Element::Machine, Element::Part};

Element Other(Element side) {
    return side == Element::Machine ? Element::Part : Element::Machine;
}

// By g = 0..limit: whether the side can form exactly g non-empty groups.
std::vector<char> FeasibleGroupCounts(const SidePlan& plan, int limit) {
    std::vector<char> feasible(Ix(limit) + 1, 0);
    // One budget serves the whole loop. A search that gives up counts as not feasible, and so does
    // each later g that needs a search.
    std::int64_t budget = kPackingSteps;
    const bool onlySizes = !plan.HasUnits() && !plan.HasApart();
    for (int g = 1; g <= limit; ++g) {
        // Without larger units or apart pairs, counting is enough: 10 elements with sizes 2 to 4
        // can form 3, 4 or 5 groups, since 2 groups hold at most 8 and 6 need at least 12.
        if (onlySizes)
            feasible[Ix(g)] = static_cast<std::int64_t>(g) * plan.lo <= plan.count &&
                              static_cast<std::int64_t>(g) * plan.hi >= plan.count;
        else
            feasible[Ix(g)] = PackIntoGroups(plan, g, false, budget).outcome == PackOutcome::Packed;
    }
    return feasible;
}

}  // namespace

Rules::Rules(const Constraints& c, int machines, int parts)
    : residual_(c.residual),
      limited_(c.AnyLimit()),
      machines_(MakeSidePlan(machines, c.machinesTogether, c.machinesApart, c.minMachines, c.maxMachines)),
      parts_(MakeSidePlan(parts, c.partsTogether, c.partsApart, c.minParts, c.maxParts)) {
    // A cell normally needs a machine and a part, so the smaller side sets the limit; in the
    // residual variant one member of either side is enough. With 6 machines and 4 parts the limit
    // is 4, or 10 with residual.
    const int limit = residual_ ? machines + parts : std::min(machines, parts);
    minCells_ = std::max(1, c.minCells);
    const int upper = c.maxCells > 0 ? std::min(c.maxCells, limit) : limit;
    machineGroups_ = FeasibleGroupCounts(machines_, std::min(upper, machines));
    partGroups_ = FeasibleGroupCounts(parts_, std::min(upper, parts));
    // Searches downwards and stops at the first count allowed. This has to come after both group
    // tables are filled, because Allows reads them. If no count fits, maxCells_ stays 0 and Holds
    // refuses every assignment.
    for (int k = upper; k >= minCells_ && maxCells_ == 0; --k)
        if (Allows(k)) maxCells_ = k;
}

// Largest feasible group count not above `cells`, or 0 if there is none. The tables can have gaps,
// so a smaller count may be the answer although larger ones exist.
int Rules::GroupsUpTo(Element side, int cells) const {
    const std::vector<char>& feasible = side == Element::Machine ? machineGroups_ : partGroups_;
    for (int g = std::min(cells, static_cast<int>(feasible.size()) - 1); g >= 1; --g)
        if (feasible[Ix(g)]) return g;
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

// Builds a starting assignment for a count that Allows accepts; for others the groups may not
// cover the cells. Each side gets a full budget, at least what the constructor had left for the
// same question, so a packing found there is found again.
Assignment Rules::Template(int cells) const {
    Assignment a;
    a.cells = cells;
    for (Element side : kSides) {
        const int groups = GroupsUpTo(side, cells);
        std::int64_t budget = kPackingSteps;
        Packing packing = PackIntoGroups(Plan(side), groups, true, budget);
        // Machines take cells 0..a-1, part families cells K-b..K-1: together they cover every cell.
        const int shift = side == Element::Machine ? 0 : cells - groups;
        for (int& g : packing.groupOf)
            g += shift;
        a.CellsOf(side) = std::move(packing.groupOf);
    }
    return a;
}

// Either enough members stay behind, or, in the residual variant, the side leaves completely and
// the other side keeps the cell alive. Leaving a remainder between 1 and lo - 1 is refused in both
// variants.
bool Rules::CanLeave(const CellState& state, Element side, int s, int count) const {
    const int left = state.CountIn(side, s) - count;
    if (left >= Plan(side).lo) return true;
    return residual_ && left == 0 && state.OtherCountIn(side, s) > 0;
}

bool Rules::CanEnter(const CellState& state, Element side, int t, int count) const {
    const int now = state.CountIn(side, t) + count;
    // The lower bound matters when the target has no members of this side yet: with lo = 3, a unit
    // of one cannot enter such a cell, while a unit of three can.
    return now <= Plan(side).hi && now >= Plan(side).lo;
}

bool Rules::CanMoveUnit(const CellState& state, Element side, int unit, int t) const {
    const int s = UnitCell(state, side, unit);
    const int size = static_cast<int>(Members(side, unit).size());
    if (s == t || !CanLeave(state, side, s, size) || !CanEnter(state, side, t, size)) return false;
    // Checking the neighbours of this unit is enough, because each apart edge is stored at both of
    // its ends.
    for (int v : Plan(side).apart[Ix(unit)])
        if (UnitCell(state, side, v) == t) return false;
    return true;
}

void Rules::MoveUnit(CellState& state, Element side, int unit, int t) const {
    for (int e : Members(side, unit))
        state.Move(side, e, t);
}

bool Rules::CanSwapUnits(const CellState& state, Element side, int u, int v) const {
    const int s = UnitCell(state, side, u);
    const int t = UnitCell(state, side, v);
    if (s == t) return false;
    const SidePlan& plan = Plan(side);
    const int du = static_cast<int>(Members(side, u).size());
    const int dv = static_cast<int>(Members(side, v).size());
    // Sizes are judged after both moves, since a swap may be fine where a single move is not. With
    // 3 members in each cell, swapping a unit of 2 for a unit of 1 leaves 2 and 4.
    const int newS = state.CountIn(side, s) - du + dv;
    const int newT = state.CountIn(side, t) - dv + du;
    if (newS < plan.lo || newS > plan.hi || newT < plan.lo || newT > plan.hi) return false;
    // The swap partner is skipped because it leaves the cell at the same time; two units that must
    // stay apart may therefore trade places.
    for (int w : plan.apart[Ix(u)])
        if (w != v && UnitCell(state, side, w) == t) return false;
    for (int w : plan.apart[Ix(v)])
        if (w != u && UnitCell(state, side, w) == s) return false;
    return true;
}

void Rules::SwapUnits(CellState& state, Element side, int u, int v) const {
    // Both cells are read before anything moves, as the first move already changes the cell of u.
    // Between the two moves the state may break the size limits.
    const int s = UnitCell(state, side, u);
    const int t = UnitCell(state, side, v);
    MoveUnit(state, side, u, t);
    MoveUnit(state, side, v, s);
}

bool Rules::SideHolds(Element side, const Assignment& a) const {
    const SidePlan& plan = Plan(side);
    const std::vector<int>& cellOf = a.CellsOf(side);
    // The length and the range of the cell numbers are checked first, because the code below uses
    // them as indices.
    if (static_cast<int>(cellOf.size()) != plan.count) return false;
    std::vector<int> count(Ix(a.cells), 0);
    for (int k : cellOf) {
        if (k < 0 || k >= a.cells) return false;
        ++count[Ix(k)];
    }
    const std::vector<int>& otherOf = a.CellsOf(Other(side));
    std::vector<char> otherUsed(Ix(a.cells), 0);
    // The other side may not have been validated yet, so cell numbers out of range are passed over
    // instead of indexed.
    for (int k : otherOf)
        if (k >= 0 && k < a.cells) otherUsed[Ix(k)] = 1;
    for (int k = 0; k < a.cells; ++k) {
        const int n = count[Ix(k)];
        if (n == 0 && residual_ && otherUsed[Ix(k)]) continue;
        // As lo is at least 1, a cell without members of this side fails here unless the residual
        // exception above let it through.
        if (n < plan.lo || n > plan.hi) return false;
    }
    for (std::size_t u = 0; u < plan.units.size(); ++u) {
        const int k = cellOf[Ix(plan.units[u].front())];
        for (int e : plan.units[u])
            if (cellOf[Ix(e)] != k) return false;
        // Comparing first members is sufficient: if the neighbour is itself spread over several
        // cells, its own turn in this loop rejects the assignment.
        for (int v : plan.apart[u])
            if (cellOf[Ix(plan.units[Ix(v)].front())] == k) return false;
    }
    return true;
}

bool Rules::Holds(const Assignment& a) const {
    if (a.cells < minCells_ || a.cells > maxCells_) return false;
    return SideHolds(Element::Machine, a) && SideHolds(Element::Part, a);
}

// Mends one side while the other stays fixed, in this order: gather units, separate apart pairs,
// relieve overfull cells, fill short ones. The earlier steps may leave a cell short, which is why
// filling comes last. A step without a legal move leaves things as they are, so success is not
// certain and the caller has to check. The cell numbers of both sides must lie in 0..cells-1,
// since they are used as indices.
void Rules::RepairSide(const Incidence& inc, Element side, Assignment& a) const {
    const SidePlan& plan = Plan(side);
    std::vector<int>& cellOf = a.CellsOf(side);
    const std::vector<int>& otherOf = a.CellsOf(Other(side));
    const std::vector<int>& start = side == Element::Machine ? inc.machineStart : inc.partStart;
    const std::vector<int>& idx = side == Element::Machine ? inc.machineParts : inc.partMachines;
    const int cells = a.cells;
    const int units = static_cast<int>(plan.units.size());

    // Every unit where most of its members are (the first such cell on a tie).
    std::vector<int> unitCell(Ix(units), 0), tally(Ix(cells), 0);
    for (int u = 0; u < units; ++u) {
        int best = cellOf[Ix(plan.units[Ix(u)].front())];
        for (int e : plan.units[Ix(u)])
            ++tally[Ix(cellOf[Ix(e)])];
        for (int e : plan.units[Ix(u)])
            if (tally[Ix(cellOf[Ix(e)])] > tally[Ix(best)]) best = cellOf[Ix(e)];
        // Clearing just the entries this unit touched leaves the tally at zero for the next unit
        // without a pass over all cells.
        for (int e : plan.units[Ix(u)])
            tally[Ix(cellOf[Ix(e)])] = 0;
        unitCell[Ix(u)] = best;
    }
    std::vector<int> load(Ix(cells), 0), otherLoad(Ix(cells), 0);
    for (int u = 0; u < units; ++u)
        load[Ix(unitCell[Ix(u)])] += static_cast<int>(plan.units[Ix(u)].size());
    for (int k : otherOf)
        ++otherLoad[Ix(k)];

    // Ones of unit u towards cell k (its members' neighbours on the other side in k).
    std::vector<int> affinity(Ix(cells));
    // Fills the shared buffer for all cells in one walk over the unit's ones. The next call
    // overwrites it, so the values hold for the latest unit only.
    auto affinities = [&](int u) {
        std::fill(affinity.begin(), affinity.end(), 0);
        for (int e : plan.units[Ix(u)])
            for (int i = start[Ix(e)]; i < start[Ix(e) + 1]; ++i)
                ++affinity[Ix(otherOf[Ix(idx[Ix(i)])])];
    };
    auto affinityTo = [&](int u, int k) {
        int ones = 0;
        for (int e : plan.units[Ix(u)])
            for (int i = start[Ix(e)]; i < start[Ix(e) + 1]; ++i)
                ones += otherOf[Ix(idx[Ix(i)])] == k;
        return ones;
    };
    auto clashes = [&](int u, int k) {
        for (int v : plan.apart[Ix(u)])
            if (unitCell[Ix(v)] == k) return true;
        return false;
    };
    auto size = [&](int u) { return static_cast<int>(plan.units[Ix(u)].size()); };
    // The cell (not `from`) that u may enter with the most ones towards it, fewest members on a tie;
    // -1 when none.
    auto bestTarget = [&](int u, int from) {
        affinities(u);
        int best = -1;
        for (int k = 0; k < cells; ++k) {
            // Clashes are tested against unitCell, which move keeps current, so the choice takes
            // earlier moves of this repair into account.
            if (k == from || load[Ix(k)] + size(u) > plan.hi || clashes(u, k)) continue;
            if (best < 0 || affinity[Ix(k)] > affinity[Ix(best)] ||
                (affinity[Ix(k)] == affinity[Ix(best)] && load[Ix(k)] < load[Ix(best)]))
                best = k;
        }
        return best;
    };
    auto move = [&](int u, int to) {
        load[Ix(unitCell[Ix(u)])] -= size(u);
        load[Ix(to)] += size(u);
        unitCell[Ix(u)] = to;
    };

    // Apart pairs in one cell: the later unit leaves.
    for (int u = 0; u < units; ++u)
        if (clashes(u, unitCell[Ix(u)])) {
            // The lower-numbered unit of a clashing pair is reached first and moves if it has a
            // target, after which the other may stay. If it has none, the other unit gets its
            // chance when the loop reaches it.
            const int t = bestTarget(u, unitCell[Ix(u)]);
            if (t >= 0) move(u, t);
        }
    // Cells over the maximum give up the units with the fewest ones towards them.
    for (int k = 0; k < cells; ++k) {
        if (load[Ix(k)] <= plan.hi) continue;
        std::vector<std::pair<int, int>> leaving;  // ones towards k, unit
        for (int u = 0; u < units; ++u)
            if (unitCell[Ix(u)] == k) leaving.push_back({affinityTo(u, k), u});
        // Sorted by ones and then by unit number. The values stay valid while units move, because
        // they depend on the other side, which does not change here.
        std::sort(leaving.begin(), leaving.end());
        for (const auto& [ones, u] : leaving) {
            if (load[Ix(k)] <= plan.hi) break;
            const int t = bestTarget(u, k);
            if (t >= 0) move(u, t);
        }
    }
    // Cells under the minimum (or empty where that is not allowed) take the units with the most ones
    // towards them from cells that can spare them.
    for (int k = 0; k < cells; ++k) {
        auto isShort = [&] {
            if (load[Ix(k)] >= plan.lo) return false;
            return !(residual_ && load[Ix(k)] == 0 && otherLoad[Ix(k)] > 0);
        };
        // Each move adds at least one member to k, so the loop ends when the cell is no longer
        // short or no unit can be spared.
        while (isShort()) {
            int chosen = -1, chosenAffinity = 0;
            for (int u = 0; u < units; ++u) {
                const int from = unitCell[Ix(u)];
                if (from == k || load[Ix(k)] + size(u) > plan.hi || clashes(u, k)) continue;
                const int left = load[Ix(from)] - size(u);
                // The giving cell must stay within its own limits, by the same rule as CanLeave;
                // otherwise filling one cell would open a gap in another.
                if (left < plan.lo && !(residual_ && left == 0 && otherLoad[Ix(from)] > 0)) continue;
                const int ones = affinityTo(u, k);
                // The strict comparison lets the lowest-numbered unit win a tie, which keeps the
                // repair deterministic.
                if (chosen < 0 || ones > chosenAffinity) {
                    chosen = u;
                    chosenAffinity = ones;
                }
            }
            if (chosen < 0) break;
            move(chosen, k);
        }
    }
    // The assignment is written only now and by whole units, so members that were scattered at the
    // start end up together.
    for (int u = 0; u < units; ++u)
        for (int e : plan.units[Ix(u)])
            cellOf[Ix(e)] = unitCell[Ix(u)];
}

std::optional<Assignment> Rules::Repair(const Incidence& incidence, Assignment a) const {
    if (!Allows(a.cells)) return std::nullopt;
    if (Holds(a)) return a;
    // Machines go first, and the parts are then fitted to the repaired machine cells. The second
    // pass can undo what the first relied on, such as parts keeping a residual cell alive, so both
    // sides are checked again before the result is returned.
    RepairSide(incidence, Element::Machine, a);
    RepairSide(incidence, Element::Part, a);
    if (!Holds(a)) return std::nullopt;
    return a;
}

}  // namespace cellform::optimize
