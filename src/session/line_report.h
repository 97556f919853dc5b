#pragma once
// Machine lines inside the cells of a routing's design, as every front end reports them: the JSON
// of cellform-cli layout and the Python module, and summary lines for a person.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "advice/machine_lines.h"
#include "model/routing.h"

namespace cellform::session {

// {"lines": [{cell, order, forward, backward, bypass, forward_share, exact, distance, hollier:
// {order, forward, backward, bypass, forward_share, distance}, from_to}, ...]}: orders as machine
// numbers first to last, moves volume-weighted, from_to the chart in the line's order.
nlohmann::ordered_json LinesJson(const std::vector<advice::CellLine>& lines);

// A few lines per cell: the line by machine names, its moves, Hollier's order and its moves.
std::string LinesSummary(const std::vector<advice::CellLine>& lines, const Routing& routing);

// The lines as an SVG picture, one panel per cell (render/line_picture.h).
std::string LinesSvg(const std::vector<advice::CellLine>& lines, const Routing& routing);

}  // namespace cellform::session
