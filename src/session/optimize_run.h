#pragma once
// One optimiser run as every front end runs it: the options checked once (optimize_request.h), the
// search, and its report (the result, the efficacy text of its exact ratio, the flow of a routing's
// best) as a value and as JSON. The command line, the Python module and the window's optimiser job
// all run it, so what they print of a run is decided here and in the engine only.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "model/bit_matrix.h"
#include "model/capacity.h"
#include "model/flow_measures.h"
#include "model/grouping_measures.h"
#include "model/routing.h"
#include "optimize/optimize.h"

namespace cellform::session {

struct OptimizeReport {
    optimize::OptimizeResult result;
    optimize::Constraints constraints;  // as the run kept them
    // "0.00" of the best, from its exact ratio; empty when the run has no result
    // (result.feasibility not Ok).
    std::string efficacyText;
    // The measures of the best, when there is a result.
    std::optional<GroupingMeasures> measures;
    // The flow of the best between its cells, when the matrix came from a routing and there is a
    // result.
    std::optional<FlowMeasures> flow;
    // The capacity of the best, when the routing has operation times and there is a result.
    std::optional<Capacity> capacity;
    double targetUtilisation = kDefaultTargetUtilisation;
};

// Runs the optimiser on `matrix` with `options` (routing: the routing the matrix came from, or
// null; it is what the flow is measured on). Never throws for a run that finds nothing: the report's
// result says why.
OptimizeReport RunOptimize(const BitMatrix& matrix, const optimize::OptimizeOptions& options,
                           const Routing* routing);

// The report as cellform-cli optimize --json prints it (without the matrix's names, which the
// caller adds when the matrix has them). Only for a report with a result.
nlohmann::ordered_json OptimizeJson(const OptimizeReport& report);

}  // namespace cellform::session
