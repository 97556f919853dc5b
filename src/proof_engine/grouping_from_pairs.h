#pragma once
// Reads the pairs y(i, j) of an integer solution of the proof model back into cells and families.
#include <optional>

#include "model/grouping.h"
#include "proof_engine/pair_space.h"

namespace cellform::proof_engine {

// The grouping whose cells are the connected groups of machines and parts joined by pairs with
// y(i, j) = 1; machines without any pair form one cell of machines only and parts without any pair
// one family of parts only. Nothing when a group is not complete (some machine and part of one
// group have y = 0), so that y is not a grouping. Cells are ordered by their smallest machine, the
// residual ones last; members ascend. Numbers from 1.
std::optional<Grouping> GroupingFromPairs(const PairSpace& space, const double* y);

}  // namespace cellform::proof_engine
