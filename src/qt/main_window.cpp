/*
 * Carries events from the widgets to the form and the form's state back to the widgets. Menu
 * commands, grid events and the mouse on the message label end in Run, which dispatches a handler
 * to the form and then calls Refresh to redraw what may have changed. Commands that need a file
 * ask for its path first and hand the form an encoded file name. A background job is held in job_:
 * while it is set, closing is put off and the capacity, duplication, lines and comparison dialogs
 * do not open.
 */
#include "qt/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

#include "io/routing_file.h"
#include "methods/method.h"
#include "qt/capacity_dialog.h"
#include "qt/compare_dialog.h"
#include "qt/duplication_dialog.h"
#include "qt/form_binder.h"
#include "qt/grid_view.h"
#include "qt/lines_dialog.h"
#include "qt/log_view.h"
#include "qt/look.h"
#include "qt/picture_window.h"
#include "qt/work_progress_dialog.h"

namespace cellform::qt {

// The binder must exist before the menus, panels and status line, which register their bindings
// with it, and the first Refresh comes after them all. The form is given dialogs_, so dialogs_ has
// to stay declared before form_ in the class.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), dialogs_(this), form_(std::make_unique<TFrm_Main>(dialogs_)) {
    // The binder gets Run as its way to call handlers, so an event it forwards also passes the
    // dispatcher and ends in a Refresh.
    binder_ = std::make_unique<FormBinder>(
        *form_, [this](const std::function<void(TFrm_Main&)>& handler) { return Run(handler); });
    client_ = new QWidget(this);
    client_->setObjectName("Frm_Main_Client");
    // The design size is the smallest: the panels are laid out for it and only grow beyond it.
    client_->setMinimumSize(kClientWidth, kClientHeight);
    // A plain child widget does not paint its own Window colour unless this is set, and the silver
    // would not show.
    client_->setAutoFillBackground(true);
    SetBackground(client_, colors::kSilver);
    SetLook(client_, 11, false, colors::kBlack);
    // A resize of the client leads to LayOut, which uses the binder, so the filter goes in only
    // after the binder is made.
    client_->installEventFilter(this);
    setCentralWidget(client_);
    BuildMenus();
    panels_ = BuildPanels(*binder_, client_);
    connect(panels_.source, &GridView::cellDoubleClicked, this,
            [this] { Run(&TFrm_Main::GridSourceDblClick); });
    connect(panels_.source, &GridView::contextMenuRequested, this,
            [this](const QPoint& at) { sourceMenu_->exec(at); });
    connect(panels_.start, &QPushButton::clicked, this, [this] { StartSearch(); });
    panels_.msgOk->installEventFilter(this);
    BuildStatusLine();
    binder_->Bind([this] { setWindowTitle(Q(form_->Frm_Main.caption)); });

    // The size covers menu bar and status line as well, so their heights are added to leave the
    // client area its design size.
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The available area leaves out space such as task bars. On an area of 1920 by 1040 at the
        // origin the centre is (959, 519), so a window of 800 by 600 goes to (559, 219).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    Refresh();
    // A dialog raised from inside a handler opens over the state the handler has left so far.
    dialogs_.SetBeforeOpen([this] { Refresh(); });
}

// The order matters: the callback goes first so that no dialog can refresh a window half taken
// down, and the form, a member, is destroyed only after this body has run.
MainWindow::~MainWindow() {
    dialogs_.SetBeforeOpen(nullptr);
    // A worker still running is stopped; the widgets read the form, so they go before it.
    job_.reset();
    // The picture window holds a reference to the form and a callback into this window, so it must
    // not outlive either.
    pictureWindow_.reset();
    // Taking the central widget passes its ownership to the caller, hence the delete; it removes
    // the panels while the binder still exists.
    delete takeCentralWidget();
    binder_.reset();
}

