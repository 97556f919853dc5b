/*
 * Translates the end of a run into the name, number and text that callers report. Both switches
 * list each status without a default, so a compiler can warn when a new one is not handled.
 */
#include "start/run_status.h"

#include "form/frm_main.h"

namespace cellform::start {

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
        case RunStatus::Cancelled:
            return "cancelled";
    }
    // Reached only by a value outside the cases above.
    return "error";
}

int ExitCodeOf(RunStatus status) {
    switch (status) {
        case RunStatus::Completed:
            return session::kExitCompleted;
        case RunStatus::Failed:
            return session::kExitFailed;
        // These four share the status for a stop, so a cancelled run does not count as completed.
        case RunStatus::NoThreshold:
        case RunStatus::GroupsEmpty:
        case RunStatus::GroupCountMismatch:
        case RunStatus::Cancelled:
            break;
    }
    return session::kExitStopped;
}

std::string RunMessage(const RunOutcome& outcome) {
    if (outcome.status == RunStatus::Failed) return ErrorBoxText(outcome.error);
    // StopMessage may give null, from which a std::string must not be built.
    const char* message = StopMessage(outcome.status);
    return message != nullptr ? message : "";
}

std::string RunProblem(const RunOutcome& outcome) {
    const std::string message = RunMessage(outcome);
    // Without a cause the message stands alone, with no blank after it.
    return outcome.cause.empty() ? message : message + " " + outcome.cause;
}

}  // namespace cellform::start
