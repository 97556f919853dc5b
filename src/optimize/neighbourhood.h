#pragma once
// Building blocks of the iterated local search: the best-response local search, constructions of
// K cells, perturbations, and the conversion of a given solution into an assignment.
#include <cstdint>
#include <optional>
#include <vector>

#include "optimize/assignment.h"
#include "optimize/cell_state.h"
#include "optimize/random.h"
#include "optimize/rules.h"
#include "optimize/solution.h"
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
// ImproveUnits). Stops early, leaving a valid state, when `stop` says so.
void LocalSearch(const Incidence& incidence, CellState& state, const Rules& rules, Rng& rng,
                 const StopCheck& stop);

// Constructions of K cells (1 <= K <= min(machines, parts)).
// Seed machines spread like k-means++ over the Jaccard distance of their parts; every other machine
// joins its most similar seed; every part joins the cell whose machines it uses most. Without
// `residual` a cell no part chose is then given one.
Assignment ConstructFromMachineSeeds(const Incidence& incidence, int cells, Rng& rng, bool residual);
// The mirror image, seeded with parts.
Assignment ConstructFromPartSeeds(const Incidence& incidence, int cells, Rng& rng, bool residual);
// Machines spread at random over the cells, parts where they use the most machines.
Assignment ConstructRandom(const Incidence& incidence, int cells, Rng& rng, bool residual);

// A given solution made valid: elements missing or repeated, cells without machines or families
// without parts, and unequal counts of cells and families are repaired by putting the elements
// concerned where they have the most ones. Numbers outside the matrix are ignored.
Assignment AssignmentFromSolution(const Incidence& incidence, const Solution& solution);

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
