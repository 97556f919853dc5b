#pragma once
// Where a stage of a proof must stop: at its deadline, or once the cancel flag is set. Every loop of
// the proof that can run long reads them, so that a proof keeps its time limit and answers Cancel
// at any size.
#include <atomic>
#include <chrono>

namespace cellform::prove {

struct WorkLimits {
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    const std::atomic<bool>* cancel = nullptr;

    bool Cancelled() const { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }
    bool Reached() const { return Cancelled() || std::chrono::steady_clock::now() >= deadline; }
};

}  // namespace cellform::prove