// A null pointer turns remembering off. A missing geometry or matrix folder leaves the present
// value alone, while the result folder is taken over even when empty.
void MainWindow::UseSettings(std::unique_ptr<QSettings> settings) {
    settings_ = std::move(settings);
    if (!settings_) return;
    const QByteArray geometry = settings_->value("window/geometry").toByteArray();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
    const QString matrixFolder = settings_->value("folders/matrix").toString();
    // The form keeps folders as file-system bytes, not as QString; closeEvent decodes them again
    // before storing.
    if (!matrixFolder.isEmpty()) form_->matrixFolder = QFile::encodeName(matrixFolder).toStdString();
    resultFolder_ = settings_->value("folders/result").toString();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A job still running: the user chooses whether to stop it; the window closes once it has
    // stopped (its Cancel acts within a second), and stays open otherwise.
    if (job_) {
        event->ignore();
        // The user has already agreed to stop the job, so a further attempt to close waits without
        // asking again.
        if (closeAfterJob_) return;
        QMessageBox ask(QMessageBox::Question, QApplication::applicationName(),
                        "工作仍在進行中。要停止它並關閉視窗嗎？", QMessageBox::Yes | QMessageBox::No, this);
        ask.setObjectName("StopJobQuestion");
        ask.button(QMessageBox::Yes)->setText("停止並關閉");
        ask.button(QMessageBox::No)->setText("繼續工作");
        ask.setDefaultButton(QMessageBox::No);
        // The arrow replaces the job's busy pointer while the question is open and goes when this
        // object leaves scope.
        const OverrideCursor arrow(Qt::ArrowCursor);
        // The question runs its own event loop, in which the job can end and job_ become null;
        // that is why job_ is tested again before Cancel is called on it.
        if (ask.exec() != QMessageBox::Yes) return;
        if (!job_) {
            // The job ended while the question was open: the window closes as asked.
            QTimer::singleShot(0, this, [this] { close(); });
            return;
        }
        // Set before Cancel, so that the wish to close is already on record whenever the job ends.
        closeAfterJob_ = true;
        job_->Cancel();
        return;
    }
    // Reached only with no job held, so a close that was refused or put off writes no settings.
    if (settings_) {
        settings_->setValue("window/geometry", saveGeometry());
        settings_->setValue("folders/matrix", QFile::decodeName(form_->matrixFolder.c_str()));
        settings_->setValue("folders/result", resultFolder_);
        settings_->sync();
    }
    // The picture window was given no parent when made, so it would stay on the screen after this
    // one closed.
    if (pictureWindow_) pictureWindow_->close();
    QMainWindow::closeEvent(event);
}

