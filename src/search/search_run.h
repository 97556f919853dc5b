#pragma once
// The Start command: initial solution, checks, cycles of relocation passes, time taken, saved log.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/group_list.h"
#include "search/search_window.h"

namespace cellform {

// The corner cell of the solution layouts.
inline constexpr std::string_view kLayoutCorner = "P＼M";

// How a run ended.
enum class RunStatus {
    Completed,           // the cycles ran and the log was saved
    NoThreshold,         // no product threshold: nothing was built
    GroupsEmpty,         // the initial solution has no family or no cell
    GroupCountMismatch,  // the initial families and cells differ in number
    Failed,              // an error ended the run
    Cancelled,           // the cycles were stopped from outside before they ended; the log was saved
};

// Counts of one run: cycles run, candidates evaluated by the passes, and the milliseconds the cycles
// took. All zero for a run stopped by one of its checks; a failed run keeps what it had counted.
struct RunStats {
    int cycles = 0;
    long long evaluations = 0;
    std::uint32_t elapsedMs = 0;
};

// What a run did, for whoever shows or reports it.
struct RunOutcome {
    RunStatus status = RunStatus::Completed;
    // The efficacy text of the initial solution, "" when none was measured.
    std::string initialEfficacy;
    // The initial solution's cells and families as they were built (empty when none was).
    GroupList initialCells;
    GroupList initialFamilies;
    // EfficacyText when the run ended.
    std::string finalEfficacy;
    RunStats stats;
    // The message of the error that ended a failed run, and the reason the system gave for it where
    // there is one apart from the message ("No space left on device" for a log that could not be
    // saved), else "".
    std::string error;
    std::string cause;
};

// What a run says of itself while its cycles run: the cycle under way (from 1) and the best
// efficacy text so far.
struct RunProgress {
    int cycle = 0;
    std::string efficacyText;
};

// How a run is watched and stopped from another thread. `cancel`, when given, is read before every
// relocation pass: once it is set the cycles stop there, and the run ends as a completed run ends
// (tabu lists emptied, time taken shown, controls enabled, log saved) with the status Cancelled.
// `onProgress`, when given, is called on the run's own thread after every pass.
struct RunControl {
    const std::atomic<bool>* cancel = nullptr;
    std::function<void(const RunProgress&)> onProgress;
};

// One complete search on the current matrix, thresholds and parameters. The generator is seeded with
// `seed`; the time the cycles take is measured with `tickCount`, a millisecond counter that may wrap
// at 2^32. Saves the log to the window's log file at the end (none when its path is empty). Shows no
// message: a run stopped by a
// check returns its status, and an error (a failed conversion, a log file that cannot be created)
// returns Failed with the error's message, after the locked controls are enabled again and with
// everything else already on screen.
RunOutcome RunSearch(SearchWindow& window, std::uint32_t seed,
                     const std::function<std::uint32_t()>& tickCount, const RunControl& control = {});

}  // namespace cellform
