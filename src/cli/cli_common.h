#pragma once
// What the subcommands of cellform-cli share: reading the matrix, building a headless form ready for
// Start through the very handlers the window uses, running one Start, and describing the result.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/matrix_file.h"
#include "search/search_run.h"
#include "ui/form/frm_main.h"
#include "ui/form/scripted_dialogs.h"

namespace cellform::cli {

// Exit statuses of the subcommands.
constexpr int kExitCompleted = 0;  // a run completed (sweep: at least one did)
constexpr int kExitStopped = 1;    // stopped by one of Start's checks (sweep: no run completed; optimize:
                                   // no grouping keeping the constraints was found in time)
constexpr int kExitBadInput = 2;   // bad input: nothing was run
constexpr int kExitFailed = 3;     // an error ended a run (the window would show its error box)

// Input refused before anything runs. what() is the whole message for stderr.
class InputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What one Start is given: threshold texts as typed into ADD, the three parameter texts as typed into
// their fields, the seed and where the log is saved.
struct SolveSettings {
    std::vector<std::string> thresholds;
    std::string capacity = "5";
    std::string tenure = "3";
    std::string iterations = "10";
    std::int64_t seed = 0;
    std::string logFilePath = "Debug.txt";
    // False: the run saves no log file (logFilePath is ignored).
    bool keepLog = true;
};

// Refuses, as an InputError naming the option, a path a file cannot be written to: empty, a folder,
// a file without write permission or a folder that does not exist or cannot be written. Files that
// are written only after a run are checked so before it.
void CheckOutputPath(const std::string& option, const std::string& path);

// "auto", "list" or "grid".
MatrixFormat FormatFromName(const std::string& name);
// Reads the matrix file; any fault becomes an InputError naming the file and the line.
MatrixData ReadMatrixInput(const std::string& path, MatrixFormat format);

// A threshold text that ADD dropped without a message, and why; `count`: how often it was given.
struct DroppedThreshold {
    std::string text;
    std::string reason;  // "the same value was given before"
    std::size_t count = 0;
};
// "warning: --threshold '0.5': ignored 9999 times, the same value was given before" (without the
// count when it is 1).
std::string DroppedWarning(const DroppedThreshold& dropped);

// A text as a message quotes it: whole up to 60 bytes, else its start, "..." and its length, so that
// a message stays short whatever it was given.
std::string Abbreviated(const std::string& text);

// A headless form with its own dialogs, made ready for Start: New matrix with the file's counts, its
// entries and one recompute; ADD for each threshold; each parameter typed into its field and checked;
// the seed as the calendar clock. Throws InputError when ADD or the parameter check refuses a text
// or the log file cannot be written. Nothing is shared between sessions.
class Session {
  public:
    Session(const MatrixData& matrix, const SolveSettings& settings);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    ScriptedDialogs dialogs;
    TFrm_Main form;
    std::int64_t seed;
    // The thresholds that ADD dropped without a message, once per text and reason, in the order
    // first dropped.
    std::vector<DroppedThreshold> dropped;
    // One warning line for each of them.
    std::vector<std::string> Warnings() const;

  private:
    void AddThresholds(const std::vector<std::string>& thresholds);
    void SetParameter(Control TFrm_Main::*field, void (TFrm_Main::*change)(), const char* option,
                      const std::string& text);
};

// Presses Start: the run's outcome as the form returns it.
RunOutcome RunStart(Session& session);
// The message box or error box text the window shows for the outcome, or "" for a completed run.
std::string RunMessage(const RunOutcome& outcome);
// The same followed by the cause of an error where it has one: "Cannot create file Debug.txt. No space
// left on device".
std::string RunProblem(const RunOutcome& outcome);

// The JSON status and the exit status of an outcome: decided by its status alone.
const char* StatusName(RunStatus status);
int ExitCodeOf(RunStatus status);
std::vector<std::vector<int>> GroupArrays(const GroupList& list);
// Groups as the final list boxes write them ("1 : (2,4,6)"), joined by two blanks.
std::string GroupsLine(const GroupList& list);

// JSON text of a value (indent < 0: on one line). Bytes that are not UTF-8 (such as a file name's, in
// a message) become U+FFFD, so that the text is always whole and valid JSON.
std::string JsonText(const nlohmann::ordered_json& value, int indent = -1);

// The result of one solve as one JSON object, indented by two and ended by a line feed.
void WriteSolveJson(std::ostream& out, const Session& session, const RunOutcome& outcome);
// A few lines for a person: efficacies, families, cells, time.
std::string SolveSummary(const std::string& path, const Session& session, const RunOutcome& outcome);

// Writes "cellform-cli: " + text as one line to stderr: a warning, refused input, or the error that
// ended a run.
void PrintProblem(const std::string& text);

// Comma-separated values, each trimmed of blanks; empty items are kept as "".
std::vector<std::string> SplitList(const std::string& text, char separator);
bool StderrIsTerminal();

}  // namespace cellform::cli
