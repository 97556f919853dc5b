#pragma once
// "產能表…": the capacity table of the best solution of a routing sheet as the form gives it (one row
// per machine: cell, machine, load, machines needed, utilisation), the shop's totals below it, and
// the target utilisation in a field above it; "重新計算" (or Enter in the field) asks the form again.
// A message from the form (a target that cannot be read, a routing without times) takes the totals'
// place and empties the table.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "form/capacity_table.h"

class QLabel;
class QLineEdit;
class QTableWidget;

namespace cellform::qt {

class CapacityDialog : public QDialog {
    Q_OBJECT
  public:
    // What the form gives for a typed target (nothing: no best solution of a routing any more).
    using Compute = std::function<std::optional<CapacityTable>(const std::string& target)>;
    CapacityDialog(Compute compute, const std::string& target, QWidget* parent = nullptr);

    // Asks the form for the table at the target in the field and shows it.
    void Recompute();

  private:
    void Show(const CapacityTable& table);

    Compute compute_;
    QLineEdit* target_;
    QTableWidget* table_;
    QLabel* totals_;
};

}  // namespace cellform::qt
