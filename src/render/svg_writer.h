#pragma once
// The block picture as SVG text: the page, the blocks, the squares drawn as one path per shade with
// neighbouring squares of a shade in a row merged into one stroke, the frame, the texts and the
// legend. A 2000 x 2000 matrix stays well below 2 MB.
#include <string>

#include "render/block_picture.h"

namespace cellform::render {

std::string WriteSvg(const BlockPicture& picture);

}  // namespace cellform::render
