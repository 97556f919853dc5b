/*
 * Feeds a Qt table view from a live table, or from a matrix grid while that has something to show,
 * and turns mouse and keyboard input into selection requests. Cell text is read from the source on
 * each data() call, but the size told to the view is a cached pair that changes only in Sync(), so
 * Sync() must follow a change of size. The highlight spans the table's current cell and an anchor
 * kept in the model. Presses and arrow keys ask a callback to move the current cell, and the
 * anchor follows if it agrees; a drag moves the anchor alone.
 */
#include "qt/grid_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <charconv>

#include "qt/look.h"

namespace cellform::qt {

// cols_ and rows_ are filled by functions that read table_ and matrix_, so those two must stay
// declared ahead of them in the class.
GridModel::GridModel(const Table& table, const MatrixGrid* matrix, QColor header, QColor body,
                     QObject* parent)
    : QAbstractTableModel(parent),
      table_(table),
      matrix_(matrix),
      header_(header),
      body_(body),
      highlightText_(colors::kWhite),
      highlight_(colors::kNavy),
      cols_(SourceCols()),
      rows_(SourceRows()) {}

int GridModel::SourceCols() const {
    const MatrixGrid* matrix = ShownMatrix();
    return matrix ? matrix->ColCount() : table_.ColCount();
}

int GridModel::SourceRows() const {
    const MatrixGrid* matrix = ShownMatrix();
    return matrix ? matrix->RowCount() : table_.RowCount();
}

int GridModel::rowCount(const QModelIndex& parent) const {
    // Answers with the size of the last Sync(), not the source's present one, because Qt requires
    // a model's counts to change only between its begin and end calls. A valid parent gets 0, as
    // cells have no children.
    return parent.isValid() ? 0 : rows_;
}
int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_;
}

Qt::ItemFlags GridModel::flags(const QModelIndex&) const {
    return Qt::ItemIsEnabled;
}

bool GridModel::Highlighted(int col, int row) const {
    if (col < 1 || row < 1 || ShownMatrix()) return false;
    const int c = table_.Col();
    const int r = table_.Row();
    // Either corner may be the larger, so each axis is ordered first: current cell (2, 5) with
    // anchor (4, 3) covers columns 2 to 4 and rows 3 to 5.
    return col >= std::min(c, anchorCol_) && col <= std::max(c, anchorCol_) &&
           row >= std::min(r, anchorRow_) && row <= std::max(r, anchorRow_);
}

void GridModel::ShowHeaderNames(const std::vector<std::string>* machines,
                                const std::vector<std::string>* parts) {
    // Only the pointers are kept, so the lists must outlive their use here. Nothing is emitted, so
    // cells already drawn change at their next repaint.
    machineNames_ = machines;
    partNames_ = parts;
}

QString GridModel::Shown(int col, int row) const {
    const MatrixGrid* matrix = ShownMatrix();
    const std::string made = matrix ? matrix->Cells(col, row) : std::string();
    const std::string& text = matrix ? made : table_.Cells(col, row);
    // True for the corner, where both are 0, and for body cells, where neither is; only the
    // remaining header cells can be swapped for names.
    if ((col == 0) == (row == 0)) return QString::fromStdString(text);
    const std::vector<std::string>* names = row == 0 ? machineNames_ : partNames_;
    if (names == nullptr || names->empty()) return QString::fromStdString(text);
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be a number within the list: with five names "3" gives the third, while
    // "3a", "0" and "6" are shown as they stand.
    if (error != std::errc() || end != text.data() + text.size() || number < 1 ||
        static_cast<std::size_t>(number) > names->size())
        return QString::fromStdString(text);
    return QString::fromStdString((*names)[static_cast<std::size_t>(number - 1)]);
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    const int col = index.column();
    const int row = index.row();
    // A handler may resize the table and then open a modal box before the window syncs the model;
    // cells the view still believes in but the table no longer has read as empty.
    if (!index.isValid() || col >= SourceCols() || row >= SourceRows()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return Shown(col, row);
        case Qt::ToolTipRole:
            // A header may hold a machine or part name longer than its cell.
            if ((col == 0) != (row == 0)) return Shown(col, row);
            return {};
        case Qt::BackgroundRole:
            if (col == 0 || row == 0) return header_;
            return Highlighted(col, row) ? highlight_ : body_;
        case Qt::ForegroundRole:
            return Highlighted(col, row) ? highlightText_ : colors::kBlack;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return {};
    }
}

