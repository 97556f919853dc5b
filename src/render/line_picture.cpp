/*
 * Writes one SVG page of stacked panels, each a row of machine boxes joined by curved arcs for the
 * moves between them. A first pass over all panels finds the longest line and the largest move,
 * which set the page width, the panel height and the arc scale, so panels line up and their arc
 * widths can be compared. Each panel is then written as title, arcs and boxes, in that order,
 * because SVG paints later elements over earlier ones.
 */
#include "render/line_picture.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "render/xml_escape.h"

namespace cellform::render {

namespace {

constexpr int kMargin = 20;
constexpr int kBoxWidth = 96;  // a machine's box; longer names are cut
constexpr int kBoxHeight = 28;
constexpr int kGap = 40;  // between neighbouring boxes
constexpr int kTitleHeight = 26;
constexpr double kMaxStroke = 12.0;
constexpr double kMinStroke = 1.0;
constexpr std::size_t kMaxNameChars = 12;

// The name cut to kMaxNameChars characters (UTF-8 aware: continuation bytes are kept with their
// character).
std::string Cut(const std::string& name) {
    std::size_t chars = 0, i = 0;
    // Characters are counted at their first byte, and the cut is made only where a 13th begins, so
    // a name of exactly 12 stays whole and no multi-byte character is split.
    for (; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) {
            if (chars == kMaxNameChars) return name.substr(0, i) + "…";
            ++chars;
        }
    }
    return name;
}

std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// Boxes repeat every 96 + 40 = 136 px, so the first two centres are at 68 and 204.
int CenterX(std::size_t k) {
    return kMargin + static_cast<int>(k) * (kBoxWidth + kGap) + kBoxWidth / 2;
}

}  // namespace

std::string WriteLineSvg(const std::vector<LinePanel>& panels) {
    double widest = 0;
    // Starting at 1 keeps the width positive when there are no panels or no machines.
    std::size_t most = 1;
    for (const LinePanel& p : panels) {
        most = std::max(most, p.machines.size());
        for (const auto& row : p.moves)
            for (double v : row)
                widest = std::max(widest, v);
    }
    // The last box has no gap after it, hence the subtraction: three machines give 40 + 3 * 136 -
    // 40 = 408 px.
    const int width = 2 * kMargin + static_cast<int>(most) * (kBoxWidth + kGap) - kGap;
    // Arcs rise (and sink) by half the span they cover, up to this.
    const int arcRoom = std::min(static_cast<int>(most) * (kBoxWidth + kGap) / 4 + 10, 220);
    // The arc room is counted twice, above the boxes for forward moves and below for backward
    // ones. Three machines have 408 / 4 + 10 = 112 px of it, so a panel takes 26 + 224 + 28 + 20 =
    // 298 px.
    const int panelHeight = kTitleHeight + 2 * arcRoom + kBoxHeight + kMargin;
    const int height = kMargin + static_cast<int>(panels.size()) * panelHeight;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
           std::to_string(height) +
           "\" font-family=\"monospace\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    for (std::size_t k = 0; k < panels.size(); ++k) {
        const LinePanel& p = panels[k];
        const int top = kMargin + static_cast<int>(k) * panelHeight;
        const int lineY = top + kTitleHeight + arcRoom;  // top of the boxes
        out += "<text x=\"" + std::to_string(kMargin) + "\" y=\"" + std::to_string(top + 16) +
               "\" font-size=\"14\" font-weight=\"bold\" fill=\"#212529\">" + XmlEscaped(p.title) +
               "</text>\n";
        // Arcs first, so that the boxes cover their ends.
        for (std::size_t a = 0; a < p.moves.size(); ++a)
            for (std::size_t b = 0; b < p.moves[a].size(); ++b) {
                // A positive entry off the diagonal needs a machine at both indices, since their
                // names are read for the tooltip.
                const double v = p.moves[a][b];
                if (v <= 0 || a == b) continue;
                const bool forward = b > a;
                const int x1 = CenterX(a), x2 = CenterX(b);
                const int span = x2 > x1 ? x2 - x1 : x1 - x2;
                const int rise = std::min(span / 2, arcRoom - 6);
                const int y = forward ? lineY : lineY + kBoxHeight;
                // A quadratic curve reaches only half the height of its control point, so the
                // control is set at twice the rise. In a line of three, the arc from first to last
                // spans 272 px; its rise is limited to 112 - 6 = 106 and its control lies 212 px
                // away.
                const int control = forward ? y - 2 * rise : y + 2 * rise;
                // Scaled by the largest move of the whole picture: with 200 as the largest, 50 is
                // drawn 3 px wide, and 5 would get 0.3 but is raised to 1 so that it stays
                // visible.
                const double stroke = widest > 0 ? std::max(kMinStroke, kMaxStroke * v / widest) : kMinStroke;
                out += "<path d=\"M" + std::to_string(x1) + " " + std::to_string(y) + " Q" +
                       std::to_string((x1 + x2) / 2) + " " + std::to_string(control) + " " +
                       std::to_string(x2) + " " + std::to_string(y) + "\" fill=\"none\" stroke=\"" +
                       (forward ? "#2b6cb0" : "#c53030") + "\" stroke-opacity=\"0.7\" stroke-width=\"" +
                       Num(stroke) + "\"><title>" + XmlEscaped(p.machines[a]) + " &gt; " +
                       XmlEscaped(p.machines[b]) + ": " + Num(v) + "</title></path>\n";
            }
        for (std::size_t m = 0; m < p.machines.size(); ++m) {
            const int x = CenterX(m) - kBoxWidth / 2;
            out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(lineY) + "\" width=\"" +
                   std::to_string(kBoxWidth) + "\" height=\"" + std::to_string(kBoxHeight) +
                   "\" fill=\"#edf2f7\" stroke=\"#4a5568\"/>\n";
            // Only the label is cut; the tooltips of the arcs carry the full names.
            out += "<text x=\"" + std::to_string(CenterX(m)) + "\" y=\"" + std::to_string(lineY + 18) +
                   "\" font-size=\"12\" text-anchor=\"middle\" fill=\"#212529\">" +
                   XmlEscaped(Cut(p.machines[m])) + "</text>\n";
        }
    }
    out += "</svg>\n";
    return out;
}

}  // namespace cellform::render
