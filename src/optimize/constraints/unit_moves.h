#pragma once
// Local search and random kicks under constraints: whole units (elements joined by together pairs)
// move, or two units of different cells exchange places, and only where the rules allow.
#include <vector>

#include "optimize/cell_state.h"
#include "optimize/constraints/rules.h"
#include "optimize/random.h"

namespace cellform::optimize {

// One pass over the units of one side in the given order: each unit moves to the allowed cell that
// gives the highest efficacy, when that is strictly higher than now; a unit that no allowed move
// improves, but some refused move would, takes the best allowed exchange with a unit of such a cell
// that improves it. Returns whether anything moved.
bool ImproveUnits(CellState& state, const Rules& rules, Element side, const std::vector<int>& order);

// `moves` random allowed moves or exchanges of units (fewer when the rules leave little room).
void PerturbUnits(CellState& state, const Rules& rules, int moves, Rng& rng);

}  // namespace cellform::optimize
