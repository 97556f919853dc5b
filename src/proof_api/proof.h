#pragma once
// A proof's request and result: what the proof engine (proof_engine/prove.h, on COIN-OR CBC) takes and
// gives, without the engine, so that programs that may prove need not load it until they do.
#include <atomic>
#include <functional>
#include <vector>

#include "model/bit_matrix.h"
#include "model/grouping.h"
#include "model/ratio.h"
#include "proof_api/engine_error.h"
#include "proof_api/proof_rules.h"

namespace cellform::proof {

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

// What a proof bounds: the grouping efficacy, the efficacy with each part's entries weighed by its
// volume, or the volume-weighted intercell moves of a routing (minimised).
enum class ProofObjective { Efficacy, WeightedEfficacy, Moves };
// Which models bound it: both (the partitioning relaxation first, then the pair model), or one
// alone, so that a claim can be confirmed by a model that does not lean on the other.
enum class ProofMethod { Both, Pairs, Columns };
const char* ProofMethodName(ProofMethod method);  // "both", "pairs" or "columns"

// Moves: volume passing directly between two machines (numbers from 1), in either direction.
struct FlowLink {
    int from = 0;
    int to = 0;
    double volume = 0.0;
};

struct ProveOptions {
    double timeLimitSeconds = 60.0;  // <= 0 or not a number: no limit (then cancel ends it)
    int threads = 1;                 // the engine's threads, where it was built with threads
    bool residual = false;           // allow cells with machines only or parts only
    ProofRules rules;                // the bound holds for the groupings that keep them
    ProofObjective objective = ProofObjective::Efficacy;
    ProofMethod method = ProofMethod::Both;
    std::vector<double> partVolumes;  // WeightedEfficacy: each part's volume, a whole number from 1
    std::vector<FlowLink> flow;       // Moves: the machines' flow graph
    const std::atomic<bool>* cancel = nullptr;
    // Called from the proving thread as the incumbent and the bound move, at most a few times a
    // second. Keep it cheap.
    std::function<void(const ProveProgress&)> onProgress;
};

struct ProveResult {
    ProofStatus status = ProofStatus::Bounded;
    bool improved = false;    // the proof found a better grouping than it was given
    bool cancelled = false;   // stopped by the cancel flag
    Grouping best;            // the final incumbent
    Ratio ratio;              // its efficacy as an exact fraction
    double efficacy = 0.0;    // percent, exact
    double upperBound = 0.0;  // percent: no grouping of the variant has a higher efficacy
    // The objective's value of `best` and its bound (percent for the efficacies, an upper bound;
    // moves for Moves, a lower bound): no grouping under the rules does better than `bound`.
    double value = 0.0;
    double bound = 0.0;
    double gap = 0.0;  // upperBound - efficacy, in points; 0 when optimal
    double elapsedMs = 0.0;
    long long nodes = 0;  // branch-and-bound nodes over all steps
    long long cuts = 0;   // biclique inequalities added
    int steps = 0;        // Dinkelbach steps
};

}  // namespace cellform::proof
