#include "optimize/worker.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "model/index.h"
#include "optimize/constraints/unit_moves.h"
#include "optimize/construction.h"
#include "optimize/flow_construction.h"
#include "optimize/local_search.h"
#include "optimize/perturbation.h"

namespace cellform::optimize {

namespace {

Tuning TuningFor(const Incidence& inc) {
    const int size = inc.machines + inc.parts;
    return Tuning{std::max(30, size), std::max(3, size / 12), 0.15, 0.3};
}

// Largest K that a construction builds: a construction costs about K * (ones + machines + parts)
// steps and is not interrupted, so on very large matrices only the smaller K values are built and
// the larger ones are reached by splitting cells.
int ConstructibleCells(const Incidence& inc) {
    constexpr std::int64_t kStepsPerConstruction = 10'000'000;
    const std::int64_t perCell = std::int64_t{inc.ones} + inc.machines + inc.parts;
    const std::int64_t cap =
        std::max<std::int64_t>(2, kStepsPerConstruction / std::max<std::int64_t>(perCell, 1));
    return static_cast<int>(std::min<std::int64_t>(cap, std::min(inc.machines, inc.parts)));
}

// K values tried by the first constructions: all of them when there are few, else a geometric grid
// (splits and merges reach the K values in between).
std::vector<int> ExploredCellCounts(int maxCells) {
    std::vector<int> ks;
    if (maxCells <= 64) {
        for (int k = 1; k <= maxCells; ++k)
            ks.push_back(k);
        return ks;
    }
    for (int k = 1; k < maxCells; k = std::max(k + 1, k * 5 / 4))
        ks.push_back(k);
    ks.push_back(maxCells);
    return ks;
}

// Cell counts the first constructions build under the moves objective.
constexpr std::size_t kMovesCellCounts = 3;

}  // namespace

void SharedBest::Offer(const Score& score, int cells) {
    std::lock_guard lock(mutex);
    if (any && !(score > best)) return;
    any = true;
    best = score;
    const Ratio r = score.ratio;
    const auto since = std::chrono::steady_clock::now() - start;
    timeToBestMs = std::chrono::duration<double, std::milli>(since).count();
    bestAtNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count(),
                   std::memory_order_relaxed);
    if (r.num == r.den) perfect.store(true, std::memory_order_relaxed);
    if (onProgress != nullptr && *onProgress)
        (*onProgress)(ProgressInfo{r, r.Percent(), score, cells, timeToBestMs});
}

Worker::Worker(const Incidence& inc, const Rules& rules, SharedBest& shared, const OptimizeOptions& options,
               int index, long long quota, StopCheck stop)
    : inc_(inc),
      rules_(rules),
      shared_(shared),
      options_(options),
      index_(index),
      quota_(quota),
      stop_(stop),
      rng_(options.seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(index) * 0xD1B54A32D192ED03ull +
           1),
      tuning_(TuningFor(inc)),
      maxCells_(rules.MaxCells()),
      constructible_(std::min(ConstructibleCells(inc), maxCells_)),
      elite_(Ix(maxCells_) + 1) {}

void Worker::Run() {
    for (const Solution& start : options_.starts) {
        if (!Continue()) return;
        Assignment a = AssignmentFromSolution(inc_, start);
        if (rules_.Limited()) {
            std::optional<Assignment> kept = rules_.Repair(inc_, std::move(a));
            if (!kept) continue;  // a start that cannot be brought within the limits is left out
            a = std::move(*kept);
        }
        Improve(MakeState(inc_, std::move(a)));
    }
    int kind = index_;
    for (int k : CellCountsToBuild()) {
        if (!Continue()) return;
        Improve(Construct(k, kind++));
    }
    if (!Continue()) return;
    CellState current = EliteState(BestEliteK());
    CellState work;  // each iteration's state, its storage kept from one iteration to the next
    int stall = 0;
    while (Continue()) {
        if (stall >= tuning_.stallLimit) {
            current = Restart();
            stall = 0;
            continue;
        }
        Perturb(current, stall, work);
        LocalSearch(inc_, work, rules_, rng_, stop_);
        Count(work);
        const Score before = current.CurrentScore();
        const Score after = work.CurrentScore();
        if (after > before)
            stall = 0;
        else
            ++stall;
        if (!(after < before)) std::swap(current, work);
    }
}

bool Worker::Continue() const {
    if (quota_ > 0 && iterations >= quota_) return false;
    if (quota_ < 0) return false;
    // 100 % cannot be improved, under any objective: every operation is inside its cell.
    if (found && best.ratio.num == best.ratio.den) return false;
    if (iterations == 0 && index_ == 0) return true;  // always deliver one solution
    if (options_.maxIterations == 0 && shared_.perfect.load(std::memory_order_relaxed)) return false;
    return !stop_();
}

