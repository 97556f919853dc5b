/*
 * Turns a finished sweep into one ordered JSON object: a row for each threshold set, a record of
 * the best run, and totals over both. The rows and the best record look up texts and efficacies by
 * index, so the plan, the runs, the set summaries and the best index must all come from the same
 * sweep. The ordered type keeps the keys in the order written here.
 */
#include "start/sweep_report.h"

#include "start/solve_result.h"

namespace cellform::start {

nlohmann::ordered_json SweepJson(const SweepPlan& plan, const std::vector<SweepRun>& runs,
                                 const std::vector<SetSummary>& sets, std::size_t best) {
    // Made an array from the start, since a default JSON value is null and a plan without sets
    // must still give an empty list.
    nlohmann::ordered_json setsJson = nlohmann::ordered_json::array();
    int completed = 0;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const SetSummary& s = sets[i];
        completed += s.completed;
        const bool any = s.best != SetSummary::kNoRun;
        setsJson.push_back(
            {{"thresholds", SetText(plan.sets[i])},
             {"runs", plan.seeds.size()},
             {"completed", s.completed},
             {"stopped", s.stopped},
             {"best_efficacy",
              any ? nlohmann::ordered_json(runs[s.best].finalEfficacy) : nlohmann::ordered_json()},
             {"best_seed", any ? nlohmann::ordered_json(runs[s.best].seed) : nlohmann::ordered_json()}});
    }
    // Stays null unless a run completed, so the "best" key is there either way.
    nlohmann::ordered_json bestJson;
    if (best != SetSummary::kNoRun) {
        const SweepRun& run = runs[best];
        bestJson = {{"thresholds", SetText(plan.sets[run.set])},
                    {"seed", run.seed},
                    {"initial_efficacy", run.initialEfficacy},
                    {"final_efficacy", run.finalEfficacy},
                    {"best_families", GroupArrays(run.families)},
                    {"best_cells", GroupArrays(run.cells)},
                    {"cycles", run.stats.cycles},
                    {"evaluations", run.stats.evaluations}};
    }
    return {{"machines", plan.matrix.machines},
            {"parts", plan.matrix.parts},
            {"seeds", plan.seeds},
            {"runs", runs.size()},
            {"completed", completed},
            {"stopped", static_cast<int>(runs.size()) - completed},
            {"sets", std::move(setsJson)},
            {"best", std::move(bestJson)}};
}

}  // namespace cellform::start
