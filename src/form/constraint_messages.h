#pragma once
// The optimiser's constraint refusals and constraint sets in the window's words: each refusal names
// the fields of "進階最佳化…" it concerns (「每Cell最多機器數」), and a constraint set is summed up for
// the log line of a solution that keeps it.
#include <string>

#include "optimize/constraints/constraints.h"
#include "optimize/constraints/feasibility.h"
#include "optimize/constraints/pair_text.h"

namespace cellform {

// `fixedCellCount`: the cell count was typed into 「Cell數(固定)」 (else into the least and most
// fields), so that a refusal names the field the user typed. "" for no fault.
std::string ConstraintRefusal(const optimize::ConstraintFault& fault, bool fixedCellCount);

// Why a pair's text cannot be read, to follow the field's name: "'M3-P4'：一組配對須同為機器或同為零件".
std::string PairRefusal(const optimize::PairFault& fault);

// "3個Cell、每Cell至多2部機器、M1-M7同Cell、允許殘餘Cell", "" when there are none.
std::string ConstraintSummary(const optimize::Constraints& constraints);

}  // namespace cellform
