#pragma once
// Local search under a weighted objective (weighted efficacy, intercell moves): the counterpart of
// the efficacy's passes (ImproveParts, ImproveMachines, ImproveUnits) with moves valued by
// CellState::MoveGain. A move of several elements at once (a unit of together pairs, an exchange)
// is valued by the sum of its members' gains and then confirmed on the state itself: it is applied,
// and undone unless the score improved.
#include <vector>

#include "optimize/cell_state.h"
#include "optimize/constraints/rules.h"

namespace cellform::optimize {

// One pass over one side in the given order: each element (each unit when `units`) moves to the
// allowed cell with the best gain, when that improves the score; with `units`, one that no allowed
// move improves but a refused move would takes the best improving exchange with a unit of such a
// cell. Without `units` a cell keeps at least one member of the side (residual: or of the other).
// Returns whether anything moved.
bool ImproveWeighted(CellState& state, const Rules& rules, Element side, const std::vector<int>& order,
                     bool units);

}  // namespace cellform::optimize
