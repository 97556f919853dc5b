/*
 * Shows a capacity table that a callback works out for the target utilisation typed in the field.
 * The constructor builds the widgets and fills them once; after that the button and Enter both go
 * through Recompute, which hands the text to the callback and its answer to Show. Show replaces
 * the whole table and puts either the totals or a message below it.
 */
#include "qt/capacity_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

namespace cellform::qt {

CapacityDialog::CapacityDialog(Compute compute, const std::string& target, QWidget* parent)
    : QDialog(parent),
      compute_(std::move(compute)),
      target_(new QLineEdit(QString::fromStdString(target), this)),
      table_(new QTableWidget(this)),
      totals_(new QLabel(this)) {
    setObjectName("CapacityDialog");
    setWindowTitle("產能表");
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(kTargetUtilisationField, this));
    target_->setObjectName("Edit_TargetUtilisation");
    target_->setMaximumWidth(80);
    top->addWidget(target_);
    auto* compute_button = new QPushButton("重新計算", this);
    compute_button->setObjectName("Btn_CapacityCompute");
    // In a dialog Enter presses an auto-default button. Here Enter in the field already recomputes
    // through returnPressed, so the button must not react to it as well.
    compute_button->setAutoDefault(false);
    top->addWidget(compute_button);
    top->addStretch(1);
    layout->addLayout(top);

    table_->setObjectName("Tbl_Capacity");
    table_->setColumnCount(kCapacityColumns);
    QStringList headers;
    for (const char* header : kCapacityHeaders)
        headers << QString(header);
    table_->setHorizontalHeaderLabels(headers);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);
    totals_->setObjectName("Lbl_CapacityTotals");
    totals_->setWordWrap(true);
    // Messages and totals are shown letter for letter, never read as rich text.
    totals_->setTextFormat(Qt::PlainText);
    totals_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(totals_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton("關閉", this);
    close->setObjectName("Btn_CapacityClose");
    // Otherwise Enter in the field could close the dialog.
    close->setAutoDefault(false);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(compute_button, &QPushButton::clicked, this, [this] { Recompute(); });
    connect(target_, &QLineEdit::returnPressed, this, [this] { Recompute(); });
    // Calls the callback during construction, so it must be ready to run by then. It comes last
    // because Show needs the finished table and label.
    Recompute();
}

void CapacityDialog::Recompute() {
    // The text goes over as typed, without a check here; a target that cannot be read comes back
    // as a message in the table.
    const std::optional<CapacityTable> table = compute_(target_->text().toStdString());
    if (!table) {
        // A table with no rows and only a message clears old figures by the same path as any other
        // answer.
        CapacityTable none;
        none.message = "沒有途程表的最終解";
        Show(none);
        return;
    }
    Show(*table);
}

void CapacityDialog::Show(const CapacityTable& table) {
    table_->setUpdatesEnabled(false);
    table_->clearContents();
    table_->setRowCount(static_cast<int>(table.rows.size()));
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        for (int column = 0; column < kCapacityColumns; ++column) {
            // The table takes ownership of the item and deletes it when it is replaced or cleared.
            auto* item = new QTableWidgetItem(
                QString::fromStdString(table.rows[row][static_cast<std::size_t>(column)]));
            // Numbers line up on the right, names on the left.
            if (column != 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(static_cast<int>(row), column, item);
        }
    }
    // Has to come before the early return below, or a table with a message would stay frozen.
    table_->setUpdatesEnabled(true);
    if (!table.message.empty()) {
        totals_->setText(QString::fromStdString(table.message));
        return;
    }
    QStringList totals;
    for (const auto& [label, value] : table.totals)
        totals << QString::fromStdString(label + " " + value);
    totals_->setText(totals.join("　"));
}

}  // namespace cellform::qt
