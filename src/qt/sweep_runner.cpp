/*
 * Runs the sweep away from the window's thread. Progress and cancelling go through atomics, while
 * results_ and error_ are plain fields written before the queued signal, so read them only after
 * it.
 */
#include "qt/sweep_runner.h"

#include <algorithm>
#include <utility>

namespace cellform::qt {

SweepRunner::SweepRunner(session::SweepPlan plan, QObject* parent)
    : QObject(parent), plan_(std::move(plan)) {}

SweepRunner::~SweepRunner() {
    cancel_.store(true);
    if (worker_.joinable()) worker_.join();
}

// Call once per runner: assigning over a joinable std::thread terminates the program.
void SweepRunner::Start() {
    worker_ = std::thread([this] {
        try {
            session::CheckSweep(plan_);
            const std::vector<session::SweepRun> runs = session::RunSweep(
                plan_, session::DefaultSweepThreads(),
                [this](std::size_t done, const session::SweepRun&) { done_.store(done); }, &cancel_);
            results_ = session::ThresholdSetResults(plan_, runs);
        } catch (...) {
            // An exception escaping the thread would also terminate it.
            error_ = std::current_exception();
        }
        // Delivered on the window's thread; dropped if the runner is gone by then.
        QMetaObject::invokeMethod(
            this, [this] { emit finished(); }, Qt::QueuedConnection);
    });
}

}  // namespace cellform::qt
