#pragma once
// One worker of the optimiser: an iterated local search from its own seed that shares only its best
// solution (see optimize.h for the whole run).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "optimize/assignment.h"
#include "optimize/cell_state.h"
#include "optimize/constraints/rules.h"
#include "optimize/optimize.h"
#include "optimize/random.h"
#include "optimize/stall_rule.h"

namespace cellform::optimize {

// The best efficacy over all workers, the time it was first reached, and the progress reports.
struct SharedBest {
    std::mutex mutex;
    bool any = false;
    Score best;
    double timeToBestMs = 0.0;
    // When the best was reached, in nanoseconds after the start, for the stall rule; -1 before.
    std::atomic<std::int64_t> bestAtNs{-1};
    std::atomic<bool> perfect{false};
    std::chrono::steady_clock::time_point start;
    const std::function<void(const ProgressInfo&)>* onProgress = nullptr;

    // Takes a worker's new best when it beats every earlier one, and reports it.
    void Offer(const Score& score, int cells);
};

// Tuning of the search, in iterations and moves (never in time, for reproducibility).
struct Tuning {
    int stallLimit;       // iterations without improvement before a restart
    int maxKick;          // largest number of random moves in one perturbation
    double changeCells;   // chance that a perturbation splits or merges cells instead
    double freshRestart;  // chance that a restart builds a new solution instead of reusing an elite
};

class Worker {
  public:
    Worker(const Incidence& inc, const Rules& rules, SharedBest& shared, const OptimizeOptions& options,
           int index, long long quota, StopCheck stop);

    void Run();

    bool found = false;
    Score best;
    Assignment bestAssignment;
    long long iterations = 0;

  private:
    bool Continue() const;

    // The explored cell counts that admit a solution; at least the smallest such count.
    std::vector<int> CellCountsToBuild() const;

    CellState Construct(int cells, int kind);

    // `moves` random moves that keep the rules.
    void Kick(CellState& state, int moves);

    void Improve(CellState state);

    // One iteration done: record the solution in the elite of its K and as the worker's best.
    void Count(const CellState& state);

    // A split or merge of cells (residual: or a new cell around one unit) when the new cell count
    // admits a solution and the result keeps the rules, else random moves; written into `work`, whose
    // storage is reused (a copy of a large state into fresh memory costs more than its moves).
    void Perturb(const CellState& current, int stall, CellState& work);

    int BestEliteK() const;

    CellState EliteState(int k) const;

    // A K drawn by the rank of its elite (halving chances down the ranking), then either that elite
    // kicked harder or a new construction with that K.
    CellState Restart();

    struct Elite {
        bool has = false;
        Score ratio;
        Assignment assignment;
    };

    const Incidence& inc_;
    const Rules& rules_;
    SharedBest& shared_;
    const OptimizeOptions& options_;
    int index_;
    long long quota_;
    StopCheck stop_;
    Rng rng_;
    Tuning tuning_;
    int maxCells_;
    int constructible_;
    std::vector<Elite> elite_;
};

}  // namespace cellform::optimize
