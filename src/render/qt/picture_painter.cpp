/*
 * Paints a BlockPicture in layers from back to front: page, blocks, squares, frame, swatches, then
 * texts, later layers covering earlier ones where they overlap. BlockPictureImage runs that same
 * painting on a fresh image, and EncodePng turns an image into bytes in memory, throwing when Qt
 * cannot encode it.
 */
#include "render/qt/picture_painter.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <stdexcept>

namespace cellform::render {

namespace {

QColor Colour(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

}  // namespace

void PaintBlockPicture(QPainter& painter, const BlockPicture& pic) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, 0, pic.width, pic.height), Colour(kPageColour));
    const QColor block = Colour(ShadeColour(Shade::Block));
    for (const PictureRect& r : pic.blocks)
        painter.fillRect(QRect(r.x, r.y, r.width, r.height), block);

    // Squares: runs of one shade in a row are filled at once when there is no gap between squares.
    const int s = pic.squarePx;
    // The painted side of a square; the gap stays bare at its right and bottom. With squarePx 5
    // and gapPx 1, 4 x 4 pixels are filled and the next square starts 5 further on.
    const int mark = s - pic.gapPx;
    for (int row = 0; row < pic.rows; ++row) {
        int column = 0;
        while (column < pic.columns) {
            const Shade shade = pic.At(column, row);
            int end = column + 1;
            if (pic.gapPx == 0)
                while (end < pic.columns && pic.At(end, row) == shade)
                    ++end;
            // Block squares lie inside the blocks, already filled; background squares are the page.
            if (shade != Shade::Background && shade != Shade::Block)
                painter.fillRect(QRect(pic.gridLeft + column * s, pic.gridTop + row * s,
                                       (end - column) * s - pic.gapPx, mark),
                                 Colour(ShadeColour(shade)));
            column = end;
        }
    }

    // Width 0 makes a cosmetic pen, so the lines stay one device pixel wide at whatever scale the
    // painter has.
    painter.setPen(QPen(Colour(kFrameColour), 0));
    painter.setBrush(Qt::NoBrush);
    // The outline reaches one pixel past the given width and height. Unscaled, gridLeft 10 with 3
    // columns of 4 puts squares on 10 to 21 and the lines on 9 and 22, just outside them.
    painter.drawRect(QRect(pic.gridLeft - 1, pic.gridTop - 1, pic.columns * s + 1, pic.rows * s + 1));
    for (const PictureRect& r : pic.swatches) {
        painter.fillRect(QRect(r.x, r.y, r.width, r.height), Colour(ShadeColour(r.shade)));
        painter.drawRect(QRect(r.x, r.y, r.width - 1, r.height - 1));
    }

    painter.setPen(Colour(kTextColour));
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    for (const PictureText& t : pic.texts) {
        font.setPixelSize(t.fontPx);
        painter.setFont(font);
        const QString text = QString::fromStdString(t.text);
        painter.save();
        // With the origin moved to the anchor, the rotation pivots there and the shift below runs
        // along the baseline, turned or not.
        painter.translate(t.x, t.y);
        if (t.vertical) painter.rotate(-90);
        const int shift =
            t.align == PictureText::Align::Right ? painter.fontMetrics().horizontalAdvance(text) : 0;
        painter.drawText(QPoint(-shift, 0), text);
        painter.restore();
    }
    painter.restore();
}

QImage BlockPictureImage(const BlockPicture& pic) {
    // The new image's pixels are undefined until the page fill covers its full width and height.
    QImage image(pic.width, pic.height, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintBlockPicture(painter, pic);
    painter.end();
    return image;
}

std::string EncodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw std::runtime_error("the picture could not be encoded as PNG");
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace cellform::render
