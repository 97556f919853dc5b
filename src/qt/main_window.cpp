#include "qt/main_window.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "optimize/optimize.h"
#include "qt/background_job.h"
#include "qt/grid_view.h"
#include "qt/log_view.h"
#include "qt/look.h"
#include "qt/optimizer_runner.h"
#include "qt/override_cursor.h"
#include "qt/picture_window.h"
#include "qt/sweep_runner.h"
#include "qt/work_progress_dialog.h"

namespace cellform::qt {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Shows or hides a widget only when its state differs, so a refresh does not disturb focus.
void SetShown(QWidget* widget, bool shown) {
    if (widget->isHidden() == shown) widget->setVisible(shown);
}

template <typename W>
W* Place(W* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

// The ring around the message panel's OK label: an ellipse outline, transparent inside.
class RingShape : public QWidget {
  public:
    RingShape(QColor pen, int penWidth, QWidget* parent) : QWidget(parent), pen_(pen), penWidth_(penWidth) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(pen_, penWidth_));
        painter.setBrush(Qt::NoBrush);
        const int inset = (penWidth_ + 1) / 2;
        painter.drawEllipse(rect().adjusted(inset, inset, -inset, -inset));
    }

  private:
    QColor pen_;
    int penWidth_;
};

// The scroll bars a memo's setting asks for, always shown as in a classic memo.
void SetScrollBarPolicies(QAbstractScrollArea* area, ScrollBars bars) {
    const bool horizontal = bars == ScrollBars::Horizontal || bars == ScrollBars::Both;
    const bool vertical = bars == ScrollBars::Vertical || bars == ScrollBars::Both;
    const Qt::ScrollBarPolicy h = horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    const Qt::ScrollBarPolicy v = vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (area->horizontalScrollBarPolicy() != h) area->setHorizontalScrollBarPolicy(h);
    if (area->verticalScrollBarPolicy() != v) area->setVerticalScrollBarPolicy(v);
}

void ApplyScrollBars(QPlainTextEdit* edit, ScrollBars bars) {
    SetScrollBarPolicies(edit, bars);
    // Without a horizontal scroll bar long lines wrap at the edge, as in a classic memo.
    const bool horizontal = bars == ScrollBars::Horizontal || bars == ScrollBars::Both;
    edit->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

QString JoinLines(const std::vector<std::string>& lines, std::size_t from = 0) {
    QString text;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (i > from) text += '\n';
        text += Q(lines[i]);
    }
    return text;
}

// Classic window metrics of a fixed tool window: the frame on each side, the small caption bar and
// the menu bar. The body panel is sized from the outer size they give.
constexpr int kFrame = 3;
constexpr int kToolCaption = 18;
constexpr int kMenuBar = 20;

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), dialogs_(this), form_(std::make_unique<TFrm_Main>(dialogs_)) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    auto* client = new QWidget(this);
    client->setObjectName("Frm_Main_Client");
    client->setFixedSize(kClientWidth, kClientHeight);
    client->setAutoFillBackground(true);
    SetBackground(client, colors::kSilver);
    SetLook(client, 11, false, colors::kBlack);
    setCentralWidget(client);
    BuildMenus();
    BuildWindow(client);
    BuildStatusLine();
    binders_.push_back([this] { setWindowTitle(Q(form_->Frm_Main.caption)); });

    setFixedSize(kClientWidth,
                 kClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    Refresh();
    // A dialog raised from inside a handler opens over the state the handler has left so far.
    dialogs_.SetBeforeOpen([this] { Refresh(); });
}

MainWindow::~MainWindow() {
    dialogs_.SetBeforeOpen(nullptr);
    // A worker still running is stopped; the widgets read the form, so they go before it.
    starter_.reset();
    optimizer_.reset();
    prover_.reset();
    sweeper_.reset();
    refreshing_ = true;
    delete takeCentralWidget();
}

QAction* MainWindow::AddAction(QMenu* menu, const char* name, const Control& control,
                               void (TFrm_Main::*handler)()) {
    QAction* action = menu->addAction(Q(control.caption));
    action->setObjectName(name);
    if (handler) connect(action, &QAction::triggered, this, [this, handler] { Run(handler); });
    binders_.push_back([action, &control] {
        action->setText(Q(control.caption));
        action->setEnabled(control.enabled);
        action->setVisible(control.visible);
    });
    return action;
}

