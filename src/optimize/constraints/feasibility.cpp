/*
 * Decides whether limits on cells and families can be met at all, going from cheap arithmetic to
 * an exact search. Pairs, cell counts and sizes are checked on their own numbers first; each
 * side's together pairs are then merged into units, and the Rules are built and asked which group
 * counts pack only once units and capacities pass. The first failed check ends the work with a
 * fault holding the numbers it concerns. The order matters, because later steps use element
 * numbers as indices and rely on bounds that earlier steps have vetted.
 */
#include "optimize/constraints/feasibility.h"

#include <algorithm>
#include <cstdint>

#include "model/index.h"
#include "optimize/constraints/packing.h"
#include "optimize/constraints/rules.h"

namespace cellform::optimize {

namespace {

// One side of the problem as the checks read it.
struct Side {
    Element element;
    int count;
    int minSize, maxSize;
    // Both lists belong to the caller's Constraints, which must outlive this Side.
    const std::vector<ElementPair>* together;
    const std::vector<ElementPair>* apart;
};

using Kind = ConstraintFaultKind;

Feasibility Refuse(ConstraintIssue issue, ConstraintFault fault) {
    return Feasibility{issue, std::move(fault)};
}

// A fault about one side, with the side's count and size bounds filled in.
ConstraintFault SideFault(Kind kind, const Side& side) {
    ConstraintFault fault;
    fault.kind = kind;
    fault.side = side.element;
    fault.count = side.count;
    fault.minSize = side.minSize;
    fault.maxSize = side.maxSize;
    return fault;
}

// A refusal before any packing: no rules are built.
CompiledConstraints Compiled(Feasibility refusal) {
    return CompiledConstraints{std::move(refusal), Rules()};
}

// Must pass before MakeSidePlan and CheckUnits, which index vectors with the pair's numbers minus
// one.
Feasibility CheckPairs(const Side& side) {
    for (const auto* list : {side.together, side.apart}) {
        for (const ElementPair& pair : *list) {
            ConstraintFault fault = SideFault(Kind::PairOutsideMatrix, side);
            fault.pair = pair;
            // The list's address, not its contents, tells which of the two is being read.
            fault.apartPair = list == side.apart;
            for (int n : {pair.first, pair.second})
                if (n < 1 || n > side.count) {
                    fault.element = n;
                    return Refuse(ConstraintIssue::UnknownElement, std::move(fault));
                }
            // Both numbers are in range by now, so only an element paired with itself is left to
            // refuse.
            if (pair.first == pair.second) {
                fault.kind = Kind::PairTwice;
                fault.element = pair.first;
                return Refuse(ConstraintIssue::UnknownElement, std::move(fault));
            }
        }
    }
    return {};
}

// Zero means no bound, so the order of the two sizes is compared only when both are set. The
// minimum must fit the whole side even in the residual variant, since whichever cell holds an
// element of the side has to reach it.
Feasibility CheckSizes(const Side& side) {
    if (side.minSize < 0 || side.maxSize < 0)
        return Refuse(ConstraintIssue::SizeRange, SideFault(Kind::SizeNegative, side));
    if (side.minSize > 0 && side.maxSize > 0 && side.minSize > side.maxSize)
        return Refuse(ConstraintIssue::SizeRange, SideFault(Kind::SizeReversed, side));
    if (side.minSize > side.count)
        return Refuse(ConstraintIssue::SizeRange, SideFault(Kind::SizeAboveCount, side));
    return {};
}

// Together pairs chain: with 1-2 and 2-3 together, 1, 2 and 3 form one unit, so 1-3 apart is
// refused here. MakeSidePlan merely skips such a pair, so without this check it would be lost from
// the plan.
Feasibility CheckUnits(const Side& side, const SidePlan& plan) {
    for (const ElementPair& pair : *side.apart)
        if (plan.unitOf[Ix(pair.first - 1)] == plan.unitOf[Ix(pair.second - 1)]) {
            ConstraintFault fault = SideFault(Kind::ApartJoined, side);
            fault.pair = pair;
            fault.apartPair = true;
            return Refuse(ConstraintIssue::TogetherAndApart, std::move(fault));
        }
    for (const auto& unit : plan.units)
        if (side.maxSize > 0 && static_cast<int>(unit.size()) > side.maxSize) {
            ConstraintFault fault = SideFault(Kind::UnitTooLarge, side);
            for (int member : unit)
                fault.members.push_back(member + 1);
            return Refuse(ConstraintIssue::UnitTooLarge, std::move(fault));
        }
    return {};
}

// The cells allowed (up to maxCells) can hold every element, and the cells required (at least
// minCells) can get their minimum.
Feasibility CheckCapacity(const Side& side, int minCells, int maxCells, bool residual, const Constraints& c) {
    // Without a maximum, one cell may take the whole side.
    const int hi = side.maxSize > 0 ? side.maxSize : side.count;
    // The product is taken in 64 bits because two large int bounds could overflow. With 10
    // machines, 3 cells and at most 3 per cell, the total is 9, so the check refuses and
    // neededCells is (10 + 2) / 3 = 4. An empty side never gets here, so hi is at least 1 in that
    // division.
    if (static_cast<std::int64_t>(maxCells) * hi < side.count) {
        ConstraintFault fault = SideFault(c.maxCells > 0 ? Kind::CellsTooSmall : Kind::SizeNeedsCells, side);
        // Replaces the given bound, which may be 0 for none, with the size the sum used.
        fault.maxSize = hi;
        fault.maxCells = maxCells;
        fault.exactCells = c.maxCells > 0 && c.minCells == c.maxCells;
        fault.total = static_cast<std::int64_t>(maxCells) * hi;
        fault.neededCells = (side.count + hi - 1) / hi;
        return Refuse(ConstraintIssue::TooFewPlaces, std::move(fault));
    }
    // Residual cells may hold none of this side, so the minimum need not be met in every required
    // cell. Otherwise 4 cells of at least 3 need 12 places filled and 10 elements are too few.
    if (!residual && side.minSize > 0 && static_cast<std::int64_t>(minCells) * side.minSize > side.count) {
        ConstraintFault fault = SideFault(Kind::MinimaTooLarge, side);
        fault.minCells = minCells;
        fault.exactCells = c.minCells > 0 && c.minCells == c.maxCells;
        fault.total = static_cast<std::int64_t>(minCells) * side.minSize;
        return Refuse(ConstraintIssue::TooManyRequired, std::move(fault));
    }
    return {};
}

// The outcome over the group counts lo..hi of a side: packed for some, or else undecided for some,
// or else impossible for all.
PackOutcome SideOutcome(const Rules& rules, Element side, int lo, int hi) {
    PackOutcome outcome = PackOutcome::Impossible;
    for (int g = std::max(lo, 1); g <= hi; ++g) {
        const PackOutcome found = rules.GroupCount(side, g);
        if (found == PackOutcome::Packed) return found;
        // The loop goes on after an undecided count, since a later one may still pack and settle
        // the question.
        if (found == PackOutcome::GaveUp) outcome = found;
    }
    return outcome;
}

// A search that ended early proves nothing: the fault says whether the run stopped or the steps
// ran out.
Feasibility Undecided(ConstraintFault fault, const Rules& rules, std::int64_t steps) {
    fault.undecided = true;
    fault.stopped = rules.PackingStopped();
    fault.steps = steps;
    return Refuse(ConstraintIssue::Undecided, std::move(fault));
}

}  // namespace

CompiledConstraints CompileConstraints(const Constraints& c, int machines, int parts, std::int64_t steps,
                                       const StopCheck* stop) {
    const Side sides[] = {
        {Element::Machine, machines, c.minMachines, c.maxMachines, &c.machinesTogether, &c.machinesApart},
        {Element::Part, parts, c.minParts, c.maxParts, &c.partsTogether, &c.partsApart},
    };
    for (const Side& side : sides)
        if (Feasibility f = CheckPairs(side); !f.Ok()) return Compiled(std::move(f));

    // Cell counts: every cell holds a machine and a part, or (residual) at least one of them.
    const int structural = c.residual ? machines + parts : std::min(machines, parts);
    // Filled once for the three cell-count refusals below, which differ in kind.
    ConstraintFault cellFault;
    cellFault.minCells = c.minCells;
    cellFault.maxCells = c.maxCells;
    cellFault.exactCells = c.minCells > 0 && c.minCells == c.maxCells;
    cellFault.residual = c.residual;
    if (c.minCells < 0 || c.maxCells < 0) {
        cellFault.kind = Kind::CellCountNegative;
        return Compiled(Refuse(ConstraintIssue::CellRange, std::move(cellFault)));
    }
    if (c.minCells > 0 && c.maxCells > 0 && c.minCells > c.maxCells) {
        cellFault.kind = Kind::CellCountReversed;
        return Compiled(Refuse(ConstraintIssue::CellRange, std::move(cellFault)));
    }
    if (c.minCells > structural) {
        cellFault.kind = Kind::TooManyCells;
        // The fault carries the number of cells possible here, not the bound the user gave.
        cellFault.maxCells = structural;
        return Compiled(Refuse(ConstraintIssue::CellRange, std::move(cellFault)));
    }
    // An unset minimum still means one cell. The maximum is cut to what the matrix allows: a limit
    // of 20 with 5 machines and 8 parts becomes 5, or 13 with residual cells.
    const int minCells = std::max(1, c.minCells);
    const int maxCells = c.maxCells > 0 ? std::min(c.maxCells, structural) : structural;

    for (const Side& side : sides)
        if (Feasibility f = CheckSizes(side); !f.Ok()) return Compiled(std::move(f));
    // Same order as sides, so index s picks the matching side and plan below.
    const SidePlan plans[] = {
        MakeSidePlan(machines, c.machinesTogether, c.machinesApart, c.minMachines, c.maxMachines),
        MakeSidePlan(parts, c.partsTogether, c.partsApart, c.minParts, c.maxParts),
    };
    for (int s = 0; s < 2; ++s)
        if (Feasibility f = CheckUnits(sides[s], plans[s]); !f.Ok()) return Compiled(std::move(f));
    for (const Side& side : sides)
        if (Feasibility f = CheckCapacity(side, minCells, maxCells, c.residual, c); !f.Ok())
            return Compiled(std::move(f));

    // The exact question, side by side first for a refusal that names the side.
    CompiledConstraints compiled{{}, Rules(c, machines, parts, steps, stop)};
    const Rules& rules = compiled.rules;
    for (int s = 0; s < 2; ++s) {
        // A residual design may spread this side over fewer cells than the minimum, the others
        // holding only the other side, so counts from 1 are tried.
        const int lo = c.residual ? 1 : minCells;
        ConstraintFault fault = SideFault(Kind::SideNotGrouped, sides[s]);
        fault.minCells = lo;
        fault.maxCells = maxCells;
        fault.keptTogether = plans[s].HasUnits();
        fault.keptApart = plans[s].HasApart();
        fault.keptSizes = sides[s].minSize > 0 || sides[s].maxSize > 0;
        switch (SideOutcome(rules, sides[s].element, lo, maxCells)) {
            case PackOutcome::Packed:
                break;
            case PackOutcome::GaveUp:
                compiled.feasibility = Undecided(std::move(fault), rules, steps);
                return compiled;
            case PackOutcome::Impossible:
                compiled.feasibility = Refuse(ConstraintIssue::NoGrouping, std::move(fault));
                return compiled;
        }
    }
    // Each side packs for some count, yet none suits both. For example, 6 machines at exactly 3
    // per cell need 2 cells, while 6 parts at exactly 2 per family need 3.
    if (rules.MaxCells() == 0) {
        ConstraintFault fault;
        fault.kind = Kind::CountsDisagree;
        fault.minCells = minCells;
        fault.maxCells = maxCells;
        bool undecided = false;
        // One undecided count on either side is enough to withhold a proof of impossibility, as it
        // might have been the count both sides share.
        for (const Side& side : sides)
            for (int g = 1; g <= maxCells; ++g)
                undecided = undecided || rules.GroupCount(side.element, g) == PackOutcome::GaveUp;
        compiled.feasibility = undecided ? Undecided(std::move(fault), rules, steps)
                                         : Refuse(ConstraintIssue::NoGrouping, std::move(fault));
    }
    return compiled;
}

// Runs with the default step bound and no stop check, so the answer can still be Undecided; the
// compiled rules are dropped.
Feasibility CheckFeasible(const Constraints& constraints, int machines, int parts) {
    return CompileConstraints(constraints, machines, parts).feasibility;
}

}  // namespace cellform::optimize
