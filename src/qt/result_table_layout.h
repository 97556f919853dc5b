#pragma once
// The layout the dialogs share that show a background job's rows: a read-only table of whole-row
// selection with columns sized to their contents, a summary line under it, and a row of the save
// button and 關閉 (which closes the dialog). Object names follow the dialog's `name`: Tbl_<name>,
// Lbl_<name>Summary, Btn_<name>Save, Btn_<name>Close.
#include <QString>
#include <QStringList>

class QDialog;
class QLabel;
class QPushButton;
class QTableWidget;

namespace cellform::qt {

void LayOutResultTable(QDialog& dialog, const QString& name, QTableWidget& table, const QStringList& headers,
                       QLabel& summary, const QString& firstSummary, QPushButton& save);

}  // namespace cellform::qt
