/*
 * A click runs the search on this form with its own dialogs and clocks.
 */
#include "search/search_run.h"
#include "ui/form/frm_main.h"

namespace cellform {

void TFrm_Main::Btn_FirstSolClick() { RunSearch(*this, dialogs, clocks); }

}  // namespace cellform
