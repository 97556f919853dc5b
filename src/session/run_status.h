#pragma once
// How a Start ended, as every front end reports it: the exit status, the JSON status name and the
// text of the message box or error box the window shows.
#include <string>

#include "search/search_run.h"

namespace cellform::session {

// Exit statuses of cellform-cli's subcommands.
constexpr int kExitCompleted = 0;  // a run completed (sweep: at least one did)
constexpr int kExitStopped = 1;    // stopped by one of Start's checks (sweep: no run completed; optimize:
                                   // no grouping keeping the constraints was found in time)
constexpr int kExitBadInput = 2;   // bad input: nothing was run
constexpr int kExitFailed = 3;     // an error ended a run (the window would show its error box)

// The JSON status and the exit status of an outcome: decided by its status alone.
const char* StatusName(RunStatus status);
int ExitCodeOf(RunStatus status);

// The message box or error box text the window shows for the outcome, or "" for a completed run.
std::string RunMessage(const RunOutcome& outcome);
// The same followed by the cause of an error where it has one: "Cannot create file Debug.txt. No space
// left on device".
std::string RunProblem(const RunOutcome& outcome);

}  // namespace cellform::session
