#include "model/form_state.h"

namespace cellform {

FormState::FormState()
    : pool(std::make_shared<TextPool>()),
      GridSource(pool),
      GridFamily(pool),
      GridMachine(pool),
      GridFS(pool),
      GridFinal(pool),
      GridTemp(pool) {
    // Menu items added for files and the optimiser start disabled until a matrix exists.
    N_Save.enabled = false;
    N_Optimize.enabled = false;
}

}  // namespace cellform
