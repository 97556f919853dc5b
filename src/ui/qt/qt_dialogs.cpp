/*
 * Shows the form's questions and messages as modal Qt boxes, or answers them without a window when
 * not interactive. Each call first runs the optional hook, in both modes, and then either returns
 * at once or blocks until the box is closed.
 */
#include "ui/qt/qt_dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <cstdio>

namespace cellform::qt {

namespace {
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// While a box is open the pointer is an arrow, even when the window behind it is busy.
class ArrowCursor {
  public:
    // Qt stacks override cursors, so the restore in the destructor brings back a busy pointer set
    // earlier. Copying is barred because each push needs exactly one restore.
    ArrowCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowCursor() { QApplication::restoreOverrideCursor(); }
    ArrowCursor(const ArrowCursor&) = delete;
    ArrowCursor& operator=(const ArrowCursor&) = delete;
};
}  // namespace

void QtDialogs::BeforeOpen() const {
    if (beforeOpen_) beforeOpen_();
}

std::string QtDialogs::InputBox(const std::string& title, const std::string& prompt,
                                const std::string& initial) {
    BeforeOpen();
    // With no one to ask, the initial text is the answer, the same as after Cancel.
    if (!interactive_) return initial;
    // Needs a name: an unnamed temporary would restore the pointer before the box opens.
    const ArrowCursor arrow;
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
    BeforeOpen();
    if (!interactive_) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    const ArrowCursor arrow;
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), Q(text), QMessageBox::Ok, parent_);
    box.exec();
}

void QtDialogs::ShowError(const std::string& text) {
    BeforeOpen();
    if (!interactive_) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    const ArrowCursor arrow;
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), Q(text), QMessageBox::Ok,
                    parent_);
    box.exec();
}

}  // namespace cellform::qt
