#pragma once
// "機器排列…": the order of each cell's machines along a line for the best solution of a routing
// sheet, computed on a worker: per cell whether the order is exact or heuristic, the machines first
// to last, the volume-weighted forward, backward and bypass moves and the share going forward,
// beside Hollier's order and its backward moves. "儲存排列圖…" writes the lines as an SVG picture.
// While the lines are computed, a progress dialog shows (after half a second) and its Cancel stops
// the search: each cell then keeps the best order found so far, and the line below says so.
#include <QDialog>
#include <memory>
#include <vector>

#include "advice/machine_lines.h"
#include "model/grouping.h"
#include "model/routing.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace cellform::qt {

class JobRunnerBase;
class WorkProgressDialog;

class LinesDialog : public QDialog {
    Q_OBJECT
  public:
    // `design` is a partition of the routing's machines and parts.
    LinesDialog(Routing routing, Grouping design, QWidget* parent = nullptr);
    ~LinesDialog() override;

    bool Computing() const { return job_ != nullptr; }
    // Stops the lines being computed, which then show the best orders found so far.
    void CancelComputing();

    // How long the lines may compute before their progress dialog shows, in milliseconds.
    static constexpr int kShowProgressAfterMs = 500;

  private:
    void ShowLines();
    void SavePicture();

    static constexpr int kColumns = 9;
    Routing routing_;
    std::vector<advice::CellLine> lines_;
    std::unique_ptr<JobRunnerBase> job_;
    QTableWidget* table_;
    QLabel* summary_;
    QPushButton* save_;
    WorkProgressDialog* progress_;
};

}  // namespace cellform::qt
