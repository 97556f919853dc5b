#pragma once
// A window-modal progress dialog for work that runs on a worker thread: a line of text, a progress
// bar and Cancel. Cancel, Escape and the close box all emit `cancelRequested`; the owner hides the
// dialog when the work has ended.
#include <QDialog>

class QLabel;
class QProgressBar;

namespace cellform::qt {

class WorkProgressDialog : public QDialog {
    Q_OBJECT
  public:
    WorkProgressDialog(const QString& name, const QString& title, QWidget* parent);

    // The text line and the bar at done of total (a total of 0 shows a busy bar).
    void SetProgress(const QString& text, std::size_t done, std::size_t total);

  signals:
    void cancelRequested();

  private:
    QLabel* text_;
    QProgressBar* bar_;
};

}  // namespace cellform::qt
