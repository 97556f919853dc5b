#pragma once
// Exit statuses of cellform-cli's subcommands, the same for every command.

namespace cellform::session {

constexpr int kExitCompleted = 0;  // a run completed (sweep: at least one did)
constexpr int kExitStopped = 1;    // stopped by one of Start's checks (sweep: no run completed; optimize:
                                   // no grouping keeping the constraints was found in time)
constexpr int kExitBadInput = 2;   // bad input: nothing was run
constexpr int kExitFailed = 3;     // an error ended a run (the window would show its error box)

}  // namespace cellform::session
