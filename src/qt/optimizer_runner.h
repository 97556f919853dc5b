#pragma once
// Runs the optimiser on a worker thread for the window. The worker reads its own copy of the
// matrix and shares nothing with the form; the window polls the best efficacy reported so far and
// gets `finished` (queued to the window's thread) when the run has ended, by its limit or by Cancel.
#include <QObject>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "model/bit_matrix.h"
#include "optimize/optimize.h"

namespace cellform::qt {

class OptimizerRunner : public QObject {
    Q_OBJECT
  public:
    // `options.cancel` and `options.onProgress` are set by the runner.
    OptimizerRunner(BitMatrix matrix, optimize::OptimizeOptions options, QObject* parent = nullptr);
    // Cancels a run still going and waits for its worker.
    ~OptimizerRunner() override;

    void Start();
    // Asks the worker to stop; it keeps the best solution found so far.
    void Cancel() { cancel_.store(true); }
    bool Cancelled() const { return cancel_.load(); }

    // The latest improvement the optimiser reported, if any.
    std::optional<optimize::ProgressInfo> Progress() const;

    // Valid once `finished` was emitted: the result, or the error that ended the run.
    const optimize::OptimizeResult& Result() const { return result_; }
    std::exception_ptr Error() const { return error_; }

  signals:
    void finished();

  private:
    BitMatrix matrix_;
    optimize::OptimizeOptions options_;
    std::atomic<bool> cancel_{false};
    mutable std::mutex mutex_;
    std::optional<optimize::ProgressInfo> progress_;
    optimize::OptimizeResult result_;
    std::exception_ptr error_;
    std::thread worker_;
};

}  // namespace cellform::qt
