#pragma once
// The cancel flag the textbook methods read in their long loops: none given never cancels.
#include <atomic>

namespace cellform::methods {

inline bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

}  // namespace cellform::methods
