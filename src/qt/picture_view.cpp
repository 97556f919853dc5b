/*
 * Shows an image on a child canvas sized to the image times the zoom, so that the scroll area's
 * own bars do the panning. Buttons, fitting, a new picture and Ctrl + wheel all end in
 * SetZoomAround, which clamps the zoom, resizes the canvas and scrolls. The canvas keeps no copy
 * of the image or zoom; it reads both from the view whenever it paints.
 */
#include "qt/picture_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "render/qt/picture_painter.h"

namespace cellform::qt {

namespace {

// Each step of zooming in or out multiplies or divides by this.
constexpr double kZoomStep = 1.25;

}  // namespace

// Draws the visible part of the image, scaled; squares stay sharp (no smoothing).
class PictureView::Canvas : public QWidget {
  public:
    explicit Canvas(const PictureView& view) : view_(view) { setObjectName("PictureCanvas"); }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        const QImage& image = view_.image_;
        if (image.isNull()) return;
        const double zoom = view_.zoom_;
        // Only the part to repaint that the picture covers is drawn: at zoom 2, a 60 × 20 area at
        // (100, 40) comes from 30 × 10 pixels at (50, 20).
        const QRectF target =
            QRectF(event->rect()).intersected(QRectF(0, 0, image.width() * zoom, image.height() * zoom));
        const QRectF source(target.x() / zoom, target.y() / zoom, target.width() / zoom,
                            target.height() / zoom);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom < 1.0);
        painter.drawImage(target, image, source);
    }

  private:
    const PictureView& view_;
};

PictureView::PictureView(QWidget* parent) : QScrollArea(parent), canvas_(new Canvas(*this)) {
    setObjectName("PictureView");
    setWidget(canvas_);
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
}

void PictureView::SetPicture(const render::BlockPicture& picture) {
    image_ = picture.width > 0 ? render::BlockPictureImage(picture) : QImage();
    // The zoom stays, but the canvas must take the new image's size; a null image makes it 0 × 0.
    SetZoom(zoom_);
    canvas_->update();
}

void PictureView::SetZoom(double zoom) {
    SetZoomAround(zoom, QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
}

void PictureView::ZoomIn() {
    SetZoom(zoom_ * kZoomStep);
}

void PictureView::ZoomOut() {
    SetZoom(zoom_ / kZoomStep);
}

void PictureView::ZoomToFit() {
    if (image_.isNull()) return;
    // The tighter side decides: a 1600 × 500 image in an 800 × 600 view gives min(0.5, 1.2) = 0.5.
    const double fit = std::min(static_cast<double>(viewport()->width()) / image_.width(),
                                static_cast<double>(viewport()->height()) / image_.height());
    SetZoom(std::min(1.0, fit));
}

void PictureView::SetZoomAround(double zoom, QPointF viewportPoint) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // The picture point under viewportPoint stays there.
    const QPointF canvasPoint = viewportPoint - QPointF(canvas_->pos());
    // Needs the old zoom, so it comes before zoom_ changes. Going from 1 to 2, a point at canvas
    // 300 and view 100 moves to canvas 600, so the bar goes to 500.
    const QPointF picturePoint = canvasPoint / zoom_;
    const bool changed = zoom != zoom_;
    zoom_ = zoom;
    canvas_->resize(static_cast<int>(std::ceil(image_.width() * zoom_)),
                    static_cast<int>(std::ceil(image_.height() * zoom_)));
    const QPointF moved = picturePoint * zoom_ - viewportPoint;
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(moved.x())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(moved.y())));
    canvas_->update();
    if (changed) emit ZoomChanged(zoom_);
}

void PictureView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // A wheel notch is 120 units: 240 gives 2 steps, a factor of 1.5625, and -120 gives 0.8.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) SetZoomAround(zoom_ * std::pow(kZoomStep, steps), event->position());
    event->accept();
}

}  // namespace cellform::qt
