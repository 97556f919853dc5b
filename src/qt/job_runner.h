#pragma once
// Runs one background job of the window (a Start, the optimiser, a threshold sweep, a proof, the
// duplication advice) on a worker thread, as Qt's threaded examples do: the job works on inputs of
// its own, reports typed progress now and then and returns a typed result; the runner emits
// `progress` and `finished` on the window's thread, where the window reads the latest progress and,
// once finished, takes the result or the error and draws. Nothing of the window is shared with the
// worker but the cancel flag and what the runner hands over under its lock.
#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace cellform::qt {

// The untyped part: the worker thread, the cancel flag and the two signals.
class JobRunnerBase : public QObject {
    Q_OBJECT
  public:
    ~JobRunnerBase() override;

    // Asks the job to stop: it reads the flag at its next pass and returns what it has.
    void Cancel() { cancel_.store(true); }
    bool Cancelled() const { return cancel_.load(); }
    // Valid once `finished` was emitted: what the job threw, if it threw.
    std::exception_ptr Error() const { return error_; }

    // Most progress signals per second.
    static constexpr int kProgressPerSecond = 10;

  signals:
    void progress();
    void finished();

  protected:
    explicit JobRunnerBase(QObject* parent) : QObject(parent) {}
    // Runs `body` on the worker thread; what it throws is kept for Error().
    void StartThread(std::function<void()> body);
    // Called by the worker after new progress was stored: a signal at most every 1/kProgressPerSecond
    // of a second, and only one on its way at a time, so that a window slow to draw is not flooded.
    void SignalProgress();
    // Waits for the worker (after Cancel); the derived runner calls it before its members go.
    void Join();

    std::atomic<bool> cancel_{false};

  private:
    std::atomic<bool> progressQueued_{false};
    std::atomic<long long> lastProgressMs_{0};
    std::exception_ptr error_;
    std::thread worker_;
};

// What a job threw, as its message says it ("Unknown error" for what is not a std::exception).
std::string ErrorText(const std::exception_ptr& error);

// The progress of a job that reports none.
struct NoProgress {};

// A job giving progress of type P and a result of type R.
template <typename P, typename R>
class JobRunner : public JobRunnerBase {
  public:
    // What the job is given: the flag to read before each pass, and Report() for its progress (as
    // often as it likes: the window sees the latest).
    class Context {
      public:
        const std::atomic<bool>& cancel;
        void Report(P progress) { runner_.Store(std::move(progress)); }

      private:
        friend class JobRunner;
        explicit Context(JobRunner& runner) : cancel(runner.cancel_), runner_(runner) {}
        JobRunner& runner_;
    };
    using Work = std::function<R(Context&)>;

    explicit JobRunner(QObject* parent = nullptr) : JobRunnerBase(parent) {}
    ~JobRunner() override {
        Cancel();
        Join();
    }

    // Starts the job; `work` owns everything it reads.
    void Start(Work work) {
        StartThread([this, work = std::move(work)] {
            Context context(*this);
            R result = work(context);
            const std::lock_guard<std::mutex> lock(mutex_);
            result_ = std::move(result);
        });
    }
    // The latest progress reported, if any.
    std::optional<P> LatestProgress() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return progress_;
    }
    // Once `finished` was emitted: the job's result (nothing when it threw), handed over once.
    std::optional<R> TakeResult() {
        const std::lock_guard<std::mutex> lock(mutex_);
        std::optional<R> result = std::move(result_);
        result_.reset();
        return result;
    }

  private:
    void Store(P progress) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            progress_ = std::move(progress);
        }
        SignalProgress();
    }

    mutable std::mutex mutex_;
    std::optional<P> progress_;
    std::optional<R> result_;
};

}  // namespace cellform::qt
