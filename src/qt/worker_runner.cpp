#include "qt/worker_runner.h"

#include <chrono>
#include <utility>

namespace cellform::qt {

namespace {

long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

WorkerRunner::Context::Context(WorkerRunner& runner) : cancel(runner.cancel_), runner_(runner) {}

void WorkerRunner::Context::Progressed() {
    WorkerRunner& r = runner_;
    const long long now = NowMs();
    if (now - r.lastProgressMs_.load(std::memory_order_relaxed) < 1000 / kProgressPerSecond) return;
    // One signal at a time on its way: a window that is slow to draw is not flooded.
    if (r.progressQueued_.exchange(true)) return;
    r.lastProgressMs_.store(now, std::memory_order_relaxed);
    QMetaObject::invokeMethod(
        &r,
        [&r] {
            r.progressQueued_.store(false);
            emit r.progress();
        },
        Qt::QueuedConnection);
}

WorkerRunner::WorkerRunner(Work work, QObject* parent) : QObject(parent), work_(std::move(work)) {}

WorkerRunner::~WorkerRunner() {
    cancel_.store(true);
    if (worker_.joinable()) worker_.join();
}

void WorkerRunner::Start() {
    worker_ = std::thread([this] {
        Context context(*this);
        try {
            work_(context);
        } catch (...) {
            error_ = std::current_exception();
        }
        // Delivered on the window's thread after any progress signal sent before; dropped if the
        // runner is gone by then.
        QMetaObject::invokeMethod(
            this, [this] { emit finished(); }, Qt::QueuedConnection);
    });
}

}  // namespace cellform::qt
