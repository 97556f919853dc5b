#pragma once
// The block picture drawn with Qt: on any QPainter (the window's picture view, with its own zoom),
// as an image, and as the bytes of a PNG file. Texts need a QGuiApplication (a program without a
// display runs one on the "offscreen" platform).
#include <QImage>
#include <QPainter>
#include <string>

#include "render/block_picture.h"

namespace cellform::render {

// Draws the picture in its own pixel coordinates (the painter's transform scales it).
void PaintBlockPicture(QPainter& painter, const BlockPicture& picture);
// The picture at one image pixel per picture pixel.
QImage BlockPictureImage(const BlockPicture& picture);
// The image as a PNG file's bytes.
std::string EncodePng(const QImage& image);

}  // namespace cellform::render
