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
#include <atomic>
#include <functional>

#include "model/bit_matrix.h"
#include "model/grouping.h"
#include "optimize/solution.h"
#include "prove/engine_error.h"

namespace cellform::prove {

// The largest matrix a proof takes, as machines times parts: the model has a variable for each
// machine and part and looks for broken inequalities in machines^2 * parts steps, so far larger
// matrices would hold a proof for minutes before its first bound.
inline constexpr long long kMaxProofPairs = 250000;
bool FitsProof(const BitMatrix& matrix);

enum class ProofStatus { Optimal, Bounded };
const char* ProofStatusName(ProofStatus status);  // "optimal" or "bounded"

struct ProveProgress {
    double incumbentPercent = 0.0;
    double boundPercent = 100.0;
    double elapsedMs = 0.0;
};

struct ProveOptions {
    double timeLimitSeconds = 60.0;  // <= 0 or not a number: no limit (then cancel ends it)
    int threads = 1;                 // the engine's threads, where it was built with threads
    bool residual = false;           // allow cells with machines only or parts only
    const std::atomic<bool>* cancel = nullptr;
    // Called from the proving thread as the incumbent and the bound move, at most a few times a
    // second. Keep it cheap.
    std::function<void(const ProveProgress&)> onProgress;
};

struct ProveResult {
    ProofStatus status = ProofStatus::Bounded;
    bool improved = false;     // the proof found a better grouping than it was given
    bool cancelled = false;    // stopped by the cancel flag
    Grouping best;             // the final incumbent
    optimize::Ratio ratio;     // its efficacy as an exact fraction
    double efficacy = 0.0;     // percent, exact
    double upperBound = 0.0;   // percent: no grouping of the variant has a higher efficacy
    double gap = 0.0;          // upperBound - efficacy, in points; 0 when optimal
    double elapsedMs = 0.0;
    long long nodes = 0;       // branch-and-bound nodes over all steps
    long long cuts = 0;        // biclique inequalities added
    int steps = 0;             // Dinkelbach steps
};

// The matrix must fit a proof and the incumbent be a valid grouping of it (every machine and part
// once) in the variant of options.residual (without it: every cell with machines and parts);
// std::invalid_argument otherwise. EngineError when the engine fails.
ProveResult Prove(const BitMatrix& matrix, const Grouping& incumbent, const ProveOptions& options);

}  // namespace cellform::prove
