#pragma once
// Runs one piece of background work (a Start, the optimiser, a threshold sweep, a proof) on a worker
// thread for the window, as Qt's threaded examples do: the work reads a cancel flag at its next pass
// and says when it has made progress; the runner emits `progress` and then `finished` on the window's
// thread, which the window connects to and draws. The work keeps what it reports in state of its own
// (shared with the window under a lock); the runner carries no payload.
#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace cellform::qt {

class WorkerRunner : public QObject {
    Q_OBJECT
  public:
    // What the work is given: the flag to read before each pass, and Progressed() to call whenever
    // it has something new to show (as often as it likes: the signals are spaced out).
    class Context {
      public:
        const std::atomic<bool>& cancel;
        void Progressed();

      private:
        friend class WorkerRunner;
        explicit Context(WorkerRunner& runner);
        WorkerRunner& runner_;
    };
    using Work = std::function<void(Context& context)>;

    explicit WorkerRunner(Work work, QObject* parent = nullptr);
    // Cancels work still going and waits for its worker.
    ~WorkerRunner() override;

    void Start();
    void Cancel() { cancel_.store(true); }
    bool Cancelled() const { return cancel_.load(); }
    // Valid once `finished` was emitted: what the work threw, if it threw.
    std::exception_ptr Error() const { return error_; }

    // Most progress signals per second.
    static constexpr int kProgressPerSecond = 10;

  signals:
    void progress();
    void finished();

  private:
    Work work_;
    std::atomic<bool> cancel_{false};
    // Whether a progress signal is on its way to the window's thread, and when the last one was sent.
    std::atomic<bool> progressQueued_{false};
    std::atomic<long long> lastProgressMs_{0};
    std::exception_ptr error_;
    std::thread worker_;
};

}  // namespace cellform::qt
