#pragma once
// The desktop window: real widgets at the places of the design, drawing the headless form. Every
// event a control handles goes to its handler through the form's dispatcher; after every handler
// the window brings each widget in line with the form. The window itself decides nothing.
//
// The widgets and their binding to the form are made by FormBinder and BuildPanels; the background
// work (Start, "進階最佳化…", "證明最佳性…", "門檻值建議…") runs one job at a time through a
// JobRunner, on inputs of its own: the window draws its progress and hands its result to the form.
#include <QFileDialog>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "form/frm_main.h"
#include "qt/job_runner.h"
#include "qt/override_cursor.h"
#include "qt/qt_dialogs.h"
#include "qt/window_panels.h"

class QMenu;
class QSettings;

namespace cellform::qt {

class FormBinder;
class PictureWindow;
class WorkProgressDialog;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    TFrm_Main& Form() { return *form_; }
    QtDialogs& Dialogs() { return dialogs_; }

    // Runs one handler through the form's dispatcher (an escaping error shows the error box), then
    // refreshes every widget. Returns false when the handler ended in an error.
    bool Run(void (TFrm_Main::*handler)());
    bool Run(const std::function<void(TFrm_Main&)>& handler);
    // Brings every widget in line with the form; closes the window once the form asks for it.
    void Refresh();

    // Opens a matrix file as "開啟矩陣…" does once a file is chosen; returns whether it was opened.
    bool OpenMatrixFile(const QString& path);
    // Opens a routing sheet as "開啟途程表…" does once a file is chosen: read on a worker (a progress
    // dialog with Cancel shows when it takes a while) while the window answers; returns whether it
    // was opened.
    bool OpenRoutingFile(const QString& path);
    // The picture window once "檢視分群圖…" has opened it, else nullptr.
    PictureWindow* Pictures() { return pictureWindow_.get(); }

    // The time limit the settings dialog of "進階最佳化…" offers next (the form remembers it).
    void SetOptimizeSeconds(double seconds);
    bool OptimizerRunning() const { return RunningJob(Job::Optimize); }
    bool ProofRunning() const { return RunningJob(Job::Prove); }
    bool SuggestionRunning() const { return RunningJob(Job::Suggest); }
    bool StartRunning() const { return RunningJob(Job::Start); }

    // The window's size, position and last folders are read from `settings` now and written to it
    // when the window closes. Without a call nothing is read or written (as in tests).
    void UseSettings(std::unique_ptr<QSettings> settings);

    // Width and height of the client area below the menu bar at the window's design size.
    static constexpr int kClientWidth = kDesignClientSize.width();
    static constexpr int kClientHeight = kDesignClientSize.height();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    enum class Job { None, Start, Optimize, Prove, Suggest, Open };
    bool RunningJob(Job job) const { return job_ != nullptr && jobKind_ == job; }

    void BuildMenus();
    // The status line below the client area: what the last file command did.
    void BuildStatusLine();
    // The file dialogs of "開啟矩陣…" and "儲存矩陣…"; an empty path when cancelled.
    QString AskMatrixPath(QFileDialog::AcceptMode mode);
    void OpenMatrix();
    void SaveMatrix();
    // "開啟結果…" and "儲存結果…": a solution file chosen with a file dialog; "檢視分群圖…": the picture
    // window, made on first use and kept.
    QString AskResultPath(QFileDialog::AcceptMode mode);
    void OpenResult();
    void SaveResult();
    void ShowPicture();
    // "開啟途程表…": a routing sheet chosen with a file dialog. "流量圖…": the picture window showing
    // the flow between the cells of the best solution. "機器複製建議…": the advice dialog for the best
    // solution; the design with the chosen copies, when applied, becomes the matrix and best solution.
    void OpenRouting();
    void ShowFlowPicture();
    // "產能表…": the capacity dialog of the best solution, asking the form for its table.
    void ShowCapacity();
    void ShowDuplicationAdvice();
    void ShowMachineLines();
    void ShowComparison();
    // The header column of GridSource and GridFamily wide enough for the part names, when there are.
    void FitNameColumns();

    // Runs `work` as the one background job, with `dialog` showing its progress (after showAfterMs):
    // `draw` with the latest progress on every progress signal and on Cancel, `finish` with the
    // result (nothing when the work threw), what it threw and whether it was cancelled.
    template <typename P, typename R>
    void RunJob(Job job, typename JobRunner<P, R>::Work work, WorkProgressDialog& dialog, int showAfterMs,
                std::function<void(const std::optional<P>&)> draw,
                std::function<void(std::optional<R>, std::exception_ptr, bool cancelled)> finish);
    // The progress dialog of a job, made on first use; its Cancel cancels the job running.
    WorkProgressDialog& ProgressDialog(Job job);
    bool JobCancelled() const;

    // "開始": the search run on a worker thread on a job of its own, with the busy pointer and a
    // progress dialog (cycle, best efficacy so far, elapsed time, Cancel) while it runs.
    void StartSearch();
    // "進階最佳化…": the optimiser on a worker thread from the incumbent.
    void StartOptimizer();
    // "證明最佳性…": the proof of the best solution on a worker thread; the verdict is shown beside
    // the best efficacy.
    void StartProof();
    // "門檻值建議…": the threshold sweep on worker threads; when it ends the form offers the best
    // completing sets.
    void StartThresholdSuggestion();

    // Places the widgets for the client area's size.
    void LayOut();

    QtDialogs dialogs_;
    std::unique_ptr<TFrm_Main> form_;
    std::unique_ptr<FormBinder> binder_;
    PanelWidgets panels_;
    QWidget* client_ = nullptr;
    bool closed_ = false;
    // The window closes once the job running has stopped (the user chose to stop it on closing).
    bool closeAfterJob_ = false;
    QMenu* sourceMenu_ = nullptr;
    QString resultFolder_;
    std::unique_ptr<PictureWindow> pictureWindow_;
    std::unique_ptr<QSettings> settings_;

    std::unique_ptr<JobRunnerBase> job_;
    Job jobKind_ = Job::None;
    WorkProgressDialog* startProgress_ = nullptr;
    WorkProgressDialog* optimizeProgress_ = nullptr;
    WorkProgressDialog* proofProgress_ = nullptr;
    WorkProgressDialog* sweepProgress_ = nullptr;
    WorkProgressDialog* openProgress_ = nullptr;
    std::optional<OverrideCursor> busy_;
    // The part names the header columns were last fitted for, and the width they gave.
    std::vector<std::string> fittedNames_;
    int fittedWidth_ = 30;
    std::vector<std::string> fittedMachineNames_;
    std::vector<std::string> fittedFamilyNames_;
    // The header column's width of the design, and the most the names may widen it to.
    static constexpr int kHeaderColumnWidth = 30;
    static constexpr int kMaxNameColumnWidth = 120;
    static constexpr int kMaxMachineColumnWidth = 72;
    // The most names measured for the header column's width.
    static constexpr std::size_t kMaxMeasuredNames = 2000;
};

}  // namespace cellform::qt
