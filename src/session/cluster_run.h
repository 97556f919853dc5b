#pragma once
// A textbook method run for any front end: the request checked once, the run with its measures and
// time, and the JSON that cellform-cli cluster prints and the Python module returns.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "methods/method.h"
#include "model/bit_matrix.h"
#include "model/grouping_measures.h"
#include "session/constraint_options.h"
#include "session/option_values.h"

namespace cellform::session {

struct ClusterRequest {
    methods::Method method = methods::Method::RankOrder;
    methods::MethodOptions options;
};

// The texts as given; none for an option not given.
struct ClusterRequestTexts {
    std::string method;
    std::optional<GivenValue> cells;
    std::optional<GivenValue> threshold;
};

// Checks the texts against the matrix: a method by its name, a cell count from 1 to the machines
// (linkage) or to the smaller side (the array methods), a threshold from 0 to 1 for a linkage
// method only, and a matrix within the methods' size. Throws InputError naming the option as `names`
// calls it.
ClusterRequest ClusterRequestFrom(const ClusterRequestTexts& texts, const BitMatrix& matrix,
                                  OptionNames names);

struct ClusterRun {
    methods::Method method = methods::Method::RankOrder;
    methods::MethodResult result;
    GroupingMeasures measures;
    double elapsedMs = 0;
};

ClusterRun RunCluster(const BitMatrix& matrix, const ClusterRequest& request);

// method, title, efficacy, efficacy_exact, cells and families (as optimize writes them), blocks,
// variant, the measure keys (session/measures_report.h), order (machines and parts), iterations,
// every_cut, elapsed_ms.
nlohmann::ordered_json ClusterJson(const ClusterRun& run);

// The names of the methods, "roc, dca, ..." for messages and help.
std::string MethodNamesText();

}  // namespace cellform::session
