/*
 * Turns raw constraints into compiled rules, or into a refusal that says in words what cannot be
 * met. Cheap checks of pairs, ranges, sizes, units and capacity run first, and each relies on
 * those before it; the first failure ends the work. Only then are the rules built, whose packings
 * answer the exact question, first for each side alone and then for both together. A search that
 * ended early is reported as undecided, apart from a proven impossibility.
 */
#include "optimize/feasibility.h"

#include <algorithm>
#include <cstdint>

#include "optimize/index.h"
#include "optimize/packing.h"
#include "optimize/rules.h"

namespace cellform::optimize {

namespace {

// How one side is named in messages.
struct SideWords {
    char prefix;
    const char* one;       // "machine"
    const char* many;      // "machines"
    const char* perGroup;  // "machines per cell"
    int count;
    int minSize, maxSize;
    // Both point into the caller's Constraints and own nothing, so they are good only while that
    // object lives.
    const std::vector<ElementPair>* together;
    const std::vector<ElementPair>* apart;
};

Feasibility Refuse(ConstraintIssue issue, std::string message) {
    return Feasibility{issue, std::move(message)};
}

// A refusal before any packing: no rules are built.
CompiledConstraints Compiled(Feasibility refusal) {
    // The default rules have a largest cell count of 0, so the feasibility must be looked at
    // before the rules are used.
    return CompiledConstraints{std::move(refusal), Rules()};
}

std::string Count(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Returns the first fault found; an empty result means that nothing was refused, as in the other
// checks. Passing it is what allows later steps to use the pair numbers as indices.
Feasibility CheckPairs(const SideWords& side) {
    for (const auto* list : {side.together, side.apart}) {
        for (const ElementPair& pair : *list) {
            const std::string what = std::string(side.one) + " pair " + PairText(side.prefix, pair);
            for (int n : {pair.first, pair.second})
                if (n < 1 || n > side.count)
                    return Refuse(ConstraintIssue::UnknownElement,
                                  what + ": the matrix has no " + side.one + " " + std::to_string(n) +
                                      " (it has " + Count(side.count, side.one, side.many) + ")");
            // An element paired with itself is reported under the same issue as an unknown one;
            // only the message tells them apart.
            if (pair.first == pair.second)
                return Refuse(ConstraintIssue::UnknownElement,
                              what + " names " + side.one + " " + std::to_string(pair.first) + " twice");
        }
    }
    return {};
}

// A size of 0 means no limit, so the two bounds are compared only when both are set.
Feasibility CheckSizes(const SideWords& side) {
    if (side.minSize < 0 || side.maxSize < 0)
        return Refuse(ConstraintIssue::SizeRange, std::string(side.perGroup) + " must not be negative");
    if (side.minSize > 0 && side.maxSize > 0 && side.minSize > side.maxSize)
        return Refuse(ConstraintIssue::SizeRange, std::string(side.perGroup) + ": at least " +
                                                      std::to_string(side.minSize) + " but at most " +
                                                      std::to_string(side.maxSize));
    // Holds for the residual variant too: the elements must go somewhere, and even a single group
    // of all of them would be too small.
    if (side.minSize > side.count)
        return Refuse(ConstraintIssue::SizeRange, std::string(side.perGroup) + ": at least " +
                                                      std::to_string(side.minSize) + ", but the matrix has " +
                                                      Count(side.count, side.one, side.many));
    return {};
}

// Members are numbered from 0 but shown from 1: with prefix M, members 0 and 2 read "M1, M3".
std::string MemberList(char prefix, const std::vector<int>& members) {
    std::string text;
    for (std::size_t i = 0; i < members.size(); ++i)
        text += (i > 0 ? ", " : "") + std::string(1, prefix) + std::to_string(members[i] + 1);
    return text;
}

// Pair numbers start at 1 and unitOf at 0. Comparing units also catches indirect conflicts: M1
// with M2 and M2 with M3 put M1 and M3 in one unit, so that pair cannot be apart.
Feasibility CheckUnits(const SideWords& side, const SidePlan& plan) {
    for (const ElementPair& pair : *side.apart)
        if (plan.unitOf[Ix(pair.first - 1)] == plan.unitOf[Ix(pair.second - 1)])
            return Refuse(ConstraintIssue::TogetherAndApart,
                          PairText(side.prefix, pair) + " apart: the together pairs join " + side.prefix +
                              std::to_string(pair.first) + " and " + side.prefix +
                              std::to_string(pair.second));
    for (const auto& unit : plan.units)
        if (side.maxSize > 0 && static_cast<int>(unit.size()) > side.maxSize)
            return Refuse(ConstraintIssue::UnitTooLarge,
                          std::string("together ") + side.many + " " + MemberList(side.prefix, unit) + ": " +
                              Count(static_cast<int>(unit.size()), side.one, side.many) +
                              ", more than at most " + std::to_string(side.maxSize) + " " + side.perGroup);
    return {};
}

// The cells allowed (up to maxCells) can hold every element, and the cells required (at least
// minCells) can get their minimum.
Feasibility CheckCapacity(const SideWords& side, int minCells, int maxCells, bool residual,
                          bool maxCellsGiven) {
    // Without a maximum one cell could hold the whole side, so a single allowed cell is already
    // enough and the test below does not refuse.
    const int hi = side.maxSize > 0 ? side.maxSize : side.count;
    // Multiplied in 64 bits, as the product of two large limits need not fit an int.
    if (static_cast<std::int64_t>(maxCells) * hi < side.count) {
        const std::string limit = "at most " + std::to_string(hi) + " " + side.perGroup;
        if (maxCellsGiven)
            return Refuse(ConstraintIssue::TooFewPlaces,
                          "at most " + std::to_string(maxCells) + " cells of " + limit + " hold " +
                              std::to_string(static_cast<std::int64_t>(maxCells) * hi) + " " + side.many +
                              ", fewer than the " + Count(side.count, side.one, side.many));
        // Rounds up: 10 parts at most 3 to a family need (10 + 2) / 3 = 4 cells.
        return Refuse(ConstraintIssue::TooFewPlaces,
                      limit + " needs at least " + std::to_string((side.count + hi - 1) / hi) +
                          " cells, but at most " + std::to_string(maxCells) + " are possible");
    }
    // Four required cells of at least 3 machines need 12, too many for a matrix of 10. A residual
    // cell may have none of this side, so there the required cells demand nothing of it.
    if (!residual && side.minSize > 0 && static_cast<std::int64_t>(minCells) * side.minSize > side.count)
        return Refuse(ConstraintIssue::TooManyRequired,
                      "at least " + std::to_string(minCells) + " cells of at least " +
                          std::to_string(side.minSize) + " " + side.perGroup + " need " +
                          std::to_string(static_cast<std::int64_t>(minCells) * side.minSize) + " " +
                          side.many + ", more than the " + Count(side.count, side.one, side.many));
    return {};
}

// What the side's packings must keep, in the words of its options: "their together pairs and size
// limits". Only what the side has is named.
std::string WhatTheSideKeeps(const SideWords& side, const SidePlan& plan) {
    // Three entries read "their together pairs, apart pairs and size limits"; two are joined by
    // "and" alone.
    std::vector<std::string> kept;
    if (plan.HasUnits()) kept.emplace_back("together pairs");
    if (plan.HasApart()) kept.emplace_back("apart pairs");
    if (side.minSize > 0 || side.maxSize > 0) kept.emplace_back("size limits");
    std::string text = "their";
    for (std::size_t i = 0; i < kept.size(); ++i)
        text += (i == 0 ? " " : i + 1 == kept.size() ? " and " : ", ") + kept[i];
    return text;
}

// The outcome over the group counts lo..hi of a side: packed for some, or else undecided for some,
// or else impossible for all.
PackOutcome SideOutcome(const Rules& rules, Element side, int lo, int hi) {
    PackOutcome outcome = PackOutcome::Impossible;
    for (int g = std::max(lo, 1); g <= hi; ++g) {
        const PackOutcome found = rules.GroupCount(side, g);
        if (found == PackOutcome::Packed) return found;
        // The loop goes on, because a later count may still be packed: Impossible, GaveUp, Packed
        // yields Packed, whereas Impossible, GaveUp yields GaveUp.
        if (found == PackOutcome::GaveUp) outcome = found;
    }
    return outcome;
}

// "was not found within N search steps" or "was not found before the run stopped": a search that
// ended early, so nothing is proven.
Feasibility NotFound(const std::string& what, const Rules& rules, std::int64_t steps) {
    const std::string when = rules.PackingStopped() ? "before the run stopped"
                                                    : "within " + std::to_string(steps) + " search steps";
    return Refuse(ConstraintIssue::Undecided,
                  "no " + what + " was found " + when + ", and none is proven impossible either");
}

}  // namespace

// The order of the steps matters: pairs are checked before the plans index by them, and units
// before the rules are built, since those require that no apart pair is joined by together pairs.
CompiledConstraints CompileConstraints(const Constraints& c, int machines, int parts, std::int64_t steps,
                                       const StopCheck* stop) {
    // Machines first, then parts; plans and elements below keep this order, because one index runs
    // over all three.
    const SideWords sides[] = {
        {'M', "machine", "machines", "machines per cell", machines, c.minMachines, c.maxMachines,
         &c.machinesTogether, &c.machinesApart},
        {'P', "part", "parts", "parts per family", parts, c.minParts, c.maxParts, &c.partsTogether,
         &c.partsApart},
    };
    for (const SideWords& side : sides)
        if (Feasibility f = CheckPairs(side); !f.Ok()) return Compiled(std::move(f));

    // Cell counts: every cell holds a machine and a part, or (residual) at least one of them.
    const int structural = c.residual ? machines + parts : std::min(machines, parts);
    const std::string why = c.residual ? "one machine or part per cell" : "a machine and a part per cell";
    if (c.minCells < 0 || c.maxCells < 0)
        return Compiled(Refuse(ConstraintIssue::CellRange, "the cell count must not be negative"));
    if (c.minCells > 0 && c.maxCells > 0 && c.minCells > c.maxCells)
        return Compiled(Refuse(ConstraintIssue::CellRange, "cell count: at least " +
                                                               std::to_string(c.minCells) + " but at most " +
                                                               std::to_string(c.maxCells)));
    if (c.minCells > structural)
        return Compiled(Refuse(ConstraintIssue::CellRange,
                               "at least " + std::to_string(c.minCells) + " cells, but at most " +
                                   std::to_string(structural) + " are possible (" + why + ")"));
    // From here on the limits are real numbers instead of 0 for none: at least one cell, and no
    // more than the matrix allows.
    const int minCells = std::max(1, c.minCells);
    const int maxCells = c.maxCells > 0 ? std::min(c.maxCells, structural) : structural;

    for (const SideWords& side : sides)
        if (Feasibility f = CheckSizes(side); !f.Ok()) return Compiled(std::move(f));
    const SidePlan plans[] = {
        MakeSidePlan(machines, c.machinesTogether, c.machinesApart, c.minMachines, c.maxMachines),
        MakeSidePlan(parts, c.partsTogether, c.partsApart, c.minParts, c.maxParts),
    };
    for (int s = 0; s < 2; ++s)
        if (Feasibility f = CheckUnits(sides[s], plans[s]); !f.Ok()) return Compiled(std::move(f));
    for (const SideWords& side : sides)
        if (Feasibility f = CheckCapacity(side, minCells, maxCells, c.residual, c.maxCells > 0); !f.Ok())
            return Compiled(std::move(f));

    // The exact question, side by side first for a message that names the side.
    CompiledConstraints compiled{{}, Rules(c, machines, parts, steps, stop)};
    const Rules& rules = compiled.rules;
    const Element elements[] = {Element::Machine, Element::Part};
    for (int s = 0; s < 2; ++s) {
        // Counts groups of this side, not cells. In the residual variant some cells may lack the
        // side, so 3 required cells can go with 2 groups of machines; otherwise each cell needs
        // its own group.
        const int lo = c.residual ? 1 : minCells;
        const std::string what =
            std::string("grouping of the ") + sides[s].many + " into " +
            (lo == maxCells ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(maxCells)) +
            " cells";
        const std::string kept = WhatTheSideKeeps(sides[s], plans[s]);
        switch (SideOutcome(rules, elements[s], lo, maxCells)) {
            case PackOutcome::Packed:
                break;
            case PackOutcome::GaveUp:
                // From here on a refusal is returned together with the rules that were built,
                // unlike the earlier ones.
                compiled.feasibility = NotFound(what + " that keeps " + kept, rules, steps);
                return compiled;
            case PackOutcome::Impossible:
                compiled.feasibility = Refuse(ConstraintIssue::NoGrouping, "no " + what + " keeps " + kept);
                return compiled;
        }
    }
    // Each side can be grouped alone, yet no cell count suits both. In the plain variant this
    // happens when the machines fit only 2 groups and the parts only 3.
    if (rules.MaxCells() == 0) {
        const std::string counts =
            "cell count from " + std::to_string(minCells) + " to " + std::to_string(maxCells);
        // If a packing gave up at any count on either side, the refusal must not claim a proof.
        bool undecided = false;
        for (Element side : elements)
            for (int g = 1; g <= maxCells; ++g)
                undecided = undecided || rules.GroupCount(side, g) == PackOutcome::GaveUp;
        compiled.feasibility =
            undecided ? NotFound(counts + " that suits both the machine and the part limits", rules, steps)
                      : Refuse(ConstraintIssue::NoGrouping,
                               "no " + counts + " suits both the machine and the part limits");
    }
    return compiled;
}

// Does the full work, packings included, with the default step bound and stop check, and then
// drops the rules. A caller that needs them too saves a second run by compiling directly.
Feasibility CheckFeasible(const Constraints& constraints, int machines, int parts) {
    return CompileConstraints(constraints, machines, parts).feasibility;
}

}  // namespace cellform::optimize
