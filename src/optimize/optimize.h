#pragma once
// The optimiser: an iterated local search for the cell formation problem that maximises grouping
// efficacy (or another objective, see objective.h) over solutions of K cells (each with at least one machine
// and one part, cell i serving family i) for every K from 1 to min(machines, parts).
//
// Each worker thread runs independently from its own seed and shares only its best solution:
//  1. it improves the given start solutions, then one construction for every K;
//  2. then it repeats: perturb the current solution (random moves, or a split or merge of cells,
//     which changes K), improve it by best-response local search, and keep it when it is at least
//     as good; after a run of iterations without improvement it restarts from the best solution
//     of a K drawn with preference for the best K values, or from a fresh construction.
// One iteration is one start, construction or perturbation followed by its local search.
//
// Reproducibility: with maxIterations > 0 the iterations are divided among the threads in advance
// and no decision depends on time, so a seed and a thread count give the same result every time,
// unless the time limit, the stall rule or the cancel flag ends the run first. With maxIterations = 0
// the run ends at the time limit or by the stall rule (or when a thread reaches 100 %, which cannot
// be improved).
//
// Constraints (cell count, cell sizes, pairs together or apart, the residual variant) are checked
// before the search, within the run's time limit and cancel flag (or a step bound without a time
// limit): when no solution can keep them, or none was found in that time, nothing runs and the
// result says why. Else
// every construction, move, perturbation and repair keeps them, so every solution the search
// holds, and the result, keeps them; only the cell counts that admit a solution are tried.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/bit_matrix.h"
#include "model/capacity.h"
#include "model/routing.h"
#include "optimize/constraints/constraints.h"
#include "optimize/constraints/feasibility.h"
#include "optimize/objective.h"
#include "optimize/solution.h"
#include "optimize/stall_rule.h"

namespace cellform::optimize {

// Reported when the run's best solution improves; called from worker threads (under the lock that
// guards the shared best, so calls arrive in order of improvement). Keep it cheap.
struct ProgressInfo {
    Ratio ratio;            // the efficacy as an exact fraction
    double efficacy = 0.0;  // percent, exact
    Score score;            // the objective's score (see Score)
    int cells = 0;
    double elapsedMs = 0.0;
};

// Most worker threads a run uses, whatever it is asked for.
inline constexpr int kMaxThreads = 256;
// Longest time limit, in seconds (one day); a longer one is taken as this.
inline constexpr double kMaxTimeLimitSeconds = 86400.0;

struct OptimizeOptions {
    double timeLimitSeconds = 1.0;  // <= 0 or not a number: no time limit (then maxIterations or
                                    // cancel must end it)
    long long maxIterations = 0;    // 0: no limit
    std::uint64_t seed = 1;
    // 0: all cores. At most kMaxThreads, and with maxIterations > 0 never more than it.
    int threads = 0;
    std::vector<Solution> starts;  // optional start solutions (repaired when not valid)
    Constraints constraints;       // none: the plain problem
    // The constraints already compiled for this matrix (CompileConstraints on its machine and part
    // counts, feasible), so that a caller that checked them does not have their packings searched a
    // second time; null, not feasible or for other counts: the run compiles `constraints` itself.
    std::shared_ptr<const CompiledConstraints> compiled{};
    // What the run maximises. The weighted objectives read the volumes and (Moves) the operation
    // sequences of `routing`, numbered as the matrix's machines and parts; without a routing every
    // volume is 1 and there are no moves. Moves is refused (ConstraintIssue::MovesNeedBound) unless
    // the constraints bound the cells (BoundsCells) of this matrix.
    Objective objective = Objective::Efficacy;
    Routing routing;
    // Cost: what one intercell move costs; and the utilisation machines are planned for (the
    // purchase of Cost and of the constraints' maxPurchaseCost).
    double moveCost = 1.0;
    double targetUtilisation = kDefaultTargetUtilisation;
    StallRule stall;  // optional early end when the best stops improving
    const std::atomic<bool>* cancel = nullptr;
    std::function<void(const ProgressInfo&)> onProgress;
};

// The largest handling cost of one move (Cost) and the largest purchase cost limit taken.
inline constexpr double kMaxMoveCost = 1e15;
inline constexpr double kMaxPurchaseCostLimit = 1e18;

struct OptimizeResult {
    Feasibility feasibility;  // not Ok: nothing ran, because no solution keeps the constraints or
                              // none was found before the run had to end (Undecided)
    Solution best;            // valid under the constraints, cells ordered by their smallest machine
                              // (cells without machines last), members ascending
    Ratio ratio;              // exact efficacy of best
    double efficacy = 0.0;    // percent, exact (not rounded)
    Objective objective = Objective::Efficacy;
    // Under a weighted objective, of best: the volume-weighted intercell moves (0 without
    // sequences) and the volume-weighted efficacy in percent, both counted from the routing anew.
    double intercellMoves = 0.0;
    double weightedEfficacy = 0.0;
    // Under Cost: what the design costs to equip, and intercellMoves x moveCost + purchaseCost.
    double purchaseCost = 0.0;
    double cost = 0.0;
    long long iterations = 0;  // over all threads
    double elapsedMs = 0.0;
    double timeToBestMs = 0.0;  // when the best efficacy was first reached
    std::uint64_t seed = 1;
    int threads = 1;
};

// A matrix without machines or parts gives an empty solution, as do constraints without solution.
OptimizeResult Optimize(const BitMatrix& matrix, const OptimizeOptions& options);

}  // namespace cellform::optimize
