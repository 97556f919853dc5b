#pragma once
// One Start as every front end runs it: a headless form built ready for Start through the very
// handlers the window uses, then Start pressed.
#include <cstdint>
#include <string>
#include <vector>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"
#include "io/matrix_file.h"
#include "search/search_run.h"

namespace cellform::start {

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
    // False: the run keeps no log lines either (they are counted against the log's bound as usual), for
    // runs whose log no one reads.
    bool keepLogLines = true;
};

// A threshold text that ADD dropped without a message, and why; `count`: how often it was given.
struct DroppedThreshold {
    std::string text;
    std::string reason;  // "the same value was given before"
    std::size_t count = 0;
};
// "warning: --threshold '0.5': ignored 9999 times, the same value was given before" (without the
// count when it is 1).
std::string DroppedWarning(const DroppedThreshold& dropped);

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
    // The matrix's machine and part names (a routing sheet's); empty when it has none.
    std::vector<std::string> machineNames;
    std::vector<std::string> partNames;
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

// The Start keeps a table of the similarities of every two parts, so it takes at most kMaxCount
// parts (a routing sheet may hold up to kMaxShopParts). Throws InputError for a matrix with more,
// saying why and pointing to the optimiser, which takes any routing sheet.
void CheckStartSize(const MatrixData& matrix);

// The seed of a session when none is given: the calendar clock, in seconds.
std::int64_t CalendarSeed();

// Presses Start: the run's outcome as the form returns it. `control` may stop it at its next pass.
RunOutcome RunStart(Session& session, const RunControl& control = {});

}  // namespace cellform::start
