#pragma once
// A window-modal progress dialog for work that runs on a worker thread: a line of text, the time
// elapsed since Begin (kept current by the dialog itself), a progress bar and Cancel. Cancel, Escape
// and the close box all emit `cancelRequested`; the dialog then stays open, Cancel greyed, until the
// owner calls End once the work has ended, so that nothing looks idle while the work stops.
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace cellform::qt {

class WorkProgressDialog : public QDialog {
    Q_OBJECT
  public:
    // The text line is named `textName` (name + "Text" when empty), the elapsed line `elapsedName`
    // (name + "Elapsed" when empty).
    WorkProgressDialog(const QString& name, const QString& title, QWidget* parent,
                       const QString& textName = {}, const QString& elapsedName = {});

    // Starts the clock; the dialog shows after `showAfterMs` (at once for 0) unless End came first.
    void Begin(int showAfterMs = 0);
    void End();
    // Seconds since Begin.
    double Seconds() const;

    // The text line and the bar at done of total (a total of 0 shows a busy bar).
    void SetProgress(const QString& text, std::size_t done, std::size_t total);
    // The text line, and the bar at the time elapsed of `seconds` (kept current with the elapsed
    // time; a limit of 0 or less shows a busy bar).
    void SetProgress(const QString& text, double seconds);

    // Cancel, Escape and the close box: asks the work to stop (once) and keeps the dialog open.
    void reject() override;

  signals:
    void cancelRequested();

  private:
    void ShowElapsed();

    QLabel* text_;
    QLabel* elapsed_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    QElapsedTimer clock_;
    QTimer tick_;
    QTimer showTimer_;
    double limitSeconds_ = -1;  // the bar follows the elapsed time when above 0
};

}  // namespace cellform::qt
