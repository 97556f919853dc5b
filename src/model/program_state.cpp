/*
 * Makes the text pool first, since the six tables are constructed from it.
 */
#include "model/program_state.h"

namespace cellform {

ProgramState::ProgramState()
    : pool(std::make_shared<TextPool>()),
      GridSource(pool),
      GridFamily(pool),
      GridMachine(pool),
      GridFS(pool),
      GridFinal(pool),
      GridTemp(pool) {}

}  // namespace cellform
