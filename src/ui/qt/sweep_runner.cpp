/*
 * Runs a threshold sweep on one background thread and signals when it ends, so the window stays
 * responsive. Start may be called only once, since assigning over a running std::thread ends the
 * program.
 */
#include "ui/qt/sweep_runner.h"

#include <algorithm>
#include <utility>

namespace cellform::qt {

SweepRunner::SweepRunner(cli::SweepPlan plan, QObject* parent) : QObject(parent), plan_(std::move(plan)) {}

// Cancels before joining, so the wait lasts only until the runs under way reach their next pass.
SweepRunner::~SweepRunner() {
    cancel_.store(true);
    if (worker_.joinable()) worker_.join();
}

void SweepRunner::Start() {
    worker_ = std::thread([this] {
        try {
            cli::CheckSweep(plan_);
            const std::vector<cli::SweepRun> runs = cli::RunSweep(
                plan_, cli::DefaultSweepThreads(),
                [this](std::size_t done, const cli::SweepRun&) { done_.store(done); }, &cancel_);
            results_ = cli::ThresholdSetResults(plan_, runs);
        } catch (...) {
            // An exception leaving the thread would end the program, so it is kept here and
            // `finished` is still emitted.
            error_ = std::current_exception();
        }
        // Delivered on the window's thread; dropped if the runner is gone by then.
        QMetaObject::invokeMethod(
            this, [this] { emit finished(); }, Qt::QueuedConnection);
    });
}

}  // namespace cellform::qt