void MainWindow::BuildMenus() {
    TFrm_Main& f = *form_;
    FormBinder& b = *binder_;
    QMenu* program = menuBar()->addMenu(Q(f.N1.caption));
    program->setObjectName("N1");
    b.Bind([program, &f] {
        program->setTitle(Q(f.N1.caption));
        program->setEnabled(f.N1.enabled);
    });
    // Passes no form handler to the binder and connects the command itself, because most of these
    // commands open a dialog or start a job before the form is involved. The binder still ties the
    // action to its control. An empty key sequence leaves the entry without a shortcut.
    const auto item = [&](const char* name, const Control& control, QKeySequence keys,
                          std::function<void()> command) {
        QAction* action = b.Action(program, name, control, nullptr);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, std::move(command));
    };
    item("N3", f.N3, QKeySequence::New, [this] { Run(&TFrm_Main::N3Click); });
    item("N_Open", f.N_Open, QKeySequence::Open, [this] { OpenMatrix(); });
    item("N_Save", f.N_Save, QKeySequence::Save, [this] { SaveMatrix(); });
    item("N_OpenRouting", f.N_OpenRouting, QKeySequence(Qt::CTRL | Qt::Key_R), [this] { OpenRouting(); });
    item("N_OpenResult", f.N_OpenResult, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
         [this] { OpenResult(); });
    item("N_SaveResult", f.N_SaveResult, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
         [this] { SaveResult(); });
    item("N_Picture", f.N_Picture, QKeySequence(Qt::CTRL | Qt::Key_P), [this] { ShowPicture(); });
    item("N_FlowPicture", f.N_FlowPicture, QKeySequence(Qt::CTRL | Qt::Key_L), [this] { ShowFlowPicture(); });
    item("N_Optimize", f.N_Optimize, QKeySequence(Qt::Key_F6), [this] { StartOptimizer(); });
    item("N_Prove", f.N_Prove, QKeySequence(Qt::Key_F7), [this] { StartProof(); });
    item("N_Suggest", f.N_Suggest, QKeySequence(Qt::Key_F8), [this] { StartThresholdSuggestion(); });
    item("N_Capacity", f.N_Capacity, QKeySequence(), [this] { ShowCapacity(); });
    item("N_Duplicate", f.N_Duplicate, QKeySequence(Qt::CTRL | Qt::Key_D),
         [this] { ShowDuplicationAdvice(); });
    item("N_Layout", f.N_Layout, QKeySequence(), [this] { ShowMachineLines(); });
    item("N_Compare", f.N_Compare, QKeySequence(), [this] { ShowComparison(); });
    item("N2", f.N2, QKeySequence::Quit, [this] { Run(&TFrm_Main::N2Click); });

    // F5 presses Start whenever the button could be pressed.
    auto* start = new QAction(this);
    start->setObjectName("StartShortcut");
    start->setShortcut(Qt::Key_F5);
    start->setShortcutContext(Qt::WindowShortcut);
    // The action is in no menu, so it has to be added to the window for its shortcut to work.
    addAction(start);
    connect(start, &QAction::triggered, this, [this] {
        // A click from code does nothing on a disabled button but would still press a hidden one,
        // so visibility has to be tested here.
        if (panels_.start->isVisible() && panels_.start->isEnabled()) panels_.start->click();
    });

    // This menu hangs on no menu bar: the source grid's context menu request opens it at the
    // requested point. Its entries call form handlers directly, so the binder gets the methods
    // themselves.
    sourceMenu_ = new QMenu(this);
    sourceMenu_->setObjectName("PopupMenu1");
    b.Action(sourceMenu_, "Assign1", f.Assign1, &TFrm_Main::Assign1Click);
    b.Action(sourceMenu_, "Assignto11", f.Assignto11, &TFrm_Main::Assignto11Click);
    b.Action(sourceMenu_, "Clear1", f.Clear1, &TFrm_Main::Clear1Click);
}

void MainWindow::BuildStatusLine() {
    QStatusBar* bar = statusBar();
    auto* text = new QLabel(bar);
    text->setObjectName("StatusLine");
    // With plain text, a message containing characters such as < is shown as written instead of
    // being taken for rich text.
    text->setTextFormat(Qt::PlainText);
    bar->addWidget(text, 1);
    binder_->Bind([text, &f = *form_] { text->setText(Q(f.StatusLine.caption)); });
}

// Passes on only what the client area has beyond the design size: a client 50 pixels wider and no
// taller gives (50, 0). The lower bound of 0 keeps a smaller size from shrinking the design.
void MainWindow::LayOut() {
    binder_->ApplyStretch(std::max(0, client_->width() - kClientWidth),
                          std::max(0, client_->height() - kClientHeight));
}

