/*
 * Nests complete block pictures as SVG elements in one page, filled row by row. Every panel gets a
 * slot as large as the widest and the tallest picture, so columns and rows align even when the
 * pictures differ in size. Each picture keeps its own coordinates and is moved into place by a
 * translated group.
 */
#include "render/picture_grid.h"

#include <algorithm>
#include <cstddef>

#include "render/svg_writer.h"
#include "render/xml_escape.h"

namespace cellform::render {

namespace {

constexpr int kTitlePx = 24;   // the band above each panel holding its title
constexpr int kMarginPx = 16;  // between panels and around the page

// A picture's SVG without its XML declaration, so that it nests as an element.
std::string Element(const BlockPicture& picture) {
    std::string svg = WriteSvg(picture);
    // An XML declaration is allowed only at the very start of a document, so a nested one would
    // make the page malformed.
    if (svg.rfind("<?xml", 0) == 0) svg.erase(0, svg.find('\n') + 1);
    return svg;
}

}  // namespace

std::string WriteSvgGrid(const std::vector<GridPanel>& panels, int across) {
    // Zero or a negative count would break the divisions and remainders by perRow below.
    across = std::max(1, across);
    const std::size_t perRow = static_cast<std::size_t>(across);
    int cellWidth = 0, cellHeight = 0;
    for (const GridPanel& panel : panels) {
        cellWidth = std::max(cellWidth, panel.picture.width);
        cellHeight = std::max(cellHeight, panel.picture.height);
    }
    // With fewer panels than `across`, the page is only as wide as the panels need; with none, it
    // keeps one column.
    const std::size_t columns = std::min(perRow, std::max<std::size_t>(panels.size(), 1));
    // Rounds up, so 7 panels at 3 across take 3 rows.
    const std::size_t rows = (panels.size() + perRow - 1) / perRow;
    const int width = kMarginPx + static_cast<int>(columns) * (cellWidth + kMarginPx);
    const int height = kMarginPx + static_cast<int>(rows) * (kTitlePx + cellHeight + kMarginPx);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
           std::to_string(height) + "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    for (std::size_t k = 0; k < panels.size(); ++k) {
        const int x = kMarginPx + static_cast<int>(k % perRow) * (cellWidth + kMarginPx);
        // Panel 4 at 3 across lands in column 4 % 3 = 1 of row 4 / 3 = 1, both counted from 0.
        const int y = kMarginPx + static_cast<int>(k / perRow) * (kTitlePx + cellHeight + kMarginPx);
        out += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + kTitlePx - 8) +
               "\" font-family=\"monospace\" font-size=\"15\" font-weight=\"bold\" fill=\"#212529\">" +
               XmlEscaped(panels[k].title) + "</text>\n";
        out +=
            "<g transform=\"translate(" + std::to_string(x) + "," + std::to_string(y + kTitlePx) + ")\">\n";
        out += Element(panels[k].picture);
        out += "</g>\n";
    }
    out += "</svg>\n";
    return out;
}

}  // namespace cellform::render
