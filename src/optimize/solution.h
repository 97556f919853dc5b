#pragma once
// A solution of the optimiser as plain data: K machine cells and K part families, cell i serving
// family i, with machine and part numbers from 1. Plus the checks and the full efficacy computation
// that every other representation is measured against.
#include <cstdint>
#include <vector>

#include "model/bit_matrix.h"
#include "model/group_list.h"
#include "model/grouping.h"
#include "model/ratio.h"

namespace cellform::optimize {

// The optimiser's name for a grouping (model/grouping.h): the same type, so that its results go to
// every other layer as they are.
using Solution = Grouping;

// True when every machine 1..Machines() and every part 1..Parts() appears exactly once, cells and
// families are equally many, and every cell and every family has at least one member.
bool IsValidSolution(const BitMatrix& matrix, const Solution& solution);

// Efficacy of a valid solution counted entry by entry over the whole matrix.
Ratio FullEfficacy(const BitMatrix& matrix, const Solution& solution);

// The solution as the group lists the window holds: ids 1..K in order, members as given.
GroupList CellsAsGroupList(const Solution& solution);
GroupList FamiliesAsGroupList(const Solution& solution);

// A solution from group lists (the group at position i becomes cell or family i).
Solution SolutionFromGroupLists(const GroupList& cells, const GroupList& families);

}  // namespace cellform::optimize
