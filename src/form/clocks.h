#pragma once
#include <cstdint>
#include <functional>

namespace cellform {

// The two clocks a search run reads.
struct Clocks {
    // A millisecond tick counter that may wrap at 2^32.
    std::function<std::uint32_t()> tickCount;
    // The calendar time in whole seconds.
    std::function<std::int64_t()> calendarSeconds;
};

// The steady clock in milliseconds and the system calendar clock.
Clocks SystemClocks();

}  // namespace cellform
