#pragma once
// A working table on screen: a QTableView over a model that reads the form's Table directly, so a
// refresh costs the visible cells only, whatever the size of the table. A table that has a
// MatrixGrid (a matrix beyond the tables' bounds) is read from that grid while it shows something:
// its cells are made from the bit matrix as the view reads them, and none can be selected. Row 0 and column 0
// are ordinary cells drawn in the header colour; the view's own headers are hidden. The view selects nothing
// by itself: a left press asks the window to make a body cell current, a drag widens the highlighted range, a
// double-click and a right click are reported as signals. No cell can be typed in.
#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
#include <functional>
#include <string>
#include <vector>

#include "form/matrix_grid.h"
#include "model/table.h"

namespace cellform::qt {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    GridModel(const Table& table, const MatrixGrid* matrix, QColor header, QColor body,
              QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Brings the model in line with the table: a reset when the size changed, otherwise one
    // dataChanged over the whole table (the view then reads only the cells it shows).
    void Sync();
    // The far corner of the highlighted range; the near corner is the table's current cell.
    void SetAnchor(int col, int row);
    void SetHighlight(QColor text, QColor background);
    // For the grids of a solution, whose headers hold the numbers the layout reads back: row 0's
    // numbers are shown as the machines' names, column 0's as the parts' (each list empty or one
    // name per machine or part, owned by the form).
    void ShowHeaderNames(const std::vector<std::string>* machines, const std::vector<std::string>* parts);

  private:
    // The text a cell shows: the table's (or the matrix grid's), or for a header number the name it
    // stands for.
    QString Shown(int col, int row) const;
    bool Highlighted(int col, int row) const;
    // The matrix grid when it shows something, else nullptr (the table is shown).
    const MatrixGrid* ShownMatrix() const {
        return matrix_ != nullptr && matrix_->Shown() ? matrix_ : nullptr;
    }
    int SourceCols() const;
    int SourceRows() const;

    const Table& table_;
    const MatrixGrid* matrix_;
    QColor header_;
    QColor body_;
    QColor highlightText_;
    QColor highlight_;
    int cols_ = 0;
    int rows_ = 0;
    int anchorCol_ = 1;
    int anchorRow_ = 1;
    const std::vector<std::string>* machineNames_ = nullptr;
    const std::vector<std::string>* partNames_ = nullptr;
};

class GridView : public QTableView {
    Q_OBJECT
  public:
    // columnWidth applies to every column, the header column included; rows are 24 pixels high.
    // With rangeSelect a drag with the left button highlights a range of body cells.
    // `matrix`, when given, is read instead of the table while it shows something.
    GridView(const Table& table, const MatrixGrid* matrix, QColor header, QColor body, int columnWidth,
             bool rangeSelect, QWidget* parent = nullptr);

    GridModel& Model() { return model_; }
    void Sync() { model_.Sync(); }
    void ShowHeaderNames(const std::vector<std::string>* machines, const std::vector<std::string>* parts) {
        model_.ShowHeaderNames(machines, parts);
    }
    // Asks the window to make (col, row) the current cell; returns whether it did (a header cell
    // or a cell outside the table selects nothing).
    std::function<bool(int col, int row)> selectCell;

    // The index of the cell (col, row) of the form's table.
    QModelIndex IndexOf(int col, int row) const { return model_.index(row, col); }

  signals:
    void cellDoubleClicked();
    void contextMenuRequested(const QPoint& globalPos);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool SelectAt(int col, int row);

    const Table& table_;
    GridModel model_;
    bool rangeSelect_;
    bool dragging_ = false;
};

}  // namespace cellform::qt
