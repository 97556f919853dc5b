#pragma once
// Whether any solution keeps a set of constraints, decided before a search starts. A refusal names
// the constraint in one message; the kind is a typed value for code to act on.
#include <string>

#include "optimize/constraints.h"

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
    NoGrouping,        // the apart pairs, sizes and cell counts have no solution together
};

struct Feasibility {
    ConstraintIssue issue = ConstraintIssue::None;
    std::string message;  // "" when feasible
    bool Ok() const { return issue == ConstraintIssue::None; }
};

Feasibility CheckFeasible(const Constraints& constraints, int machines, int parts);

}  // namespace cellform::optimize
