#pragma once
// The Start command: initial solution, checks, cycles of relocation passes, time taken, saved log.
#include "model/clocks.h"
#include "model/dialogs.h"
#include "model/form_state.h"

namespace cellform {

void RunSearch(FormState& form, Dialogs& dialogs, const Clocks& clocks);

// Enables or disables what a run locks: ADD and CLEAN of the product thresholds, Start, the three
// parameter fields and the items of the "程式" menu.
void SetRunControlsEnabled(FormState& form, bool enabled);

}  // namespace cellform
