#pragma once
// The PNG file of a block picture for a program without a window of its own.
#include <string>

#include "render/block_picture.h"

namespace cellform::render {

// The picture's PNG bytes. Texts on an image need a QGuiApplication: when the program runs none, one
// is started on the "offscreen" platform for the call, so no display is needed.
std::string PngBytes(const BlockPicture& picture);

}  // namespace cellform::render