// Only watches: the base class's answer is returned, so handling an event here does not keep it
// from the widget. Until the panels are built msgOk is null and matches no watched object.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) LayOut();
    if (watched == panels_.msgOk) {
        switch (event->type()) {
            case QEvent::MouseMove:
                Run(&TFrm_Main::Lbl_Msg_OKMouseMove);
                break;
            case QEvent::Leave:
                Run(&TFrm_Main::Lbl_Msg_OKMouseLeave);
                break;
            case QEvent::MouseButtonPress: {
                // The form learns only whether it was the left button; the other buttons all
                // arrive as false.
                const bool left = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
                Run([left](TFrm_Main& form) { form.Lbl_Msg_OKMouseDown(left); });
                break;
            }
            case QEvent::MouseButtonRelease: {
                const bool left = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
                Run([left](TFrm_Main& form) { form.Lbl_Msg_OKMouseUp(left); });
                break;
            }
            default:
                break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Returns an empty path when the dialog is cancelled, which callers take as a reason to do
// nothing. No folder is stored here; the starting folder is read from the form each time.
QString MainWindow::AskMatrixPath(QFileDialog::AcceptMode mode) {
    const bool open = mode == QFileDialog::AcceptOpen;
    // Both dialogs start in the folder last used; the save dialog suggests the form's file name.
    QFileDialog dialog(this, open ? QString("開啟矩陣") : QString("儲存矩陣"),
                       QFile::decodeName(form_->matrixFolder.c_str()),
                       "矩陣檔 (*.txt *.csv *.dat);;所有檔案 (*)");
    dialog.setObjectName(open ? "OpenMatrixDialog" : "SaveMatrixDialog");
    dialog.setAcceptMode(mode);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!open) {
        // A name typed without an extension gets .txt.
        dialog.setDefaultSuffix("txt");
        dialog.selectFile(QFile::decodeName(form_->SuggestedMatrixFileName().c_str()));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

void MainWindow::OpenMatrix() {
    const QString path = AskMatrixPath(QFileDialog::AcceptOpen);
    if (!path.isEmpty()) OpenMatrixFile(path);
}

void MainWindow::SaveMatrix() {
    const QString path = AskMatrixPath(QFileDialog::AcceptSave);
    if (path.isEmpty()) return;
    const std::string file = QFile::encodeName(path).toStdString();
    // Capturing the local by reference is fine because Run calls the handler before it returns.
    Run([&file](TFrm_Main& form) { form.SaveMatrixFile(file); });
}

// Works like AskMatrixPath, but the window itself keeps the folder, and updates it only when a
// file was chosen.
QString MainWindow::AskResultPath(QFileDialog::AcceptMode mode) {
    const bool open = mode == QFileDialog::AcceptOpen;
    // Saving offers the design as a spreadsheet too (the form exports a .xlsx or .csv name).
    QFileDialog dialog(
        this, open ? QString("開啟結果") : QString("儲存結果"), resultFolder_,
        open ? QString("結果檔 (*.txt *.sol);;所有檔案 (*)")
             : QString("結果檔 (*.txt *.sol);;Excel 活頁簿 (*.xlsx);;CSV 表格 (*.csv);;所有檔案 (*)"));
    dialog.setObjectName(open ? "OpenResultDialog" : "SaveResultDialog");
    dialog.setAcceptMode(mode);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!open) {
        dialog.setDefaultSuffix("txt");
        dialog.selectFile(QFile::decodeName(form_->SuggestedResultFileName().c_str()));
        // The suffix has to follow the chosen filter, since the form picks the format from the
        // name: "plan" typed under the Excel filter becomes plan.xlsx. The filters for result
        // files and for all files name neither .xlsx nor .csv and fall back to txt.
        connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            dialog.setDefaultSuffix(filter.contains("*.xlsx")  ? "xlsx"
                                    : filter.contains("*.csv") ? "csv"
                                                               : "txt");
        });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString path = dialog.selectedFiles().constFirst();
    // Stored as soon as the file is chosen, so the folder is remembered even if the form then
    // fails to read or write the file.
    resultFolder_ = QFileInfo(path).absolutePath();
    return path;
}

void MainWindow::OpenResult() {
    const QString path = AskResultPath(QFileDialog::AcceptOpen);
    if (path.isEmpty()) return;
    const std::string file = QFile::encodeName(path).toStdString();
    Run([&file](TFrm_Main& form) { form.OpenResultFile(file); });
}

void MainWindow::SaveResult() {
    const QString path = AskResultPath(QFileDialog::AcceptSave);
    if (path.isEmpty()) return;
    const std::string file = QFile::encodeName(path).toStdString();
    Run([&file](TFrm_Main& form) { form.SaveResultFile(file); });
}

// Refresh skips a hidden picture window, which may therefore show an older state; the Reload at
// the end brings it up to date on every call.
void MainWindow::ShowPicture() {
    if (!pictureWindow_) {
        // The picture window is handed Run, so what it does to the form is dispatched and
        // refreshes this window too.
        pictureWindow_ = std::make_unique<PictureWindow>(
            *form_, [this](const std::function<void(TFrm_Main&)>& handler) { return Run(handler); });
    }
    pictureWindow_->show();
    pictureWindow_->raise();
    pictureWindow_->activateWindow();
    pictureWindow_->Reload();
}

// Starts in the matrix folder, as routing sheets have no folder of their own here.
void MainWindow::OpenRouting() {
    QFileDialog dialog(this, "開啟途程表", QFile::decodeName(form_->matrixFolder.c_str()),
                       "途程表 (*.csv);;所有檔案 (*)");
    dialog.setObjectName("OpenRoutingDialog");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    OpenRoutingFile(dialog.selectedFiles().constFirst());
}

void MainWindow::ShowFlowPicture() {
    ShowPicture();
    // ShowPicture has made the window by now, so the pointer cannot be null.
    pictureWindow_->Choose(PictureChoice::Flow);
}

void MainWindow::ShowCapacity() {
    if (job_ || !form_->N_Capacity.enabled) return;
    // The dialog asks for a table through this callback. If the handler ends in an error, the
    // table stays empty and the dialog receives nullopt.
    CapacityDialog dialog(
        [this](const std::string& target) {
            std::optional<CapacityTable> table;
            Run([&table, &target](TFrm_Main& form) { table = form.CapacityOfBest(target); });
            return table;
        },
        form_->capacityTargetText, this);
    dialog.exec();
}

// The routing is dereferenced below, so HasRouting must be checked first; a missing best solution
// ends the command too. The form is changed only after the dialog was accepted with an applied
// design.
void MainWindow::ShowDuplicationAdvice() {
    if (job_ || !form_->HasRouting()) return;
    const std::optional<Grouping> design = form_->PictureGrouping(PictureChoice::Best);
    if (!design) return;
    DuplicationDialog dialog(*form_->routing, *design, this);
    if (dialog.exec() != QDialog::Accepted || !dialog.Applied()) return;
    // A copy is taken, so the handler does not depend on what the dialog holds.
    const advice::DesignWithCopies applied = *dialog.Applied();
    Run([&applied](TFrm_Main& form) { form.LoadDesignWithCopies(applied); });
}

// Has the same preconditions as the duplication advice, but takes nothing back from the dialog.
void MainWindow::ShowMachineLines() {
    if (job_ || !form_->HasRouting()) return;
    const std::optional<Grouping> design = form_->PictureGrouping(PictureChoice::Best);
    if (!design) return;
    LinesDialog dialog(*form_->routing, *design, this);
    dialog.exec();
}

void MainWindow::ShowComparison() {
    if (job_) return;
    const TFrm_Main& f = *form_;
    // Either side alone can exceed the limit; a side exactly at the limit is still compared.
    if (f.MachineCount > methods::kMaxMethodSide || f.PartCount > methods::kMaxMethodSide) {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(),
                        QString("方法比較最多 %1 台機器與 %1 個零件").arg(methods::kMaxMethodSide),
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    MatrixData matrix = f.CurrentMatrix();
    // The form's names are filled in only when the matrix has neither kind, so names it already
    // carries are not overwritten.
    if (matrix.machineNames.empty() && matrix.partNames.empty()) {
        matrix.machineNames = f.machineNames;
        matrix.partNames = f.partNames;
    }
    // The dialog owns the matrix it is given. Without a best solution it gets nullopt in place of
    // a grouping.
    CompareDialog dialog(std::move(matrix),
                         f.HasBestSolution() ? f.PictureGrouping(PictureChoice::Best) : std::nullopt, this);
    dialog.exec();
}

// Runs at every Refresh, so it keeps copies of the names last measured and does the slow text
// measuring only when they differ. The column widths themselves are checked each time.
void MainWindow::FitNameColumns() {
    const TFrm_Main& f = *form_;
    // Numbers keep the design's width; names widen the header column, and GridSource's machine
    // columns, up to a limit (a longer name is cut; its tool tip shows it whole). The widths are
    // measured again only for other names.
    const QFontMetrics metrics(panels_.source->font());
    // Gives the widest name plus 8 pixels, never below 30 nor above the limit: with a limit of
    // 120, a widest name of 50 pixels gives 58 and one of 130 gives 120. No names give 30. The
    // loop stops once the limit is reached, as further names could not change the result.
    const auto fit = [&metrics](const std::vector<std::string>& names, int limit) {
        int width = kHeaderColumnWidth;
        // A planning system's sheet has up to 100000 names: the first few thousand stand for them
        // (a longer name further on is cut, and its tool tip shows it).
        const std::size_t measured = std::min<std::size_t>(names.size(), kMaxMeasuredNames);
        for (std::size_t i = 0; i < measured && width < limit; ++i)
            width = std::max(width, metrics.horizontalAdvance(Q(names[i])) + 8);
        return std::min(width, limit);
    };
    // Only the width is worked out here; it is applied to the grids further down.
    if (f.partNames != fittedNames_) {
        fittedNames_ = f.partNames;
        fittedWidth_ = fit(f.partNames, kMaxNameColumnWidth);
    }
    // The similarity grid's columns are parts: their headers show the part names, as wide as the
    // machine columns may grow.
    if (f.partNames != fittedFamilyNames_) {
        fittedFamilyNames_ = f.partNames;
        if (auto* family = findChild<GridView*>("GridFamily"))
            family->horizontalHeader()->setDefaultSectionSize(fit(f.partNames, kMaxMachineColumnWidth));
    }
    // Machine names head the columns of the source grid, so they set the default width of its
    // sections and not that of column 0.
    if (f.machineNames != fittedMachineNames_) {
        fittedMachineNames_ = f.machineNames;
        panels_.source->horizontalHeader()->setDefaultSectionSize(
            fit(f.machineNames, kMaxMachineColumnWidth));
    }
    // A model reset gives the column its default width back.
    for (const char* grid : {"GridSource", "GridFamily"})
        if (auto* view = findChild<GridView*>(grid); view && view->columnWidth(0) != fittedWidth_)
            view->setColumnWidth(0, fittedWidth_);
    // The solution grids show the names too; with none they keep the design's widths.
    if (!f.partNames.empty())
        for (const char* grid : {"GridFS", "GridFinal"})
            if (auto* view = findChild<GridView*>(grid); view && view->columnWidth(0) != fittedWidth_)
                view->setColumnWidth(0, fittedWidth_);
}

// The result starts as false and is set by the handler, so an error that escapes the handler also
// reports the file as not opened.
bool MainWindow::OpenMatrixFile(const QString& path) {
    const std::string file = QFile::encodeName(path).toStdString();
    // A routing sheet is read on a worker, as "開啟途程表…" reads it.
    if (IsRoutingPath(file)) return OpenRoutingFile(path);
    bool opened = false;
    Run([&file, &opened](TFrm_Main& form) { opened = form.OpenMatrixFile(file); });
    return opened;
}

// FieldsFor turns the number into the form's field representation; only the time limit is taken
// from it, and the other optimiser fields keep what they hold.
void MainWindow::SetOptimizeSeconds(double seconds) {
    form_->optimizeFields.timeLimit = FieldsFor(seconds).timeLimit;
}

// Wraps the member function so that both overloads share one path through the dispatcher.
bool MainWindow::Run(void (TFrm_Main::*handler)()) {
    return Run([handler](TFrm_Main& form) { (form.*handler)(); });
}

// Refreshes after a failed handler as well, since it may have changed part of the form before the
// error. The refresh can also close the window, if the handler asked for that.
bool MainWindow::Run(const std::function<void(TFrm_Main&)>& handler) {
    TFrm_Main& form = *form_;
    const bool ok = form.Dispatch([&] { handler(form); });
    Refresh();
    return ok;
}

// The binder goes first, because updating a grid can reset its column widths, which FitNameColumns
// then restores.
void MainWindow::Refresh() {
    binder_->Refresh();
    FitNameColumns();
    if (pictureWindow_ && pictureWindow_->isVisible()) pictureWindow_->Reload();
    if (form_->closeRequested && !closed_) {
        // Set before close, so that a Refresh reached while the window is closing does not call
        // close a second time.
        closed_ = true;
        close();
    }
}

}  // namespace cellform::qt