void MainWindow::BuildMenus() {
    TFrm_Main& f = *form_;
    QMenu* program = menuBar()->addMenu(Q(f.N1.caption));
    program->setObjectName("N1");
    binders_.push_back([program, &f] {
        program->setTitle(Q(f.N1.caption));
        program->setEnabled(f.N1.enabled);
    });
    AddAction(program, "N3", f.N3, &TFrm_Main::N3Click);
    connect(AddAction(program, "N_Open", f.N_Open, nullptr), &QAction::triggered, this,
            [this] { OpenMatrix(); });
    connect(AddAction(program, "N_Save", f.N_Save, nullptr), &QAction::triggered, this,
            [this] { SaveMatrix(); });
    connect(AddAction(program, "N_OpenResult", f.N_OpenResult, nullptr), &QAction::triggered, this,
            [this] { OpenResult(); });
    connect(AddAction(program, "N_SaveResult", f.N_SaveResult, nullptr), &QAction::triggered, this,
            [this] { SaveResult(); });
    connect(AddAction(program, "N_Picture", f.N_Picture, nullptr), &QAction::triggered, this,
            [this] { ShowPicture(); });
    connect(AddAction(program, "N_Optimize", f.N_Optimize, nullptr), &QAction::triggered, this,
            [this] { StartOptimizer(); });
    connect(AddAction(program, "N_Prove", f.N_Prove, nullptr), &QAction::triggered, this,
            [this] { StartProof(); });
    connect(AddAction(program, "N_Suggest", f.N_Suggest, nullptr), &QAction::triggered, this,
            [this] { StartThresholdSuggestion(); });
    AddAction(program, "N2", f.N2, &TFrm_Main::N2Click);

    sourceMenu_ = new QMenu(this);
    sourceMenu_->setObjectName("PopupMenu1");
    AddAction(sourceMenu_, "Assign1", f.Assign1, &TFrm_Main::Assign1Click);
    AddAction(sourceMenu_, "Assignto11", f.Assignto11, &TFrm_Main::Assignto11Click);
    AddAction(sourceMenu_, "Clear1", f.Clear1, &TFrm_Main::Clear1Click);
}

void MainWindow::BuildStatusLine() {
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    auto* text = new QLabel(bar);
    text->setObjectName("StatusLine");
    text->setTextFormat(Qt::PlainText);
    bar->addWidget(text, 1);
    binders_.push_back([text, &f = *form_] { text->setText(Q(f.StatusLine.caption)); });
}

GridView* MainWindow::AddGrid(QWidget* parent, const char* name, Table& table, int x, int y, int w, int h,
                              QColor header, QColor body, int columnWidth, bool rangeSelect) {
    auto* grid = Place(new GridView(table, header, body, columnWidth, rangeSelect, parent), name, x, y, w, h);
    SetLook(grid, 11, true, colors::kBlack);
    // While a Start runs the form belongs to its worker: no cell is selected.
    grid->selectCell = [this, &table](int col, int row) { return !starter_ && table.Select(col, row); };
    grids_.push_back(grid);
    binders_.push_back([grid, &table] {
        grid->Sync();
        SetShown(grid, table.visible);
    });
    return grid;
}

void MainWindow::BuildWindow(QWidget* client) {
    TFrm_Main& f = *form_;
    // Bottom to top: Label1, the message panel, then the body panel that covers both.
    auto* label1 = Place(new QLabel(client), "Label1", 600, 272, 32, 13);
    label1->setTextFormat(Qt::PlainText);
    SetLook(label1, 11, false, colors::kBlack);
    binders_.push_back([label1, &f] {
        label1->setText(Q(f.Label1.caption));
        SetShown(label1, f.Label1.visible);
    });
    BuildMessagePanel(client);

    const int outerWidth = kClientWidth + 2 * kFrame;
    const int outerHeight = kClientHeight + 2 * kFrame + kToolCaption + kMenuBar;
    auto* body = Place(new QGroupBox(client), "ProcessBody", 0, -5, outerWidth - 5, outerHeight - 42);
    body->setAutoFillBackground(true);
    SetBackground(body, colors::kSilver);
    SetLook(body, 11, true, colors::kBlack);
    binders_.push_back([body, &f] { SetShown(body, f.ProcessBody.visible); });
    BuildProcessBody(body);
}

