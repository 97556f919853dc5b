#pragma once
// Several block pictures side by side in one SVG page: each under its title, in rows of a few, so
// that groupings of one matrix by several methods can be compared at a glance.
#include <string>
#include <vector>

#include "render/block_picture.h"

namespace cellform::render {

struct GridPanel {
    std::string title;
    BlockPicture picture;
};

// The panels left to right in rows of `across` (at least 1).
std::string WriteSvgGrid(const std::vector<GridPanel>& panels, int across);

}  // namespace cellform::render
