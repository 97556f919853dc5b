#pragma once
// The Start command: initial solution, checks, cycles of relocation passes, time taken, saved log.
#include <cstdint>

#include "model/clocks.h"
#include "model/dialogs.h"
#include "model/form_state.h"

namespace cellform {

// Counts of one run, for the headless program: cycles run, candidates evaluated by the passes, and
// the milliseconds the cycles took. All zero for a run stopped by one of its checks.
struct RunStats {
    int cycles = 0;
    long long evaluations = 0;
    std::uint32_t elapsedMs = 0;
};

// One complete search on the current matrix, thresholds and parameters. Messages go to `dialogs`;
// the generator is seeded from clocks.calendarSeconds() and the time taken is measured with
// clocks.tickCount(). Saves the log to form.logFilePath at the end; a file that cannot be created
// throws std::runtime_error("Cannot create file <path>") after everything else is on screen. An
// error inside a pass enables the locked controls again and propagates. When `stats` is given it
// receives the run's counts.
void RunSearch(FormState& form, Dialogs& dialogs, const Clocks& clocks, RunStats* stats = nullptr);

// Enables or disables what a run locks: ADD and CLEAN of the product thresholds, Start, the three
// parameter fields and the items of the "程式" menu.
void SetRunControlsEnabled(FormState& form, bool enabled);

}  // namespace cellform
