#include "proof_engine/prove.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>

#include "model/grouping_measures.h"
#include "proof_engine/branch_and_price.h"
#include "proof_engine/column_bound.h"
#include "proof_engine/grouping_from_pairs.h"
#include "proof_engine/grouping_of_cells.h"
#include "proof_engine/moves_proof.h"
#include "proof_engine/proof_model.h"
#include "proof_engine/residual_split.h"
#include "proof_engine/step_gain.h"

namespace cellform::proof_engine {

namespace {

using Clock = std::chrono::steady_clock;

// Bounds on the weights of a weighted efficacy: every product of two of its fractions' terms stays
// within 64 bits.
constexpr double kMaxPartWeight = 1e6;
constexpr double kMaxWeightedEntries = 2147483647.0;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool FitsVariant(const BitMatrix& matrix, const Grouping& grouping, bool residual) {
    if (!GroupingFaults(grouping, matrix.Machines(), matrix.Parts()).empty()) return false;
    return residual || VariantOf(grouping) == GroupingVariant::NoResidual;
}

// The efficacy of a grouping, each entry of part j counted weights[j] times (empty: once).
Ratio RatioOf(const BitMatrix& matrix, const Grouping& grouping, const std::vector<std::int64_t>& weights) {
    std::int64_t inside = 0;
    std::int64_t den = 0;
    if (weights.empty()) {
        const GroupingMeasures m = MeasureGrouping(matrix, grouping);
        inside = m.onesInside;
        den = m.ones + m.voids;
    } else {
        for (int j = 1; j <= matrix.Parts(); ++j)
            for (int i = 1; i <= matrix.Machines(); ++i)
                if (matrix.Get(i, j)) den += weights[static_cast<std::size_t>(j - 1)];
        for (std::size_t k = 0; k < grouping.cells.size() && k < grouping.families.size(); ++k)
            for (int j : grouping.families[k])
                for (int i : grouping.cells[k]) {
                    const std::int64_t w = weights[static_cast<std::size_t>(j - 1)];
                    if (matrix.Get(i, j))
                        inside += w;
                    else
                        den += w;
                }
    }
    if (den <= 0) return Ratio{0, 1};
    const std::int64_t g = std::gcd(inside, den);
    return Ratio::Of(inside / g, den / g);
}

// The part weights of a weighted efficacy: whole numbers from 1, small enough that every fraction
// of the proof stays exact; std::invalid_argument otherwise.
std::vector<std::int64_t> PartWeights(const BitMatrix& matrix, const proof::ProveOptions& options) {
    if (options.objective != proof::ProofObjective::WeightedEfficacy) return {};
    if (options.partVolumes.size() != static_cast<std::size_t>(matrix.Parts()))
        throw std::invalid_argument("the weighted efficacy needs a volume for every part");
    std::vector<std::int64_t> weights;
    double total = 0.0;
    for (double v : options.partVolumes) {
        if (!(v >= 1.0 && v <= kMaxPartWeight) || v != std::floor(v))
            throw std::invalid_argument("a part's volume is not a whole number from 1 to 1000000");
        weights.push_back(static_cast<std::int64_t>(v));
        total += v;
    }
    if (total * static_cast<double>(matrix.Machines()) > kMaxWeightedEntries)
        throw std::invalid_argument("the parts' volumes are too large to prove the weighted efficacy");
    return weights;
}

// The efficacy bound in percent that a bound on the step's gain gives: no grouping exceeds
// num/den + gain/(den * ones). The gain bound is widened a little against the engine's rounding.
double BoundPercent(Ratio incumbent, double gainBound, double ones) {
    const double widened = gainBound + 1e-6 * (1.0 + std::abs(gainBound));
    const double bound = static_cast<double>(incumbent.num) / static_cast<double>(incumbent.den) +
                         widened / (static_cast<double>(incumbent.den) * ones);
    return std::min(100.0, 100.0 * bound);
}

// The share of the time limit the partitioning relaxation may take before the pair model's search
// starts: it proves most matrices in far less, and the search needs the rest where it does not.
constexpr double kColumnBoundShare = 0.6;

// How long the pair model's relaxation may take before the partitioning relaxation: a twentieth of
// the time limit, at most 1 s (1 s without a limit).
Clock::duration FirstSearchTime(double timeLimitSeconds) {
    const bool limited = timeLimitSeconds > 0 && std::isfinite(timeLimitSeconds);
    const double seconds = limited ? std::min(1.0, 0.05 * timeLimitSeconds) : 1.0;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

proof::ProveResult Prove(const BitMatrix& matrix, const Grouping& incumbent,
                         const proof::ProveOptions& options) {
    if (!proof::FitsProof(matrix)) throw std::invalid_argument("the matrix is too large to prove");
    if (!FitsVariant(matrix, incumbent, options.residual))
        throw std::invalid_argument(options.residual
                                        ? "the grouping is not a partition of the matrix"
                                        : "the grouping is not a partition of the matrix into cells "
                                          "that each have machines and parts");
    if (const std::string fault = proof::RulesFault(options.rules, matrix.Machines(), matrix.Parts());
        !fault.empty())
        throw std::invalid_argument(fault);
    if (!proof::KeepsRules(options.rules, incumbent))
        throw std::invalid_argument("the grouping does not keep the constraints of the proof");
    if (options.objective == proof::ProofObjective::Moves) return ProveMoves(matrix, incumbent, options);

    const Clock::time_point start = Clock::now();
    const std::vector<std::int64_t> weights = PartWeights(matrix, options);
    const std::vector<double> partWeights(weights.begin(), weights.end());
    proof::ProveResult result;
    result.best = incumbent;
    result.ratio = RatioOf(matrix, incumbent, weights);
    double ones = 0.0;  // weighted
    for (int j = 1; j <= matrix.Parts(); ++j)
        for (int i = 1; i <= matrix.Machines(); ++i)
            if (matrix.Get(i, j)) ones += weights.empty() ? 1.0 : static_cast<double>(weights[j - 1]);
    const auto finish = [&](proof::ProofStatus status, double upperBound) {
        result.status = status;
        result.efficacy = result.ratio.Percent();
        result.upperBound =
            status == proof::ProofStatus::Optimal ? result.efficacy : std::max(upperBound, result.efficacy);
        result.gap = result.upperBound - result.efficacy;
        result.value = result.efficacy;
        result.bound = result.upperBound;
        result.elapsedMs = MsSince(start);
        return result;
    };
    // Without ones every grouping has efficacy 0; a grouping at 100 % cannot be beaten.
    if (ones == 0 || result.ratio.num == result.ratio.den) return finish(proof::ProofStatus::Optimal, 0.0);

    StepLimits limits;
    if (options.timeLimitSeconds > 0 && std::isfinite(options.timeLimitSeconds))
        limits.deadline = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(options.timeLimitSeconds));
    limits.cancel = options.cancel;
    double columnBound = 100.0;  // percent, from the partitioning relaxation below
    const auto report = [&](double boundPercent) {
        if (options.onProgress)
            options.onProgress({result.ratio.Percent(),
                                std::max(result.ratio.Percent(), std::min(columnBound, boundPercent)),
                                MsSince(start)});
    };
    if (options.onProgress)
        limits.onBound = [&](double gainBound) { report(BoundPercent(result.ratio, gainBound, ones)); };

    const auto cancelled = [&] { return limits.Cancelled(); };
    double pairBound = 100.0;  // percent
    const auto bounded = [&] {
        result.cancelled = cancelled();
        return finish(proof::ProofStatus::Bounded, std::min(columnBound, pairBound));
    };

    // The pair model, unless the method leaves it out; a limit reached while it loads ends the proof
    // with no bound but 100 %.
    const bool usePairs = options.method != proof::ProofMethod::Columns;
    const bool useColumns = options.method != proof::ProofMethod::Pairs;
    std::optional<ProofModel> model;
    if (usePairs) {
        model = ProofModel::Build(matrix, options.residual, options.rules, partWeights, limits);
        if (!model) return bounded();
    }
    // The pair model's search, step by step, until `deadline`: true when it proves the incumbent
    // optimal; false when the limits stop it, its last bound kept in pairBound. With residual cells
    // a point of the pair model stands for every split of its idle machines and parts into cells of
    // one side; where the search for a split that keeps the rules gives up, the point cannot be
    // excluded without perhaps excluding one, so the search ends there, its bound kept.
    bool pairsEnded = !usePairs;
    const auto search = [&](Clock::time_point deadline, bool relaxationOnly) {
        if (pairsEnded) return false;
        StepLimits stepLimits = limits;
        stepLimits.deadline = std::min(deadline, limits.deadline);
        stepLimits.relaxationOnly = relaxationOnly;
        for (;;) {
            ++result.steps;
            const StepOutcome step = model->Step(result.ratio.num, result.ratio.den, stepLimits);
            result.nodes += step.nodes;
            result.cuts = model->CutsAdded();
            if (step.kind == StepOutcome::Kind::NoBetter) return true;
            if (step.kind == StepOutcome::Kind::Stopped) {
                pairBound = std::min(pairBound, BoundPercent(result.ratio, step.gainBound, ones));
                return false;
            }
            // A grouping that gains: checked as any grouping read from outside is, and against the
            // rules, then the incumbent.
            std::optional<Grouping> better = GroupingFromPairs(model->Space(), step.pairs.data());
            if (!better || !FitsVariant(matrix, *better, options.residual))
                throw proof::EngineError("the engine returned pairs that are not a grouping of the variant");
            if (!proof::KeepsRules(options.rules, *better)) {
                // Without residual cells the point is this grouping alone, and it breaks the rules;
                // with them, its idle members may split into cells that keep them.
                const ResidualSplit split = options.residual ? SplitResidual(*better, options.rules)
                                                             : ResidualSplit{ResidualSplit::Kind::None, {}};
                if (split.kind == ResidualSplit::Kind::Unknown) {
                    pairsEnded = true;
                    return false;
                }
                if (split.kind == ResidualSplit::Kind::None) {
                    model->Exclude(step.pairs);
                    continue;
                }
                better = split.grouping;
                if (!FitsVariant(matrix, *better, true) || !proof::KeepsRules(options.rules, *better))
                    throw proof::EngineError("a split of the engine's grouping does not keep the rules");
            }
            const Ratio ratio = RatioOf(matrix, *better, weights);
            if (!(result.ratio < ratio))
                throw proof::EngineError("the engine returned a grouping that is not better");
            result.best = *better;
            result.ratio = ratio;
            result.improved = true;
        }
    };
    // First the pair model's relaxation, for a moment at most: above an efficacy of two thirds it is
    // tight, and it proves such matrices, large ones too, in a fraction of a second.
    if (search(start + FirstSearchTime(options.timeLimitSeconds), true))
        return finish(proof::ProofStatus::Optimal, 0.0);
    if (cancelled()) return bounded();

    // Then the partitioning relaxation: where its bound proves the incumbent no more search is
    // needed; where it does not, its bound still caps the one the search ends with. Alone, it has
    // the whole time.
    if (useColumns) {
        WorkLimits columnLimits;
        columnLimits.cancel = options.cancel;
        if (limits.deadline != Clock::time_point::max())
            columnLimits.deadline =
                usePairs ? start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                       kColumnBoundShare * options.timeLimitSeconds))
                         : limits.deadline;
        const CellRules cellRules(options.rules, matrix.Machines(), matrix.Parts(), options.residual);
        CellPricing pricing(matrix, cellRules);
        pricing.SetPartWeights(partWeights);
        // While the relaxation sits at the incumbent's worth the pair model's search rarely proves
        // what the column generation has only to finish: it keeps the time beyond the pair model's
        // share of a minute's proof there (the same deadline within a minute, more beyond it).
        WorkLimits noGain = columnLimits;
        if (usePairs && limits.deadline != Clock::time_point::max())
            noGain.deadline =
                limits.deadline - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                      (1.0 - kColumnBoundShare) * std::min(options.timeLimitSeconds, 60.0)));
        const ColumnBoundOutcome column = ColumnBound(pricing, ones, result.ratio.num, result.ratio.den,
                                                      CellsOfGrouping(result.best), columnLimits, &noGain);
        if (column.bounded && column.gainBound < kNoGain) return finish(proof::ProofStatus::Optimal, 0.0);
        if (column.bounded) columnBound = BoundPercent(result.ratio, column.gainBound, ones);
        report(pairBound);
        if (cancelled()) return bounded();

        // The grouping that a solution of branch and price stands for, when it keeps the rules: with
        // residual cells its idle members may need a split into cells that keep them.
        const auto groupingOf = [&](const std::vector<CellColumn>& cells) -> std::optional<Grouping> {
            Grouping grouping = GroupingOfCells(cells, matrix.Machines(), matrix.Parts());
            if (proof::KeepsRules(options.rules, grouping)) return grouping;
            if (!options.residual) return std::nullopt;
            ResidualSplit split = SplitResidual(grouping, options.rules);
            if (split.kind != ResidualSplit::Kind::Kept) return std::nullopt;
            return std::move(split.grouping);
        };
        const TakesCells takes = [&](const std::vector<CellColumn>& cells) {
            return groupingOf(cells).has_value();
        };
        // Where the relaxation converged with a gain left open, branch and price on pair decisions
        // in the rest of the same time.
        for (bool branch = column.bounded; branch;) {
            const BranchAndPriceOutcome branched =
                BranchAndPrice(pricing, ones, result.ratio.num, result.ratio.den,
                               CellsOfGrouping(result.best), columnLimits, takes);
            result.nodes += branched.nodes;
            if (branched.kind == BranchAndPriceOutcome::Kind::NoBetter)
                return finish(proof::ProofStatus::Optimal, 0.0);
            if (branched.kind == BranchAndPriceOutcome::Kind::Stopped) {
                if (std::isfinite(branched.gainBound))
                    columnBound = std::min(columnBound, BoundPercent(result.ratio, branched.gainBound, ones));
                report(pairBound);
                if (cancelled()) return bounded();
                branch = false;
                continue;
            }
            // A grouping that gains: checked as any grouping read from outside is, and against the
            // rules, then the incumbent.
            const std::optional<Grouping> better = groupingOf(branched.cells);
            if (!better || !FitsVariant(matrix, *better, options.residual) ||
                !proof::KeepsRules(options.rules, *better))
                throw proof::EngineError("the engine returned cells that are not a grouping under the rules");
            const Ratio ratio = RatioOf(matrix, *better, weights);
            if (!(result.ratio < ratio))
                throw proof::EngineError("the engine returned a grouping that is not better");
            result.best = *better;
            result.ratio = ratio;
            result.improved = true;
        }
    }

    // The pair model's search for the rest of the time.
    if (search(Clock::time_point::max(), false)) return finish(proof::ProofStatus::Optimal, 0.0);
    return bounded();
}

}  // namespace cellform::proof_engine
