/*
 * Prepares a proof of how good a grouping can get, runs it and words its outcome. ProveRequestFrom
 * reads the options, AttachProofRouting joins the routing to that request, and CheckProofSize and
 * CheckProofStart refuse a matrix or a starting grouping the proof cannot take. RunProve calls
 * none of these checks itself, so they belong before it. It takes the given start or lets the
 * optimiser find one, passes it with the translated rules to the proof module, and tests the
 * returned grouping against the constraints. ProveJson and BoundSentence only read the finished
 * report.
 */
#include "session/prove_run.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "model/flow_measures.h"
#include "model/grouping_measures.h"
#include "optimize/constraints/validity.h"
#include "optimize/optimize.h"
#include "optimize/stall_rule.h"
#include "proof_api/proof_module.h"
#include "session/constraint_text.h"
#include "session/input_error.h"
#include "session/optimize_request.h"
#include "session/option_values.h"

namespace cellform::session {

namespace {

// Rounds to the nearest multiple of `unit`: 1.23456 with 0.001 is 1234.56 units, so 1235 of them,
// about 1.235.
double Rounded(double value, double unit) {
    return std::round(value / unit) * unit;
}

std::vector<proof::MemberPair> PairsOf(const std::vector<optimize::ElementPair>& pairs) {
    std::vector<proof::MemberPair> out;
    for (const optimize::ElementPair& p : pairs)
        out.push_back(proof::MemberPair{p.first, p.second});
    return out;
}

// Efficacy leaves the switch for the last return, and there is no default case, so a compiler can
// warn when a new objective is not listed.
proof::ProofObjective ProofObjectiveOf(optimize::Objective objective) {
    switch (objective) {
        case optimize::Objective::WeightedEfficacy:
            return proof::ProofObjective::WeightedEfficacy;
        case optimize::Objective::Moves:
        case optimize::Objective::Cost:
            return proof::ProofObjective::Moves;
        case optimize::Objective::Efficacy:
            break;
    }
    return proof::ProofObjective::Efficacy;
}

// The flow between every two machines of a routing, both directions together: a part's volume for
// each step of its sequence from one machine to another.
std::vector<proof::FlowLink> FlowOf(const Routing& routing) {
    // The smaller machine index comes first in the key, so both directions of a link add up: the
    // sequence 2, 5, 2 with volume 10 puts 20 on {2, 5}.
    std::map<std::pair<int, int>, double> volume;
    for (std::size_t k = 0; k < routing.sequences.size(); ++k) {
        const std::vector<int>& sequence = routing.sequences[k];
        // A part without a volume of its own counts once.
        const double v = k < routing.volumes.size() ? routing.volumes[k] : 1.0;
        // Starting at the second step lets empty and one-step sequences add nothing.
        for (std::size_t s = 1; s < sequence.size(); ++s) {
            const int a = std::min(sequence[s - 1], sequence[s]);
            const int b = std::max(sequence[s - 1], sequence[s]);
            // Two steps in a row on one machine move nothing.
            if (a != b) volume[{a, b}] += v;
        }
    }
    std::vector<proof::FlowLink> flow;
    for (const auto& [link, v] : volume)
        if (v > 0.0) flow.push_back(proof::FlowLink{link.first, link.second, v});
    return flow;
}

// A routing without volumes passes, as all_of holds for an empty range. A NaN fails the first
// comparison.
bool WholeVolumes(const Routing& routing) {
    return std::all_of(routing.volumes.begin(), routing.volumes.end(),
                       [](double v) { return v >= 1.0 && v <= 1e6 && v == std::floor(v); });
}

}  // namespace

// Zero is refused, whereas the optimiser's time limit takes it to mean none.
double ProofTimeLimit(const std::string& name, const GivenValue& value) {
    return PositiveDecimalOption(name, value, kMaxTimeLimitSeconds);
}

ProveRequest ProveRequestFrom(const ProveRequestTexts& texts, OptionNames names) {
    const bool python = names == OptionNames::Python;
    ProveRequest request;
    if (texts.timeLimit)
        request.timeLimitSeconds = ProofTimeLimit(python ? "time_limit" : "--time-limit", *texts.timeLimit);
    // The range starts at 1, so the "0" that the optimiser's request has as its default is refused
    // for a proof.
    request.threads =
        static_cast<int>(WholeOption(python ? "threads" : "--threads", texts.threads, 1, kMaxThreads));
    // The constraints and the objective as the optimiser reads them, with its refusals.
    OptimizeRequestTexts optimizer;
    // Only the constraints and the objective are handed over. The other fields keep the
    // optimiser's defaults, and of the settings read from them nothing but these two is used.
    optimizer.constraints = texts.constraints;
    optimizer.objective = texts.objective;
    const optimize::OptimizeOptions settings = OptimizeRequestFrom(optimizer, names);
    request.constraints = settings.constraints;
    request.residual = settings.constraints.residual;
    request.objective = settings.objective;
    // The purchase of the cost objective is the same for every design: its optimum is the moves'.
    if (request.objective == optimize::Objective::Cost)
        throw InputError(std::string(python ? "objective" : "--objective") +
                         " cost is not proved on its own: every design costs the same to equip, so prove "
                         "moves (the fewest intercell moves) instead");
    // Matched exactly, case included, and after the other options, so a bad constraint or
    // objective is reported before a bad method.
    if (texts.method == "both")
        request.method = proof::ProofMethod::Both;
    else if (texts.method == "pairs")
        request.method = proof::ProofMethod::Pairs;
    else if (texts.method == "columns")
        request.method = proof::ProofMethod::Columns;
    else
        throw InputError(std::string(python ? "method" : "--method") + " '" + texts.method +
                         "' is not one of both, pairs, columns");
    return request;
}

void AttachProofRouting(ProveRequest& request, const Routing* routing, OptionNames names) {
    // Temporary settings, built only so that AttachRouting applies the optimiser's refusals. The
    // call precedes the null test because a missing routing is itself refused for some objectives.
    optimize::OptimizeOptions settings;
    settings.constraints = request.constraints;
    settings.objective = request.objective;
    AttachRouting(settings, routing, names);
    if (routing == nullptr) return;
    if (request.objective == optimize::Objective::WeightedEfficacy && !WholeVolumes(*routing))
        throw InputError(std::string(names == OptionNames::Python ? "objective" : "--objective") +
                         " weighted-efficacy is proven for whole volumes from 1 to 1000000 only");
    // The request keeps its own copy, so the caller's routing need not outlive this call.
    request.routing = *routing;
}

void CheckProofSize(const BitMatrix& matrix) {
    if (!proof::FitsProof(matrix))
        throw InputError("the matrix is too large to prove: " + std::to_string(matrix.Machines()) +
                         " machines x " + std::to_string(matrix.Parts()) + " parts are more than " +
                         std::to_string(proof::kMaxProofPairs) + " machine-part pairs");
}

void CheckProofStart(const BitMatrix& matrix, const Grouping& solution, const std::vector<int>& cellLines,
                     const std::string& source, const ProveRequest& request,
                     const std::string& residualOption) {
    // Faults are looked for first, so that the tests below see only a grouping that fits the
    // matrix. Only the first fault is named.
    const std::vector<GroupingFault> faults = GroupingFaults(solution, matrix.Machines(), matrix.Parts());
    if (!faults.empty())
        throw InputError(source + ": not a solution of this matrix: " +
                         FaultText(faults.front(), matrix.Machines(), matrix.Parts(), cellLines));
    // Tested apart from the other constraints so that the message can name the option that admits
    // such cells.
    if (!request.residual && VariantOf(solution) == GroupingVariant::Residual)
        throw InputError(source + ": has a cell without machines or without parts; prove it with " +
                         residualOption);
    if (!optimize::IsValidUnder(matrix, request.constraints,
                                optimize::Solution{solution.cells, solution.families}))
        throw InputError(source + ": does not keep the constraints (" +
                         DescribeConstraints(request.constraints) + ")");
}

// The residual setting is not among these rules; RunProve passes it in the engine's options. A new
// constraint has to be carried over here as well, or the engine would not know of it and RunProve
// could reject its grouping only after the whole proof.
proof::ProofRules ProofRulesOf(const optimize::Constraints& c) {
    proof::ProofRules rules;
    rules.minCells = c.minCells;
    rules.maxCells = c.maxCells;
    rules.minMachines = c.minMachines;
    rules.maxMachines = c.maxMachines;
    rules.minParts = c.minParts;
    rules.maxParts = c.maxParts;
    rules.machinesTogether = PairsOf(c.machinesTogether);
    rules.machinesApart = PairsOf(c.machinesApart);
    rules.partsTogether = PairsOf(c.partsTogether);
    rules.partsApart = PairsOf(c.partsApart);
    return rules;
}

ProveReport RunProve(const BitMatrix& matrix, const std::optional<Grouping>& start,
                     const ProveRequest& request, const std::atomic<bool>* cancel,
                     std::function<void(const proof::ProveProgress&)> onProgress) {
    ProveReport report;
    report.constraints = request.constraints;
    // The request's residual flag overrides the one in its constraints. The optimiser's start, the
    // engine's rules and the final check all read this copy, so they work under the same
    // constraints.
    report.constraints.residual = request.residual;
    report.objective = request.objective;
    report.method = request.method;
    Grouping incumbent;
    double proofSeconds = request.timeLimitSeconds;
    if (start) {
        incumbent = *start;
    } else {
        optimize::OptimizeOptions settings;
        // Finding a start may take at most a tenth of the limit: 2 seconds of 20, or
        // kProveStartSeconds if that is less.
        settings.timeLimitSeconds = std::min(kProveStartSeconds, request.timeLimitSeconds / 10.0);
        settings.threads = request.threads;
        settings.constraints = report.constraints;
        settings.objective = request.objective;
        if (request.routing) settings.routing = *request.routing;
        settings.stall = optimize::kTimedRunStallRule;
        // The same flag goes to the optimiser and to the engine, so a cancel reaches whichever is
        // running.
        settings.cancel = cancel;
        const optimize::OptimizeResult best = optimize::Optimize(matrix, settings);
        if (!best.feasibility.Ok()) {
            // An empty text means that no reason is known, so the message then says only that no
            // grouping was found, not that none exists.
            const std::string why = FeasibilityText(best.feasibility);
            throw InputError(why.empty()
                                 ? "no grouping keeping the constraints was found to start the proof from"
                                 : "no grouping keeps the constraints: " + why);
        }
        incumbent = Grouping{best.best.cells, best.best.families};
        report.startedFromOptimizer = true;
        // The time the optimiser used is taken off: 20 seconds less a run of 1500 ms leaves 18.5.
        // The floor of a millisecond keeps the limit above 0 even if the optimiser used it all.
        proofSeconds = std::max(request.timeLimitSeconds - best.elapsedMs / 1000.0, 1e-3);
    }
    proof::ProveOptions options;
    options.timeLimitSeconds = proofSeconds;
    options.threads = request.threads;
    options.residual = request.residual;
    options.rules = ProofRulesOf(report.constraints);
    options.objective = ProofObjectiveOf(request.objective);
    options.method = request.method;
    // Each objective gets only the routing data it needs: volumes per part for the weighted
    // efficacy, links between machines for the moves.
    if (request.routing && request.objective == optimize::Objective::WeightedEfficacy)
        options.partVolumes = request.routing->volumes;
    if (request.routing && request.objective == optimize::Objective::Moves)
        options.flow = FlowOf(*request.routing);
    options.cancel = cancel;
    // The callback is moved into the options and must not be called from here on. It hears of the
    // proof only, as the optimiser's settings were not given it.
    options.onProgress = std::move(onProgress);
    report.result = proof::ProveInModule(matrix, incumbent, options);
    // The engine's grouping is taken only once it is seen to keep every constraint.
    if (!optimize::IsValidUnder(matrix, report.constraints,
                                optimize::Solution{report.result.best.cells, report.result.best.families}))
        throw proof::EngineError("the engine returned a grouping that does not keep the constraints");
    const GroupingMeasures measures = MeasureGrouping(matrix, report.result.best);
    report.efficacyText = measures.efficacyText;
    // The efficacy is the ones inside the cells over all ones plus the voids: with 20 ones, 18 of
    // them inside, and 4 voids it is 18 / 24, or 75 percent. It is reported for every objective;
    // the engine's own figure is `value` in the result.
    const std::int64_t den = measures.ones + measures.voids;
    report.efficacy =
        den > 0 ? 100.0 * static_cast<double>(measures.onesInside) / static_cast<double>(den) : 0.0;
    return report;
}

nlohmann::ordered_json ProveJson(const ProveReport& report, bool residual) {
    const proof::ProveResult& r = report.result;
    // Moves are minimised, so their bound lies below the optimum and is named "lower_bound"; the
    // efficacies are maximised and get "upper_bound". Just one of the two keys is present.
    const bool minimised = report.objective == optimize::Objective::Moves;
    nlohmann::ordered_json out{
        {"status", proof::ProofStatusName(r.status)},
        {"improved", r.improved},
        {"variant", VariantName(residual ? GroupingVariant::Residual : GroupingVariant::NoResidual)},
        {"efficacy", report.efficacyText},
        {"efficacy_exact", report.efficacy},
    };
    out[minimised ? "lower_bound" : "upper_bound"] = r.bound;
    out["gap"] = r.gap;
    out["cells"] = r.best.cells;
    out["families"] = r.best.families;
    out["elapsed_ms"] = Rounded(r.elapsedMs, 0.001);
    out["nodes"] = r.nodes;
    out["cuts"] = r.cuts;
    out["objective"] = std::string(optimize::ObjectiveName(report.objective));
    out["value"] = r.value;
    out["method"] = proof::ProofMethodName(report.method);
    out["constraints"] = ConstraintsJson(report.constraints);
    return out;
}

// Reads only the constraints and the objective, not the status, so the caller has to know that the
// proof was completed before printing the sentence.
std::string BoundSentence(const ProveReport& report) {
    const std::string under = report.constraints.AnyLimit() ? " under these constraints" : "";
    switch (report.objective) {
        case optimize::Objective::Moves:
        case optimize::Objective::Cost:
            return "no grouping" + under + " has fewer intercell moves";
        case optimize::Objective::WeightedEfficacy:
            return "no grouping" + under + " has a higher weighted efficacy";
        case optimize::Objective::Efficacy:
            break;
    }
    return "no grouping" + under + " has a higher efficacy";
}

}  // namespace cellform::session
