/*
 * Runs a job body on a worker thread and brings its signals back to the thread the runner lives in
 * through queued calls. Progress is thinned out by time and by a flag for a signal still on its
 * way; the end is always announced, even after an exception.
 */
#include "qt/job_runner.h"

#include <chrono>
#include <utility>

namespace cellform::qt {

namespace {

long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// The pointer must not be null, as rethrowing a null one is undefined.
std::string ErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

JobRunnerBase::~JobRunnerBase() {
    cancel_.store(true);
    Join();
}

void JobRunnerBase::Join() {
    if (worker_.joinable()) worker_.join();
}

void JobRunnerBase::SignalProgress() {
    const long long now = NowMs();
    if (now - lastProgressMs_.load(std::memory_order_relaxed) < 1000 / kProgressPerSecond) return;
    if (progressQueued_.exchange(true)) return;
    lastProgressMs_.store(now, std::memory_order_relaxed);
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before emitting, so progress stored while the slots run can queue another
            // signal.
            progressQueued_.store(false);
            emit progress();
        },
        Qt::QueuedConnection);
}

void JobRunnerBase::StartThread(std::function<void()> body) {
    worker_ = std::thread([this, body = std::move(body)] {
        try {
            body();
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
