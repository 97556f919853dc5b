#pragma once
// A sweep's report as every front end gives it: the JSON object of cellform-cli sweep --json, which
// the Python module's SweepResult.to_dict() gives too.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <vector>

#include "start/sweep_run.h"

namespace cellform::start {

// Keys: machines, parts, seeds, runs, completed, stopped, sets (per set: thresholds, runs,
// completed, stopped by status name, best_efficacy and best_seed or null) and best (the best run's
// thresholds, seed, initial_efficacy, final_efficacy, best_families, best_cells, cycles, evaluations;
// null when no run completed).
nlohmann::ordered_json SweepJson(const SweepPlan& plan, const std::vector<SweepRun>& runs,
                                 const std::vector<SetSummary>& sets, std::size_t best);

}  // namespace cellform::start
