#pragma once
// Binds the controls of the headless form to the widgets that draw them: each widget is made at its
// place of the design, its events go to the form's handler through the window's dispatcher, and a
// binder brings it in line with its control on every refresh. The binder also knows how each widget
// takes its share of the room when the window is larger than its design size.
#include <QColor>
#include <QObject>
#include <QRect>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form/frm_main.h"

class QAbstractScrollArea;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace cellform::qt {

class GridView;

// How a widget follows the window's growth beyond its design size: of the extra width and height,
// the shares by which it moves right and down, and by which it grows wider and taller.
struct Stretch {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
};

QString Q(const std::string& text);
// Shows or hides a widget only when its state differs, so a refresh does not disturb focus.
void SetShown(QWidget* widget, bool shown);
// The scroll bars a memo's setting asks for, always shown as in a classic memo.
void SetScrollBarPolicies(QAbstractScrollArea* area, ScrollBars bars);

class FormBinder : public QObject {
    Q_OBJECT
  public:
    using Handler = void (TFrm_Main::*)();
    using RunHandler = std::function<bool(const std::function<void(TFrm_Main&)>&)>;

    // `run` runs a handler through the window's dispatcher and refreshes.
    FormBinder(TFrm_Main& form, RunHandler run, QObject* parent = nullptr);

    TFrm_Main& Form() { return form_; }
    bool Run(Handler handler);
    // Adds a binder of its own.
    void Bind(std::function<void()> bind) { binders_.push_back(std::move(bind)); }
    // Runs every binder. While it runs, the widgets' own change signals reach no handler.
    void Refresh();
    bool Refreshing() const { return refreshing_; }

    // Widgets placed at x, y with the size w × h in `parent`, each bound to its control.
    QLabel* Label(QWidget* parent, const char* name, const Control& control, QRect at, int px, QColor color,
                  Qt::Alignment align = Qt::AlignLeft);
    QGroupBox* GroupBox(QWidget* parent, const char* name, const Control& control, QRect at, int px);
    QPushButton* Button(QWidget* parent, const char* name, const Control& control, QRect at, Handler handler);
    QLineEdit* Edit(QWidget* parent, const char* name, Control& control, QPoint at, int px, QColor color,
                    Handler handler);
    QPlainTextEdit* Memo(QWidget* parent, const char* name, const cellform::Memo& memo, QRect at, int px);
    QListWidget* List(QWidget* parent, const char* name, const ListBox& box, QRect at);
    // `matrix`: read instead of the table while it shows something (a matrix beyond the tables).
    GridView* Grid(QWidget* parent, const char* name, Table& table, QRect at, QColor header, QColor body,
                   int columnWidth, bool rangeSelect, const MatrixGrid* matrix = nullptr);
    QAction* Action(QMenu* menu, const char* name, const Control& control, Handler handler);

    // The grids made so far.
    const std::vector<GridView*>& Grids() const { return grids_; }

    // `widget` follows the window's growth as `stretch` says, from its geometry now.
    void SetStretch(QWidget* widget, Stretch stretch);
    // Places every stretched widget for this much room beyond the design size.
    void ApplyStretch(int extraWidth, int extraHeight);

  private:
    struct Stretched {
        QWidget* widget;
        QRect design;
        Stretch stretch;
    };

    TFrm_Main& form_;
    RunHandler run_;
    std::vector<std::function<void()>> binders_;
    std::vector<GridView*> grids_;
    std::vector<Stretched> stretched_;
    bool refreshing_ = false;
};

}  // namespace cellform::qt
