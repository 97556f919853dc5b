#pragma once
// How a Start ended, as every front end reports it: the exit status, the JSON status name and the
// text of the message box or error box the window shows.
#include <string>

#include "search/search_run.h"
#include "session/exit_status.h"

namespace cellform::start {

// The JSON status and the exit status of an outcome: decided by its status alone.
const char* StatusName(RunStatus status);
int ExitCodeOf(RunStatus status);

// The message box or error box text the window shows for the outcome, or "" for a completed run.
std::string RunMessage(const RunOutcome& outcome);
// The same followed by the cause of an error where it has one: "Cannot create file Debug.txt. No space
// left on device".
std::string RunProblem(const RunOutcome& outcome);

}  // namespace cellform::start
