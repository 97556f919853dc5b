#pragma once
// One proof as the command line and the Python module run it: the request checked once, the start
// (a solution given, or the optimiser's best after a short run), the proof, and its report as JSON.
#include <atomic>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "model/bit_matrix.h"
#include "model/grouping.h"
#include "proof_api/proof.h"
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
};

// A proof's time limit as typed, read as every decimal option is and above 0 (a proof always has a
// limit); InputError naming the option (`name`: "--time-limit", or Python's "time_limit").
double ProofTimeLimit(const std::string& name, const GivenValue& value);
// The option values as given (texts), checked into a request; InputError naming the option.
ProveRequest ProveRequestFrom(const std::optional<std::string>& timeLimit, const std::string& threads,
                              bool residual);

// Refuses, as an InputError, a matrix too large for a proof.
void CheckProofSize(const BitMatrix& matrix);

// A solution given for the proof must be a partition of the matrix in the request's variant:
// InputError with the first fault, named as evaluate names it (cellLines: the line of each cell in
// its file), otherwise. residualOption names how the caller asks for the residual variant.
void CheckProofStart(const BitMatrix& matrix, const Grouping& solution, const std::vector<int>& cellLines,
                     const std::string& source, bool residual, const std::string& residualOption);

struct ProveReport {
    proof::ProveResult result;
    bool startedFromOptimizer = false;
    std::string efficacyText;  // "0.00" of the final grouping
};

// Proves `start` (or, without one, the optimiser's best after a short run) optimal or bounds it.
// Throws proof::EngineError when the engine fails.
ProveReport RunProve(const BitMatrix& matrix, const std::optional<Grouping>& start,
                     const ProveRequest& request, const std::atomic<bool>* cancel = nullptr,
                     std::function<void(const proof::ProveProgress&)> onProgress = {});

nlohmann::ordered_json ProveJson(const ProveReport& report, bool residual);

}  // namespace cellform::session
