/*
 * Creates the form's widgets at fixed places and keeps them in step with the controls they show.
 * Each factory method makes a widget, connects its event to Run and adds a binder, a closure that
 * copies the control's state to the widget; Refresh runs these in the order they were added.
 * Binders hold references to the controls and raw pointers to the widgets, so both must live as
 * long as Refresh may be called. Apart from this, SetStretch and ApplyStretch move and size
 * widgets from their recorded design geometry.
 */
#include "qt/form_binder.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "qt/grid_view.h"
#include "qt/look.h"

namespace cellform::qt {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// isHidden tells the widget's own state, whereas isVisible would also be false when a parent is
// not on screen and would make every refresh set it again.
void SetShown(QWidget* widget, bool shown) {
    if (widget->isHidden() == shown) widget->setVisible(shown);
}

void SetScrollBarPolicies(QAbstractScrollArea* area, ScrollBars bars) {
    const bool horizontal = bars == ScrollBars::Horizontal || bars == ScrollBars::Both;
    const bool vertical = bars == ScrollBars::Vertical || bars == ScrollBars::Both;
    const Qt::ScrollBarPolicy h = horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    const Qt::ScrollBarPolicy v = vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (area->horizontalScrollBarPolicy() != h) area->setHorizontalScrollBarPolicy(h);
    if (area->verticalScrollBarPolicy() != v) area->setVerticalScrollBarPolicy(v);
}

namespace {

// Returns the widget in its own type, so that it can be created and placed in one expression.
template <typename W>
W* Place(W* widget, const char* name, QRect at) {
    widget->setObjectName(name);
    widget->setGeometry(at);
    return widget;
}

void ApplyScrollBars(QPlainTextEdit* edit, ScrollBars bars) {
    SetScrollBarPolicies(edit, bars);
    // Without a horizontal scroll bar long lines wrap at the edge, as in a classic memo.
    const bool horizontal = bars == ScrollBars::Horizontal || bars == ScrollBars::Both;
    edit->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

// Newlines go between lines only, none at the start or end: lines a, b, c from 1 give "b\nc". A
// start at or past the end gives empty text.
QString JoinLines(const std::vector<std::string>& lines, std::size_t from = 0) {
    QString text;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (i > from) text += '\n';
        text += Q(lines[i]);
    }
    return text;
}

}  // namespace

// The form is held by reference and must outlive the binder.
FormBinder::FormBinder(TFrm_Main& form, RunHandler run, QObject* parent)
    : QObject(parent), form_(form), run_(std::move(run)) {}

// Wraps the member function in a callable for the dispatcher and passes on the dispatcher's
// answer.
bool FormBinder::Run(Handler handler) {
    return run_([handler](TFrm_Main& form) { (form.*handler)(); });
}

// A binder must not add binders, as that could invalidate the loop, nor call Refresh, as the inner
// call would clear the flag too early.
void FormBinder::Refresh() {
    refreshing_ = true;
    for (const auto& bind : binders_)
        bind();
    refreshing_ = false;
}

QAction* FormBinder::Action(QMenu* menu, const char* name, const Control& control, Handler handler) {
    QAction* action = menu->addAction(Q(control.caption));
    action->setObjectName(name);
    // An entry without a handler is still shown and kept up to date, but triggering it runs
    // nothing here.
    if (handler) connect(action, &QAction::triggered, this, [this, handler] { Run(handler); });
    Bind([action, &control] {
        action->setText(Q(control.caption));
        action->setEnabled(control.enabled);
        action->setVisible(control.visible);
    });
    return action;
}

GridView* FormBinder::Grid(QWidget* parent, const char* name, Table& table, QRect at, QColor header,
                           QColor body, int columnWidth, bool rangeSelect, const MatrixGrid* matrix) {
    auto* grid = Place(new GridView(table, matrix, header, body, columnWidth, rangeSelect, parent), name, at);
    SetLook(grid, 11, true, colors::kBlack);
    // While a worker owns the form no cell is selected.
    grid->selectCell = [this, &table](int col, int row) { return table.Select(col, row); };
    grids_.push_back(grid);
    // The grid is synced with its table before it is shown.
    Bind([grid, &table] {
        grid->Sync();
        SetShown(grid, table.visible);
    });
    return grid;
}

QLabel* FormBinder::Label(QWidget* parent, const char* name, const Control& control, QRect at, int px,
                          QColor color, Qt::Alignment align) {
    auto* l = Place(new QLabel(parent), name, at);
    // Captions are shown literally; otherwise Qt could take one that looks like markup for rich
    // text.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align | Qt::AlignTop);
    SetLook(l, px, true, color);
    Bind([l, &control] {
        l->setText(Q(control.caption));
        SetShown(l, control.visible);
        l->setEnabled(control.enabled);
    });
    return l;
}

// Qt passes the disabled state on to child widgets, so disabling this control also disables what
// lies inside the box.
QGroupBox* FormBinder::GroupBox(QWidget* parent, const char* name, const Control& control, QRect at, int px) {
    auto* g = Place(new QGroupBox(parent), name, at);
    SetLook(g, px, true, colors::kNavy);
    Bind([g, &control] {
        g->setTitle(Q(control.caption));
        SetShown(g, control.visible);
        g->setEnabled(control.enabled);
    });
    return g;
}

QPushButton* FormBinder::Button(QWidget* parent, const char* name, const Control& control, QRect at,
                                Handler handler) {
    auto* b = Place(new QPushButton(parent), name, at);
    SetLook(b, 11, true, colors::kNavy);
    if (handler) connect(b, &QPushButton::clicked, this, [this, handler] { Run(handler); });
    Bind([b, &control] {
        b->setText(Q(control.caption));
        SetShown(b, control.visible);
        b->setEnabled(control.enabled);
    });
    return b;
}

// The one factory here whose widget writes back to its control, hence the non-const reference. It
// needs a handler, because Run is called without testing for null.
QLineEdit* FormBinder::Edit(QWidget* parent, const char* name, Control& control, QPoint at, int px,
                            QColor color, Handler handler) {
    auto* e = Place(new QLineEdit(parent), name, QRect(at, QSize(41, 24)));
    SetLook(e, px, true, color);
    SetBackground(e, colors::kWhite);
    // Every change of the text, keystroke by keystroke, goes to the change handler.
    connect(e, &QLineEdit::textChanged, this, [this, &control, handler](const QString& text) {
        // Text set by a refresh is already the control's own and must not run the handler.
        if (refreshing_) return;
        // Stored before the handler runs, so that the handler reads the new text.
        control.caption = text.toStdString();
        Run(handler);
    });
    Bind([e, &control] {
        // After a keystroke the caption already equals the text, so the field is left alone;
        // setText would move the cursor to the end. It is written only when the form changed the
        // caption itself, and then with signals blocked.
        if (e->text() != Q(control.caption)) {
            const QSignalBlocker blocker(e);
            e->setText(Q(control.caption));
        }
        SetShown(e, control.visible);
        e->setEnabled(control.enabled);
    });
    return e;
}

QPlainTextEdit* FormBinder::Memo(QWidget* parent, const char* name, const cellform::Memo& m, QRect at,
                                 int px) {
    auto* e = Place(new QPlainTextEdit(parent), name, at);
    SetLook(e, px, true, colors::kBlack);
    SetBackground(e, colors::kWhite);
    // The lines last written, kept from one refresh to the next. The shared pointer lets the
    // closure update them although its captures are const.
    auto shown = std::make_shared<std::vector<std::string>>();
    Bind([e, &m, shown] {
        e->setReadOnly(m.readOnly);
        ApplyScrollBars(e, m.scrollBars);
        SetShown(e, m.visible);
        // Unchanged lines leave the text, cursor and scroll position alone. The settings above
        // come first because they can change while the lines do not.
        if (m.lines == *shown) return;
        // Lines that only grew are appended; anything else is written anew.
        const bool grew = !shown->empty() && m.lines.size() > shown->size() &&
                          std::equal(shown->begin(), shown->end(), m.lines.begin());
        if (grew) {
            // With a and b shown and a, b, c wanted, only c is appended. Appending starts a new
            // paragraph itself, so no leading newline is needed.
            e->appendPlainText(JoinLines(m.lines, shown->size()));
        } else {
            e->setPlainText(JoinLines(m.lines));
        }
        *shown = m.lines;
    });
    return e;
}

QListWidget* FormBinder::List(QWidget* parent, const char* name, const ListBox& box, QRect at) {
    auto* l = Place(new QListWidget(parent), name, at);
    SetLook(l, 11, true, colors::kBlack);
    SetBackground(l, colors::kWhite);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every line is shown whole: no "…" at the edge, and a horizontal scroll bar reaches its end.
    l->setTextElideMode(Qt::ElideNone);
    l->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    l->setUniformItemSizes(true);
    auto shown = std::make_shared<std::vector<std::string>>();
    Bind([l, &box, shown] {
        SetShown(l, box.visible);
        // Rebuilding clears the selection, so it is done only when the items differ.
        if (box.items == *shown) return;
        l->clear();
        // Uniform item sizes take the first item's size for all, so every item gets the width of
        // the widest line, plus the margins the style draws the text within.
        const QFontMetrics metrics(l->font());
        // The style's margin plus one pixel, on both sides: a margin of 2 gives 2 * (2 + 1) = 6,
        // so a widest text of 120 makes rows 126 wide.
        const int margins = 2 * (l->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l) + 1);
        QStringList texts;
        int widest = 0;
        for (const std::string& item : box.items) {
            texts.push_back(Q(item));
            widest = std::max(widest, metrics.horizontalAdvance(texts.back()));
        }
        // A second pass, since the widest line must be known before the first row gets its size.
        // Passing the list to the constructor adds the row to it.
        for (const QString& text : texts) {
            auto* row = new QListWidgetItem(text, l);
            row->setSizeHint(QSize(widest + margins, 13));
        }
        *shown = box.items;
    });
    return l;
}

