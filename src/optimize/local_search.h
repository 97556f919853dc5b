#pragma once
// The best-response local search: passes that move single machines or parts (or, under limits,
// whole units) to the cell that raises the efficacy most, until no single move raises it.
#include <vector>

#include "optimize/cell_state.h"
#include "optimize/constraints/rules.h"
#include "optimize/random.h"
#include "optimize/stall_rule.h"

namespace cellform::optimize {

// One pass over the parts in the given order: each part moves to the cell that gives the highest
// efficacy, when that is strictly higher than now and its family keeps another part (residual: its
// cell keeps a part or a machine). Returns whether a part moved.
bool ImproveParts(CellState& state, const std::vector<int>& order, const Incidence& incidence, bool residual);
// The mirror pass over the machines.
bool ImproveMachines(CellState& state, const std::vector<int>& order, const Incidence& incidence,
                     bool residual);

// Alternates passes over all parts and all machines (each repeated until it moves nothing) until
// neither side moves: no single move improves the efficacy then. Each pass visits the elements in
// a fresh random order. Under limits the passes move whole units where the rules allow (see
// ImproveUnits); under a weighted objective the passes are ImproveWeighted's, which improve that
// objective instead. Stops early, leaving a valid state, when `stop` says so.
void LocalSearch(const Incidence& incidence, CellState& state, const Rules& rules, Rng& rng,
                 const StopCheck& stop);

}  // namespace cellform::optimize