std::vector<int> Worker::CellCountsToBuild() const {
    std::vector<int> ks;
    if (options_.objective == Objective::Moves) {
        // Joining two cells never adds a move, so the fewest cells the rules allow come first,
        // then a few larger counts of the grid (splits and merges reach the others).
        for (int k = 1; ks.empty() && k <= maxCells_; ++k)
            if (rules_.Allows(k)) ks.push_back(k);
        for (int k : ExploredCellCounts(constructible_))
            if (ks.size() < kMovesCellCounts && k > ks.front() && rules_.Allows(k)) ks.push_back(k);
        return ks;
    }
    for (int k : ExploredCellCounts(constructible_))
        if (rules_.Allows(k)) ks.push_back(k);
    for (int k = 1; ks.empty() && k <= maxCells_; ++k)
        if (rules_.Allows(k)) ks.push_back(k);
    return ks;
}

CellState Worker::Construct(int cells, int kind) {
    // The constructions seed one cell with one machine or part; beyond that only the rules'
    // own assignment is at hand.
    if (cells > std::min(inc_.machines, inc_.parts)) return MakeState(inc_, rules_.Template(cells));
    const bool residual = rules_.Residual();
    Assignment a;
    if (options_.objective == Objective::Moves && ((kind % 3) + 3) % 3 != 2) {
        // Two constructions in three follow the flow between machines.
        a = ConstructFromFlow(inc_, cells, rules_.Plan(Element::Machine).hi, rng_, residual);
    } else
        switch (((kind % 3) + 3) % 3) {
            case 0:
                a = ConstructFromMachineSeeds(inc_, cells, rng_, residual);
                break;
            case 1:
                a = ConstructFromPartSeeds(inc_, cells, rng_, residual);
                break;
            default:
                a = ConstructRandom(inc_, cells, rng_, residual);
                break;
        }
    if (rules_.Limited()) {
        std::optional<Assignment> kept = rules_.Repair(inc_, std::move(a));
        a = kept ? std::move(*kept) : rules_.Template(cells);
    }
    return MakeState(inc_, std::move(a));
}

void Worker::Kick(CellState& state, int moves) {
    if (rules_.Limited())
        PerturbUnits(state, rules_, moves, rng_);
    else
        PerturbRandom(state, moves, rng_, rules_.Residual());
}

void Worker::Improve(CellState state) {
    LocalSearch(inc_, state, rules_, rng_, stop_);
    Count(state);
}

void Worker::Count(const CellState& state) {
    ++iterations;
    const Score r = state.CurrentScore();
    Elite& e = elite_[Ix(state.CellCount())];
    if (!e.has || r > e.ratio) {
        e.has = true;
        e.ratio = r;
        e.assignment = Assignment{state.CellCount(), state.MachineCells(), state.PartCells()};
    }
    if (!found || r > best) {
        found = true;
        best = r;
        bestAssignment = e.assignment;
        shared_.Offer(r, state.CellCount());
    }
}

void Worker::Perturb(const CellState& current, int stall, CellState& work) {
    const double u = rng_.Unit();
    if (u < tuning_.changeCells) {
        const bool split = u < tuning_.changeCells / 2;
        std::optional<Assignment> changed;
        if (rules_.Allows(current.CellCount() + (split ? 1 : -1))) {
            if (!split)
                changed = MergeCells(current, rng_);
            else if (rules_.Residual() && rng_.Below(2) == 0)
                changed = SpawnCell(current, rules_, rng_);
            else
                changed = SplitCell(inc_, current, rng_, rules_.Residual());
        } else if (rules_.Limited()) {
            // The cell count is held where it is: two cells merged and one cell split again.
            if (std::optional<Assignment> merged = MergeCells(current, rng_))
                changed = SplitCell(inc_, MakeState(inc_, std::move(*merged)), rng_, rules_.Residual());
        }
        if (changed && rules_.Limited()) changed = rules_.Repair(inc_, std::move(*changed));
        if (changed) {
            work = MakeState(inc_, std::move(*changed));
            return;
        }
    }
    work = current;
    const int reach = std::min(tuning_.maxKick, 2 + stall / 8);
    Kick(work, 1 + rng_.Below(reach));
}

int Worker::BestEliteK() const {
    int k = 0;
    for (int c = 1; c <= maxCells_; ++c)
        if (elite_[Ix(c)].has && (k == 0 || elite_[Ix(c)].ratio > elite_[Ix(k)].ratio)) k = c;
    return k;
}

CellState Worker::Restart() {
    std::vector<int> ranked;
    for (int c = 1; c <= maxCells_; ++c)
        if (elite_[Ix(c)].has) ranked.push_back(c);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&](int a, int b) { return elite_[Ix(a)].ratio > elite_[Ix(b)].ratio; });
    std::size_t rank = 0;
    while (rank + 1 < ranked.size() && rng_.Below(2) == 0)
        ++rank;
    const int k = ranked[rank];
    const bool fresh = rng_.Unit() < tuning_.freshRestart && k <= constructible_;
    CellState state = fresh ? Construct(k, rng_.Below(3)) : EliteState(k);
    Kick(state, 1 + rng_.Below(tuning_.maxKick));
    LocalSearch(inc_, state, rules_, rng_, stop_);
    Count(state);
    return state;
}

CellState Worker::EliteState(int k) const {
    return MakeState(inc_, elite_[Ix(k)].assignment);
}

}  // namespace cellform::optimize
