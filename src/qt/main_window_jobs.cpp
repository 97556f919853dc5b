// The window's background work: a Start, "進階最佳化…", "證明最佳性…" and "門檻值建議…", one at a time,
// each through a WorkerRunner. The work shares what it reports with the window under a lock; the
// window draws it on the runner's progress signal and hands the outcome to the form on `finished`.
#include <QApplication>
#include <algorithm>
#include <atomic>
#include <mutex>

#include "optimize/optimize.h"
#include "proof_api/proof_module.h"
#include "qt/main_window.h"
#include "qt/work_progress_dialog.h"
#include "search/search_run.h"
#include "session/optimize_run.h"
#include "start/suggestion_sweep.h"

namespace cellform::qt {

namespace {

// How long a Start runs before its progress dialog shows: a short run ends before it would.
constexpr int kStartDialogDelayMs = 300;

struct StartState {
    std::mutex mutex;
    RunProgress progress;
    RunOutcome outcome;
};

struct OptimizeState {
    std::mutex mutex;
    std::optional<optimize::ProgressInfo> progress;
    optimize::OptimizeResult result;
};

struct ProofState {
    std::mutex mutex;
    std::optional<proof::ProveProgress> progress;
    proof::ProveResult result;
};

struct SweepState {
    std::atomic<std::size_t> done{0};
    std::size_t total = 0;
    std::vector<ThresholdSetResult> results;
};

}  // namespace

WorkProgressDialog& MainWindow::ProgressDialog(Job job) {
    WorkProgressDialog** slot = nullptr;
    switch (job) {
        case Job::Start:
            slot = &startProgress_;
            if (!*slot) *slot = new WorkProgressDialog("StartProgress", "開始", this);
            break;
        case Job::Optimize:
            slot = &optimizeProgress_;
            if (!*slot)
                *slot = new WorkProgressDialog("OptimizeProgress", "進階最佳化", this, "OptimizeBest",
                                               "OptimizeElapsed");
            break;
        case Job::Prove:
            slot = &proofProgress_;
            if (!*slot) *slot = new WorkProgressDialog("ProveProgress", "證明最佳性", this);
            break;
        case Job::Suggest:
        case Job::None:
            slot = &sweepProgress_;
            if (!*slot) *slot = new WorkProgressDialog("SuggestProgress", "門檻值建議", this);
            break;
    }
    return **slot;
}

bool MainWindow::JobCancelled() const {
    return job_ && job_->Cancelled();
}

void MainWindow::RunJob(Job job, WorkerRunner::Work work, WorkProgressDialog& dialog, int showAfterMs,
                        std::function<void()> draw, std::function<void(std::exception_ptr, bool)> finish) {
    jobKind_ = job;
    job_ = std::make_unique<WorkerRunner>(std::move(work));
    connect(job_.get(), &WorkerRunner::progress, this, draw);
    // Cancel, Escape and the close box of the dialog all stop the work at its next pass.
    connect(&dialog, &WorkProgressDialog::cancelRequested, job_.get(), [this, draw] {
        if (job_) job_->Cancel();
        draw();
    });
    connect(job_.get(), &WorkerRunner::finished, this, [this, &dialog, finish] {
        dialog.End();
        const std::exception_ptr error = job_->Error();
        const bool cancelled = job_->Cancelled();
        // The runner is the sender of this call; it goes once control is back in the event loop.
        job_.release()->deleteLater();
        jobKind_ = Job::None;
        finish(error, cancelled);
    });
    draw();
    dialog.Begin(showAfterMs);
    job_->Start();
}

void MainWindow::StartSearch() {
    if (job_) return;
    // The busy pointer from the click until the run's message, if any, has been answered.
    busy_.emplace(Qt::WaitCursor);
    if (!Run([](TFrm_Main& form) { form.BeginStart(); })) {
        busy_.reset();
        return;
    }
    FreezeViews();
    auto state = std::make_shared<StartState>();
    WorkProgressDialog& dialog = ProgressDialog(Job::Start);
    RunJob(
        Job::Start,
        [form = form_.get(), state](WorkerRunner::Context& context) {
            RunControl control;
            control.cancel = &context.cancel;
            control.onProgress = [&state, &context](const RunProgress& progress) {
                {
                    const std::lock_guard<std::mutex> lock(state->mutex);
                    state->progress.cycle = progress.cycle;
                    if (state->progress.efficacyText != progress.efficacyText)
                        state->progress.efficacyText = progress.efficacyText;
                }
                context.Progressed();
            };
            RunOutcome outcome = form->RunStart(control);
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->outcome = std::move(outcome);
        },
        dialog, kStartDialogDelayMs,
        [this, state, &dialog] {
            RunProgress progress;
            {
                const std::lock_guard<std::mutex> lock(state->mutex);
                progress = state->progress;
            }
            QString text = JobCancelled() ? QString("正在取消…") : QString("正在搜尋…");
            if (progress.cycle > 0)
                text += QString("\n第 %1 輪　最佳 Efficacy：%2%")
                            .arg(progress.cycle)
                            .arg(QString::fromStdString(progress.efficacyText));
            dialog.SetProgress(text, 0, 0);
        },
        [this, state](std::exception_ptr, bool) {
            RunOutcome outcome;
            {
                const std::lock_guard<std::mutex> lock(state->mutex);
                outcome = std::move(state->outcome);
            }
            ThawViews();
            Run([&outcome](TFrm_Main& form) { form.FinishStart(outcome); });
            busy_.reset();
        });
}

void MainWindow::StartOptimizer() {
    if (job_) return;
    std::optional<OptimizeSettings> settings;
    Run([&settings](TFrm_Main& form) { settings = form.AskOptimizeSettings(); });
    if (!settings) return;
    const double seconds = settings->timeLimitSeconds;
    optimize::OptimizeOptions options;
    if (!Run([&](TFrm_Main& form) { options = form.BeginOptimize(*settings); })) return;
    auto state = std::make_shared<OptimizeState>();
    WorkProgressDialog& dialog = ProgressDialog(Job::Optimize);
    RunJob(
        Job::Optimize,
        [matrix = form_->sourceBits, options = std::move(options),
         state](WorkerRunner::Context& context) mutable {
            options.cancel = &context.cancel;
            options.onProgress = [&state, &context](const optimize::ProgressInfo& info) {
                {
                    const std::lock_guard<std::mutex> lock(state->mutex);
                    state->progress = info;
                }
                context.Progressed();
            };
            // The form lays out and measures what it takes itself, so the run's report is not asked
            // for the flow.
            optimize::OptimizeResult result = session::RunOptimize(matrix, options, nullptr).result;
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->result = std::move(result);
        },
        dialog, 0,
        [state, &dialog, seconds] {
            std::optional<optimize::ProgressInfo> info;
            {
                const std::lock_guard<std::mutex> lock(state->mutex);
                info = state->progress;
            }
            dialog.SetProgress(info ? QString("最佳 Efficacy：%1%").arg(info->efficacy, 0, 'f', 2)
                                    : QString("最佳 Efficacy：—"),
                               seconds);
        },
        [this, state](std::exception_ptr error, bool) {
            optimize::OptimizeResult result;
            {
                const std::lock_guard<std::mutex> lock(state->mutex);
                result = std::move(state->result);
            }
            Run([&](TFrm_Main& form) { form.FinishOptimize(result, error); });
        });
}

void MainWindow::StartProof() {
    if (job_) return;
    std::optional<ProveJob> proveJob;
    if (!Run([&proveJob](TFrm_Main& form) { proveJob = form.BeginProve(); }) || !proveJob) return;
    auto state = std::make_shared<ProofState>();
    WorkProgressDialog& dialog = ProgressDialog(Job::Prove);
    RunJob(
        Job::Prove,
        [state, work = std::move(*proveJob)](WorkerRunner::Context& context) mutable {
            work.options.cancel = &context.cancel;
            work.options.onProgress = [&state, &context](const proof::ProveProgress& progress) {
                {
                    const std::lock_guard<std::mutex> lock(state->mutex);
                    state->progress = progress;
                }
                context.Progressed();
            };
            proof::ProveResult result = proof::ProveInModule(work.matrix, work.incumbent, work.options);
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->result = std::move(result);
        },
        dialog, 0,
        [this, state, &dialog] {
            std::optional<proof::ProveProgress> progress;
            {
                const std::lock_guard<std::mutex> lock(state->mutex);
                progress = state->progress;
            }
            QString text = JobCancelled() ? QString("正在取消…") : QString("正在證明…");
            if (progress)
                text += QString("\n目前解：%1%　上界：%2%")
                            .arg(progress->incumbentPercent, 0, 'f', 2)
                            .arg(progress->boundPercent, 0, 'f', 2);
            dialog.SetProgress(text, TFrm_Main::kProofSeconds);
        },
        [this, state](std::exception_ptr error, bool) {
            proof::ProveResult result;
            {
                const std::lock_guard<std::mutex> lock(state->mutex);
                result = std::move(state->result);
            }
            Run([&](TFrm_Main& form) { form.FinishProve(result, error); });
        });
}

void MainWindow::StartThresholdSuggestion() {
    if (job_) return;
    bool begun = false;
    Run([&begun](TFrm_Main& form) { begun = form.BeginThresholdSuggestion(); });
    if (!begun) return;
    start::SweepPlan plan = start::ThresholdSuggestionPlan(*form_);
    auto state = std::make_shared<SweepState>();
    state->total = plan.sets.size() * plan.seeds.size();
    WorkProgressDialog& dialog = ProgressDialog(Job::Suggest);
    RunJob(
        Job::Suggest,
        [plan = std::move(plan), state](WorkerRunner::Context& context) {
            start::CheckSweep(plan);
            const std::vector<start::SweepRun> runs = start::RunSweep(
                plan, start::DefaultSweepThreads(),
                [&state, &context](std::size_t done, const start::SweepRun&) {
                    state->done.store(done);
                    context.Progressed();
                },
                &context.cancel);
            state->results = start::ThresholdSetResults(plan, runs);
        },
        dialog, 0,
        [this, state, &dialog] {
            const std::size_t done = state->done.load();
            const std::size_t total = state->total;
            const QString text = JobCancelled()
                                     ? QString("正在取消…（已完成 %1 / %2 次實驗）").arg(done).arg(total)
                                     : QString("正在試驗門檻值：已完成 %1 / %2 次實驗").arg(done).arg(total);
            dialog.SetProgress(text, done, total);
        },
        [this, state](std::exception_ptr error, bool cancelled) {
            const std::vector<ThresholdSetResult> results = std::move(state->results);
            Run([&](TFrm_Main& form) {
                if (error) {
                    form.FinishThresholdSuggestion({}, true);
                    std::rethrow_exception(error);
                }
                form.FinishThresholdSuggestion(results, cancelled);
            });
        });
}

}  // namespace cellform::qt
