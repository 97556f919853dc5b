#pragma once
// A construction for the moves objective: machines joined into cells along the flow graph, the
// pair of cells with the most flow per pair of machines between them first (average linkage), as
// long as the joined cell keeps the most machines a cell may hold; then, while there are more cells
// than asked for, the two smallest joined. Every part then goes to the cell where most of its
// weighted operations are. The rules' repair does the rest (sizes, pairs).
#include "optimize/assignment.h"
#include "optimize/cell_state.h"
#include "optimize/random.h"

namespace cellform::optimize {

// `cells` in 1..machines; `maxMachines` the most machines of a cell (machines when unbounded).
// Link weights are jittered a little from `rng`, so that constructions differ.
Assignment ConstructFromFlow(const Incidence& incidence, int cells, int maxMachines, Rng& rng, bool residual);

}  // namespace cellform::optimize
