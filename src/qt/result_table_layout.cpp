/*
 * Arranges widgets the caller has made into the dialog's layout and creates only the close button
 * itself. Adding them to that layout makes the dialog their Qt parent. Filling the table, updating
 * the summary and connecting the save button are left to the caller.
 */
#include "qt/result_table_layout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cellform::qt {

void LayOutResultTable(QDialog& dialog, const QString& name, QTableWidget& table, const QStringList& headers,
                       QLabel& summary, const QString& firstSummary, QPushButton& save) {
    auto* layout = new QVBoxLayout(&dialog);
    table.setObjectName("Tbl_" + name);
    // The count must come before the labels, because Qt labels only columns that already exist.
    table.setColumnCount(static_cast<int>(headers.size()));
    table.setHorizontalHeaderLabels(headers);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.verticalHeader()->setVisible(false);
    table.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table.horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(&table, 1);
    summary.setObjectName("Lbl_" + name + "Summary");
    summary.setWordWrap(true);
    // Plain text keeps characters such as < in a summary from being read as markup.
    summary.setTextFormat(Qt::PlainText);
    summary.setText(firstSummary);
    layout->addWidget(&summary);
    auto* buttons = new QHBoxLayout;
    save.setObjectName("Btn_" + name + "Save");
    // Stays disabled until the caller enables it.
    save.setEnabled(false);
    buttons->addWidget(&save);
    buttons->addStretch(1);
    auto* close = new QPushButton("關閉", &dialog);
    close->setObjectName("Btn_" + name + "Close");
    buttons->addWidget(close);
    layout->addLayout(buttons);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
}

}  // namespace cellform::qt
