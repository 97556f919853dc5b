#pragma once
// "方法比較…": the window's result beside the optimiser and the textbook methods on the matrix, one
// row each (cells, efficacy, efficiency, exceptional elements, voids, group capability index, machine
// utilisation, bond energy, time), computed on a worker;
// "儲存分群圖…" writes their block pictures side by side as one SVG page. While the rows are computed,
// a progress dialog shows (after half a second) and its Cancel stops the work: the optimiser keeps
// its best so far, and the methods not finished show no grouping.
#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

#include "io/matrix_file.h"
#include "model/bit_matrix.h"
#include "model/grouping.h"
#include "session/compare_run.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace cellform::qt {

class JobRunnerBase;
class WorkProgressDialog;

class CompareDialog : public QDialog {
    Q_OBJECT
  public:
    // `current`: the window's best solution, a partition of the matrix, if it has one. The matrix is
    // within the methods' size (methods::kMaxMethodSide).
    CompareDialog(MatrixData matrix, std::optional<Grouping> current, QWidget* parent = nullptr);
    ~CompareDialog() override;

    bool Computing() const { return job_ != nullptr; }
    // Stops the rows being computed.
    void CancelComputing();

    // How long the rows may compute before their progress dialog shows, in milliseconds.
    static constexpr int kShowProgressAfterMs = 500;
    const std::vector<session::CompareRow>& Rows() const { return rows_; }

  private:
    void ShowRows();
    void SavePictures();

    static constexpr int kColumns = 10;
    MatrixData matrix_;
    BitMatrix bits_;
    std::vector<session::CompareRow> rows_;
    std::unique_ptr<JobRunnerBase> job_;
    QTableWidget* table_;
    QLabel* summary_;
    QPushButton* save_;
    WorkProgressDialog* progress_;
    bool cancelled_ = false;  // Cancel stopped the last computation
};

}  // namespace cellform::qt
