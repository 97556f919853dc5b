#pragma once
// The kicks of the iterated local search: random moves, and a cell split, merged or spawned, which
// changes the cell count.
#include <optional>

#include "optimize/assignment.h"
#include "optimize/cell_state.h"
#include "optimize/constraints/rules.h"
#include "optimize/random.h"

namespace cellform::optimize {

// `moves` random single moves of machines or parts (never emptying a cell; without `residual` never
// emptying a cell of machines or a family of parts).
void PerturbRandom(CellState& state, int moves, Rng& rng, bool residual);
// One cell with at least two machines and two parts split in two (K + 1), or nothing when no cell
// can be split. With `residual` either half may end up without parts.
std::optional<Assignment> SplitCell(const Incidence& incidence, const CellState& state, Rng& rng,
                                    bool residual);
// Residual variant: one random unit (of a cell that keeps a member) alone in a new cell (K + 1),
// to become a cell of machines only or a family of parts only as others join it.
std::optional<Assignment> SpawnCell(const CellState& state, const Rules& rules, Rng& rng);
// Two cells joined (K - 1), favouring pairs with many ones between them; nothing when K = 1.
std::optional<Assignment> MergeCells(const CellState& state, Rng& rng);

}  // namespace cellform::optimize
