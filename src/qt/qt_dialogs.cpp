/*
 * Puts the form's questions and messages to the user in modal Qt boxes and turns the answers into
 * standard C++ values. Each call runs the hook through BeforeOpen first and only then looks at
 * interactive_, so the hook runs even when no box follows. With a user present the call blocks
 * until the box closes; InputBox takes the same path by way of AskText.
 */
#include "qt/qt_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>
#include <cstdio>

#include "qt/optimize_settings_dialog.h"
#include "qt/override_cursor.h"

namespace cellform::qt {

namespace {
// Takes the bytes as UTF-8; toStdString in AskText encodes the answer the same way, so Chinese
// text survives the round trip.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
}  // namespace

void QtDialogs::BeforeOpen() const {
    if (beforeOpen_) beforeOpen_();
}

// Cancel cannot be told from an unchanged OK here: with "5" as the initial text both return "5".
// Callers that must know the difference use AskText.
std::string QtDialogs::InputBox(const std::string& title, const std::string& prompt,
                                const std::string& initial) {
    return AskText(title, prompt, initial).value_or(initial);
}

// An empty optional means Cancel, while clearing the field and pressing OK returns an empty
// string, so test the optional and not the text.
std::optional<std::string> QtDialogs::AskText(const std::string& title, const std::string& prompt,
                                              const std::string& initial) {
    BeforeOpen();
    if (!interactive_) return initial;
    // While a box is open the pointer is an arrow, even when the window behind it is busy.
    const OverrideCursor arrow(Qt::ArrowCursor);
    QInputDialog dialog(parent_);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(Q(title));
    dialog.setLabelText(Q(prompt));
    dialog.setTextValue(Q(initial));
    dialog.setOkButtonText("確定");
    dialog.setCancelButtonText("取消");
    // Cancel and the close box both reject.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}

void QtDialogs::ShowMessage(const std::string& text) {
    BeforeOpen();
    if (!interactive_) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    const OverrideCursor arrow(Qt::ArrowCursor);
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), Q(text), QMessageBox::Ok, parent_);
    box.exec();
}

void QtDialogs::ShowError(const std::string& text) {
    BeforeOpen();
    if (!interactive_) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    const OverrideCursor arrow(Qt::ArrowCursor);
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), Q(text), QMessageBox::Ok,
                    parent_);
    box.exec();
}

bool QtDialogs::EditOptimizeSettings(OptimizeSettingsFields& fields,
                                     const std::function<std::string(const OptimizeSettingsFields&)>& check) {
    BeforeOpen();
    // Without a user to answer, the fields are taken as they are when they pass.
    if (!interactive_) return check(fields).empty();
    return ExecOptimizeSettingsDialog(parent_, fields, check);
}

// Returns the index into items, or nothing on Cancel, on an empty list or without a user, since no
// default choice is made for the caller.
std::optional<std::size_t> QtDialogs::ChooseItem(const std::string& title, const std::string& prompt,
                                                 const std::vector<std::string>& items) {
    BeforeOpen();
    if (!interactive_ || items.empty()) return std::nullopt;
    const OverrideCursor arrow(Qt::ArrowCursor);
    QDialog dialog(parent_);
    dialog.setObjectName("ChooseItemDialog");
    dialog.setWindowTitle(Q(title));
    auto* label = new QLabel(Q(prompt), &dialog);
    label->setWordWrap(true);
    auto* list = new QListWidget(&dialog);
    list->setTextElideMode(Qt::ElideNone);
    for (const std::string& item : items)
        list->addItem(Q(item));
    // The first item starts as the current one, so pressing OK straight away returns 0.
    list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(360);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    // The row is -1 when no item is current; the test keeps that from becoming a huge index in the
    // cast. Rows were added in the order of items, so a double-click on the second one returns 1.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return std::nullopt;
    return static_cast<std::size_t>(list->currentRow());
}

}  // namespace cellform::qt
