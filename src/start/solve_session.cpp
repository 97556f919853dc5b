#include "start/solve_session.h"

#include <map>
#include <utility>

#include "model/number_text.h"
#include "session/input_error.h"
#include "session/option_values.h"
#include "session/output_path.h"

namespace cellform::start {

namespace {

// Why ADD kept nothing of an accepted text.
std::string DropReason(const std::string& text, const ThresholdList& before) {
    const float value = StrToSingle(text);
    if (value > 1.0f) return "it is above 1";
    if (value == 1.0f || value == 0.0f) return "it equals the bound 1 or 0";
    if (ContainsThreshold(before, value)) return "the same value was given before";
    return "ADD did not keep it";
}

}  // namespace

Session::Session(const MatrixData& matrix, const SolveSettings& settings)
    : form(dialogs, Clocks{SystemClocks().tickCount, [seed = settings.seed] { return seed; }}),
      seed(settings.seed),
      machineNames(matrix.machineNames),
      partNames(matrix.partNames) {
    CheckStartSize(matrix);
    form.LoadMatrix(matrix);
    AddThresholds(settings.thresholds);
    SetParameter(&TFrm_Main::Edit_Capacity, &TFrm_Main::Edit_CapacityChange, "--capacity", settings.capacity);
    SetParameter(&TFrm_Main::Edit_TabuTimes, &TFrm_Main::Edit_TabuTimesChange, "--tenure", settings.tenure);
    SetParameter(&TFrm_Main::Edit_Iteration, &TFrm_Main::Edit_IterationChange, "--iterations",
                 settings.iterations);
    // The log is saved at the end of a completed run, so a path that cannot be written is refused first.
    if (settings.keepLog) session::CheckOutputPath("--log-file", settings.logFilePath);
    form.logFilePath = settings.keepLog ? settings.logFilePath : std::string();
    form.logLinesKept = settings.keepLogLines;
}

void Session::AddThresholds(const std::vector<std::string>& thresholds) {
    std::map<std::pair<std::string, std::string>, std::size_t> seen;  // text and reason -> dropped index
    for (const std::string& text : thresholds) {
        const int before = form.ProductThresholds.count;
        const std::size_t messages = dialogs.messages.size();
        const std::size_t errors = dialogs.errors.size();
        dialogs.answers = {text};
        form.Dispatch([this] { form.Btn_add1Click(); });
        const std::string what = "--threshold '" + session::Abbreviated(text) + "': ";
        if (dialogs.messages.size() > messages)
            throw session::InputError(what + dialogs.messages.back() +
                                      " (a decimal between 0 and 1, such as 0.5)");
        if (dialogs.errors.size() > errors) throw session::InputError(what + dialogs.errors.back());
        if (form.ProductThresholds.count != before) continue;
        // Nothing was inserted, so the list is still the one the text was offered to.
        const auto [at, added] =
            seen.try_emplace({text, DropReason(text, form.ProductThresholds)}, dropped.size());
        if (added) dropped.push_back({text, at->first.second, 0});
        ++dropped[at->second].count;
    }
}

std::vector<std::string> Session::Warnings() const {
    std::vector<std::string> lines;
    for (const DroppedThreshold& d : dropped)
        lines.push_back(DroppedWarning(d));
    return lines;
}

std::string DroppedWarning(const DroppedThreshold& d) {
    const std::string times = d.count == 1 ? "" : " " + std::to_string(d.count) + " times";
    return "warning: --threshold '" + session::Abbreviated(d.text) + "': ignored" + times + ", " + d.reason;
}

// Types the text into the field and runs the field's change handler, as the window does; the check
// examines all three fields, and the fields set before this one already passed it, so a refusal here
// is this text's.
void Session::SetParameter(Control TFrm_Main::*field, void (TFrm_Main::*change)(), const char* option,
                           const std::string& text) {
    (form.*field).caption = text;
    const std::size_t errors = dialogs.errors.size();
    form.Dispatch([this, change] { (form.*change)(); });
    const std::string what = std::string(option) + " '" + session::Abbreviated(text) + "': ";
    if (dialogs.errors.size() > errors) throw session::InputError(what + dialogs.errors.back());
    if (!form.Btn_FirstSol.enabled) throw session::InputError(what + "not a whole number of at least 1");
}

void CheckStartSize(const MatrixData& matrix) {
    if (matrix.parts <= kMaxCount) return;
    throw session::InputError(
        "the Start compares every two parts (a parts x parts similarity table) and takes "
        "at most " +
        std::to_string(kMaxCount) + " parts; this matrix has " + std::to_string(matrix.parts) +
        ": group it with optimize (the optimiser), which takes routing sheets of up "
        "to " +
        std::to_string(kMaxShopParts) + " parts");
}

RunOutcome RunStart(Session& session, const RunControl& control) {
    return session.form.Start(control);
}

std::int64_t CalendarSeed() {
    return SystemClocks().calendarSeconds();
}

}  // namespace cellform::start
