#include "search/search_run.h"

namespace cellform {

void RunSearch(FormState&, Dialogs&, const Clocks&) {}

}  // namespace cellform
