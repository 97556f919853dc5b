#pragma once
// The caption below a picture's grid: lines of text, then a legend of shades with their words; and
// the picture's size, which the caption ends. Shared by the block picture and the flow picture.
#include <string>
#include <utility>
#include <vector>

#include "render/block_picture.h"

namespace cellform::render {

// The width a text of `fontPx` pixels takes, estimated from its length (every picture lays out its
// labels and caption with this one estimate).
int TextWidth(const std::string& text, int fontPx);

// Adds the lines from `top` down, then the legend, and sets the picture's width (at least `right`
// plus the margin) and height.
void AddCaption(BlockPicture& pic, int top, int right, const std::vector<std::string>& lines,
                const std::vector<std::pair<Shade, const char*>>& legend);

}  // namespace cellform::render
