#pragma once
// Part-to-part similarity: the Jaccard coefficient of the machine sets of every pair of parts.
#include <string>

#include "model/bit_matrix.h"
#include "model/table.h"

namespace cellform {

// Hundredths (0..100) of the similarity text of `both` shared machines out of `either` used:
// both / either in double, narrowed to single precision, rounded half up on its exact expansion.
int SimilarityHundredths(int both, int either);

// Rewrites every cell (i, j) and (j, i), i < j, of the similarity table from the bits of the
// incidence matrix; the diagonal is left as it is.
void RecomputeSimilarity(const BitMatrix& bits, Table& gridFamily);

}  // namespace cellform
