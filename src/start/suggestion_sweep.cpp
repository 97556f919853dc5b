#include "start/suggestion_sweep.h"

#include <utility>

namespace cellform::start {

SweepPlan ThresholdSuggestionPlan(const TFrm_Main& form) {
    SweepPlan plan;
    plan.matrix = form.CurrentMatrix();
    plan.sets = DefaultThresholdSets();
    for (int seed = 1; seed <= kSuggestionSeeds; ++seed)
        plan.seeds.push_back(seed);
    plan.settings.capacity = form.Edit_Capacity.caption;
    plan.settings.tenure = form.Edit_TabuTimes.caption;
    plan.settings.iterations = form.Edit_Iteration.caption;
    // The sweep's runs save no log, so the window's own log file is left alone.
    plan.settings.keepLog = false;
    // Nor does anyone read their log lines: each run keeps only what the chooser takes from it.
    plan.settings.keepLogLines = false;
    return plan;
}

std::vector<ThresholdSetResult> ThresholdSetResults(const SweepPlan& plan,
                                                    const std::vector<SweepRun>& runs) {
    const std::vector<SetSummary> sets = SummariseSets(plan, runs);
    std::vector<ThresholdSetResult> results;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const SetSummary& s = sets[i];
        if (s.completed == 0 && s.stopped.empty()) continue;  // none of its runs ran
        ThresholdSetResult r;
        r.thresholds = plan.sets[i];
        r.completed = s.best != SetSummary::kNoRun;
        if (r.completed) r.efficacy = runs[s.best].finalEfficacy;
        results.push_back(std::move(r));
    }
    return results;
}

}  // namespace cellform::start
