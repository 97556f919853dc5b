#pragma once
// Proofs for the moves objective: the fewest volume-weighted intercell moves of a routing, a linear
// objective over the machine cells only. The model (a mixed-integer program on COIN-OR CBC) has a
// binary w(a, b) for every two machines, 1 when they share a cell, and the triangle inequalities
//     w(a, b) + w(b, c) - w(a, c) <= 1
// that make the pairs a partition, added as they are violated; it maximises the flow kept inside
// cells, sum of volume(a, b) * w(a, b), so the moves are the whole flow less it. Cell sizes bound
// each machine's pairs; a cell count counts the first machine of every cell (r(a) = 1 when no
// smaller machine shares a's cell); pairs of machines fix or exclude their variables.
//
// The rules on the parts (sizes of families, part pairs, machine-part pairs) are left out of the
// model: its minimum is then a lower bound for the groupings that keep them, and a machine
// partition it finds becomes the incumbent only once its parts are placed under every rule.
#include "model/bit_matrix.h"
#include "model/grouping.h"
#include "proof_api/proof.h"

namespace cellform::proof_engine {

// The moves of a grouping: the volume of every link between machines of different cells.
double MovesOf(const Grouping& grouping, int machines, const std::vector<proof::FlowLink>& flow);

// The incumbent must keep options.rules in the variant of options.residual (checked by Prove).
proof::ProveResult ProveMoves(const BitMatrix& matrix, const Grouping& incumbent,
                              const proof::ProveOptions& options);

}  // namespace cellform::proof_engine
