#pragma once
// One proof as the command line and the Python module run it: the request checked once, the start
// (a solution given, or the optimiser's best after a short run under the same constraints and
// objective), the proof, and its report as JSON.
#include <atomic>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "model/bit_matrix.h"
#include "model/grouping.h"
#include "model/routing.h"
#include "optimize/constraints/constraints.h"
#include "optimize/objective.h"
#include "proof_api/proof.h"
#include "session/constraint_options.h"
#include "session/option_values.h"

namespace cellform::session {

// The time limit of a proof unless one is given, in seconds.
constexpr double kDefaultProveTimeLimitSeconds = 60.0;
// How long the optimiser looks for the incumbent when no solution is given: a tenth of the limit,
// at most this many seconds.
constexpr double kProveStartSeconds = 1.0;

struct ProveRequest {
    double timeLimitSeconds = kDefaultProveTimeLimitSeconds;  // > 0
    int threads = 1;
    bool residual = false;
    optimize::Constraints constraints;  // the bound holds under them; residual as above
    optimize::Objective objective = optimize::Objective::Efficacy;
    proof::ProofMethod method = proof::ProofMethod::Both;
    std::optional<Routing> routing;  // the weighted objectives' volumes and sequences
};

// The option values as given: texts typed on the command line, or Python's numbers.
struct ProveRequestTexts {
    std::optional<GivenValue> timeLimit;  // none: the default
    GivenValue threads = std::string("1");
    ConstraintOptions constraints;       // residual here
    std::string objective = "efficacy";  // as the optimiser names them
    std::string method = "both";         // "both", "pairs" or "columns"
};

// A proof's time limit as typed, read as every decimal option is and above 0 (a proof always has a
// limit); InputError naming the option (`name`: "--time-limit", or Python's "time_limit").
double ProofTimeLimit(const std::string& name, const GivenValue& value);
// The option values checked into a request, the constraints and the objective as the optimiser
// reads them; InputError naming the option as `names` calls it.
ProveRequest ProveRequestFrom(const ProveRequestTexts& texts, OptionNames names);
// The routing the input gave (none for a matrix file) joined to the request; InputError where the
// objective needs what the input does not give: moves need a routing's sequences, a weighted
// efficacy proof whole volumes from 1.
void AttachProofRouting(ProveRequest& request, const Routing* routing, OptionNames names);

// Refuses, as an InputError, a matrix too large for a proof.
void CheckProofSize(const BitMatrix& matrix);

// A solution given for the proof must be a partition of the matrix in the request's variant and
// keep its constraints: InputError with the first fault, named as evaluate names it (cellLines:
// the line of each cell in its file), otherwise. residualOption names how the caller asks for the
// residual variant.
void CheckProofStart(const BitMatrix& matrix, const Grouping& solution, const std::vector<int>& cellLines,
                     const std::string& source, const ProveRequest& request,
                     const std::string& residualOption);

struct ProveReport {
    proof::ProveResult result;
    bool startedFromOptimizer = false;
    std::string efficacyText;  // "0.00" of the final grouping
    double efficacy = 0.0;     // percent, exact, of the final grouping (plain, whatever the objective)
    optimize::Constraints constraints;
    optimize::Objective objective = optimize::Objective::Efficacy;
    proof::ProofMethod method = proof::ProofMethod::Both;
};

// The proof's rules for the optimiser's constraints.
proof::ProofRules ProofRulesOf(const optimize::Constraints& constraints);

// Proves `start` (or, without one, the optimiser's best after a short run) optimal or bounds it.
// Throws InputError when no grouping keeps the constraints (or the optimiser found none in its
// time), proof::EngineError when the engine fails or returns a grouping that breaks them.
ProveReport RunProve(const BitMatrix& matrix, const std::optional<Grouping>& start,
                     const ProveRequest& request, const std::atomic<bool>* cancel = nullptr,
                     std::function<void(const proof::ProveProgress&)> onProgress = {});

// The keys of every proof (status, improved, variant, efficacy, efficacy_exact, the bound, gap,
// cells, families, elapsed_ms, nodes, cuts), then objective, value, method and constraints. The
// bound is upper_bound for the efficacies (percent) and lower_bound for moves.
nlohmann::ordered_json ProveJson(const ProveReport& report, bool residual);

// "no grouping has a higher efficacy" and the like: what the bound says, for summaries.
std::string BoundSentence(const ProveReport& report);

}  // namespace cellform::session
