/*
 * Carries a solve from command-line texts to printed results. A Session loads the matrix into a
 * headless form, offers the thresholds and parameters to the form's own handlers and turns what
 * the dialogs recorded into InputError or a dropped threshold; RunStart then starts the run. The
 * outcome and the form's lists are afterwards read together to give a message, an exit status,
 * JSON or a short summary. The writers take the session as const, so they must follow the run
 * whose outcome they are given.
 */
#include "cli/cli_common.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <map>
#include <ostream>
#include <system_error>

#include "io/atomic_file.h"
#include "model/format.h"
#include "model/group_text.h"
#include "model/number_text.h"

namespace cellform::cli {

// A name other than "list" and "grid" gives Auto rather than an error, so a caller that wants to
// refuse unknown names must check them first.
MatrixFormat FormatFromName(const std::string& name) {
    if (name == "list") return MatrixFormat::List;
    if (name == "grid") return MatrixFormat::Grid;
    return MatrixFormat::Auto;
}

// Only MatrixFileError is translated, with its text unchanged; other exceptions pass through as
// they are.
MatrixData ReadMatrixInput(const std::string& path, MatrixFormat format) {
    try {
        return ReadMatrixFile(path, format);
    } catch (const MatrixFileError& e) {
        throw InputError(e.what());
    }
}

namespace {

std::string ErrnoText(int err) {
    return std::generic_category().message(err);
}

}  // namespace

// Files are saved through a new file in the folder of the file they replace (through a symbolic
// link, of the file the link names); a path that cannot be written is refused before the run, so that
// no run ends in a failed save.
void CheckOutputPath(const std::string& option, const std::string& path) {
    namespace fs = std::filesystem;
    const std::string what = option + " '" + path + "': ";
    if (path.empty()) throw InputError(what + "the path is empty");
    const fs::path target = SaveTarget(path);
    // Stays empty when the target is the path itself, so a message names a second file only where
    // the save would go somewhere else.
    const std::string through =
        target == fs::path(path) ? "" : "the file its link names, '" + target.string() + "': ";
    // The overloads taking ec report failure through their result instead of throwing; a query
    // that fails counts as "no" in the tests below.
    std::error_code ec;
    // symlink_status does not follow links, so a target that is still a link here is one that
    // could not be resolved to a file.
    if (fs::is_symlink(fs::symlink_status(target, ec)))
        throw InputError(what + "the symbolic links loop: " + ErrnoText(ELOOP));
    // A file that does not exist yet is no fault: it skips these checks and only its folder is
    // examined.
    if (fs::exists(fs::status(target, ec))) {
        // A FIFO or a device is refused: the save would wait on it or replace it.
        if (const std::string problem = SaveTargetProblem(target.string()); !problem.empty())
            throw InputError(what + through + problem);
        if (::access(target.c_str(), W_OK) != 0)
            throw InputError(what + through + "cannot write: " + ErrnoText(errno));
    }
    // A bare name such as "Debug.txt" has an empty parent path, which stands for the current
    // folder.
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) throw InputError(what + through + "the folder does not exist");
    // Creating an entry in a folder takes both write and search permission, so both are asked for
    // even when the file exists and is writable.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        throw InputError(what + through + "cannot write in its folder: " + ErrnoText(errno));
}

namespace {

// Why ADD kept nothing of an accepted text.
std::string DropReason(const std::string& text, const ThresholdList& before) {
    // The comparisons are made in single precision, so two texts that differ only beyond a float's
    // digits count as the same value. The bounds are tested before the list, so a repeated "1" is
    // reported as a bound, not as a duplicate.
    const float value = StrToSingle(text);
    if (value > 1.0f) return "it is above 1";
    if (value == 1.0f || value == 0.0f) return "it equals the bound 1 or 0";
    if (ContainsThreshold(before, value)) return "the same value was given before";
    return "ADD did not keep it";
}

}  // namespace

