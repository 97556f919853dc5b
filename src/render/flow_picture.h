#pragma once
// The flow between cells as a picture: a cell-to-cell matrix whose square in row a, column b holds
// the volume-weighted moves from cell a to cell b. Squares on the diagonal (moves inside a cell) are
// in the block shade, squares with moves between cells in the void shade, empty ones blank; the
// moves are written in the squares while they fit. It is laid out as a BlockPicture, so the SVG and
// PNG writers of block pictures draw it. More than kMaxSquaresPerSide cells are shown in squares of
// several cells.
#include "model/flow_measures.h"
#include "render/block_picture.h"

#include <string>
#include <vector>

namespace cellform::render {

// What the flow picture's caption says, its numbers already written as the picture writes them.
struct FlowCaptionFacts {
    std::string intercellMoves;
    std::string moves;
    std::string insideSharePercent;
    int cells = 0;
    int cellsPerSquare = 1;  // above 1 when a square stands for several cells
};

// The words of the flow picture: the caption's lines, the legend's word for each shade and the axis
// labels ("from 2" before a row, "to 2" above a column). English unless a front end gives its own.
struct FlowPictureWords {
    std::vector<std::string> (*caption)(const FlowCaptionFacts& facts);
    const char* inside;
    const char* between;
    const char* from;
    const char* to;
};
const FlowPictureWords& EnglishFlowPictureWords();

BlockPicture LayOutFlowPicture(const FlowMeasures& flow,
                               const FlowPictureWords& words = EnglishFlowPictureWords());

}  // namespace cellform::render
