#include "qt/window_panels.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include "qt/form_binder.h"
#include "qt/grid_view.h"
#include "qt/log_view.h"
#include "qt/look.h"

namespace cellform::qt {

namespace {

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

// Classic window metrics of the tool window the design was drawn in: the frame on each side, the
// small caption bar and the menu bar. The body panel is sized from the outer size they give.
constexpr int kFrame = 3;
constexpr int kToolCaption = 18;
constexpr int kMenuBar = 20;

// Shares of the extra room. Across: the left column (the matrix, the initial solution, the final
// solution) and the middle (the similarities, the list boxes, the log) take half each, the Control
// Panel moves with the right edge. Down: the three bands of grids take a third each.
constexpr double kHalf = 0.5;
constexpr double kQuarter = 0.25;
constexpr double kThird = 1.0 / 3.0;
constexpr double kSixth = 1.0 / 6.0;

QLabel* BuildMessagePanel(FormBinder& b, QWidget* client) {
    TFrm_Main& f = b.Form();
    auto* panel = new QGroupBox(client);
    panel->setObjectName("MsgBox");
    panel->setGeometry(224, 168, 329, 177);
    SetLook(panel, 11, false, colors::kBlack);
    b.Bind([panel, &f] {
        panel->setTitle(Q(f.MsgBox.caption));
        SetShown(panel, f.MsgBox.visible);
    });
    b.SetStretch(panel, {kHalf, kHalf, 0, 0});
    auto* ring = new RingShape(colors::kRed, 5, panel);
    ring->setObjectName("Shp_Msg_OK");
    ring->setGeometry(120, 128, 97, 33);
    b.Bind([ring, &f] { SetShown(ring, f.Shp_Msg_OK.visible); });

    auto* ok = new QLabel(panel);
    ok->setObjectName("Lbl_Msg_OK");
    ok->setGeometry(f.Lbl_Msg_OK.left, f.Lbl_Msg_OK.top, 97, 25);
    ok->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ok->setMouseTracking(true);
    b.Bind([ok, &f] {
        const HoverLabel& l = f.Lbl_Msg_OK;
        ok->setText(Q(l.caption));
        ok->move(l.left, l.top);
        SetLook(ok, 16, l.fontBold, l.fontBlue ? colors::kBlue : colors::kBlack);
    });

    auto* text = new QLabel(panel);
    text->setObjectName("Lbl_Msg_Text");
    text->setGeometry(32, 32, 273, 81);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetLook(text, 13, false, colors::kBlack);
    b.Bind([text, &f] {
        text->setText(Q(f.Lbl_Msg_Text.caption));
        SetShown(text, f.Lbl_Msg_Text.visible);
    });
    return ok;
}

// A line of flow measures; the whole text is also its tool tip, for when the line is cut.
QLabel* FlowLabel(FormBinder& b, QWidget* parent, const char* name, const Control& control, QRect at) {
    QLabel* label = b.Label(parent, name, control, at, 11, colors::kNavy);
    b.Bind([label, &control] { label->setToolTip(Q(control.caption)); });
    return label;
}

// The matrix, the similarities and the initial solution with its list boxes.
GridView* BuildProblemPanels(FormBinder& b, QWidget* body) {
    TFrm_Main& f = b.Form();
    using namespace colors;
    // Wide enough for the counts of a planning system's sheet ("Products = 100000").
    b.Label(body, "Lbl_Source", f.Lbl_Source, {16, 16, 481, 25}, 16, kBlue);
    GridView* source = b.Grid(body, "GridSource", f.GridSource, {16, 40, 265, 161}, kMedGray, kSilver, 30,
                              true, &f.SourceGrid);
    b.SetStretch(source, {0, 0, kHalf, kThird});
    b.SetStretch(b.Grid(body, "GridFamily", f.GridFamily, {296, 40, 201, 161}, kMedGray, kMenu, 30, true),
                 {kHalf, 0, kHalf, kThird});
    b.SetStretch(b.Grid(body, "GridMachine", f.GridMachine, {640, 184, 201, 161}, kMenu, kWhite, 64, false),
                 {1, 0, 0, 0});
    b.SetStretch(b.Label(body, "Label3", f.Label3, {16, 224, 89, 25}, 16, kBlue), {0, kThird, 0, 0});
    b.SetStretch(b.Label(body, "Label2", f.Label2, {96, 224, 185, 25}, 16, kBlue), {0, kThird, 0, 0});
    // The flow of the initial solution beside its efficacy (a routing sheet's matrix only).
    b.SetStretch(FlowLabel(b, body, "Lbl_InitialFlow", f.Lbl_InitialFlow, {296, 220, 213, 32}),
                 {kHalf, kThird, 0, 0});
    GridView* fs = b.Grid(body, "GridFS", f.GridFS, {16, 256, 265, 153}, kMoneyGreen, kWhite, 40, false);
    fs->setFocusPolicy(Qt::ClickFocus);
    fs->ShowHeaderNames(&f.machineNames, &f.partNames);
    b.SetStretch(fs, {0, kThird, kHalf, kThird});
    b.SetStretch(b.Label(body, "Lbl_parts", f.Lbl_parts, {296, 280, 105, 25}, 16, kNavy, Qt::AlignHCenter),
                 {kHalf, kThird, 0, 0});
    b.SetStretch(b.List(body, "List_Part", f.List_Part, {376, 272, 209, 41}), {kHalf, kThird, kHalf, kSixth});
    b.SetStretch(b.Label(body, "Lbl_cells", f.Lbl_cells, {296, 344, 105, 25}, 16, kNavy, Qt::AlignHCenter),
                 {kHalf, kThird + kSixth, 0, 0});
    b.SetStretch(b.List(body, "List_Cell", f.List_Cell, {376, 336, 209, 49}),
                 {kHalf, kThird + kSixth, kHalf, kSixth});
    return source;
}

// The Control Panel: thresholds, parameters and Start. It keeps its size at the right edge.
QPushButton* BuildControlPanel(FormBinder& b, QWidget* body) {
    TFrm_Main& f = b.Form();
    using namespace colors;
    QGroupBox* panel = b.GroupBox(body, "GroupBox3", f.GroupBox3, {514, 15, 343, 242}, 13);
    b.SetStretch(panel, {1, 0, 0, 0});
    QGroupBox* products = b.GroupBox(panel, "GroupBox1", f.GroupBox1, {24, 24, 209, 113}, 11);
    b.Button(products, "Btn_add1", f.Btn_add1, {8, 24, 81, 25}, &TFrm_Main::Btn_add1Click);
    b.Button(products, "Btn_reset1", f.Btn_reset1, {120, 24, 81, 25}, &TFrm_Main::Btn_reset1Click);
    b.Memo(products, "Mem_Pth", f.Mem_Pth, {8, 56, 193, 49}, 16);
    QGroupBox* machines = b.GroupBox(panel, "GroupBox2", f.GroupBox2, {248, 24, 209, 113}, 11);
    b.Button(machines, "Btn_add2", f.Btn_add2, {8, 24, 81, 25}, &TFrm_Main::Btn_add2Click);
    b.Button(machines, "Btn_reset2", f.Btn_reset2, {112, 24, 81, 25}, &TFrm_Main::Btn_reset2Click);
    b.Memo(machines, "Mem_Mth", f.Mem_Mth, {8, 56, 193, 49}, 16);
    b.Label(panel, "Label4", f.Label4, {24, 144, 97, 17}, 11, kNavy);
    b.Edit(panel, "Edit_Capacity", f.Edit_Capacity, {24, 160}, 13, kBlack, &TFrm_Main::Edit_CapacityChange);
    b.Label(panel, "Label5", f.Label5, {144, 144, 105, 24}, 11, kNavy);
    b.Edit(panel, "Edit_TabuTimes", f.Edit_TabuTimes, {144, 160}, 13, kBlack,
           &TFrm_Main::Edit_TabuTimesChange);
    b.Label(panel, "Label6", f.Label6, {256, 144, 105, 24}, 11, kNavy);
    b.Edit(panel, "Edit_Iteration", f.Edit_Iteration, {256, 160}, 11, kNavy,
           &TFrm_Main::Edit_IterationChange);
    QPushButton* start = b.Button(panel, "Btn_FirstSol", f.Btn_FirstSol, {24, 201, 65, 25}, nullptr);
    // Labels are painted on their container, beneath every control that has a window of its own.
    for (QLabel* l : panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        l->lower();
    return start;
}

// The final solution: GridFinal, GridTemp, the efficacy and the list boxes.
void BuildFinalPanel(FormBinder& b, QWidget* body) {
    TFrm_Main& f = b.Form();
    using namespace colors;
    QGroupBox* final = b.GroupBox(body, "GroupFinal", f.GroupFinal, {16, 424, 617, 257}, 16);
    b.SetStretch(final, {0, 2 * kThird, kHalf, kThird});
    auto* grid =
        b.Grid(final, "GridFinal", f.GridFinal, {8, 24, 329, 217}, kSkyBlue, kWhite, 40, false, &f.FinalGrid);
    grid->setFocusPolicy(Qt::ClickFocus);
    grid->ShowHeaderNames(&f.machineNames, &f.partNames);
    b.SetStretch(grid, {0, 0, kQuarter, kThird});
    auto* temp = b.Grid(final, "GridTemp", f.GridTemp, {8, 112, 329, 89}, kMoneyGreen, kWhite, 40, false);
    temp->setFocusPolicy(Qt::ClickFocus);
    b.SetStretch(temp, {0, 0, kQuarter, 0});
    b.SetStretch(b.Label(final, "Lbl_Final", f.Lbl_Final, {352, 24, 241, 25}, 16, kBlue),
                 {kQuarter, 0, 0, 0});
    b.SetStretch(b.Label(final, "Lbl_Proof", f.Lbl_Proof, {352, 46, 249, 18}, 12, kNavy),
                 {kQuarter, 0, 0, 0});
    // The flow of the best solution under its efficacy, where the proof's verdict stands after a proof.
    b.SetStretch(FlowLabel(b, final, "Lbl_FinalFlow", f.Lbl_FinalFlow, {352, 46, 249, 18}),
                 {kQuarter, 0, 0, 0});
    b.SetStretch(b.Label(final, "Label7", f.Label7, {352, 64, 249, 25}, 16, kNavy, Qt::AlignHCenter),
                 {kQuarter, 0, kQuarter, 0});
    b.SetStretch(b.List(final, "List_FinalPart", f.List_FinalPart, {352, 88, 249, 57}),
                 {kQuarter, 0, kQuarter, kSixth});
    b.SetStretch(b.Label(final, "Label8", f.Label8, {352, 160, 249, 25}, 16, kNavy, Qt::AlignHCenter),
                 {kQuarter, kSixth, kQuarter, 0});
    b.SetStretch(b.List(final, "List_FinalCell", f.List_FinalCell, {352, 184, 249, 57}),
                 {kQuarter, kSixth, kQuarter, kSixth});
    for (QLabel* l : final->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        l->lower();
}

// The log view and the time taken.
LogView* BuildLogPanel(FormBinder& b, QWidget* body) {
    TFrm_Main& f = b.Form();
    using namespace colors;
    auto* log = new LogView(f.Mem_Debug.lines, body);
    log->setObjectName("Mem_Debug");
    log->setGeometry(640, 432, 249, 169);
    SetLook(log, 11, true, colors::kBlack);
    SetBackground(log, colors::kWhite);
    b.Bind([log, &m = f.Mem_Debug] {
        SetScrollBarPolicies(log, m.scrollBars);
        SetShown(log, m.visible);
        log->Sync();
    });
    b.SetStretch(log, {kHalf, 2 * kThird, kHalf, kThird});
    b.SetStretch(b.Label(body, "Label9", f.Label9, {640, 616, 185, 25}, 15, kBlue), {kHalf, 1, 0, 0});
    b.SetStretch(b.Label(body, "Lbl_SpTime", f.Lbl_SpTime, {640, 640, 185, 25}, 15, kBlue, Qt::AlignRight),
                 {kHalf, 1, 0, 0});
    return log;
}

}  // namespace

PanelWidgets BuildPanels(FormBinder& b, QWidget* client) {
    TFrm_Main& f = b.Form();
    PanelWidgets widgets;
    // Bottom to top: Label1, the message panel, then the body panel that covers both.
    auto* label1 = new QLabel(client);
    label1->setObjectName("Label1");
    label1->setGeometry(600, 272, 32, 13);
    label1->setTextFormat(Qt::PlainText);
    SetLook(label1, 11, false, colors::kBlack);
    b.Bind([label1, &f] {
        label1->setText(Q(f.Label1.caption));
        SetShown(label1, f.Label1.visible);
    });
    b.SetStretch(label1, {1, kThird, 0, 0});
    widgets.msgOk = BuildMessagePanel(b, client);

    const int outerWidth = kDesignClientSize.width() + 2 * kFrame;
    const int outerHeight = kDesignClientSize.height() + 2 * kFrame + kToolCaption + kMenuBar;
    auto* body = new QGroupBox(client);
    body->setObjectName("ProcessBody");
    body->setGeometry(0, -5, outerWidth - 5, outerHeight - 42);
    body->setAutoFillBackground(true);
    SetBackground(body, colors::kSilver);
    SetLook(body, 11, true, colors::kBlack);
    b.Bind([body, &f] { SetShown(body, f.ProcessBody.visible); });
    b.SetStretch(body, {0, 0, 1, 1});

    widgets.source = BuildProblemPanels(b, body);
    widgets.start = BuildControlPanel(b, body);
    BuildFinalPanel(b, body);
    widgets.log = BuildLogPanel(b, body);
    for (QLabel* l : body->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        l->lower();
    return widgets;
}

}  // namespace cellform::qt
