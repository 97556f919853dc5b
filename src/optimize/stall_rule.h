#pragma once
// The optimiser's ends: a run whose best has stopped improving for long enough, and the check that
// every long step of a run (start-up included) consults to stop in time.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace cellform::optimize {

// Ends a run early once its best efficacy has not improved for the longer of `minMs` and `factor`
// times the time it took to reach that best; with both 0 (the default) it never does. It starts to
// count once a first solution exists.
struct StallRule {
    double minMs = 0.0;
    double factor = 0.0;

    bool Active() const { return minMs > 0.0 || factor > 0.0; }
    // Whether a run whose best came bestMs after its start has stalled nowMs after its start.
    bool Stalled(double bestMs, double nowMs) const {
        return Active() && nowMs - bestMs >= std::max(minMs, factor * bestMs);
    }
};

// The rule of every run with a time limit that a person waits for (the window's optimiser, the start
// of a proof): it ends once its best has stood for the longer of half a second and ten times the
// time it took to find it. A run until Cancel, or bounded by iterations alone, has none.
inline constexpr StallRule kTimedRunStallRule{500.0, 10.0};

// When a search has to stop: a cancel flag set from another thread, a deadline, or a stall rule
// over the time the run's best was reached.
struct StopCheck {
    const std::atomic<bool>* cancel = nullptr;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // With a stall rule: the run's start and when its best was reached, in nanoseconds after the
    // start (negative while there is none).
    StallRule stall;
    std::chrono::steady_clock::time_point start;
    const std::atomic<std::int64_t>* bestAtNs = nullptr;

    bool operator()() const {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return true;
        const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
        if (deadline && now >= *deadline) return true;
        if (bestAtNs == nullptr || !stall.Active()) return false;
        const std::int64_t bestNs = bestAtNs->load(std::memory_order_relaxed);
        if (bestNs < 0) return false;
        const double nowMs = std::chrono::duration<double, std::milli>(now - start).count();
        return stall.Stalled(static_cast<double>(bestNs) / 1e6, nowMs);
    }
};

}  // namespace cellform::optimize
