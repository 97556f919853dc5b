/*
 * Supplies a run's time from the standard clocks; as functions, they can be replaced by fixed
 * ones.
 */
#include "form/clocks.h"

#include <chrono>

namespace cellform {

Clocks SystemClocks() {
    using namespace std::chrono;
    // The cast keeps the count modulo 2^32, which wraps after about 49.7 days, so intervals need
    // unsigned 32-bit subtraction.
    return Clocks{[] {
                      return static_cast<std::uint32_t>(
                          duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
                  },
                  [] {
                      return static_cast<std::int64_t>(
                          duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
                  }};
}

}  // namespace cellform
