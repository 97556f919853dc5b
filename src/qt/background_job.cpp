#include "qt/background_job.h"

#include <utility>

namespace cellform::qt {

BackgroundJob::BackgroundJob(Work work, QObject* parent) : QObject(parent), work_(std::move(work)) {}

BackgroundJob::~BackgroundJob() {
    cancel_.store(true);
    if (worker_.joinable()) worker_.join();
}

void BackgroundJob::Start() {
    worker_ = std::thread([this] {
        try {
            work_(cancel_);
        } catch (...) {
            error_ = std::current_exception();
        }
        // Delivered on the window's thread; dropped if the job is gone by then.
        QMetaObject::invokeMethod(
            this, [this] { emit finished(); }, Qt::QueuedConnection);
    });
}

}  // namespace cellform::qt
