/*
 * Shows the progress of work its owner runs elsewhere; it neither does nor stops that work itself.
 * Begin starts the clock and a 200 ms tick, which redraws the elapsed line and, under a time
 * limit, the bar. The two SetProgress forms share limitSeconds_, which decides whether the tick or
 * the caller moves the bar. Cancelling only emits a signal; End stops the timers and hides the
 * dialog, and Begin can start it again.
 */
#include "qt/work_progress_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace cellform::qt {

WorkProgressDialog::WorkProgressDialog(const QString& name, const QString& title, QWidget* parent,
                                       const QString& textName, const QString& elapsedName)
    : QDialog(parent), text_(new QLabel(this)), elapsed_(new QLabel(this)), bar_(new QProgressBar(this)) {
    setObjectName(name);
    setWindowTitle(title);
    // Not modal: the owner keeps its window from input meanwhile, and a modal dialog would keep the
    // window's close box from reaching it.
    setWindowModality(Qt::NonModal);
    text_->setObjectName(textName.isEmpty() ? name + "Text" : textName);
    elapsed_->setObjectName(elapsedName.isEmpty() ? name + "Elapsed" : elapsedName);
    bar_->setObjectName(name + "Bar");
    bar_->setTextVisible(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    cancel_ = buttons->button(QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(elapsed_);
    layout->addWidget(bar_);
    layout->addWidget(buttons);
    setMinimumWidth(280);
    connect(buttons, &QDialogButtonBox::rejected, this, &WorkProgressDialog::reject);
    // The elapsed time moves on whether or not the work has anything new to say.
    tick_.setInterval(200);
    connect(&tick_, &QTimer::timeout, this, [this] { ShowElapsed(); });
    showTimer_.setSingleShot(true);
    connect(&showTimer_, &QTimer::timeout, this, [this] { show(); });
}

void WorkProgressDialog::reject() {
    // The greyed button doubles as the mark that a request is out, so a second Escape or close
    // emits nothing until Begin enables it again.
    if (!cancel_->isEnabled()) return;
    cancel_->setEnabled(false);
    emit cancelRequested();
}

void WorkProgressDialog::Begin(int showAfterMs) {
    cancel_->setEnabled(true);
    clock_.start();
    ShowElapsed();
    tick_.start();
    if (showAfterMs <= 0) {
        show();
    } else {
        showTimer_.start(showAfterMs);
    }
}

void WorkProgressDialog::End() {
    // Work that ends before the delay is up must stop this timer, or the dialog would appear
    // afterwards.
    showTimer_.stop();
    tick_.stop();
    hide();
}

double WorkProgressDialog::Seconds() const {
    return clock_.isValid() ? static_cast<double>(clock_.elapsed()) / 1000.0 : 0.0;
}

void WorkProgressDialog::ShowElapsed() {
    const double seconds = Seconds();
    elapsed_->setText(QString("經過時間：%1 秒").arg(seconds, 0, 'f', 1));
    // With a limit of 20 s, 5 s elapsed sets 250 of 1000; past the limit the bar stays full.
    if (limitSeconds_ > 0) bar_->setValue(static_cast<int>(std::min(1.0, seconds / limitSeconds_) * 1000));
}

void WorkProgressDialog::SetProgress(const QString& text, double seconds) {
    text_->setText(text);
    limitSeconds_ = seconds;
    if (seconds > 0) {
        // Set before ShowElapsed gives a value, because QProgressBar ignores values outside its
        // range.
        bar_->setRange(0, 1000);
    } else {
        bar_->setRange(0, 0);
    }
    ShowElapsed();
}

void WorkProgressDialog::SetProgress(const QString& text, std::size_t done, std::size_t total) {
    text_->setText(text);
    // With no limit the tick leaves the bar alone, so it cannot overwrite the count set below.
    limitSeconds_ = -1;
    ShowElapsed();
    if (total == 0) {
        bar_->setRange(0, 0);
        return;
    }
    // The bar counts in thousandths, so that any total fits its int range.
    bar_->setRange(0, 1000);
    bar_->setValue(static_cast<int>(std::min(done, total) * 1000 / total));
}

}  // namespace cellform::qt
