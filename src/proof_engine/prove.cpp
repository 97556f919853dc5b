#include "proof_engine/prove.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <optional>
#include <stdexcept>

#include "model/grouping_measures.h"
#include "proof_engine/column_bound.h"
#include "proof_engine/grouping_from_pairs.h"
#include "proof_engine/proof_model.h"
#include "proof_engine/step_gain.h"

namespace cellform::proof_engine {

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool FitsVariant(const BitMatrix& matrix, const Grouping& grouping, bool residual) {
    if (!GroupingFaults(grouping, matrix.Machines(), matrix.Parts()).empty()) return false;
    return residual || VariantOf(grouping) == GroupingVariant::NoResidual;
}

Ratio RatioOf(const BitMatrix& matrix, const Grouping& grouping) {
    const GroupingMeasures m = MeasureGrouping(matrix, grouping);
    const std::int64_t den = m.ones + m.voids;
    if (den <= 0) return Ratio{0, 1};
    const std::int64_t g = std::gcd(m.onesInside, den);
    return Ratio::Of(m.onesInside / g, den / g);
}

// The efficacy bound in percent that a bound on the step's gain gives: no grouping exceeds
// num/den + gain/(den * ones). The gain bound is widened a little against the engine's rounding.
double BoundPercent(Ratio incumbent, double gainBound, std::int64_t ones) {
    const double widened = gainBound + 1e-6 * (1.0 + std::abs(gainBound));
    const double bound = static_cast<double>(incumbent.num) / static_cast<double>(incumbent.den) +
                         widened / (static_cast<double>(incumbent.den) * static_cast<double>(ones));
    return std::min(100.0, 100.0 * bound);
}

// The cells of a grouping that have machines and parts, as columns of the partitioning relaxation.
std::vector<CellColumn> CellsOf(const Grouping& grouping) {
    std::vector<CellColumn> cells;
    for (std::size_t k = 0; k < grouping.cells.size() && k < grouping.families.size(); ++k) {
        if (grouping.cells[k].empty() || grouping.families[k].empty()) continue;
        CellColumn cell;
        for (int machine : grouping.cells[k])
            cell.machines.push_back(machine - 1);
        for (int part : grouping.families[k])
            cell.parts.push_back(part - 1);
        std::sort(cell.machines.begin(), cell.machines.end());
        std::sort(cell.parts.begin(), cell.parts.end());
        cells.push_back(std::move(cell));
    }
    return cells;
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
    const Clock::time_point start = Clock::now();
    proof::ProveResult result;
    result.best = incumbent;
    result.ratio = RatioOf(matrix, incumbent);
    const std::int64_t ones = matrix.CountOnes();
    const auto finish = [&](proof::ProofStatus status, double upperBound) {
        result.status = status;
        result.efficacy = result.ratio.Percent();
        result.upperBound =
            status == proof::ProofStatus::Optimal ? result.efficacy : std::max(upperBound, result.efficacy);
        result.gap = result.upperBound - result.efficacy;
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

    // The pair model; a limit reached while it loads ends the proof with no bound but 100 %.
    std::optional<ProofModel> model = ProofModel::Build(matrix, options.residual, limits);
    if (!model) return bounded();
    // The pair model's search, step by step, until `deadline`: true when it proves the incumbent
    // optimal; false when the limits stop it, its last bound kept in pairBound.
    const auto search = [&](Clock::time_point deadline, bool relaxationOnly) {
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
            // A grouping that gains: checked as any grouping read from outside is, then the incumbent.
            const std::optional<Grouping> better = GroupingFromPairs(model->Space(), step.pairs.data());
            if (!better || !FitsVariant(matrix, *better, options.residual))
                throw proof::EngineError("the engine returned pairs that are not a grouping of the variant");
            const Ratio ratio = RatioOf(matrix, *better);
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
    // needed; where it does not, its bound still caps the one the search ends with.
    WorkLimits columnLimits;
    columnLimits.cancel = options.cancel;
    if (limits.deadline != Clock::time_point::max())
        columnLimits.deadline =
            start + std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(kColumnBoundShare * options.timeLimitSeconds));
    const ColumnBoundOutcome column = ColumnBound(matrix, options.residual, result.ratio.num,
                                                  result.ratio.den, CellsOf(result.best), columnLimits);
    if (column.bounded && column.gainBound < kNoGain) return finish(proof::ProofStatus::Optimal, 0.0);
    if (column.bounded) columnBound = BoundPercent(result.ratio, column.gainBound, ones);
    report(pairBound);
    if (cancelled()) return bounded();

    // The pair model's search for the rest of the time.
    if (search(Clock::time_point::max(), false)) return finish(proof::ProofStatus::Optimal, 0.0);
    return bounded();
}

}  // namespace cellform::proof_engine
