#pragma once
// Machine lines inside cells as an SVG picture: one panel per cell, its machines as boxes left to
// right in line order, each move between two of them as an arc, forward moves above the line and
// backward moves below, the arc's width by its volume (the widest move of the picture drawn widest).
#include <string>
#include <vector>

namespace cellform::render {

struct LinePanel {
    std::string title;                       // "Cell 1 (exact): 210 forward, 5 backward"
    std::vector<std::string> machines;       // names, first to last
    std::vector<std::vector<double>> moves;  // moves[a][b]: from the a-th machine of the line to the b-th
};

std::string WriteLineSvg(const std::vector<LinePanel>& panels);

}  // namespace cellform::render
