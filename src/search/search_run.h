#pragma once
// The Start command: initial solution, checks, cycles of relocation passes, time taken, saved log.
#include "model/clocks.h"
#include "model/dialogs.h"
#include "model/form_state.h"

namespace cellform {

void RunSearch(FormState& form, Dialogs& dialogs, const Clocks& clocks);

}  // namespace cellform
