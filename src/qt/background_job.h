#pragma once
// Runs one piece of work on a worker thread for the window. The work gets a cancel flag to read at
// its next pass; `finished` is emitted on the window's thread when it has returned (or thrown, then
// Error() holds what it threw).
#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace cellform::qt {

class BackgroundJob : public QObject {
    Q_OBJECT
  public:
    using Work = std::function<void(const std::atomic<bool>& cancel)>;
    explicit BackgroundJob(Work work, QObject* parent = nullptr);
    // Cancels work still going and waits for its worker.
    ~BackgroundJob() override;

    void Start();
    void Cancel() { cancel_.store(true); }
    bool Cancelled() const { return cancel_.load(); }
    // Valid once `finished` was emitted.
    std::exception_ptr Error() const { return error_; }

  signals:
    void finished();

  private:
    Work work_;
    std::atomic<bool> cancel_{false};
    std::exception_ptr error_;
    std::thread worker_;
};

}  // namespace cellform::qt
