#pragma once
// Solutions to start from: constructions of K cells, and a given solution made valid.
#include <vector>

#include "optimize/assignment.h"
#include "optimize/cell_state.h"
#include "optimize/random.h"
#include "optimize/solution.h"

namespace cellform::optimize {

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

}  // namespace cellform::optimize
