#pragma once
// The flow between cells as a picture: a cell-to-cell matrix whose square in row a, column b holds
// the volume-weighted moves from cell a to cell b. Squares on the diagonal (moves inside a cell) are
// in the block shade, squares with moves between cells in the void shade, empty ones blank; the
// moves are written in the squares while they fit. It is laid out as a BlockPicture, so the SVG and
// PNG writers of block pictures draw it. More than kMaxSquaresPerSide cells are shown in squares of
// several cells.
#include "model/flow_measures.h"
#include "render/block_picture.h"

namespace cellform::render {

BlockPicture LayOutFlowPicture(const FlowMeasures& flow);

}  // namespace cellform::render
