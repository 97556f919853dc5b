#pragma once
// The captions and legends of the block and the flow picture in the window's words, for the picture
// window and the pictures it saves.
#include "render/block_picture.h"
#include "render/flow_picture.h"

namespace cellform {

// "分群效能 82.35%", "2個Cell，1個例外元素，3個空缺", "5部機器 x 7個零件".
const render::PictureWords& WindowPictureWords();

// The flow picture's: "Cell間流量：…", "跨Cell搬運 238/891，Cell內 73.29%", "3個Cell"; legend
// "Cell內" and "跨Cell", axes "從 2" and "到 2".
const render::FlowPictureWords& WindowFlowPictureWords();

}  // namespace cellform
