#include "optimize/optimize.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "model/flow_measures.h"
#include "optimize/cell_state.h"
#include "optimize/constraints/purchase_limit.h"
#include "optimize/constraints/rules.h"
#include "optimize/weights.h"
#include "optimize/worker.h"

namespace cellform::optimize {

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The run itself; Optimize adds the weighted measures of its best.
OptimizeResult Run(const BitMatrix& matrix, const OptimizeOptions& options) {
    const Clock::time_point start = Clock::now();
    Incidence incidence = MakeIncidence(matrix);
    incidence.weights = MakeWeights(incidence, options.objective, options.routing);
    OptimizeResult result;
    result.seed = options.seed;
    result.objective = options.objective;
    int threads =
        options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, kMaxThreads);
    // A thread beyond the iteration count would have nothing to do.
    if (options.maxIterations > 0 && options.maxIterations < threads)
        threads = static_cast<int>(options.maxIterations);
    result.threads = threads;

    if (incidence.machines < 1 || incidence.parts < 1) {
        result.elapsedMs = MsSince(start);
        return result;  // nothing to group
    }
    if (CountsMoves(options.objective) &&
        !BoundsCells(options.constraints, incidence.machines, incidence.parts)) {
        result.feasibility = Feasibility{ConstraintIssue::MovesNeedBound,
                                         ConstraintFault{.kind = ConstraintFaultKind::MovesNeedBound}};
        result.elapsedMs = MsSince(start);
        return result;
    }
    if (const Feasibility purchase =
            CheckPurchaseLimit(options.constraints, options.routing, options.targetUtilisation);
        !purchase.Ok()) {
        result.feasibility = purchase;
        result.elapsedMs = MsSince(start);
        return result;
    }
    SharedBest shared;
    shared.start = start;
    shared.onProgress = &options.onProgress;
    StopCheck stop;
    stop.cancel = options.cancel;
    stop.stall = options.stall;
    stop.start = start;
    stop.bestAtNs = &shared.bestAtNs;
    if (options.timeLimitSeconds > 0)  // false for not a number
        stop.deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                    std::min(options.timeLimitSeconds, kMaxTimeLimitSeconds)));

    // The constraints are checked and compiled before the search. Their packings end with the run
    // (time limit, cancel flag); a run without a time limit bounds them by steps instead.
    const std::int64_t packingSteps = stop.deadline ? PackingBudget::kNoStepBound : kPackingSteps;
    std::optional<CompiledConstraints> own;
    const CompiledConstraints* compiled = options.compiled.get();
    if (compiled == nullptr || !compiled->feasibility.Ok() ||
        compiled->rules.Plan(Element::Machine).count != incidence.machines ||
        compiled->rules.Plan(Element::Part).count != incidence.parts) {
        own =
            CompileConstraints(options.constraints, incidence.machines, incidence.parts, packingSteps, &stop);
        compiled = &*own;
    }
    if (!compiled->feasibility.Ok()) {
        result.feasibility = compiled->feasibility;
        result.elapsedMs = MsSince(start);
        return result;  // nothing runs
    }
    const Rules& rules = compiled->rules;
    if (incidence.ones == 0 && rules.Limited()) {
        // Every solution has efficacy 0: any that keeps the limits is as good as any other.
        int k = 1;
        while (!rules.Allows(k))
            ++k;
        result.best = MakeState(incidence, rules.Template(k)).ToSolution();
        result.ratio = FullEfficacy(matrix, result.best);
        result.iterations = 1;
        result.elapsedMs = MsSince(start);
        return result;
    }
    if (incidence.ones == 0) {
        // Every solution has efficacy 0: one cell holding everything is as good as any.
        Solution one{{{}}, {{}}};
        for (int m = 1; m <= matrix.Machines(); ++m)
            one.cells[0].push_back(m);
        for (int p = 1; p <= matrix.Parts(); ++p)
            one.families[0].push_back(p);
        result.best = std::move(one);
        result.ratio = Ratio::Of(0, std::int64_t{matrix.Machines()} * matrix.Parts());
        result.iterations = 1;
        result.elapsedMs = MsSince(start);
        return result;
    }

    std::vector<std::unique_ptr<Worker>> workers;
    for (int t = 0; t < threads; ++t) {
        long long quota = 0;
        if (options.maxIterations > 0) {
            quota = options.maxIterations / threads + (t < options.maxIterations % threads ? 1 : 0);
            if (quota == 0) quota = -1;  // nothing to do
        }
        workers.push_back(std::make_unique<Worker>(incidence, rules, shared, options, t, quota, stop));
    }
    if (threads == 1) {
        workers[0]->Run();
    } else {
        // Joined when they go out of scope: should starting a thread fail, the ones started finish
        // before the error goes on to the caller.
        std::vector<std::jthread> running;
        for (auto& w : workers)
            running.emplace_back([&w] { w->Run(); });
        for (auto& t : running)
            t.join();
    }

    const Worker* chosen = nullptr;
    for (const auto& w : workers) {
        result.iterations += w->iterations;
        if (w->found && (chosen == nullptr || w->best > chosen->best)) chosen = w.get();
    }
    CellState state = MakeState(incidence, chosen->bestAssignment);
    result.best = state.ToSolution();
    result.ratio = chosen->best.ratio;
    result.efficacy = chosen->best.ratio.Percent();
    result.timeToBestMs = shared.timeToBestMs;
    result.elapsedMs = MsSince(start);
    return result;
}

}  // namespace

OptimizeResult Optimize(const BitMatrix& matrix, const OptimizeOptions& options) {
    OptimizeResult result;
    if (options.objective == Objective::Cost) {
        // The purchase is the same for every design (purchase_limit.h): the search minimises moves.
        OptimizeOptions moves = options;
        moves.objective = Objective::Moves;
        result = Run(matrix, moves);
        result.objective = Objective::Cost;
    } else {
        result = Run(matrix, options);
    }
    if (options.objective == Objective::Efficacy || !result.feasibility.Ok() || result.best.cells.empty())
        return result;
    if (options.routing.Parts() == matrix.Parts() && options.routing.Machines() == matrix.Machines()) {
        const FlowMeasures flow =
            MeasureFlow(options.routing, Grouping{result.best.cells, result.best.families});
        result.intercellMoves = flow.intercellMoves;
        result.weightedEfficacy = flow.weightedEfficacyPercent;
        if (options.objective == Objective::Cost) {
            result.purchaseCost = PurchaseCostOf(options.routing, options.targetUtilisation);
            result.cost = result.intercellMoves * options.moveCost + result.purchaseCost;
        }
    } else {
        // No routing: every volume 1, no sequences.
        result.weightedEfficacy = result.efficacy;
    }
    return result;
}

}  // namespace cellform::optimize
