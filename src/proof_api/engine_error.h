#pragma once
// A failure of the optimisation engine, as opposed to a fault of the input.
#include <stdexcept>

namespace cellform::proof {

class EngineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace cellform::proof