void GridModel::Sync() {
    if (cols_ != SourceCols() || rows_ != SourceRows()) {
        beginResetModel();
        cols_ = SourceCols();
        rows_ = SourceRows();
        // The old range may lie outside the new size, so it shrinks to the current cell.
        anchorCol_ = table_.Col();
        anchorRow_ = table_.Row();
        endResetModel();
        return;
    }
    // With a header column alone cols_ - 1 is 0; the inner max keeps the upper bound from dropping
    // below 1, which std::clamp does not allow.
    anchorCol_ = std::clamp(anchorCol_, 1, std::max(1, cols_ - 1));
    anchorRow_ = std::clamp(anchorRow_, 1, std::max(1, rows_ - 1));
    emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

void GridModel::SetAnchor(int col, int row) {
    anchorCol_ = col;
    anchorRow_ = row;
    // Covers the whole table, since cells leaving the old range must be redrawn too and the
    // current cell may have moved as well.
    emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

void GridModel::SetHighlight(QColor text, QColor background) {
    highlightText_ = text;
    highlight_ = background;
}

GridView::GridView(const Table& table, const MatrixGrid* matrix, QColor header, QColor body, int columnWidth,
                   bool rangeSelect, QWidget* parent)
    : QTableView(parent), table_(table), model_(table, matrix, header, body), rangeSelect_(rangeSelect) {
    // The palette is read once, here; a later change of palette needs another SetHighlight().
    model_.SetHighlight(palette().color(QPalette::HighlightedText), palette().color(QPalette::Highlight));
    setModel(&model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(columnWidth);
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    // Right clicks reach the mouse handlers, which open the table's menu without moving the selection.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

bool GridView::SelectAt(int col, int row) {
    // An unset callback counts as a refusal, since calling an empty std::function would throw.
    if (!selectCell || !selectCell(col, row)) return false;
    // Putting the anchor on the cell just selected collapses the range to that cell.
    model_.SetAnchor(col, row);
    return true;
}

void GridView::mousePressEvent(QMouseEvent* event) {
    if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) return;
    // A refused cell, such as a header, starts no drag, so the existing range stays.
    dragging_ = SelectAt(index.column(), index.row()) && rangeSelect_;
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
    // The button is checked as well as the flag, so a drag whose release never arrived here does
    // not go on.
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || index.column() < 1 || index.row() < 1) return;
    model_.SetAnchor(index.column(), index.row());
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
    if (event->button() == Qt::RightButton) emit contextMenuRequested(event->globalPosition().toPoint());
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The second press of a double-click selects as the first one did: a body cell becomes current,
    // a header cell selects nothing, so the command acts on the cell selected before.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) SelectAt(index.column(), index.row());
    emit cellDoubleClicked();
}

void GridView::keyPressEvent(QKeyEvent* event) {
    int dc = 0;
    int dr = 0;
    switch (event->key()) {
        case Qt::Key_Left:
            dc = -1;
            break;
        case Qt::Key_Right:
            dc = 1;
            break;
        case Qt::Key_Up:
            dr = -1;
            break;
        case Qt::Key_Down:
            dr = 1;
            break;
        default:
            event->ignore();
            return;
    }
    // The callback has the last word on the edges: Left from column 1 asks for column 0. The table
    // is read again afterwards because the current cell has changed by then.
    if (SelectAt(table_.Col() + dc, table_.Row() + dr)) scrollTo(IndexOf(table_.Col(), table_.Row()));
}

}  // namespace cellform::qt