void MainWindow::BuildMessagePanel(QWidget* client) {
    TFrm_Main& f = *form_;
    auto* panel = Place(new QGroupBox(client), "MsgBox", 224, 168, 329, 177);
    SetLook(panel, 11, false, colors::kBlack);
    binders_.push_back([panel, &f] {
        panel->setTitle(Q(f.MsgBox.caption));
        SetShown(panel, f.MsgBox.visible);
    });
    auto* ring = Place(new RingShape(colors::kRed, 5, panel), "Shp_Msg_OK", 120, 128, 97, 33);
    binders_.push_back([ring, &f] { SetShown(ring, f.Shp_Msg_OK.visible); });

    msgOkLabel_ = Place(new QLabel(panel), "Lbl_Msg_OK", f.Lbl_Msg_OK.left, f.Lbl_Msg_OK.top, 97, 25);
    msgOkLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    msgOkLabel_->setMouseTracking(true);
    msgOkLabel_->installEventFilter(this);
    binders_.push_back([label = msgOkLabel_, &f] {
        const HoverLabel& l = f.Lbl_Msg_OK;
        label->setText(Q(l.caption));
        label->move(l.left, l.top);
        SetLook(label, 16, l.fontBold, l.fontBlue ? colors::kBlue : colors::kBlack);
    });

    auto* text = Place(new QLabel(panel), "Lbl_Msg_Text", 32, 32, 273, 81);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetLook(text, 13, false, colors::kBlack);
    binders_.push_back([text, &f] {
        text->setText(Q(f.Lbl_Msg_Text.caption));
        SetShown(text, f.Lbl_Msg_Text.visible);
    });
}

QLabel* MainWindow::AddLabel(QWidget* parent, const char* name, const Control& control, int x, int y, int w,
                             int h, int px, QColor color, Qt::Alignment align) {
    auto* l = Place(new QLabel(parent), name, x, y, w, h);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align | Qt::AlignTop);
    SetLook(l, px, true, color);
    binders_.push_back([l, &control] {
        l->setText(Q(control.caption));
        SetShown(l, control.visible);
        l->setEnabled(control.enabled);
    });
    return l;
}

QGroupBox* MainWindow::AddGroupBox(QWidget* parent, const char* name, const Control& control, int x, int y,
                                   int w, int h, int px) {
    auto* g = Place(new QGroupBox(parent), name, x, y, w, h);
    SetLook(g, px, true, colors::kNavy);
    binders_.push_back([g, &control] {
        g->setTitle(Q(control.caption));
        SetShown(g, control.visible);
        g->setEnabled(control.enabled);
    });
    return g;
}

QPushButton* MainWindow::AddButton(QWidget* parent, const char* name, const Control& control, int x, int y,
                                   int w, int h, void (TFrm_Main::*handler)()) {
    auto* b = Place(new QPushButton(parent), name, x, y, w, h);
    SetLook(b, 11, true, colors::kNavy);
    if (handler) connect(b, &QPushButton::clicked, this, [this, handler] { Run(handler); });
    binders_.push_back([b, &control] {
        b->setText(Q(control.caption));
        SetShown(b, control.visible);
        b->setEnabled(control.enabled);
    });
    return b;
}

QLineEdit* MainWindow::AddEdit(QWidget* parent, const char* name, Control& control, int x, int y, int px,
                               QColor color, void (TFrm_Main::*handler)()) {
    auto* e = Place(new QLineEdit(parent), name, x, y, 41, 24);
    SetLook(e, px, true, color);
    SetBackground(e, colors::kWhite);
    // Every change of the text, keystroke by keystroke, goes to the change handler.
    connect(e, &QLineEdit::textChanged, this, [this, &control, handler](const QString& text) {
        if (refreshing_) return;
        control.caption = text.toStdString();
        Run(handler);
    });
    binders_.push_back([e, &control] {
        if (e->text() != Q(control.caption)) {
            const QSignalBlocker blocker(e);
            e->setText(Q(control.caption));
        }
        SetShown(e, control.visible);
        e->setEnabled(control.enabled);
    });
    return e;
}

MainWindow::MemoView MainWindow::AddMemo(QWidget* parent, const char* name, const Memo& m, int x, int y,
                                         int w, int h, int px) {
    auto* e = Place(new QPlainTextEdit(parent), name, x, y, w, h);
    SetLook(e, px, true, colors::kBlack);
    SetBackground(e, colors::kWhite);
    auto shown = std::make_shared<std::vector<std::string>>();
    binders_.push_back([e, &m, shown] {
        e->setReadOnly(m.readOnly);
        ApplyScrollBars(e, m.scrollBars);
        SetShown(e, m.visible);
        if (m.lines == *shown) return;
        // A log that only grew is appended to; anything else is written anew.
        const bool grew = !shown->empty() && m.lines.size() > shown->size() &&
                          std::equal(shown->begin(), shown->end(), m.lines.begin());
        if (grew) {
            e->appendPlainText(JoinLines(m.lines, shown->size()));
        } else {
            e->setPlainText(JoinLines(m.lines));
        }
        *shown = m.lines;
    });
    return std::pair{e, shown};
}

