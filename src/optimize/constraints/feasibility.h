#pragma once
// Whether any solution keeps a set of constraints, decided before a search starts. A refusal is a
// typed value: the kind of issue for code to act on, and the fault with the numbers it concerns for
// the words a front end gives it (the command line's in English, the window's in its own language).
// A search that ends before it can tell (its step bound, the run's time limit or its cancel flag)
// proves nothing and says so as a kind of its own.
#include <cstdint>
#include <vector>

#include "optimize/cell_state.h"
#include "optimize/constraints/constraints.h"
#include "optimize/constraints/rules.h"

namespace cellform::optimize {

enum class ConstraintIssue {
    None,
    UnknownElement,    // a pair names a machine or part the matrix lacks, or one element twice
    CellRange,         // cell-count bounds contradict each other or the matrix
    SizeRange,         // machines-per-cell or parts-per-family bounds contradict each other or the matrix
    TogetherAndApart,  // a pair must be apart but is joined by together pairs
    UnitTooLarge,      // a chain of together pairs is larger than a cell may be
    TooFewPlaces,      // the cells allowed cannot hold every machine (or part)
    TooManyRequired,   // the minimum sizes need more machines (or parts) than there are
    NoGrouping,        // the pairs, sizes and cell counts have no solution together
    Undecided,         // no solution was found before the search had to end, and none is ruled out
    MovesNeedBound,    // minimising moves without a size limit or a cell count (one cell has none)
    PurchaseAboveLimit,  // the machines the routing needs cost more to buy than the limit
};

// Which refusal, each with the fields of ConstraintFault it fills in.
enum class ConstraintFaultKind {
    None,
    PairOutsideMatrix,  // side, pair, apartPair, element (outside 1..count), count
    PairTwice,          // side, pair, apartPair, element (named twice)
    CellCountNegative,  //
    CellCountReversed,  // minCells > maxCells
    TooManyCells,       // minCells more than `maxCells` cells possible, residual (why)
    SizeNegative,       // side
    SizeReversed,       // side, minSize > maxSize
    SizeAboveCount,     // side, minSize > count
    ApartJoined,        // side, pair (an apart pair the together pairs join)
    UnitTooLarge,       // side, members (joined by together pairs), maxSize
    CellsTooSmall,      // side: maxCells cells of maxSize hold `total`, fewer than count
    SizeNeedsCells,     // side: maxSize needs `neededCells` cells, more than maxCells possible
    MinimaTooLarge,     // side: minCells cells of minSize need `total`, more than count
    SideNotGrouped,     // side, minCells..maxCells, what the side keeps (the kept* flags)
    CountsDisagree,     // minCells..maxCells: no cell count suits both sides
    MovesNeedBound,     //
    PurchaseAboveLimit,  // cost (what every design must buy), limit
};

struct ConstraintFault {
    ConstraintFaultKind kind = ConstraintFaultKind::None;
    Element side = Element::Machine;
    ElementPair pair{};
    bool apartPair = false;  // the pair is one of the apart pairs (else a together pair)
    int element = 0;
    int count = 0;  // the side's machines or parts in the matrix
    int minCells = 0, maxCells = 0;
    bool exactCells = false;  // the cell count was given as one number (minimum = maximum)
    int minSize = 0, maxSize = 0;
    std::int64_t total = 0;
    int neededCells = 0;
    std::vector<int> members{};  // machine or part numbers, from 1
    bool residual = false;
    bool keptTogether = false, keptApart = false, keptSizes = false;
    // SideNotGrouped and CountsDisagree: the search ended before it found a grouping (Undecided), the
    // run having stopped or else the search having used up its `steps`.
    bool undecided = false;
    bool stopped = false;
    std::int64_t steps = 0;
    double cost = 0.0, limit = 0.0;
    bool operator==(const ConstraintFault&) const = default;
};

struct Feasibility {
    ConstraintIssue issue = ConstraintIssue::None;
    ConstraintFault fault{};  // kind None when feasible
    bool Ok() const { return issue == ConstraintIssue::None; }
    // Proven: no solution keeps the constraints.
    bool Impossible() const { return issue != ConstraintIssue::None && issue != ConstraintIssue::Undecided; }
};

// The constraints checked and compiled into the rules a search keeps (meaningful when feasible).
struct CompiledConstraints {
    Feasibility feasibility;
    Rules rules;
};

// `steps` bounds the backtracking of each side's packings (PackingBudget::kNoStepBound: none) and
// `stop` ends them; either makes the answer Undecided when no solution was found by then.
CompiledConstraints CompileConstraints(const Constraints& constraints, int machines, int parts,
                                       std::int64_t steps = kPackingSteps, const StopCheck* stop = nullptr);
Feasibility CheckFeasible(const Constraints& constraints, int machines, int parts);

}  // namespace cellform::optimize
