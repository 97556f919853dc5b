/*
 * Shows one of the form's pictures, picked in a combo box, with zoom buttons and saving to a file.
 * Reload is the centre: it asks the form which pictures exist, falls back to the first entry if
 * the chosen one is gone, and redraws only when the grouping differs from the one last shown.
 * Whoever changes the form's solution has to call Reload or Choose for the window to follow.
 * Saving goes through the run handler, which supplies a form that can be changed.
 */
#include "qt/picture_window.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "qt/picture_view.h"
#include "render/qt/picture_painter.h"

namespace cellform::qt {

namespace {

// The button has no parent yet; it gets the window as parent when the row is added to the window's
// layout.
QPushButton* AddButton(QHBoxLayout* row, const char* name, const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    row->addWidget(button);
    return button;
}

}  // namespace

PictureWindow::PictureWindow(const TFrm_Main& form, RunHandler run)
    : QWidget(nullptr, Qt::Window),
      form_(form),
      run_(std::move(run)),
      choice_(new QComboBox),
      view_(new PictureView),
      zoomLabel_(new QLabel) {
    setObjectName("PictureWindow");
    setWindowTitle("分群圖");
    resize(760, 620);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    choice_->setObjectName("PictureChoice");
    // Choice(), Choose() and Reload() use these positions as numbers, so the order here must match
    // theirs.
    choice_->addItem("最終解");
    choice_->addItem("初始解");
    choice_->addItem("流量圖");
    bar->addWidget(choice_);
    bar->addSpacing(12);
    connect(AddButton(bar, "PictureZoomOut", "縮小"), &QPushButton::clicked, view_, &PictureView::ZoomOut);
    connect(AddButton(bar, "PictureZoomIn", "放大"), &QPushButton::clicked, view_, &PictureView::ZoomIn);
    connect(AddButton(bar, "PictureActualSize", "原始大小"), &QPushButton::clicked, this,
            [this] { view_->SetZoom(1.0); });
    connect(AddButton(bar, "PictureFit", "符合視窗"), &QPushButton::clicked, view_, &PictureView::ZoomToFit);
    zoomLabel_->setObjectName("PictureZoom");
    bar->addWidget(zoomLabel_);
    bar->addStretch(1);
    connect(AddButton(bar, "PictureSave", "另存圖檔…"), &QPushButton::clicked, this,
            [this] { SavePicture(); });
    layout->addLayout(bar);
    layout->addWidget(view_, 1);

    connect(choice_, &QComboBox::currentIndexChanged, this, [this] {
        fitOnNextPicture_ = true;
        // Two choices can have equal groupings but different pictures; forgetting the last one
        // makes Reload draw again.
        shown_.reset();
        Reload();
    });
    connect(view_, &PictureView::ZoomChanged, this, &PictureWindow::ShowZoom);
    // The view signals only changes of zoom, so the first value is written by hand.
    ShowZoom(view_->Zoom());
}

PictureChoice PictureWindow::Choice() const {
    switch (choice_->currentIndex()) {
        case 1:
            return PictureChoice::Initial;
        case 2:
            return PictureChoice::Flow;
        default:
            return PictureChoice::Best;
    }
}

void PictureWindow::Choose(PictureChoice choice) {
    const int index = choice == PictureChoice::Initial ? 1 : choice == PictureChoice::Flow ? 2 : 0;
    // A changed index already reloads through the signal; the call below covers an unchanged
    // index, when the form may have a new solution.
    if (choice_->currentIndex() != index) choice_->setCurrentIndex(index);
    Reload();
}

void PictureWindow::Reload() {
    const TFrm_Main& form = form_;
    // The initial solution is offered only when there is one to draw.
    const bool initial = form.PictureGrouping(PictureChoice::Initial).has_value();
    // The flow picture only for the best solution of a routing sheet's matrix.
    const bool flow = form.PictureGrouping(PictureChoice::Flow).has_value();
    if ((!initial && choice_->currentIndex() == 1) || (!flow && choice_->currentIndex() == 2)) {
        // Without the blocker, the index change would call Reload again from inside itself and ask
        // for a new fit. The handler's reset of shown_ is therefore done here.
        const QSignalBlocker block(choice_);
        choice_->setCurrentIndex(0);
        shown_.reset();
    }
    if (auto* items = qobject_cast<QStandardItemModel*>(choice_->model())) {
        items->item(1)->setEnabled(initial);
        items->item(2)->setEnabled(flow);
    }

    const std::optional<Grouping> grouping = form.PictureGrouping(Choice());
    // The second test compares "an image is on screen" with "there is a grouping". It matters when
    // both groupings are empty but an old image is still shown: that image must be cleared.
    if (grouping == shown_ && !view_->Image().isNull() == grouping.has_value()) return;
    shown_ = grouping;
    const std::optional<render::BlockPicture> picture = form.Picture(Choice());
    view_->SetPicture(picture ? *picture : render::BlockPicture{});
    findChild<QPushButton*>("PictureSave")->setEnabled(picture.has_value());
    // Fitting needs the viewport's real size, so the request is kept until a picture is drawn
    // while the window is visible.
    if (fitOnNextPicture_ && picture && isVisible()) {
        view_->ZoomToFit();
        fitOnNextPicture_ = false;
    }
}

void PictureWindow::ShowZoom(double zoom) {
    zoomLabel_->setText(QString::number(std::lround(zoom * 100)) + "%");
}

// Makes its own image from the picture, so the view's zoom has no effect on the saved file.
std::string PictureWindow::EncodePngBytes(const render::BlockPicture& picture) {
    return render::EncodePng(render::BlockPictureImage(picture));
}

void PictureWindow::SavePicture() {
    QFileDialog dialog(this, "另存圖檔", folder_, "PNG 圖檔 (*.png);;SVG 圖檔 (*.svg)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix("png");
    dialog.selectFile(QFile::decodeName(form_.SuggestedPictureFileName(Choice()).c_str()));
    // The suffix for a name typed without one follows the chosen filter.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter.contains("svg") ? "svg" : "png");
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    folder_ = QFileInfo(path).absolutePath();
    const std::string file = QFile::encodeName(path).toStdString();
    const PictureChoice choice = Choice();
    // `file` is captured by reference, so the handler has to call this before it returns.
    run_([&file, choice](TFrm_Main& form) { form.SavePictureFile(file, choice, EncodePngBytes); });
}

}  // namespace cellform::qt