QListWidget* MainWindow::AddList(QWidget* parent, const char* name, const ListBox& box, int x, int y, int w,
                                 int h) {
    auto* l = Place(new QListWidget(parent), name, x, y, w, h);
    SetLook(l, 11, true, colors::kBlack);
    SetBackground(l, colors::kWhite);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every line is shown whole: no "…" at the edge, and a horizontal scroll bar reaches its end.
    l->setTextElideMode(Qt::ElideNone);
    l->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    l->setUniformItemSizes(true);
    auto shown = std::make_shared<std::vector<std::string>>();
    binders_.push_back([l, &box, shown] {
        SetShown(l, box.visible);
        if (box.items == *shown) return;
        l->clear();
        // Uniform item sizes take the first item's size for all, so every item gets the width of
        // the widest line, plus the margins the style draws the text within.
        const QFontMetrics metrics(l->font());
        const int margins = 2 * (l->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l) + 1);
        QStringList texts;
        int widest = 0;
        for (const std::string& item : box.items) {
            texts.push_back(Q(item));
            widest = std::max(widest, metrics.horizontalAdvance(texts.back()));
        }
        for (const QString& text : texts) {
            auto* row = new QListWidgetItem(text, l);
            row->setSizeHint(QSize(widest + margins, 13));
        }
        *shown = box.items;
    });
    return l;
}