// The form is constructed with the dialogs, which are declared before it and so exist first. The
// clock captures its own copy of settings.seed: the member seed is declared after the form and has
// no value yet at this point, and settings need not outlive the constructor.
Session::Session(const MatrixData& matrix, const SolveSettings& settings)
    : form(dialogs, Clocks{SystemClocks().tickCount, [seed = settings.seed] { return seed; }}),
      seed(settings.seed) {
    // The matrix goes in first, then the thresholds, then the parameters one by one; the first
    // text refused throws, and the session is never completed.
    form.LoadMatrix(matrix);
    AddThresholds(settings.thresholds);
    SetParameter(&TFrm_Main::Edit_Capacity, &TFrm_Main::Edit_CapacityChange, "--capacity", settings.capacity);
    SetParameter(&TFrm_Main::Edit_TabuTimes, &TFrm_Main::Edit_TabuTimesChange, "--tenure", settings.tenure);
    SetParameter(&TFrm_Main::Edit_Iteration, &TFrm_Main::Edit_IterationChange, "--iterations",
                 settings.iterations);
    // The log is saved at the end of a completed run, so a path that cannot be written is refused first.
    if (settings.keepLog) CheckOutputPath("--log-file", settings.logFilePath);
    // An empty path is how the form is told to save no log.
    form.logFilePath = settings.keepLog ? settings.logFilePath : std::string();
}

