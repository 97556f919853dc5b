/*
 * Reports the machine line of each cell in three forms: a JSON object, summary lines and an SVG
 * picture. Each form shows the line's own order beside Hollier's, so that the two can be compared,
 * and says whether the line is exact or heuristic. The JSON keeps machine numbers, while the
 * summary and the picture look names up in the routing, which must therefore be the one the lines
 * were made from.
 */
#include "session/line_report.h"

#include <cstddef>
#include <sstream>

#include "model/number_text.h"
#include "render/line_picture.h"

namespace cellform::session {

namespace {

// Sets the keys of a line's order and moves on `out`.
void AddMoves(nlohmann::ordered_json& out, const std::vector<int>& order, const advice::LineMoves& moves) {
    out["order"] = order;
    out["forward"] = moves.forward;
    out["backward"] = moves.backward;
    out["bypass"] = moves.bypass;
    out["forward_share"] = moves.ForwardSharePercent();
    out["distance"] = moves.distance;
}

// Numbers count from 1, so the order {3, 1} gives the third name, " > ", then the first. An empty
// order gives a placeholder, so the summary line does not end in nothing.
std::string NamedOrder(const std::vector<int>& order, const Routing& routing) {
    std::string text;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0) text += " > ";
        text += routing.machineNames[static_cast<std::size_t>(order[k] - 1)];
    }
    return text.empty() ? "(no machine)" : text;
}

std::string MovesText(const advice::LineMoves& m) {
    return "forward " + ShortDecimalText(m.forward) + " (bypass " + ShortDecimalText(m.bypass) +
           "), backward " + ShortDecimalText(m.backward) + ", " + ShortDecimalText(m.ForwardSharePercent()) +
           "% forward, distance " + ShortDecimalText(m.distance);
}

}  // namespace

nlohmann::ordered_json LinesJson(const std::vector<advice::CellLine>& lines) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const advice::CellLine& line : lines) {
        nlohmann::ordered_json item;
        item["cell"] = line.cell;
        // The same helper fills the line's keys and those of the nested Hollier object, which
        // keeps the two sets of keys alike.
        AddMoves(item, line.order, line.moves);
        item["exact"] = line.exact;
        nlohmann::ordered_json hollier;
        AddMoves(hollier, line.hollierOrder, line.hollierMoves);
        item["hollier"] = std::move(hollier);
        item["from_to"] = line.chart.moves;
        all.push_back(std::move(item));
    }
    // The outer braces hold one pair of key and value, which the JSON library takes as an object
    // with the single key "lines".
    return {{"lines", std::move(all)}};
}

std::string LinesSummary(const std::vector<advice::CellLine>& lines, const Routing& routing) {
    std::ostringstream out;
    for (const advice::CellLine& line : lines) {
        out << "Cell " << line.cell << (line.exact ? " (exact)" : " (heuristic)") << ": "
            << NamedOrder(line.order, routing) << "\n";
        out << "  " << MovesText(line.moves) << "\n";
        out << "  Hollier's order " << NamedOrder(line.hollierOrder, routing) << ": "
            << MovesText(line.hollierMoves) << "\n";
    }
    return out.str();
}

std::string LinesSvg(const std::vector<advice::CellLine>& lines, const Routing& routing) {
    std::vector<render::LinePanel> panels;
    for (const advice::CellLine& line : lines) {
        render::LinePanel panel;
        panel.title = "Cell " + std::to_string(line.cell) + (line.exact ? " (exact): " : " (heuristic): ") +
                      ShortDecimalText(line.moves.forward) + " forward, " +
                      ShortDecimalText(line.moves.backward) + " backward (Hollier's order " +
                      ShortDecimalText(line.hollierMoves.backward) + ")";
        // The names go in line order because the chart's moves, handed over below, have their rows
        // and columns in that order; any other order would label them wrongly.
        for (int machine : line.order)
            panel.machines.push_back(routing.machineNames[static_cast<std::size_t>(machine - 1)]);
        panel.moves = line.chart.moves;
        panels.push_back(std::move(panel));
    }
    return render::WriteLineSvg(panels);
}

}  // namespace cellform::session