void MainWindow::BuildProcessBody(QWidget* body) {
    BuildProblemPanels(body);
    QGroupBox* panel = BuildControlPanel(body);
    QGroupBox* final = BuildFinalPanel(body);
    BuildLogPanel(body);
    // Labels are painted on their container, beneath every control that has a window of its own.
    for (QWidget* container : {body, static_cast<QWidget*>(panel), static_cast<QWidget*>(final)}) {
        for (QLabel* l : container->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            l->lower();
    }
}

// The matrix, the similarities and the initial solution with its list boxes.
void MainWindow::BuildProblemPanels(QWidget* body) {
    TFrm_Main& f = *form_;
    using namespace colors;
    AddLabel(body, "Lbl_Source", f.Lbl_Source, 16, 16, 353, 25, 16, kBlue);
    GridView* source =
        AddGrid(body, "GridSource", f.GridSource, 16, 40, 265, 161, kMedGray, kSilver, 30, true);
    connect(source, &GridView::cellDoubleClicked, this, [this] { Run(&TFrm_Main::GridSourceDblClick); });
    connect(source, &GridView::contextMenuRequested, this,
            [this](const QPoint& at) { sourceMenu_->exec(at); });
    AddGrid(body, "GridFamily", f.GridFamily, 296, 40, 201, 161, kMedGray, kMenu, 30, true);
    AddGrid(body, "GridMachine", f.GridMachine, 640, 184, 201, 161, kMenu, kWhite, 64, false);
    AddLabel(body, "Label3", f.Label3, 16, 224, 89, 25, 16, kBlue);
    AddLabel(body, "Label2", f.Label2, 96, 224, 185, 25, 16, kBlue);
    GridView* fs = AddGrid(body, "GridFS", f.GridFS, 16, 256, 265, 153, kMoneyGreen, kWhite, 40, false);
    fs->setFocusPolicy(Qt::ClickFocus);
    AddLabel(body, "Lbl_parts", f.Lbl_parts, 296, 280, 105, 25, 16, kNavy, Qt::AlignHCenter);
    AddList(body, "List_Part", f.List_Part, 376, 272, 209, 41);
    AddLabel(body, "Lbl_cells", f.Lbl_cells, 296, 344, 105, 25, 16, kNavy, Qt::AlignHCenter);
    AddList(body, "List_Cell", f.List_Cell, 376, 336, 209, 49);
}

// The Control Panel: thresholds, parameters and Start.
QGroupBox* MainWindow::BuildControlPanel(QWidget* body) {
    TFrm_Main& f = *form_;
    using namespace colors;
    QGroupBox* panel = AddGroupBox(body, "GroupBox3", f.GroupBox3, 514, 15, 343, 242, 13);
    QGroupBox* products = AddGroupBox(panel, "GroupBox1", f.GroupBox1, 24, 24, 209, 113, 11);
    AddButton(products, "Btn_add1", f.Btn_add1, 8, 24, 81, 25, &TFrm_Main::Btn_add1Click);
    AddButton(products, "Btn_reset1", f.Btn_reset1, 120, 24, 81, 25, &TFrm_Main::Btn_reset1Click);
    AddMemo(products, "Mem_Pth", f.Mem_Pth, 8, 56, 193, 49, 16);
    QGroupBox* machines = AddGroupBox(panel, "GroupBox2", f.GroupBox2, 248, 24, 209, 113, 11);
    AddButton(machines, "Btn_add2", f.Btn_add2, 8, 24, 81, 25, &TFrm_Main::Btn_add2Click);
    AddButton(machines, "Btn_reset2", f.Btn_reset2, 112, 24, 81, 25, &TFrm_Main::Btn_reset2Click);
    AddMemo(machines, "Mem_Mth", f.Mem_Mth, 8, 56, 193, 49, 16);
    AddLabel(panel, "Label4", f.Label4, 24, 144, 97, 17, 11, kNavy);
    AddEdit(panel, "Edit_Capacity", f.Edit_Capacity, 24, 160, 13, kBlack, &TFrm_Main::Edit_CapacityChange);
    AddLabel(panel, "Label5", f.Label5, 144, 144, 105, 24, 11, kNavy);
    AddEdit(panel, "Edit_TabuTimes", f.Edit_TabuTimes, 144, 160, 13, kBlack,
            &TFrm_Main::Edit_TabuTimesChange);
    AddLabel(panel, "Label6", f.Label6, 256, 144, 105, 24, 11, kNavy);
    AddEdit(panel, "Edit_Iteration", f.Edit_Iteration, 256, 160, 11, kNavy, &TFrm_Main::Edit_IterationChange);
    connect(AddButton(panel, "Btn_FirstSol", f.Btn_FirstSol, 24, 201, 65, 25, nullptr), &QPushButton::clicked,
            this, [this] { StartSearch(); });
    return panel;
}

// The final solution: GridFinal, GridTemp, the efficacy and the list boxes.
QGroupBox* MainWindow::BuildFinalPanel(QWidget* body) {
    TFrm_Main& f = *form_;
    using namespace colors;
    QGroupBox* final = AddGroupBox(body, "GroupFinal", f.GroupFinal, 16, 424, 617, 257, 16);
    AddGrid(final, "GridFinal", f.GridFinal, 8, 24, 329, 217, kSkyBlue, kWhite, 40, false)
        ->setFocusPolicy(Qt::ClickFocus);
    AddGrid(final, "GridTemp", f.GridTemp, 8, 112, 329, 89, kMoneyGreen, kWhite, 40, false)
        ->setFocusPolicy(Qt::ClickFocus);
    AddLabel(final, "Lbl_Final", f.Lbl_Final, 352, 24, 241, 25, 16, kBlue);
    AddLabel(final, "Lbl_Proof", f.Lbl_Proof, 352, 46, 249, 18, 12, kNavy);
    AddLabel(final, "Label7", f.Label7, 352, 64, 249, 25, 16, kNavy, Qt::AlignHCenter);
    AddList(final, "List_FinalPart", f.List_FinalPart, 352, 88, 249, 57);
    AddLabel(final, "Label8", f.Label8, 352, 160, 249, 25, 16, kNavy, Qt::AlignHCenter);
    AddList(final, "List_FinalCell", f.List_FinalCell, 352, 184, 249, 57);
    return final;
}

// The log view and the time taken.
void MainWindow::BuildLogPanel(QWidget* body) {
    TFrm_Main& f = *form_;
    using namespace colors;
    log_ = Place(new LogView(f.Mem_Debug.lines, body), "Mem_Debug", 640, 432, 249, 169);
    SetLook(log_, 11, true, colors::kBlack);
    SetBackground(log_, colors::kWhite);
    binders_.push_back([log = log_, &m = f.Mem_Debug] {
        SetScrollBarPolicies(log, m.scrollBars);
        SetShown(log, m.visible);
        log->Sync();
    });
    AddLabel(body, "Label9", f.Label9, 640, 616, 185, 25, 15, kBlue);
    AddLabel(body, "Lbl_SpTime", f.Lbl_SpTime, 640, 640, 185, 25, 15, kBlue, Qt::AlignRight);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == msgOkLabel_) {
        switch (event->type()) {
            case QEvent::MouseMove:
                Run(&TFrm_Main::Lbl_Msg_OKMouseMove);
                break;
            case QEvent::Leave:
                Run(&TFrm_Main::Lbl_Msg_OKMouseLeave);
                break;
            case QEvent::MouseButtonPress: {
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

QString MainWindow::AskMatrixPath(QFileDialog::AcceptMode mode) {
    const bool open = mode == QFileDialog::AcceptOpen;
    // Both dialogs start in the folder last used; the save dialog suggests the form's file name.
    QFileDialog dialog(this, open ? QString("開啟矩陣") : QString("儲存矩陣"),
                       QFile::decodeName(form_->matrixFolder.c_str()),
                       "Matrix files (*.txt *.csv *.dat);;All files (*)");
    dialog.setObjectName(open ? "OpenMatrixDialog" : "SaveMatrixDialog");
    dialog.setAcceptMode(mode);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!open) {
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
    Run([&file](TFrm_Main& form) { form.SaveMatrixFile(file); });
}

QString MainWindow::AskResultPath(QFileDialog::AcceptMode mode) {
    const bool open = mode == QFileDialog::AcceptOpen;
    QFileDialog dialog(this, open ? QString("開啟結果") : QString("儲存結果"), resultFolder_,
                       "Solution files (*.txt *.sol);;All files (*)");
    dialog.setAcceptMode(mode);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!open) dialog.setDefaultSuffix("txt");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString path = dialog.selectedFiles().constFirst();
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

void MainWindow::ShowPicture() {
    if (!pictureWindow_) pictureWindow_ = new PictureWindow(*this);
    pictureWindow_->show();
    pictureWindow_->raise();
    pictureWindow_->Reload();
}

bool MainWindow::OpenMatrixFile(const QString& path) {
    const std::string file = QFile::encodeName(path).toStdString();
    bool opened = false;
    Run([&file, &opened](TFrm_Main& form) { opened = form.OpenMatrixFile(file); });
    return opened;
}

void MainWindow::BuildProgressDialog() {
    progress_ = new QDialog(this);
    progress_->setObjectName("OptimizeProgress");
    progress_->setWindowTitle("進階最佳化");
    progress_->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(progress_);
    progressBest_ = new QLabel(progress_);
    progressBest_->setObjectName("OptimizeBest");
    progressElapsed_ = new QLabel(progress_);
    progressElapsed_->setObjectName("OptimizeElapsed");
    progressBar_ = new QProgressBar(progress_);
    progressBar_->setTextVisible(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, progress_);
    buttons->button(QDialogButtonBox::Cancel)->setText("Cancel");
    layout->addWidget(progressBest_);
    layout->addWidget(progressElapsed_);
    layout->addWidget(progressBar_);
    layout->addWidget(buttons);
    progress_->setMinimumWidth(280);
    // Cancel, Escape and the close box all stop the worker; its best solution is still offered.
    connect(buttons, &QDialogButtonBox::rejected, progress_, &QDialog::reject);
    connect(progress_, &QDialog::rejected, this, [this] {
        if (optimizer_) optimizer_->Cancel();
    });
    progressTimer_.setInterval(100);
    connect(&progressTimer_, &QTimer::timeout, this, [this] { UpdateOptimizerProgress(); });
}

void MainWindow::SetOptimizeSeconds(double seconds) {
    form_->optimizeFields.timeLimit = FieldsFor(seconds).timeLimit;
}

void MainWindow::StartOptimizer() {
    if (optimizer_ || prover_) return;
    std::optional<OptimizeSettings> settings;
    Run([&settings](TFrm_Main& form) { settings = form.AskOptimizeSettings(); });
    if (!settings) return;
    optimizeSeconds_ = settings->timeLimitSeconds;
    optimize::OptimizeOptions options;
    if (!Run([&](TFrm_Main& form) { options = form.BeginOptimize(*settings); })) return;
    optimizer_ = std::make_unique<OptimizerRunner>(form_->sourceBits, std::move(options));
    connect(optimizer_.get(), &OptimizerRunner::finished, this, [this] { FinishOptimizer(); });

    if (!progress_) BuildProgressDialog();
    optimizeClock_.start();
    UpdateOptimizerProgress();
    progress_->show();
    progressTimer_.start();
    optimizer_->Start();
}

void MainWindow::UpdateOptimizerProgress() {
    if (!optimizer_) return;
    const std::optional<optimize::ProgressInfo> info = optimizer_->Progress();
    progressBest_->setText(info ? QString("最佳 Efficacy：%1%").arg(info->efficacy, 0, 'f', 2)
                                : QString("最佳 Efficacy：—"));
    const double seconds = static_cast<double>(optimizeClock_.elapsed()) / 1000.0;
    progressElapsed_->setText(QString("經過時間：%1 秒").arg(seconds, 0, 'f', 1));
    if (optimizeSeconds_ > 0) {
        progressBar_->setRange(0, 1000);
        progressBar_->setValue(static_cast<int>(std::min(1.0, seconds / optimizeSeconds_) * 1000));
    } else {
        progressBar_->setRange(0, 0);
    }
}

void MainWindow::FinishOptimizer() {
    progressTimer_.stop();
    progress_->hide();
    const optimize::OptimizeResult result = optimizer_->Result();
    const std::exception_ptr error = optimizer_->Error();
    // The runner is the sender of this call; it goes once control is back in the event loop.
    optimizer_.release()->deleteLater();

    Run([&](TFrm_Main& form) { form.FinishOptimize(result, error); });
}

void MainWindow::StartProof() {
    if (optimizer_ || prover_ || sweeper_) return;
    std::optional<ProveJob> job;
    if (!Run([&job](TFrm_Main& form) { job = form.BeginProve(); }) || !job) return;
    proof_ = std::make_shared<ProofState>();
    prover_ = std::make_unique<BackgroundJob>(
        [state = proof_, job = std::move(*job)](const std::atomic<bool>& cancel) mutable {
            job.options.cancel = &cancel;
            job.options.onProgress = [&state](const prove::ProveProgress& progress) {
                const std::lock_guard<std::mutex> lock(state->mutex);
                state->progress = progress;
            };
            prove::ProveResult result = prove::ProveInModule(job.matrix, job.incumbent, job.options);
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->result = std::move(result);
        });
    connect(prover_.get(), &BackgroundJob::finished, this, [this] { FinishProof(); });
    if (!proofProgress_) {
        proofProgress_ = new WorkProgressDialog("ProveProgress", "證明最佳性", this);
        connect(proofProgress_, &WorkProgressDialog::cancelRequested, this, [this] {
            if (prover_) prover_->Cancel();
            UpdateProofProgress();
        });
        proofTimer_.setInterval(100);
        connect(&proofTimer_, &QTimer::timeout, this, [this] { UpdateProofProgress(); });
    }
    optimizeClock_.start();
    UpdateProofProgress();
    proofProgress_->show();
    proofTimer_.start();
    prover_->Start();
}

void MainWindow::UpdateProofProgress() {
    if (!prover_) return;
    std::optional<prove::ProveProgress> progress;
    {
        const std::lock_guard<std::mutex> lock(proof_->mutex);
        progress = proof_->progress;
    }
    const double seconds = static_cast<double>(optimizeClock_.elapsed()) / 1000.0;
    QString text = prover_->Cancelled() ? QString("正在取消…") : QString("正在證明…");
    if (progress)
        text += QString("\n目前解：%1%　上界：%2%")
                    .arg(progress->incumbentPercent, 0, 'f', 2)
                    .arg(progress->boundPercent, 0, 'f', 2);
    text += QString("\n經過時間：%1 秒").arg(seconds, 0, 'f', 1);
    const auto limit = static_cast<std::size_t>(TFrm_Main::kProofSeconds * 10);
    proofProgress_->SetProgress(text, std::min(limit, static_cast<std::size_t>(seconds * 10)), limit);
}

void MainWindow::FinishProof() {
    proofTimer_.stop();
    proofProgress_->hide();
    const std::exception_ptr error = prover_->Error();
    const prove::ProveResult result = proof_->result;
    // The job is the sender of this call; it goes once control is back in the event loop.
    prover_.release()->deleteLater();
    proof_.reset();
    Run([&](TFrm_Main& form) { form.FinishProve(result, error); });
}

void MainWindow::StartThresholdSuggestion() {
    if (sweeper_ || optimizer_ || prover_) return;
    bool begun = false;
    Run([&begun](TFrm_Main& form) { begun = form.BeginThresholdSuggestion(); });
    if (!begun) return;
    sweeper_ = std::make_unique<SweepRunner>(session::ThresholdSuggestionPlan(*form_));
    connect(sweeper_.get(), &SweepRunner::finished, this, [this] { FinishThresholdSuggestion(); });
    if (!sweepProgress_) {
        sweepProgress_ = new WorkProgressDialog("SuggestProgress", "門檻值建議", this);
        connect(sweepProgress_, &WorkProgressDialog::cancelRequested, this, [this] {
            if (sweeper_) sweeper_->Cancel();
            UpdateSweepProgress();
        });
        sweepTimer_.setInterval(100);
        connect(&sweepTimer_, &QTimer::timeout, this, [this] { UpdateSweepProgress(); });
    }
    UpdateSweepProgress();
    sweepProgress_->show();
    sweepTimer_.start();
    sweeper_->Start();
}

void MainWindow::UpdateSweepProgress() {
    if (!sweeper_) return;
    const std::size_t done = sweeper_->Done();
    const std::size_t total = sweeper_->Total();
    const QString text = sweeper_->Cancelled()
                             ? QString("正在取消…（已完成 %1 / %2 次實驗）").arg(done).arg(total)
                             : QString("正在試驗門檻值：已完成 %1 / %2 次實驗").arg(done).arg(total);
    sweepProgress_->SetProgress(text, done, total);
}

void MainWindow::FinishThresholdSuggestion() {
    sweepTimer_.stop();
    sweepProgress_->hide();
    const std::vector<ThresholdSetResult> results = sweeper_->Results();
    const bool cancelled = sweeper_->Cancelled();
    const std::exception_ptr error = sweeper_->Error();
    // The runner is the sender of this call; it goes once control is back in the event loop.
    sweeper_.release()->deleteLater();

    Run([&](TFrm_Main& form) {
        if (error) {
            form.FinishThresholdSuggestion({}, true);
            std::rethrow_exception(error);
        }
        form.FinishThresholdSuggestion(results, cancelled);
    });
}

void MainWindow::StartSearch() {
    if (starter_ || optimizer_ || prover_ || sweeper_) return;
    // The busy pointer from the click until the run's message, if any, has been answered.
    busy_.emplace(Qt::WaitCursor);
    if (!Run([](TFrm_Main& form) { form.BeginStart(); })) {
        busy_.reset();
        return;
    }
    FreezeViews();
    start_ = std::make_shared<StartState>();
    starter_ = std::make_unique<BackgroundJob>(
        [form = form_.get(), state = start_](const std::atomic<bool>& cancel) {
            RunControl control;
            control.cancel = &cancel;
            control.onProgress = [&state](const RunProgress& progress) {
                const std::lock_guard<std::mutex> lock(state->mutex);
                state->progress.cycle = progress.cycle;
                if (state->progress.efficacyText != progress.efficacyText)
                    state->progress.efficacyText = progress.efficacyText;
            };
            RunOutcome outcome = form->RunStart(control);
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->outcome = std::move(outcome);
        });
    connect(starter_.get(), &BackgroundJob::finished, this, [this] { FinishSearch(); });
    if (!startProgress_) {
        startProgress_ = new WorkProgressDialog("StartProgress", "開始", this);
        connect(startProgress_, &WorkProgressDialog::cancelRequested, this, [this] {
            if (starter_) starter_->Cancel();
            UpdateSearchProgress();
        });
        startTimer_.setInterval(100);
        connect(&startTimer_, &QTimer::timeout, this, [this] { UpdateSearchProgress(); });
        // A short run ends before the dialog would show: it is shown only once the run has taken
        // this long.
        startShowTimer_.setSingleShot(true);
        startShowTimer_.setInterval(300);
        connect(&startShowTimer_, &QTimer::timeout, this, [this] {
            if (!starter_) return;
            UpdateSearchProgress();
            startProgress_->show();
            startTimer_.start();
        });
    }
    startClock_.start();
    startShowTimer_.start();
    starter_->Start();
}

void MainWindow::UpdateSearchProgress() {
    if (!starter_) return;
    RunProgress progress;
    {
        const std::lock_guard<std::mutex> lock(start_->mutex);
        progress = start_->progress;
    }
    const double seconds = static_cast<double>(startClock_.elapsed()) / 1000.0;
    QString text = starter_->Cancelled() ? QString("正在取消…") : QString("正在搜尋…");
    if (progress.cycle > 0)
        text += QString("\n第 %1 輪　最佳 Efficacy：%2%")
                    .arg(progress.cycle)
                    .arg(QString::fromStdString(progress.efficacyText));
    text += QString("\n經過時間：%1 秒").arg(seconds, 0, 'f', 1);
    startProgress_->SetProgress(text, 0, 0);
}

void MainWindow::FinishSearch() {
    startShowTimer_.stop();
    startTimer_.stop();
    if (startProgress_) startProgress_->hide();
    RunOutcome outcome;
    {
        const std::lock_guard<std::mutex> lock(start_->mutex);
        outcome = std::move(start_->outcome);
    }
    // The job is the sender of this call; it goes once control is back in the event loop.
    starter_.release()->deleteLater();
    start_.reset();
    ThawViews();
    Run([&outcome](TFrm_Main& form) { form.FinishStart(outcome); });
    busy_.reset();
}

void MainWindow::FreezeViews() {
    for (GridView* grid : grids_)
        grid->Freeze();
    log_->Freeze();
}

void MainWindow::ThawViews() {
    for (GridView* grid : grids_)
        grid->Thaw();
    log_->Thaw();
}

bool MainWindow::Run(void (TFrm_Main::*handler)()) {
    return Run([handler](TFrm_Main& form) { (form.*handler)(); });
}

bool MainWindow::Run(const std::function<void(TFrm_Main&)>& handler) {
    // While a Start runs its worker owns the form: events that would run a handler are dropped.
    if (starter_) return false;
    TFrm_Main& form = *form_;
    const bool ok = form.Dispatch([&] { handler(form); });
    Refresh();
    return ok;
}

void MainWindow::Refresh() {
    if (starter_) return;
    refreshing_ = true;
    for (const auto& bind : binders_)
        bind();
    refreshing_ = false;
    if (pictureWindow_ && pictureWindow_->isVisible()) pictureWindow_->Reload();
    if (form_->closeRequested && !closed_) {
        closed_ = true;
        close();
    }
}

}  // namespace cellform::qt
