/*
 * Turns a request for machine copies into options, has the advice worked out for a design that
 * passed its check, and renders the result as JSON or as text for a person. DuplicationOptionsFrom
 * comes first, its options go to AdviseDuplicationFor, and the advice then goes to DuplicationJson
 * or DuplicationSummary. Both renderers need the same routing the advice was made for, because
 * they number the chosen copies by counting on from its machines. Machines are numbered from 1 all
 * the way through, while a copy's cell is held from 0 and raised by 1 when it is written.
 */
#include "session/duplication_report.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "model/number_text.h"
#include "session/flow_report.h"
#include "session/input_error.h"
#include "session/option_values.h"

namespace cellform::session {

namespace {

// Machine numbers start at 1 and the names at index 0, so machine 3 reads machineNames[2]. The
// number is not checked here: it must lie between 1 and the count of names. The reference returned
// lasts only as long as the routing does.
const std::string& MachineName(const Routing& routing, int machine) {
    return routing.machineNames[static_cast<std::size_t>(machine - 1)];
}

// JSON has no way to write infinity or NaN. Either becomes null in the value itself, so code that
// reads the object sees the same as a reader of its text.
nlohmann::ordered_json Finite(double value) {
    return std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
}

}  // namespace

const char* SetChoiceName(advice::SetChoice choice) {
    return choice == advice::SetChoice::Exact ? "exact" : "heuristic";
}

const char* ChoiceEndName(advice::ChoiceEnd end) {
    switch (end) {
        case advice::ChoiceEnd::Complete:
            return "complete";
        case advice::ChoiceEnd::TimeLimit:
            return "time_limit";
        case advice::ChoiceEnd::Cancelled:
            return "cancelled";
    }
    // Reached only by a value that no case above names. The switch has no default, which lets a
    // compiler warn when an enumerator is added without a case.
    return "complete";
}

// A text that was not given leaves its field as advice::DuplicationOptions sets it, so the
// defaults live there and not here. The texts are read in a fixed order, so of several bad values
// the budget's is reported first.
advice::DuplicationOptions DuplicationOptionsFrom(const DuplicationRequestTexts& texts, OptionNames names) {
    advice::DuplicationOptions options;
    if (texts.budget)
        options.budget = DecimalOption(OptionName("budget", names), *texts.budget, 0.0,
                                       std::numeric_limits<double>::max());
    // The upper bound handed over is the largest int, which is what lets the result be narrowed to
    // int without changing it.
    if (texts.maxCopies)
        options.maxCopies = static_cast<int>(WholeOption(OptionName("max_copies", names), *texts.maxCopies, 0,
                                                         std::numeric_limits<int>::max()));
    if (texts.timeLimit)
        options.timeLimitSeconds =
            DecimalOption(OptionName("time_limit", names), *texts.timeLimit, 0.0, kMaxTimeLimitSeconds);
    // Unlike the three values above, this one may not be 0; its upper bound of 1.0 stands for full
    // use.
    if (texts.targetUtilisation)
        options.targetUtilisation =
            PositiveDecimalOption(OptionName("target_utilisation", names), *texts.targetUtilisation, 1.0);
    return options;
}

advice::DuplicationAdvice AdviseDuplicationFor(const Routing& routing, const Grouping& design,
                                               const advice::DuplicationOptions& options,
                                               const std::vector<int>& cellLines) {
    // The check comes before the advice, so a design that is no partition is refused instead of
    // being worked on. Only the first fault goes into the message, however many there are.
    const std::vector<GroupingFault> faults = GroupingFaults(design, routing.Machines(), routing.Parts());
    if (!faults.empty())
        throw InputError("not a solution of this routing: " +
                         FaultText(faults.front(), routing.Machines(), routing.Parts(), cellLines));
    return advice::AdviseDuplication(routing, Grouping{design.cells, design.families}, options);
}

nlohmann::ordered_json DuplicationJson(const advice::DuplicationAdvice& advice, const Routing& routing,
                                       const advice::DuplicationOptions& options) {
    // Made an array from the start, so that a list without entries is written as [] and not as
    // null. The same holds for the chosen copies below.
    nlohmann::ordered_json candidates = nlohmann::ordered_json::array();
    for (const advice::CopyValue& v : advice.candidates)
        candidates.push_back({{"machine", v.copy.machine},
                              {"machine_name", MachineName(routing, v.copy.machine)},
                              {"cell", v.copy.cell + 1},
                              {"cost", v.cost},
                              {"machines", v.machines},
                              {"moves_saved", v.movesSaved},
                              {"exceptional_removed", v.exceptionalRemoved},
                              {"efficacy_after", v.efficacyAfter},
                              {"saving_per_cost", Finite(v.savingPerCost)}});
    nlohmann::ordered_json chosen = nlohmann::ordered_json::array();
    // Goes by index because a copy's number comes from its place in the chosen list.
    for (std::size_t i = 0; i < advice.chosen.size(); ++i) {
        const advice::MachineCopy& c = advice.chosen[i];
        // The copies follow the routing's own machines in the new design: with 10 machines, the
        // first copy is number 11 and the second 12. Such a number has a name only in
        // advice.design.routing; looking it up in the original routing would read past the end of
        // its names.
        const int number = routing.Machines() + static_cast<int>(i) + 1;
        chosen.push_back({{"machine", c.machine},
                          {"machine_name", MachineName(routing, c.machine)},
                          {"cell", c.cell + 1},
                          {"copy", MachineName(advice.design.routing, number)},
                          {"copy_machine", number}});
    }
    // Keys are written in the order listed here. A budget or copy limit of 0 is a real bound and
    // is written as 0, with null only when none was set, whereas a time limit of 0 means no limit
    // and so becomes null.
    return nlohmann::ordered_json{
        {"budget",
         options.budget ? nlohmann::ordered_json(*options.budget) : nlohmann::ordered_json(nullptr)},
        {"max_copies",
         options.maxCopies ? nlohmann::ordered_json(*options.maxCopies) : nlohmann::ordered_json(nullptr)},
        {"time_limit", options.timeLimitSeconds > 0 ? nlohmann::ordered_json(options.timeLimitSeconds)
                                                    : nlohmann::ordered_json(nullptr)},
        {"target_utilisation", options.targetUtilisation},
        {"status", ChoiceEndName(advice.end)},
        {"costs", advice.costsGiven ? "machine sheet" : "1 per copy"},
        {"set_choice", SetChoiceName(advice.choice)},
        {"candidates", candidates},
        {"chosen", chosen},
        {"cost", advice.cost},
        {"moves_before", advice.movesBefore},
        {"moves_after", advice.movesAfter},
        {"exceptional_before", advice.exceptionalBefore},
        {"exceptional_after", advice.exceptionalAfter},
        {"efficacy_before", advice.efficacyBefore},
        {"efficacy_after", advice.efficacyAfter},
        {"cells", advice.design.solution.cells},
        {"families", advice.design.solution.families},
        {"machine_names", advice.design.routing.machineNames},
    };
}

std::string DuplicationSummary(const advice::DuplicationAdvice& advice, const Routing& routing) {
    std::ostringstream out;
    out << "Candidate copies (" << advice.candidates.size() << "), by moves saved per cost"
        << (advice.costsGiven ? "" : " (no machine sheet: every copy costs 1)") << ":\n";
    // Lists the candidates in the order the advice holds them; nothing is sorted here, so the
    // ranking named in the heading has to come with the advice.
    for (const advice::CopyValue& v : advice.candidates)
        out << "  " << MachineName(routing, v.copy.machine) << " in cell " << v.copy.cell + 1 << ": saves "
            << ShortDecimalText(v.movesSaved) << " moves, removes " << v.exceptionalRemoved
            << " exceptional elements, efficacy after " << v.efficacyAfter << "%, cost "
            << ShortDecimalText(v.cost) << "\n";
    // The heading is put together in pieces. An exact choice that ran to its end without picking a
    // copy reads "Chosen (exact choice of the set): none"; an early stop adds its reason before
    // the closing bracket.
    out << "Chosen (" << SetChoiceName(advice.choice) << " choice of the set";
    if (advice.end == advice::ChoiceEnd::TimeLimit)
        out << ", stopped at the time limit: the best set found so far";
    else if (advice.end == advice::ChoiceEnd::Cancelled)
        out << ", stopped: the best set found so far";
    out << "):";
    if (advice.chosen.empty()) out << " none";
    out << "\n";
    for (std::size_t i = 0; i < advice.chosen.size(); ++i) {
        const advice::MachineCopy& c = advice.chosen[i];
        // Prints the copy's own name, not that of the machine it copies, by the same numbering as
        // in DuplicationJson.
        out << "  " << MachineName(advice.design.routing, routing.Machines() + static_cast<int>(i) + 1)
            << " in cell " << c.cell + 1 << "\n";
    }
    out << "Cost " << ShortDecimalText(advice.cost) << "; intercell moves "
        << ShortDecimalText(advice.movesBefore) << " -> " << ShortDecimalText(advice.movesAfter)
        << ", exceptional elements " << advice.exceptionalBefore << " -> " << advice.exceptionalAfter
        << ", efficacy " << advice.efficacyBefore << "% -> " << advice.efficacyAfter << "%\n";
    return out.str();
}

}  // namespace cellform::session
