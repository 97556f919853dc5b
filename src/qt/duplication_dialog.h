#pragma once
// "機器複製建議…": which machines to buy twice for the best solution of a routing sheet. The budget
// and the most copies are typed (blank: no bound); the advice of the session layer is computed on a
// worker and shown as a table ranked as the engine ranks it (machine, target cell, moves saved,
// exceptional elements removed, efficacy after, cost, saving per cost, whether the chosen set holds
// it), with a line saying whether the set was found exactly or by the heuristic and what it changes.
// "套用選用的複製" closes the dialog with the design that holds the chosen copies.
#include <QDialog>
#include <memory>
#include <optional>

#include "model/grouping.h"
#include "model/routing.h"
#include "optimize/duplication_advice.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace cellform::qt {

class WorkerRunner;

class DuplicationDialog : public QDialog {
    Q_OBJECT
  public:
    // `design` is a partition of the routing's machines and parts; the advice without bounds is
    // computed at once.
    DuplicationDialog(Routing routing, Grouping design, QWidget* parent = nullptr);
    ~DuplicationDialog() override;

    // The design with the chosen copies, once the dialog was closed by "套用選用的複製".
    const std::optional<optimize::DesignWithCopies>& Applied() const { return applied_; }
    // Whether the advice is being computed.
    bool Computing() const { return job_ != nullptr; }

  private:
    // Reads the budget and the most copies (a message box names a field that cannot be read) and
    // computes the advice on a worker.
    void Compute();
    void ShowAdvice();

    Routing routing_;
    Grouping design_;
    std::optional<optimize::DuplicationAdvice> advice_;
    std::optional<optimize::DesignWithCopies> applied_;
    std::unique_ptr<WorkerRunner> job_;
    QLineEdit* budget_;
    QLineEdit* maxCopies_;
    QPushButton* compute_;
    QTableWidget* table_;
    QLabel* summary_;
    QPushButton* apply_;
};

}  // namespace cellform::qt
