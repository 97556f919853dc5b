#pragma once
// Runs the threshold sweep of "門檻值建議…" on worker threads for the window, on its own copy of the
// matrix and the parameters taken when it starts, sharing nothing with the form. The window polls how many
// runs are done and gets `finished` (queued to the window's thread) when the sweep has ended, by completing
// or by Cancel.
#include <QObject>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

#include "form/threshold_suggestion.h"
#include "session/suggestion_sweep.h"

namespace cellform::qt {

class SweepRunner : public QObject {
    Q_OBJECT
  public:
    explicit SweepRunner(session::SweepPlan plan, QObject* parent = nullptr);
    // Cancels a sweep still going and waits for its workers.
    ~SweepRunner() override;

    void Start();
    // No further run starts; the runs under way finish.
    void Cancel() { cancel_.store(true); }
    bool Cancelled() const { return cancel_.load(); }

    std::size_t Done() const { return done_.load(); }
    std::size_t Total() const { return plan_.sets.size() * plan_.seeds.size(); }

    // Valid once `finished` was emitted: one result for each set that ran, in the plan's order, or
    // the error that ended the sweep.
    const std::vector<ThresholdSetResult>& Results() const { return results_; }
    std::exception_ptr Error() const { return error_; }

  signals:
    void finished();

  private:
    session::SweepPlan plan_;
    std::atomic<bool> cancel_{false};
    std::atomic<std::size_t> done_{0};
    std::vector<ThresholdSetResult> results_;
    std::exception_ptr error_;
    std::thread worker_;
};

}  // namespace cellform::qt