// Offers each text to ADD and tells the result from what changed: a new message or error means
// refusal, a higher count means the threshold was kept, and neither means it was dropped silently.
// Only the last case is collected, so that repeated texts give one warning with a count.
void Session::AddThresholds(const std::vector<std::string>& thresholds) {
    std::map<std::pair<std::string, std::string>, std::size_t> seen;  // text and reason -> dropped index
    for (const std::string& text : thresholds) {
        // Taken before the click, since the dialogs keep the messages and errors of earlier texts
        // and only growth belongs to this one.
        const int before = form.ProductThresholds.count;
        const std::size_t messages = dialogs.messages.size();
        const std::size_t errors = dialogs.errors.size();
        // Replaces all scripted answers, so that nothing left from the text before can answer this
        // prompt.
        dialogs.answers = {text};
        form.Dispatch([this] { form.Btn_add1Click(); });
        const std::string what = "--threshold '" + Abbreviated(text) + "': ";
        if (dialogs.messages.size() > messages)
            throw InputError(what + dialogs.messages.back() + " (a decimal between 0 and 1, such as 0.5)");
        if (dialogs.errors.size() > errors) throw InputError(what + dialogs.errors.back());
        if (form.ProductThresholds.count != before) continue;
        // Nothing was inserted, so the list is still the one the text was offered to.
        const auto [at, added] =
            seen.try_emplace({text, DropReason(text, form.ProductThresholds)}, dropped.size());
        // A new entry starts at 0 and is counted below. For "0.5" given three times the first is
        // kept, the second makes the entry with count 1 and the third raises it to 2. "0.50" would
        // get an entry of its own, as the key holds the text and not the value.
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

// The count is worded only from 2 on: "ignored, it is above 1" against "ignored 3 times, it is
// above 1".
std::string DroppedWarning(const DroppedThreshold& d) {
    const std::string times = d.count == 1 ? "" : " " + std::to_string(d.count) + " times";
    return "warning: --threshold '" + Abbreviated(d.text) + "': ignored" + times + ", " + d.reason;
}

std::string Abbreviated(const std::string& text) {
    constexpr std::size_t kShown = 60;
    if (text.size() <= kShown) return text;
    // text[60] exists because the text is longer than 60 bytes. If a two-byte character fills
    // bytes 59 and 60, cut goes back to 59 and the character is left out whole.
    std::size_t cut = kShown;
    // Not inside a UTF-8 sequence: back to the byte that starts it.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Types the text into the field and runs the field's change handler, as the window does; the check
// examines all three fields, and the fields set before this one already passed it, so a refusal here
// is this text's.
void Session::SetParameter(Control TFrm_Main::*field, void (TFrm_Main::*change)(), const char* option,
                           const std::string& text) {
    (form.*field).caption = text;
    // Remembered so that only an error raised by this change handler is blamed on this text.
    const std::size_t errors = dialogs.errors.size();
    form.Dispatch([this, change] { (form.*change)(); });
    const std::string what = std::string(option) + " '" + Abbreviated(text) + "': ";
    if (dialogs.errors.size() > errors) throw InputError(what + dialogs.errors.back());
    // The handler may also refuse without an error, by leaving the start button disabled; that
    // state is read as its verdict.
    if (!form.Btn_FirstSol.enabled) throw InputError(what + "not a whole number of at least 1");
}

RunOutcome RunStart(Session& session) {
    return session.form.Start();
}

// A failed run takes its text from the error, the other statuses from StopMessage, whose null
// becomes "" so that callers can always build on a string.
std::string RunMessage(const RunOutcome& outcome) {
    if (outcome.status == RunStatus::Failed) return ErrorBoxText(outcome.error);
    const char* message = StopMessage(outcome.status);
    return message != nullptr ? message : "";
}

std::string RunProblem(const RunOutcome& outcome) {
    const std::string message = RunMessage(outcome);
    return outcome.cause.empty() ? message : message + " " + outcome.cause;
}

// Without a default case a compiler can warn when a new status is not handled; the return after
// the switch covers values outside the enumeration. Scripts may depend on these words, so renaming
// one changes the JSON output.
const char* StatusName(RunStatus status) {
    switch (status) {
        case RunStatus::Completed:
            return "ok";
        case RunStatus::NoThreshold:
            return "no_threshold";
        case RunStatus::GroupCountMismatch:
            return "group_count_mismatch";
        case RunStatus::GroupsEmpty:
            return "groups_empty";
        case RunStatus::Failed:
            return "error";
    }
    return "error";
}

// The three statuses set by Start's own checks share one exit status; StatusName is what tells
// them apart.
int ExitCodeOf(RunStatus status) {
    switch (status) {
        case RunStatus::Completed:
            return kExitCompleted;
        case RunStatus::Failed:
            return kExitFailed;
        case RunStatus::NoThreshold:
        case RunStatus::GroupsEmpty:
        case RunStatus::GroupCountMismatch:
            break;
    }
    return kExitStopped;
}

// Keeps the list's order and its empty groups, so a position in the result is the group's position
// in the list.
std::vector<std::vector<int>> GroupArrays(const GroupList& list) {
    std::vector<std::vector<int>> arrays;
    arrays.reserve(list.groups.size());
    for (const Group& g : list.groups)
        arrays.push_back(g.members);
    return arrays;
}

std::string GroupsLine(const GroupList& list) {
    std::string line;
    for (const Group& g : list.groups) {
        if (!line.empty()) line += "  ";
        line += GroupLine(g, ",");
    }
    return line;
}

std::string JsonText(const nlohmann::ordered_json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

// One member of the top-level object as dump(2) writes it, indented by two.
void WriteMember(std::ostream& out, const char* key, const nlohmann::ordered_json& value, bool last = false) {
    std::string text = JsonText(value, 2);
    std::string indented;
    indented.reserve(text.size());
    // Every line feed in the dumped text is layout, because those inside strings are escaped, so
    // adding blanks after it cannot change a value.
    for (char c : text) {
        indented += c;
        if (c == '\n') indented += "  ";
    }
    out << "  " << JsonText(key) << ": " << indented << (last ? "\n" : ",\n");
}

// An array of strings at depth `depth` (its elements one deeper), written element by element.
template <typename Each>
void WriteStringArray(std::ostream& out, std::size_t count, int depth, const Each& each) {
    // An empty array must be written as "[]" on one line to match what dump gives for the other
    // members.
    if (count == 0) {
        out << "[]";
        return;
    }
    // Two blanks per level: at depth 2 the elements are indented by six and the closing bracket by
    // four. The opening bracket is left to the caller's current position.
    const std::string inner(static_cast<std::size_t>(depth + 1) * 2, ' ');
    out << "[\n";
    for (std::size_t i = 0; i < count; ++i)
        out << inner << JsonText(each(i)) << (i + 1 < count ? ",\n" : "\n");
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << "]";
}

}  // namespace

void WriteSolveJson(std::ostream& out, const Session& session, const RunOutcome& outcome) {
    // The same text as one JSON object dumped with an indent of two, but the final table and the log,
    // which grow with the matrix, are written piece by piece instead of held as a document.
    const TFrm_Main& form = session.form;
    // The braces and commas are written by hand, so a member added here must keep the separators
    // right: WriteMember ends with a comma by default, and the log closes the object without one.
    out << "{\n";
    WriteMember(out, "status", StatusName(outcome.status));
    WriteMember(out, "message", RunMessage(outcome));
    WriteMember(out, "cause", outcome.cause);
    WriteMember(out, "seed", session.seed);
    // front() on an empty list would be undefined, so a form without a threshold line gives "".
    WriteMember(out, "threshold_line",
                form.Mem_Pth.lines.empty() ? std::string() : form.Mem_Pth.lines.front());
    WriteMember(out, "initial_families", form.List_Part.items);
    WriteMember(out, "initial_cells", form.List_Cell.items);
    WriteMember(out, "initial_efficacy", outcome.initialEfficacy);
    WriteMember(out, "final_efficacy", outcome.finalEfficacy);
    WriteMember(out, "best_families", GroupArrays(form.BestFamilies));
    WriteMember(out, "best_cells", GroupArrays(form.BestCells));
    WriteMember(out, "final_part_lines", form.List_FinalPart.items);
    WriteMember(out, "final_cell_lines", form.List_FinalCell.items);
    const Table& grid = form.GridFinal;
    out << "  \"gridfinal\": [\n";
    for (int row = 0; row < grid.RowCount(); ++row) {
        // Four blanks put the row's opening bracket in line with the closing one that
        // WriteStringArray writes for depth 2.
        out << "    ";
        WriteStringArray(out, static_cast<std::size_t>(grid.ColCount()), 2,
                         [&](std::size_t col) { return grid.Cells(static_cast<int>(col), row); });
        out << (row + 1 < grid.RowCount() ? ",\n" : "\n");
    }
    out << "  ],\n";
    WriteMember(out, "cycles", outcome.stats.cycles);
    WriteMember(out, "evaluations", outcome.stats.evaluations);
    WriteMember(out, "elapsed_ms", outcome.stats.elapsedMs);
    const std::vector<std::string>& log = form.Mem_Debug.lines;
    out << "  \"log\": ";
    WriteStringArray(out, log.size(), 1, [&](std::size_t i) -> const std::string& { return log[i]; });
    out << "\n}\n";
}

std::string SolveSummary(const std::string& path, const Session& session, const RunOutcome& outcome) {
    const TFrm_Main& form = session.form;
    std::string out = path + ": " + std::to_string(form.MachineCount) + " machines x " +
                      std::to_string(form.PartCount) + " parts, seed " + std::to_string(session.seed) +
                      ", thresholds " + form.Mem_Pth.lines.front() + "\n";
    // Without thresholds there is no solution to describe, so the summary ends after the header
    // line and the reason.
    if (outcome.status == RunStatus::NoThreshold) return out + "Stopped: " + RunMessage(outcome) + "\n";
    const std::string& initial = outcome.initialEfficacy;
    if (outcome.status != RunStatus::Completed) {
        // The efficacy text doubles as a sign of how far the run came: when it is empty, the line
        // with families and cells is left out.
        if (!initial.empty())
            out += "Initial efficacy " + initial + "%: " + std::to_string(form.List_Part.items.size()) +
                   " families, " + std::to_string(form.List_Cell.items.size()) + " cells\n";
        return out + (outcome.status == RunStatus::Failed ? "Failed: " : "Stopped: ") + RunProblem(outcome) +
               "\n";
    }
    // Reached by completed runs only, so the final efficacy and the best groups below belong to a
    // finished search.
    out += "Initial efficacy " + initial + "%: " + std::to_string(form.List_Part.items.size()) +
           " families, " + std::to_string(form.List_Cell.items.size()) + " cells\n";
    out += "Final efficacy   " + outcome.finalEfficacy +
           "%: " + std::to_string(CountGroups(form.BestFamilies)) + " families, " +
           std::to_string(CountGroups(form.BestCells)) + " cells\n";
    out += "  families  " + GroupsLine(form.BestFamilies) + "\n";
    out += "  cells     " + GroupsLine(form.BestCells) + "\n";
    out += "Time " + FormatMilliseconds(outcome.stats.elapsedMs) + " s (" +
           std::to_string(outcome.stats.cycles) + " cycles, " + std::to_string(outcome.stats.evaluations) +
           " candidates evaluated); log saved to " + form.logFilePath + "\n";
    return out;
}

// Gives one item more than there are separators: "a, ,b" yields "a", "" and "b", a trailing
// separator adds a last "", and an empty text yields a single "".
std::vector<std::string> SplitList(const std::string& text, char separator) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        std::string item = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::size_t first = item.find_first_not_of(" \t");
        const std::size_t last = item.find_last_not_of(" \t");
        // An item of blanks only has no first position, so it is caught before the substr
        // arithmetic.
        items.push_back(first == std::string::npos ? std::string() : item.substr(first, last - first + 1));
        // Tested after the push, so the piece behind the last separator is kept too.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return items;
}

// Adds the line feed itself, so the text should come without one.
void PrintProblem(const std::string& text) {
    std::cerr << "cellform-cli: " << text << "\n";
}

bool StderrIsTerminal() {
    return ::isatty(STDERR_FILENO) != 0;
}

}  // namespace cellform::cli
