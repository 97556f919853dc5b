/*
 * Builds the SVG by appending elements to one string in painting order, since later elements cover
 * earlier ones. Blocks become rectangles, while the squares of a shade become horizontal strokes
 * in a single path, as thick as a square is high, which keeps large grids compact. Coordinates are
 * whole pixels except stroke centre lines, which may fall on a half and go through Halves.
 */
#include "render/svg_writer.h"

#include <cstdio>

#include "render/xml_escape.h"

namespace cellform::render {

namespace {

std::string Hex(Rgb c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// A number of half pixels as SVG text: 7 -> "3.5", 8 -> "4".
std::string Halves(int halves) {
    return std::to_string(halves / 2) + (halves % 2 != 0 ? ".5" : "");
}

// The squares of one shade as horizontal strokes, one subpath per run of squares (merged only when
// the squares have no gap between them), moving relatively along a row.
void AppendShadePath(std::string& out, const BlockPicture& pic, Shade shade) {
    const int s = pic.squarePx;
    const int mark = s - pic.gapPx;
    std::string d;
    for (int row = 0; row < pic.rows; ++row) {
        int penX = -1;  // where the last stroke of this row ended; -1 before the first
        int column = 0;
        while (column < pic.columns) {
            if (pic.At(column, row) != shade) {
                ++column;
                continue;
            }
            int end = column + 1;
            if (pic.gapPx == 0)
                while (end < pic.columns && pic.At(end, row) == shade)
                    ++end;
            const int x = pic.gridLeft + column * s;
            const int length = (end - column) * s - pic.gapPx;
            // A row's first stroke starts at an absolute point on the squares' centre line,
            // because a stroke spreads half its width to each side. With gridTop 10, row 2,
            // squarePx 5 and gapPx 1, y is (2 * 20 + 4) / 2 = 22, covering 20 to 24. Later strokes
            // move from where the last ended: with gridLeft 10, squares in columns 0 and 2 give
            // "M10 22h4m6 0h4".
            if (penX < 0)
                d += "M" + std::to_string(x) + " " + Halves(2 * (pic.gridTop + row * s) + mark);
            else
                d += "m" + std::to_string(x - penX) + " 0";
            d += "h" + std::to_string(length);
            penX = x + length;
            column = end;
        }
    }
    // A shade that no square carries adds no element.
    if (d.empty()) return;
    out += "<path fill=\"none\" stroke=\"" + Hex(ShadeColour(shade)) + "\" stroke-width=\"" +
           std::to_string(mark) + "\" d=\"" + d + "\"/>\n";
}

void AppendRect(std::string& out, const PictureRect& r) {
    out += "<rect x=\"" + std::to_string(r.x) + "\" y=\"" + std::to_string(r.y) + "\" width=\"" +
           std::to_string(r.width) + "\" height=\"" + std::to_string(r.height) + "\"/>\n";
}

}  // namespace

std::string WriteSvg(const BlockPicture& pic) {
    const std::string w = std::to_string(pic.width);
    const std::string h = std::to_string(pic.height);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\" shape-rendering=\"crispEdges\">\n";
    out += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" + Hex(kPageColour) + "\"/>\n";

    // The fill sits on the group because AppendRect writes none; its rectangles inherit this one.
    out += "<g class=\"blocks\" fill=\"" + Hex(ShadeColour(Shade::Block)) + "\">\n";
    for (const PictureRect& block : pic.blocks)
        AppendRect(out, block);
    out += "</g>\n";
    // Block squares lie inside the blocks, whose shade is already drawn; background squares are the page.
    for (Shade shade : {Shade::One, Shade::Void, Shade::Exceptional})
        AppendShadePath(out, pic, shade);

    // The default stroke is 1 wide, so centring it on half pixels fills whole pixels just outside
    // the grid. With gridLeft 10 and 3 columns of 4, x is 9.5 and the right line is at 22.5, while
    // the squares span 10 to 22.
    out += "<rect class=\"frame\" x=\"" + Halves(2 * pic.gridLeft - 1) + "\" y=\"" +
           Halves(2 * pic.gridTop - 1) + "\" width=\"" + std::to_string(pic.columns * pic.squarePx + 1) +
           "\" height=\"" + std::to_string(pic.rows * pic.squarePx + 1) + "\" fill=\"none\" stroke=\"" +
           Hex(kFrameColour) + "\"/>\n";

    for (const PictureRect& swatch : pic.swatches) {
        out += "<rect x=\"" + std::to_string(swatch.x) + "\" y=\"" + std::to_string(swatch.y) +
               "\" width=\"" + std::to_string(swatch.width) + "\" height=\"" + std::to_string(swatch.height) +
               "\" fill=\"" + Hex(ShadeColour(swatch.shade)) + "\" stroke=\"" + Hex(kFrameColour) + "\"/>\n";
    }
    out += "<g font-family=\"DejaVu Sans Mono, monospace\" fill=\"" + Hex(kTextColour) + "\">\n";
    for (const PictureText& t : pic.texts) {
        const std::string x = std::to_string(t.x);
        const std::string y = std::to_string(t.y);
        out += "<text x=\"" + x + "\" y=\"" + y + "\" font-size=\"" + std::to_string(t.fontPx) + "\"";
        // The anchor makes x the right end of the text, so the viewer measures the width and no
        // font metrics are needed here.
        if (t.align == PictureText::Align::Right) out += " text-anchor=\"end\"";
        // Rotating about the text's own x and y keeps its anchor in place.
        if (t.vertical) out += " transform=\"rotate(-90 " + x + " " + y + ")\"";
        out += ">" + XmlEscaped(t.text) + "</text>\n";
    }
    out += "</g>\n</svg>\n";
    return out;
}

}  // namespace cellform::render
