#pragma once
// Input refused before anything runs: a bad file, threshold, parameter or option value.
#include <stdexcept>

namespace cellform::session {

// what() is the whole message, naming the option or argument and the reason.
class InputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace cellform::session
