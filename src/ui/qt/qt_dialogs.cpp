#include "ui/qt/qt_dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <cstdio>

#include "ui/qt/optimize_settings_dialog.h"

namespace cellform::qt {

namespace {
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
}  // namespace

std::string QtDialogs::InputBox(const std::string& title, const std::string& prompt,
                                const std::string& initial) {
    if (!interactive_) return initial;
    QInputDialog dialog(parent_);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(Q(title));
    dialog.setLabelText(Q(prompt));
    dialog.setTextValue(Q(initial));
    dialog.setOkButtonText("OK");
    dialog.setCancelButtonText("Cancel");
    // Cancel and the close box both reject: the answer is then the initial text.
    if (dialog.exec() != QDialog::Accepted) return initial;
    return dialog.textValue().toStdString();
}

void QtDialogs::ShowMessage(const std::string& text) {
    if (!interactive_) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), Q(text), QMessageBox::Ok, parent_);
    box.exec();
}

void QtDialogs::ShowError(const std::string& text) {
    if (!interactive_) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), Q(text), QMessageBox::Ok,
                    parent_);
    box.exec();
}

bool QtDialogs::EditOptimizeSettings(OptimizeSettingsFields& fields,
                                     const std::function<std::string(const OptimizeSettingsFields&)>& check) {
    // Without a user to answer, the fields are taken as they are when they pass.
    if (!interactive_) return check(fields).empty();
    return ExecOptimizeSettingsDialog(parent_, fields, check);
}

}  // namespace cellform::qt
