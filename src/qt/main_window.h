#pragma once
// The desktop window: real widgets at the places of the design, drawing the headless form. Every
// event a control handles goes to its handler through the form's dispatcher; after every handler
// the window brings each widget in line with the form. The window itself decides nothing.
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "form/frm_main.h"
#include "proof/prove_module.h"
#include "qt/override_cursor.h"
#include "qt/qt_dialogs.h"
#include "search/search_run.h"

class QAction;
class QMenu;
class QLabel;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QDialog;
class QProgressBar;

namespace cellform::qt {

class GridView;
class LogView;
class OptimizerRunner;
class PictureWindow;
class BackgroundJob;
class SweepRunner;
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
    // The picture window once "檢視分群圖…" has opened it, else nullptr.
    PictureWindow* Pictures() { return pictureWindow_; }

    // How long "進階最佳化…" searches; 0 or less searches until Cancel.
    // The time limit the settings dialog of "進階最佳化…" offers next (the form remembers it).
    void SetOptimizeSeconds(double seconds);
    bool OptimizerRunning() const { return optimizer_ != nullptr; }
    bool ProofRunning() const { return prover_ != nullptr; }
    bool SuggestionRunning() const { return sweeper_ != nullptr; }
    // A Start is running on its worker: until it ends the window leaves the form alone.
    bool StartRunning() const { return starter_ != nullptr; }

    // Width and height of the client area below the menu bar.
    static constexpr int kClientWidth = 932;
    static constexpr int kClientHeight = 697;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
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
    // "開始": the search run on a worker thread, with the busy pointer and a progress dialog (cycle,
    // best efficacy so far, elapsed time, Cancel) while it runs. The run owns the form meanwhile:
    // the views keep what they showed, and no handler runs, until FinishSearch draws what it left.
    void StartSearch();
    void UpdateSearchProgress();
    void FinishSearch();
    // The tables and the log keep what they show without reading the form, and read it again.
    void FreezeViews();
    void ThawViews();
    // "進階最佳化…": the optimiser on a worker thread from the incumbent, with a progress dialog.
    void StartOptimizer();
    void UpdateOptimizerProgress();
    void FinishOptimizer();
    void BuildProgressDialog();
    // "證明最佳性…": the proof of the best solution on a worker thread, with a progress dialog
    // (incumbent, bound, elapsed, Cancel); the verdict is shown beside the best efficacy.
    void StartProof();
    void UpdateProofProgress();
    void FinishProof();
    // "門檻值建議…": the threshold sweep on worker threads with a progress dialog; when it ends the
    // form offers the best completing sets.
    void StartThresholdSuggestion();
    void UpdateSweepProgress();
    void FinishThresholdSuggestion();
    void BuildWindow(QWidget* client);
    // The body panel, built panel by panel, and the widgets each binds to a control of the form.
    void BuildProcessBody(QWidget* body);
    void BuildProblemPanels(QWidget* body);
    QGroupBox* BuildControlPanel(QWidget* body);
    QGroupBox* BuildFinalPanel(QWidget* body);
    void BuildLogPanel(QWidget* body);
    // A memo widget with the lines it shows, shared with its binder.
    using MemoView = std::pair<QPlainTextEdit*, std::shared_ptr<std::vector<std::string>>>;
    QLabel* AddLabel(QWidget* parent, const char* name, const Control& control, int x, int y, int w, int h,
                     int px, QColor color, Qt::Alignment align = Qt::AlignLeft);
    QGroupBox* AddGroupBox(QWidget* parent, const char* name, const Control& control, int x, int y, int w,
                           int h, int px);
    QPushButton* AddButton(QWidget* parent, const char* name, const Control& control, int x, int y, int w,
                           int h, void (TFrm_Main::*handler)());
    QLineEdit* AddEdit(QWidget* parent, const char* name, Control& control, int x, int y, int px,
                       QColor color, void (TFrm_Main::*handler)());
    MemoView AddMemo(QWidget* parent, const char* name, const Memo& m, int x, int y, int w, int h, int px);
    QListWidget* AddList(QWidget* parent, const char* name, const ListBox& box, int x, int y, int w, int h);
    void BuildMessagePanel(QWidget* client);
    QAction* AddAction(QMenu* menu, const char* name, const Control& control, void (TFrm_Main::*handler)());
    GridView* AddGrid(QWidget* parent, const char* name, Table& table, int x, int y, int w, int h,
                      QColor header, QColor body, int columnWidth, bool rangeSelect);

    QtDialogs dialogs_;
    std::unique_ptr<TFrm_Main> form_;
    // One entry per widget: brings that widget in line with its control of the form.
    std::vector<std::function<void()>> binders_;
    bool refreshing_ = false;
    bool closed_ = false;
    QLabel* msgOkLabel_ = nullptr;
    QMenu* sourceMenu_ = nullptr;
    QString resultFolder_;
    PictureWindow* pictureWindow_ = nullptr;

    std::unique_ptr<OptimizerRunner> optimizer_;
    double optimizeSeconds_ = kDefaultOptimizeSeconds;  // of the run going on
    QDialog* progress_ = nullptr;
    QLabel* progressBest_ = nullptr;
    QLabel* progressElapsed_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QTimer progressTimer_;
    QElapsedTimer optimizeClock_;

    // What the proof's worker reports, read by the window under the lock.
    struct ProofState {
        std::mutex mutex;
        std::optional<prove::ProveProgress> progress;
        prove::ProveResult result;
    };
    std::unique_ptr<BackgroundJob> prover_;
    std::shared_ptr<ProofState> proof_;
    WorkProgressDialog* proofProgress_ = nullptr;
    QTimer proofTimer_;

    // What the Start's worker reports, read by the window under the lock.
    struct StartState {
        std::mutex mutex;
        RunProgress progress;
        RunOutcome outcome;
    };
    std::unique_ptr<BackgroundJob> starter_;
    std::shared_ptr<StartState> start_;
    WorkProgressDialog* startProgress_ = nullptr;
    QTimer startTimer_;
    QTimer startShowTimer_;
    QElapsedTimer startClock_;
    std::optional<OverrideCursor> busy_;
    std::vector<GridView*> grids_;
    LogView* log_ = nullptr;

    std::unique_ptr<SweepRunner> sweeper_;
    WorkProgressDialog* sweepProgress_ = nullptr;
    QTimer sweepTimer_;
};

}  // namespace cellform::qt
