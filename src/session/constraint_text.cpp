/*
 * Words for the optimiser's constraints: why a set was refused, why a pair could not be read, and
 * what a set asks for. Refusals go through ConstraintFaultText, which picks a sentence by the kind
 * of fault and fills it from the fault's fields, with the nouns of the side concerned from
 * WordsOf. Summaries go through DescribeConstraints, which joins short items with commas. An empty
 * text means there is nothing to say, and the helpers pass it on in that sense.
 */
#include "session/constraint_text.h"

#include <vector>

#include "model/number_text.h"

namespace cellform::session {

namespace {

using optimize::ConstraintFault;
using optimize::ConstraintFaultKind;
using optimize::Element;

// How one side is named.
struct SideWords {
    // Put before a number to name a member, as in M7 or P2.
    char prefix;
    const char* one;       // "machine"
    const char* many;      // "machines"
    const char* perGroup;  // "machines per cell"
};

SideWords WordsOf(Element side) {
    // Any side other than Machine is worded as parts, so one set of sentences serves both sides.
    return side == Element::Machine ? SideWords{'M', "machine", "machines", "machines per cell"}
                                    : SideWords{'P', "part", "parts", "parts per family"};
}

std::string N(std::int64_t n) {
    return std::to_string(n);
}

// Only 1 takes the singular: "1 machine", but "0 machines" and "3 machines".
std::string Count(std::int64_t n, const char* one, const char* many) {
    return N(n) + " " + (n == 1 ? one : many);
}

std::string MemberList(char prefix, const std::vector<int>& members) {
    std::string text;
    // The separator goes before each member but the first: 1, 4 and 7 with 'M' give "M1, M4, M7",
    // and an empty list gives "".
    for (std::size_t i = 0; i < members.size(); ++i)
        text += (i > 0 ? ", " : "") + std::string(1, prefix) + N(members[i]);
    return text;
}

// What a side's packings must keep, in the words of its options: "their together pairs and size
// limits". Only what the side has is named.
std::string WhatTheSideKeeps(const ConstraintFault& f) {
    std::vector<std::string> kept;
    if (f.keptTogether) kept.emplace_back("together pairs");
    if (f.keptApart) kept.emplace_back("apart pairs");
    if (f.keptSizes) kept.emplace_back("size limits");
    std::string text = "their";
    // The last item is tested after the first, so a single item gets a blank and no "and". Two
    // give "their together pairs and size limits"; three give "their together pairs, apart pairs
    // and size limits".
    for (std::size_t i = 0; i < kept.size(); ++i)
        text += (i == 0 ? " " : i + 1 == kept.size() ? " and " : ", ") + kept[i];
    return text;
}

// "no X was found within N search steps" / "... before the run stopped": nothing is proven.
std::string NotFound(const std::string& what, const ConstraintFault& f) {
    // A run that was stopped is reported as such, because its step count would read like a search
    // limit that had been reached.
    const std::string when = f.stopped ? "before the run stopped" : "within " + N(f.steps) + " search steps";
    return "no " + what + " was found " + when + ", and none is proven impossible either";
}

// Here 0 stands for an open end, and two open ends give "", which Add then skips. Equal ends are
// tested first, so 5 and 5 read "exactly 5 cells" and not "5 to 5 cells"; 2 and 0 read "at least 2
// cells".
std::string Range(int lo, int hi, const std::string& noun) {
    if (lo > 0 && lo == hi) return "exactly " + N(lo) + " " + noun;
    if (lo > 0 && hi > 0) return N(lo) + " to " + N(hi) + " " + noun;
    if (lo > 0) return "at least " + N(lo) + " " + noun;
    if (hi > 0) return "at most " + N(hi) + " " + noun;
    return "";
}

void Add(std::string& text, const std::string& item) {
    // Skipping empty items lets callers pass in the text of an unset limit without leaving a stray
    // comma.
    if (item.empty()) return;
    if (!text.empty()) text += ", ";
    text += item;
}

void AddPairs(std::string& text, char prefix, const std::vector<optimize::ElementPair>& pairs,
              const char* how) {
    for (const optimize::ElementPair& pair : pairs)
        Add(text, optimize::PairText(prefix, pair) + " " + how);
}

}  // namespace

// Each kind uses only some of the fault's fields, so a new kind needs its own case and whoever
// reports it must fill the fields that the sentence reads.
std::string ConstraintFaultText(const ConstraintFault& f) {
    const SideWords s = WordsOf(f.side);
    switch (f.kind) {
        case ConstraintFaultKind::None:
            return "";
        case ConstraintFaultKind::PairOutsideMatrix:
            // The sentence starts as a std::string because two character pointers cannot be joined
            // with +; other cases do the same.
            return std::string(s.one) + " pair " + optimize::PairText(s.prefix, f.pair) +
                   ": the matrix has no " + s.one + " " + N(f.element) + " (it has " +
                   Count(f.count, s.one, s.many) + ")";
        case ConstraintFaultKind::PairTwice:
            return std::string(s.one) + " pair " + optimize::PairText(s.prefix, f.pair) + " names " + s.one +
                   " " + N(f.element) + " twice";
        case ConstraintFaultKind::CellCountNegative:
            return "the cell count must not be negative";
        case ConstraintFaultKind::CellCountReversed:
            return "cell count: at least " + N(f.minCells) + " but at most " + N(f.maxCells);
        case ConstraintFaultKind::TooManyCells:
            // The reason in brackets follows the residual setting: with residual cells a cell may
            // do with a machine or a part alone, otherwise it needs both, which lowers the
            // possible count.
            return "at least " + N(f.minCells) + " cells, but at most " + N(f.maxCells) + " are possible (" +
                   (f.residual ? "one machine or part per cell" : "a machine and a part per cell") + ")";
        case ConstraintFaultKind::SizeNegative:
            return std::string(s.perGroup) + " must not be negative";
        case ConstraintFaultKind::SizeReversed:
            return std::string(s.perGroup) + ": at least " + N(f.minSize) + " but at most " + N(f.maxSize);
        case ConstraintFaultKind::SizeAboveCount:
            return std::string(s.perGroup) + ": at least " + N(f.minSize) + ", but the matrix has " +
                   Count(f.count, s.one, s.many);
        case ConstraintFaultKind::ApartJoined:
            return optimize::PairText(s.prefix, f.pair) + " apart: the together pairs join " + s.prefix +
                   N(f.pair.first) + " and " + s.prefix + N(f.pair.second);
        case ConstraintFaultKind::UnitTooLarge:
            // For M1, M2 and M3 joined under a limit of 2 this reads "together machines M1, M2,
            // M3: 3 machines, more than at most 2 machines per cell".
            return std::string("together ") + s.many + " " + MemberList(s.prefix, f.members) + ": " +
                   Count(static_cast<std::int64_t>(f.members.size()), s.one, s.many) +
                   ", more than at most " + N(f.maxSize) + " " + s.perGroup;
        case ConstraintFaultKind::CellsTooSmall:
            return "at most " + N(f.maxCells) + " cells of at most " + N(f.maxSize) + " " + s.perGroup +
                   " hold " + N(f.total) + " " + s.many + ", fewer than the " + Count(f.count, s.one, s.many);
        case ConstraintFaultKind::SizeNeedsCells:
            return "at most " + N(f.maxSize) + " " + s.perGroup + " needs at least " + N(f.neededCells) +
                   " cells, but at most " + N(f.maxCells) + " are possible";
        case ConstraintFaultKind::MinimaTooLarge:
            return "at least " + N(f.minCells) + " cells of at least " + N(f.minSize) + " " + s.perGroup +
                   " need " + N(f.total) + " " + s.many + ", more than the " + Count(f.count, s.one, s.many);
        case ConstraintFaultKind::SideNotGrouped: {
            // Equal ends are written once, "into 3 cells", and different ones as a range, "into 2
            // to 4 cells".
            const std::string what =
                std::string("grouping of the ") + s.many + " into " +
                (f.minCells == f.maxCells ? N(f.minCells) : N(f.minCells) + " to " + N(f.maxCells)) +
                " cells";
            // An undecided search must not be worded as a proof. The plain "no ... keeps" below is
            // kept for a fault that was decided.
            if (f.undecided) return NotFound(what + " that keeps " + WhatTheSideKeeps(f), f);
            return "no " + what + " keeps " + WhatTheSideKeeps(f);
        }
        case ConstraintFaultKind::CountsDisagree: {
            const std::string counts = "cell count from " + N(f.minCells) + " to " + N(f.maxCells);
            // The same distinction between a search that ended early and a proven conflict, here
            // for the cell counts of the two sides taken together.
            if (f.undecided) return NotFound(counts + " that suits both the machine and the part limits", f);
            return "no " + counts + " suits both the machine and the part limits";
        }
        case ConstraintFaultKind::MovesNeedBound:
            return "minimising intercell moves needs a size limit (most machines per cell or parts per "
                   "family) "
                   "or a cell count of at least 2: in one cell there are no moves";
        case ConstraintFaultKind::PurchaseAboveLimit:
            return "every design of this routing needs machines costing " + ShortDecimalText(f.cost) +
                   " to buy, above the most purchase cost of " + ShortDecimalText(f.limit) +
                   " (a machine's load, and so what must be bought, does not depend on the cells)";
    }
    // Reached only by a value that none of the cases handles.
    return "";
}

std::string FeasibilityText(const optimize::Feasibility& feasibility) {
    return ConstraintFaultText(feasibility.fault);
}

std::string PairFaultText(const optimize::PairFault& fault) {
    using Kind = optimize::PairFault::Kind;
    // Each message but the empty one opens with the pair as it was typed, so the caller can find
    // it among several.
    const std::string quoted = "'" + fault.text + "': ";
    switch (fault.kind) {
        case Kind::None:
            return "";
        case Kind::NotTwoNames:
            // The example is built with the separator the reader expected, so with a comma it
            // shows "M1,M7".
            return quoted + "two names separated by '" + fault.separator + "', such as M1" + fault.separator +
                   "M7";
        case Kind::NotAName:
            return quoted + "'" + fault.name + "' is not a machine (M<number>) or a part (P<number>)";
        case Kind::MixedSides:
            return quoted + "a pair is two machines or two parts";
    }
    return "";
}

std::string DescribeConstraints(const optimize::Constraints& c) {
    std::string text;
    // The order of the calls is the order of the words: counts, machine pairs, part pairs, then
    // the residual and cost settings. With no constraints set, each step adds nothing and the text
    // stays "".
    Add(text, Range(c.minCells, c.maxCells, "cells"));
    Add(text, Range(c.minMachines, c.maxMachines, "machines per cell"));
    Add(text, Range(c.minParts, c.maxParts, "parts per family"));
    AddPairs(text, 'M', c.machinesTogether, "together");
    AddPairs(text, 'M', c.machinesApart, "apart");
    AddPairs(text, 'P', c.partsTogether, "together");
    AddPairs(text, 'P', c.partsApart, "apart");
    if (c.residual) Add(text, "residual cells allowed");
    if (c.maxPurchaseCost) Add(text, "purchase cost at most " + ShortDecimalText(*c.maxPurchaseCost));
    return text;
}

}  // namespace cellform::session
