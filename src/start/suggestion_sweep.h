#pragma once
// The threshold sweep behind the window's "門檻值建議…": every single threshold and every pair of them
// on the form's current matrix and parameter texts, a few seeds each, and its results per set as the
// form's chooser takes them.
#include <vector>

#include "form/frm_main.h"
#include "form/threshold_suggestion.h"
#include "start/sweep_run.h"

namespace cellform::start {

// Seeds each threshold set is run with: whether a set completes does not depend on the seed, its
// efficacy does, and the best of a few runs shows what the set can reach.
inline constexpr int kSuggestionSeeds = 3;

// The sweep for the form's matrix and parameter texts as they are now; its runs save no log.
SweepPlan ThresholdSuggestionPlan(const TFrm_Main& form);

// One result for each set that ran (a cancelled sweep leaves sets out), in the plan's order: whether
// any of its runs completed and the best final efficacy of those that did.
std::vector<ThresholdSetResult> ThresholdSetResults(const SweepPlan& plan, const std::vector<SweepRun>& runs);

}  // namespace cellform::start
