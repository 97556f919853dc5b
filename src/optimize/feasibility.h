#pragma once
// Whether any solution keeps a set of constraints, decided before a search starts. A refusal names
// the constraint in one message; the kind is a typed value for code to act on. A search that ends
// before it can tell (its step bound, the run's time limit or its cancel flag) proves nothing and
// says so as a kind of its own.
#include <cstdint>
#include <string>

#include "optimize/constraints.h"
#include "optimize/rules.h"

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
};

struct Feasibility {
    ConstraintIssue issue = ConstraintIssue::None;
    std::string message;  // "" when feasible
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
