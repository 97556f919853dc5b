#pragma once
// Machine duplication advice as every front end asks for it and reports it: the budget and the most
// copies read once (as cellform-cli duplicate's --budget and --max-copies, or Python's budget= and
// max_copies=), the design checked against the routing, and the advice as JSON and as lines for a
// person.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "advice/duplication_advice.h"
#include "model/grouping.h"
#include "model/routing.h"
#include "session/constraint_options.h"
#include "session/option_values.h"

namespace cellform::session {

struct DuplicationRequestTexts {
    std::optional<GivenValue> budget;       // a decimal >= 0; none: no bound
    std::optional<GivenValue> maxCopies;    // a whole number >= 0; none: no bound
    std::optional<GivenValue> timeLimit{};  // seconds, 0 to kMaxTimeLimitSeconds; none or 0: no limit
    // Above 0 and at most 1, as evaluate's and optimize's; none: kDefaultTargetUtilisation.
    std::optional<GivenValue> targetUtilisation{};
};

// The options; InputError naming the option for a value that cannot be read.
advice::DuplicationOptions DuplicationOptionsFrom(const DuplicationRequestTexts& texts, OptionNames names);

// The advice for a design of the routing; InputError "not a solution of this routing: FAULT" when
// the design is no partition of its machines and parts (`cellLines`: the line of each cell in its
// file, for the message).
advice::DuplicationAdvice AdviseDuplicationFor(const Routing& routing, const Grouping& design,
                                               const advice::DuplicationOptions& options,
                                               const std::vector<int>& cellLines = {});

// Keys: budget, max_copies, time_limit (null for none), target_utilisation, status ("complete", "time_limit"
// or "cancelled": the choice of the set stopped early with the best set found so far), costs ("machine sheet"
// or "1 per copy"), set_choice ("exact" or "heuristic"), candidates (each machine, machine_name, cell, cost,
// moves_saved, exceptional_removed, efficacy_after, saving_per_cost: null for a free copy), chosen (machine,
// machine_name, cell, copy: the copy's name, copy_machine: its number in the new design), cost,
// moves_before, moves_after, exceptional_before, exceptional_after, efficacy_before,
// efficacy_after, and the design with the copies: cells, families, machine_names.
nlohmann::ordered_json DuplicationJson(const advice::DuplicationAdvice& advice, const Routing& routing,
                                       const advice::DuplicationOptions& options);

// The same for a person: the ranking, the chosen set (and why its choice stopped early, if it did)
// and what it changes.
std::string DuplicationSummary(const advice::DuplicationAdvice& advice, const Routing& routing);

// "exact" or "heuristic".
const char* SetChoiceName(advice::SetChoice choice);
// "complete", "time_limit" or "cancelled".
const char* ChoiceEndName(advice::ChoiceEnd end);

}  // namespace cellform::session
