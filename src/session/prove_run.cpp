#include "session/prove_run.h"

#include <algorithm>
#include <cmath>

#include "model/grouping_measures.h"
#include "optimize/optimize.h"
#include "optimize/stall_rule.h"
#include "proof_api/proof_module.h"
#include "session/input_error.h"
#include "session/option_values.h"

namespace cellform::session {

namespace {

double Rounded(double value, double unit) {
    return std::round(value / unit) * unit;
}

}  // namespace

double ProofTimeLimit(const std::string& name, const GivenValue& value) {
    return PositiveDecimalOption(name, value, kMaxTimeLimitSeconds);
}

ProveRequest ProveRequestFrom(const std::optional<std::string>& timeLimit, const std::string& threads,
                              bool residual) {
    ProveRequest request;
    if (timeLimit) request.timeLimitSeconds = ProofTimeLimit("--time-limit", *timeLimit);
    request.threads = static_cast<int>(WholeOption("--threads", threads, 1, kMaxThreads));
    request.residual = residual;
    return request;
}

void CheckProofSize(const BitMatrix& matrix) {
    if (!proof::FitsProof(matrix))
        throw InputError("the matrix is too large to prove: " + std::to_string(matrix.Machines()) +
                         " machines x " + std::to_string(matrix.Parts()) + " parts are more than " +
                         std::to_string(proof::kMaxProofPairs) + " machine-part pairs");
}

void CheckProofStart(const BitMatrix& matrix, const Grouping& solution, const std::vector<int>& cellLines,
                     const std::string& source, bool residual, const std::string& residualOption) {
    const std::vector<GroupingFault> faults = GroupingFaults(solution, matrix.Machines(), matrix.Parts());
    if (!faults.empty())
        throw InputError(source + ": not a solution of this matrix: " +
                         FaultText(faults.front(), matrix.Machines(), matrix.Parts(), cellLines));
    if (!residual && VariantOf(solution) == GroupingVariant::Residual)
        throw InputError(source + ": has a cell without machines or without parts; prove it with " +
                         residualOption);
}

ProveReport RunProve(const BitMatrix& matrix, const std::optional<Grouping>& start,
                     const ProveRequest& request, const std::atomic<bool>* cancel,
                     std::function<void(const proof::ProveProgress&)> onProgress) {
    ProveReport report;
    Grouping incumbent;
    double proofSeconds = request.timeLimitSeconds;
    if (start) {
        incumbent = *start;
    } else {
        optimize::OptimizeOptions settings;
        settings.timeLimitSeconds = std::min(kProveStartSeconds, request.timeLimitSeconds / 10.0);
        settings.threads = request.threads;
        settings.constraints.residual = request.residual;
        settings.stall = optimize::kTimedRunStallRule;
        settings.cancel = cancel;
        const optimize::OptimizeResult best = optimize::Optimize(matrix, settings);
        incumbent = Grouping{best.best.cells, best.best.families};
        report.startedFromOptimizer = true;
        proofSeconds = std::max(request.timeLimitSeconds - best.elapsedMs / 1000.0, 1e-3);
    }
    proof::ProveOptions options;
    options.timeLimitSeconds = proofSeconds;
    options.threads = request.threads;
    options.residual = request.residual;
    options.cancel = cancel;
    options.onProgress = std::move(onProgress);
    report.result = proof::ProveInModule(matrix, incumbent, options);
    report.efficacyText = MeasureGrouping(matrix, report.result.best).efficacyText;
    return report;
}

nlohmann::ordered_json ProveJson(const ProveReport& report, bool residual) {
    const proof::ProveResult& r = report.result;
    return nlohmann::ordered_json{
        {"status", proof::ProofStatusName(r.status)},
        {"improved", r.improved},
        {"variant", VariantName(residual ? GroupingVariant::Residual : GroupingVariant::NoResidual)},
        {"efficacy", report.efficacyText},
        {"efficacy_exact", r.efficacy},
        {"upper_bound", r.upperBound},
        {"gap", r.gap},
        {"cells", r.best.cells},
        {"families", r.best.families},
        {"elapsed_ms", Rounded(r.elapsedMs, 0.001)},
        {"nodes", r.nodes},
        {"cuts", r.cuts},
    };
}

}  // namespace cellform::session
