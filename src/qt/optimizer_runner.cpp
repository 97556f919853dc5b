/*
 * Runs one optimisation on a thread, with progress passed under a mutex, the stop request in an
 * atomic flag, and the result or exception in members read after `finished`.
 */
#include "qt/optimizer_runner.h"

#include <utility>

namespace cellform::qt {

OptimizerRunner::OptimizerRunner(BitMatrix matrix, optimize::OptimizeOptions options, QObject* parent)
    : QObject(parent), matrix_(std::move(matrix)), options_(std::move(options)) {
    // The options now point into this object, so the worker must end before the members go; the
    // destructor's join ensures it.
    options_.cancel = &cancel_;
    options_.onProgress = [this](const optimize::ProgressInfo& info) {
        const std::lock_guard<std::mutex> lock(mutex_);
        progress_ = info;
    };
}

OptimizerRunner::~OptimizerRunner() {
    cancel_.store(true);
    if (worker_.joinable()) worker_.join();
}

void OptimizerRunner::Start() {
    worker_ = std::thread([this] {
        try {
            result_ = optimize::Optimize(matrix_, options_);
        } catch (...) {
            // An exception leaving the thread's function would end the program.
            error_ = std::current_exception();
        }
        // Delivered on the window's thread; dropped if the runner is gone by then.
        QMetaObject::invokeMethod(
            this, [this] { emit finished(); }, Qt::QueuedConnection);
    });
}

std::optional<optimize::ProgressInfo> OptimizerRunner::Progress() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return progress_;
}

}  // namespace cellform::qt
