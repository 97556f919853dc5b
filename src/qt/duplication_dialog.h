#pragma once
// "機器複製建議…": which machines to buy twice for the best solution of a routing sheet. The budget
// and the most copies are typed (blank: no bound); the advice of the session layer is computed on a
// worker and shown as a table ranked as the engine ranks it (machine, target cell, moves saved,
// exceptional elements removed, efficacy after, cost, saving per cost, whether the chosen set holds
// it, a check box), with a line saying whether the set was found exactly or by the heuristic and what
// it changes. While the advice is computed, a progress dialog shows where it is (after half a
// second) and its Cancel stops the choice with the best set found so far. The check boxes start at
// the engine's set; ticked otherwise, the line shows what the
// ticked copies change instead. "套用選用的複製" closes the dialog with the design that holds the
// ticked copies.
#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

#include "advice/duplication_advice.h"
#include "model/grouping.h"
#include "model/routing.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace cellform::qt {

class JobRunnerBase;
class WorkProgressDialog;

class DuplicationDialog : public QDialog {
    Q_OBJECT
  public:
    // `design` is a partition of the routing's machines and parts; the advice without bounds is
    // computed at once.
    DuplicationDialog(Routing routing, Grouping design, QWidget* parent = nullptr);
    ~DuplicationDialog() override;

    // The design with the chosen copies, once the dialog was closed by "套用選用的複製".
    const std::optional<advice::DesignWithCopies>& Applied() const { return applied_; }
    // Whether the advice is being computed.
    bool Computing() const { return job_ != nullptr; }
    // Stops the advice being computed, which then shows the best set found so far.
    void CancelComputing();

    // How long the advice may compute before its progress dialog shows, in milliseconds.
    static constexpr int kShowProgressAfterMs = 500;

  private:
    // Reads the budget and the most copies (a message box names a field that cannot be read) and
    // computes the advice on a worker.
    void Compute();
    void ShowAdvice();
    // The copies ticked in the table, in the order of the candidates, and whether they are the
    // engine's set.
    std::vector<advice::MachineCopy> Ticked() const;
    bool TickedIsEnginesSet() const;
    // The line below the table: the engine's set (AdviceText), or what the ticked copies change.
    void ShowChoice();
    QString AdviceText() const;

    static constexpr int kColumns = 8;
    static constexpr int kChosenColumn = 7;
    bool filling_ = false;  // while the table is filled, its check boxes change nothing

    Routing routing_;
    Grouping design_;
    std::optional<advice::DuplicationAdvice> advice_;
    std::optional<advice::DesignWithCopies> applied_;
    std::unique_ptr<JobRunnerBase> job_;
    QLineEdit* budget_;
    QLineEdit* maxCopies_;
    QPushButton* compute_;
    QTableWidget* table_;
    QLabel* summary_;
    QPushButton* apply_;
    WorkProgressDialog* progress_;
};

}  // namespace cellform::qt
