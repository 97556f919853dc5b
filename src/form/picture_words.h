#pragma once
// The block picture's caption and legend in the window's words, for the picture window and the
// pictures it saves.
#include "render/block_picture.h"

namespace cellform {

// "分群效能 82.35%", "2個Cell，1個例外元素，3個空缺", "5部機器 x 7個零件".
const render::PictureWords& WindowPictureWords();

}  // namespace cellform
