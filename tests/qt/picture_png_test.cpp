// The block picture drawn by Qt: pixels at known places of a small picture, and its PNG bytes.
#include <QImage>
#include <QTest>

#include "qt_test_list.h"
#include "render/qt/picture_painter.h"

using namespace cellform;
using namespace cellform::render;

namespace {

// Four machines, four parts, cells {2, 1} x {1, 2} and {4, 3} x {3, 4}: columns show machines
// 2, 1, 4, 3 and rows parts 1..4. Part 3 also needs machine 1 (exceptional); part 2 lacks machine 2
// (a void).
BitMatrix SmallMatrix() {
    BitMatrix m(4, 4);
    for (auto [machine, part] : {std::pair{1, 1}, {2, 1}, {1, 2}, {3, 3}, {4, 3}, {1, 3}, {4, 4}})
        m.Set(machine, part, true);
    return m;
}

QColor Colour(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

}  // namespace

class PicturePngTest : public QObject {
    Q_OBJECT

  private slots:
    void pixelsShowEachKindOfEntry() {
        const BlockPicture pic = LayOutBlockPicture(SmallMatrix(), {{{2, 1}, {4, 3}}, {{1, 2}, {3, 4}}});
        const QImage image = BlockPictureImage(pic);
        QCOMPARE(image.width(), pic.width);
        QCOMPARE(image.height(), pic.height);
        QVERIFY(pic.gapPx > 0);
        // The middle of a square (column, row).
        auto middle = [&](int column, int row) {
            const PictureRect r = pic.SquareRect(column, row);
            return image.pixelColor(r.x + r.width / 2, r.y + r.height / 2);
        };
        QCOMPARE(middle(0, 0), Colour(ShadeColour(Shade::One)));          // machine 2, part 1
        QCOMPARE(middle(1, 2), Colour(ShadeColour(Shade::Exceptional)));  // machine 1, part 3
        QCOMPARE(middle(0, 1), Colour(ShadeColour(Shade::Void)));         // machine 2, part 2
        QCOMPARE(middle(2, 0), Colour(kPageColour));                      // machine 4, part 1
        // The gap below a square of block 1 shows the block's shade; outside, the page.
        const PictureRect one = pic.SquareRect(0, 0);
        QCOMPARE(image.pixelColor(one.x + one.width / 2, one.y + one.height - 1),
                 Colour(ShadeColour(Shade::Block)));
        const PictureRect outside = pic.SquareRect(2, 0);
        QCOMPARE(image.pixelColor(outside.x + outside.width / 2, outside.y + outside.height - 1),
                 Colour(kPageColour));
        // The corner of the picture is the page.
        QCOMPARE(image.pixelColor(0, 0), Colour(kPageColour));
        // The caption is drawn: some pixel below the grid is dark.
        bool text = false;
        for (int y = pic.gridTop + pic.rows * pic.squarePx + 2; y < pic.height && !text; ++y)
            for (int x = 0; x < pic.width && !text; ++x)
                text = image.pixelColor(x, y) == Colour(kTextColour) || qGray(image.pixel(x, y)) < 100;
        QVERIFY(text);
    }

    void pngReadsBackAsTheSameImage() {
        const BlockPicture pic = LayOutBlockPicture(SmallMatrix(), {{{2, 1}, {4, 3}}, {{1, 2}, {3, 4}}});
        const QImage image = BlockPictureImage(pic);
        const std::string png = EncodePng(image);
        QVERIFY(png.starts_with("\x89PNG\r\n\x1a\n"));
        QImage back;
        QVERIFY(back.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()),
                                  "PNG"));
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), image);
    }
};

CELLFORM_QT_TEST(PicturePngTest)
#include "picture_png_test.moc"
