// The window's background work: a Start, "進階最佳化…", "證明最佳性…" and "門檻值建議…", one at a time,
// each through a JobRunner on inputs of its own. The window draws the latest progress on the
// runner's progress signal and hands the result to the form on `finished`.
#include <malloc.h>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <memory>

#include "optimize/optimize.h"
#include "proof_api/proof_module.h"
#include "qt/main_window.h"
#include "qt/work_progress_dialog.h"
#include "search/search_run.h"
#include "session/optimize_run.h"
#include "session/prove_run.h"
#include "start/suggestion_sweep.h"

namespace cellform::qt {

namespace {

// How long a Start runs before its progress dialog shows: a short run ends before it would.
constexpr int kStartDialogDelayMs = 300;
// The same for reading a routing sheet: a shop's sheet of a few hundred parts reads at once.
constexpr int kOpenDialogDelayMs = 300;

// What a Start's worker hands back: the job with what the run left, and how the run ended.
struct StartResult {
    std::shared_ptr<StartJob> job;
    RunOutcome outcome;
};

// Progress of a threshold sweep: runs done of all.
struct SweepProgress {
    std::size_t done = 0;
    std::size_t total = 0;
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
        case Job::Open:
            slot = &openProgress_;
            if (!*slot) *slot = new WorkProgressDialog("OpenRoutingProgress", "開啟途程表", this);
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

template <typename P, typename R>
void MainWindow::RunJob(Job job, typename JobRunner<P, R>::Work work, WorkProgressDialog& dialog,
                        int showAfterMs, std::function<void(const std::optional<P>&)> draw,
                        std::function<void(std::optional<R>, std::exception_ptr, bool)> finish) {
    auto runner = std::make_unique<JobRunner<P, R>>();
    JobRunner<P, R>* typed = runner.get();
    jobKind_ = job;
    job_ = std::move(runner);
    connect(typed, &JobRunnerBase::progress, this, [typed, draw] { draw(typed->LatestProgress()); });
    // Cancel, Escape and the close box of the dialog all stop the work at its next pass; the dialog
    // says so until the work has stopped.
    connect(&dialog, &WorkProgressDialog::cancelRequested, typed, [typed, draw] {
        typed->Cancel();
        draw(typed->LatestProgress());
    });
    connect(typed, &JobRunnerBase::finished, this, [this, typed, &dialog, finish] {
        dialog.End();
        std::optional<R> result = typed->TakeResult();
        const std::exception_ptr error = typed->Error();
        const bool cancelled = typed->Cancelled();
        // The runner is the sender of this call; it goes once control is back in the event loop.
        job_.release()->deleteLater();
        jobKind_ = Job::None;
        client_->setEnabled(true);
        finish(std::move(result), error, cancelled);
        // What the job freed goes back to the system, so that the window holds no more than what it
        // shows between jobs.
        malloc_trim(0);
        // The window was asked to close while the job ran, and the user chose to stop it.
        if (closeAfterJob_) close();
    });
    // The window's panels take no input while the job runs; the progress dialog is not modal, so
    // that the window's close box still reaches the window (which then asks whether to stop).
    client_->setEnabled(false);
    draw(std::nullopt);
    dialog.Begin(showAfterMs);
    typed->Start(std::move(work));
}

bool MainWindow::OpenRoutingFile(const QString& path) {
    if (job_) return false;
    const std::string file = QFile::encodeName(path).toStdString();
    if (!Run([](TFrm_Main& form) { form.BeginOpenRouting(); })) return false;
    // A planning system's sheet takes a second or more to read: the worker reads it while the window
    // answers, and the caller waits here for the window to take it.
    bool opened = false;
    bool done = false;
    QEventLoop wait;
    using Runner = JobRunner<int, RoutingRead>;
    RunJob<int, RoutingRead>(
        Job::Open, [file](Runner::Context&) { return TFrm_Main::ReadRoutingSheet(file); },
        ProgressDialog(Job::Open), kOpenDialogDelayMs,
        [this](const std::optional<int>&) {
            ProgressDialog(Job::Open).SetProgress(
                JobCancelled() ? QString("正在取消…") : QString("正在讀取途程表…"), 0, 0);
        },
        [this, &file, &opened, &done, &wait](std::optional<RoutingRead> read, std::exception_ptr error,
                                             bool cancelled) {
            Run([&](TFrm_Main& form) {
                RoutingRead taken = read ? std::move(*read) : RoutingRead{};
                // The reader reports its faults in the result; anything else it threw (out of memory)
                // is said as the reader's message is.
                if (error && !taken.sheet) {
                    taken.error = ErrorText(error);
                }
                opened = form.FinishOpenRouting(file, std::move(taken), cancelled);
            });
            done = true;
            wait.quit();
        });
    if (!done) wait.exec();
    return opened;
}

void MainWindow::StartSearch() {
    if (job_) return;
    // The busy pointer from the click until the run's message, if any, has been answered.
    busy_.emplace(Qt::WaitCursor);
    std::unique_ptr<StartJob> startJob;
    if (!Run([&startJob](TFrm_Main& form) { startJob = form.BeginStart(); }) || !startJob) {
        busy_.reset();
        return;
    }
    WorkProgressDialog& dialog = ProgressDialog(Job::Start);
    using Runner = JobRunner<RunProgress, StartResult>;
    RunJob<RunProgress, StartResult>(
        Job::Start,
        [job = std::shared_ptr<StartJob>(std::move(startJob))](Runner::Context& context) mutable {
            RunControl control;
            control.cancel = &context.cancel;
            control.onProgress = [&context](const RunProgress& progress) { context.Report(progress); };
            StartResult result;
            result.outcome = job->Run(control);
            // The job goes back to the window whole; the worker keeps nothing of it.
            result.job = std::move(job);
            return result;
        },
        dialog, kStartDialogDelayMs,
        [this, &dialog](const std::optional<RunProgress>& progress) {
            QString text = JobCancelled() ? QString("正在取消…") : QString("正在搜尋…");
            if (progress && progress->cycle > 0)
                text += QString("\n第 %1 輪　最佳 Efficacy：%2%")
                            .arg(progress->cycle)
                            .arg(QString::fromStdString(progress->efficacyText));
            dialog.SetProgress(text, 0, 0);
        },
        [this](std::optional<StartResult> result, std::exception_ptr error, bool) {
            if (result) {
                Run([&result](TFrm_Main& form) { form.FinishStart(*result->job, result->outcome); });
            } else {
                // The job itself failed (it ran out of memory): the controls come back and the
                // error box says why.
                Run([&error](TFrm_Main& form) {
                    RunOutcome failed;
                    failed.status = RunStatus::Failed;
                    failed.error = ErrorText(error);
                    form.FinishStart(failed);
                });
            }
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
    using Runner = JobRunner<optimize::ProgressInfo, optimize::OptimizeResult>;
    RunJob<optimize::ProgressInfo, optimize::OptimizeResult>(
        Job::Optimize,
        [matrix = form_->sourceBits, options = std::move(options)](Runner::Context& context) mutable {
            options.cancel = &context.cancel;
            options.onProgress = [&context](const optimize::ProgressInfo& info) { context.Report(info); };
            // The form lays out and measures what it takes itself, so the run's report is not asked
            // for the flow.
            return session::RunOptimize(matrix, options, nullptr).result;
        },
        ProgressDialog(Job::Optimize), 0,
        [this, seconds](const std::optional<optimize::ProgressInfo>& info) {
            QString text = info ? QString("最佳 Efficacy：%1%").arg(info->efficacy, 0, 'f', 2)
                                : QString("最佳 Efficacy：—");
            if (JobCancelled()) text += "\n正在取消…";
            ProgressDialog(Job::Optimize).SetProgress(text, seconds);
        },
        [this](std::optional<optimize::OptimizeResult> result, std::exception_ptr error, bool cancelled) {
            Run([&](TFrm_Main& form) {
                form.FinishOptimize(result ? *result : optimize::OptimizeResult{}, error, cancelled);
            });
        });
}

void MainWindow::StartProof() {
    if (job_) return;
    std::optional<ProveJob> proveJob;
    if (!Run([&proveJob](TFrm_Main& form) { proveJob = form.BeginProve(); }) || !proveJob) return;
    using Runner = JobRunner<proof::ProveProgress, proof::ProveResult>;
    RunJob<proof::ProveProgress, proof::ProveResult>(
        Job::Prove,
        [work = std::move(*proveJob)](Runner::Context& context) mutable {
            work.options.cancel = &context.cancel;
            work.options.rules = session::ProofRulesOf(work.constraints);
            work.options.onProgress = [&context](const proof::ProveProgress& progress) {
                context.Report(progress);
            };
            return proof::ProveInModule(work.matrix, work.incumbent, work.options);
        },
        ProgressDialog(Job::Prove), 0,
        [this](const std::optional<proof::ProveProgress>& progress) {
            QString text = JobCancelled() ? QString("正在取消…") : QString("正在證明…");
            if (progress)
                text += QString("\n目前解：%1%　上界：%2%")
                            .arg(progress->incumbentPercent, 0, 'f', 2)
                            .arg(progress->boundPercent, 0, 'f', 2);
            ProgressDialog(Job::Prove).SetProgress(text, TFrm_Main::kProofSeconds);
        },
        [this](std::optional<proof::ProveResult> result, std::exception_ptr error, bool) {
            Run([&](TFrm_Main& form) { form.FinishProve(result ? *result : proof::ProveResult{}, error); });
        });
}

void MainWindow::StartThresholdSuggestion() {
    if (job_) return;
    bool begun = false;
    Run([&begun](TFrm_Main& form) { begun = form.BeginThresholdSuggestion(); });
    if (!begun) return;
    start::SweepPlan plan = start::ThresholdSuggestionPlan(*form_);
    const std::size_t total = plan.sets.size() * plan.seeds.size();
    using Runner = JobRunner<SweepProgress, std::vector<ThresholdSetResult>>;
    RunJob<SweepProgress, std::vector<ThresholdSetResult>>(
        Job::Suggest,
        [plan = std::move(plan), total](Runner::Context& context) {
            start::CheckSweep(plan);
            const std::vector<start::SweepRun> runs = start::RunSweep(
                plan, start::DefaultSweepThreads(),
                [&context, total](std::size_t done, const start::SweepRun&) {
                    context.Report({done, total});
                },
                &context.cancel);
            return start::ThresholdSetResults(plan, runs);
        },
        ProgressDialog(Job::Suggest), 0,
        [this, total](const std::optional<SweepProgress>& progress) {
            const std::size_t done = progress ? progress->done : 0;
            const QString text = JobCancelled()
                                     ? QString("正在取消…（已完成 %1 / %2 次實驗）").arg(done).arg(total)
                                     : QString("正在試驗門檻值：已完成 %1 / %2 次實驗").arg(done).arg(total);
            ProgressDialog(Job::Suggest).SetProgress(text, done, total);
        },
        [this](std::optional<std::vector<ThresholdSetResult>> results, std::exception_ptr error,
               bool cancelled) {
            Run([&](TFrm_Main& form) {
                if (error) {
                    form.FinishThresholdSuggestion({}, true);
                    std::rethrow_exception(error);
                }
                form.FinishThresholdSuggestion(results ? *results : std::vector<ThresholdSetResult>{},
                                               cancelled);
            });
        });
}

}  // namespace cellform::qt
