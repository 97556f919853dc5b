#pragma once
// The optimiser's constraint refusals and constraint sets in the words of the command line and the
// Python module (English): one message per refusal, naming the constraint.
#include <string>

#include "optimize/constraints/constraints.h"
#include "optimize/constraints/feasibility.h"
#include "optimize/constraints/pair_text.h"

namespace cellform::session {

// "at most 2 cells of at most 4 machines per cell hold 8 machines, fewer than the 10 machines";
// "" for a feasible set.
std::string FeasibilityText(const optimize::Feasibility& feasibility);
std::string ConstraintFaultText(const optimize::ConstraintFault& fault);

// "'M3-P4': a pair is two machines or two parts"; "" when the pair was read.
std::string PairFaultText(const optimize::PairFault& fault);

// The constraints in a few words ("exactly 5 cells, at most 6 machines per cell, M1-M7 together,
// residual cells allowed"), "" when there are none; for summaries.
std::string DescribeConstraints(const optimize::Constraints& constraints);

}  // namespace cellform::session
