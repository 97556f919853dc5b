#include "qt/work_progress_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace cellform::qt {

WorkProgressDialog::WorkProgressDialog(const QString& name, const QString& title, QWidget* parent)
    : QDialog(parent), text_(new QLabel(this)), bar_(new QProgressBar(this)) {
    setObjectName(name);
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    text_->setObjectName(name + "Text");
    bar_->setObjectName(name + "Bar");
    bar_->setTextVisible(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText("Cancel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(bar_);
    layout->addWidget(buttons);
    setMinimumWidth(280);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, &WorkProgressDialog::cancelRequested);
}

void WorkProgressDialog::SetProgress(const QString& text, std::size_t done, std::size_t total) {
    text_->setText(text);
    if (total == 0) {
        bar_->setRange(0, 0);
        return;
    }
    // The bar counts in thousandths, so that any total fits its int range.
    bar_->setRange(0, 1000);
    bar_->setValue(static_cast<int>(std::min(done, total) * 1000 / total));
}

}  // namespace cellform::qt