// Call this while the widget is at its design place; after a stretch the enlarged geometry would
// be recorded as the design.
void FormBinder::SetStretch(QWidget* widget, Stretch stretch) {
    stretched_.push_back({widget, widget->geometry(), stretch});
}

// Starts from the design geometry every time, so rounding does not add up over many resizes, and
// zero extra room restores the design.
void FormBinder::ApplyStretch(int extraWidth, int extraHeight) {
    const auto share = [](double part, int extra) { return static_cast<int>(std::lround(part * extra)); };
    for (const Stretched& s : stretched_) {
        const int x = share(s.stretch.x, extraWidth);
        const int y = share(s.stretch.y, extraHeight);
        // The far edge is placed by its own share, so that widgets side by side keep their gaps.
        const int right = share(s.stretch.x + s.stretch.w, extraWidth);
        // With 101 extra pixels and two neighbours sharing them by halves, the left one's far edge
        // and the right one's near edge both move lround(50.5) = 51, and the right one's far edge
        // moves 101. The widths grow by 51 and 50; rounding each width alone would give 102.
        const int bottom = share(s.stretch.y + s.stretch.h, extraHeight);
        const QRect& d = s.design;
        s.widget->setGeometry(d.x() + x, d.y() + y, d.width() + right - x, d.height() + bottom - y);
    }
}

}  // namespace cellform::qt
