#pragma once
// A block picture on screen: drawn once into an image at its own size, shown scaled by a zoom factor
// in a scrolling view. Zooming keeps the point under the middle of the view (or under the mouse, for
// Ctrl + wheel) in place.
#include <QImage>
#include <QScrollArea>

#include "render/block_picture.h"

namespace cellform::qt {

class PictureView : public QScrollArea {
    Q_OBJECT
  public:
    explicit PictureView(QWidget* parent = nullptr);

    // Shows this picture; an empty picture (width 0) shows nothing.
    void SetPicture(const render::BlockPicture& picture);
    const QImage& Image() const { return image_; }

    double Zoom() const { return zoom_; }
    void SetZoom(double zoom);
    void ZoomIn();
    void ZoomOut();
    // The largest zoom, at most 1, at which the whole picture fits the view.
    void ZoomToFit();

    static constexpr double kMinZoom = 0.1;
    static constexpr double kMaxZoom = 8.0;

  signals:
    void ZoomChanged(double zoom);

  protected:
    void wheelEvent(QWheelEvent* event) override;

  private:
    void SetZoomAround(double zoom, QPointF viewportPoint);

    class Canvas;
    Canvas* canvas_;
    QImage image_;
    double zoom_ = 1.0;
};

}  // namespace cellform::qt
