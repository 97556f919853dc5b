#pragma once
// Proofs of optimality: whether a grouping of a matrix has the highest grouping efficacy there is,
// and if it cannot be shown in the time given, a certified upper bound on the efficacy of every
// grouping.
//
// The model (a mixed-integer program solved by COIN-OR CBC): a binary y(i, j) for every machine i
// and part j, 1 when they share a cell; the biclique inequalities that make the pairs a union of
// cells, added as they are violated; without residual cells, every machine has a part and every
// part a machine. For an incumbent efficacy N / D (in lowest terms) one Dinkelbach step maximises
//     D * (ones inside) - N * (ones + voids).
// A maximum of at most 0 proves the incumbent optimal; a positive one is a better grouping, which
// becomes the incumbent for the next step. When time runs out with the engine's bound B on the
// maximum, no grouping has an efficacy above N / D + B / (D * ones).
//
// Before that search, the partitioning relaxation (every grouping as a set of cells covering each
// machine and part, relaxed, with the cells that pay added as they are found) bounds the same gain;
// on most matrices its bound alone proves the incumbent, and elsewhere it caps the search's bound.
#include "model/bit_matrix.h"
#include "model/grouping.h"
#include "proof_api/proof.h"

namespace cellform::proof_engine {

// The matrix must fit a proof and the incumbent be a valid grouping of it (every machine and part
// once) in the variant of options.residual (without it: every cell with machines and parts);
// std::invalid_argument otherwise. proof::EngineError when the engine fails. Programs reach it through the
// proof module (proof_api/proof_module.h), so that only a run that proves loads the engine.
proof::ProveResult Prove(const BitMatrix& matrix, const Grouping& incumbent,
                         const proof::ProveOptions& options);

}  // namespace cellform::proof_engine
