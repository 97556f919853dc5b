/*
 * Turns a cell-to-cell flow matrix into a laid-out BlockPicture, one square per pair of cells or
 * per pair of cell groups. The layout first fixes the square size, which decides the gap, the
 * labels and the grid's offset; then it sums the moves into squares, shades them and places the
 * axis labels and numbers. The caption comes last, through AddCaption, which also sets the
 * picture's width and height. The wording comes from a table of strings and a caption function, so
 * another language needs only another table.
 */
#include "render/flow_picture.h"

#include "render/picture_caption.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace cellform::render {

namespace {

// The squares share this length and are clamped: 20 cells give 720 / 20 = 36 px each, while 5
// cells would give 144 and are held to 72.
constexpr int kTargetGridPx = 720;
constexpr int kMinSquarePx = 2;
constexpr int kMaxSquarePx = 72;
constexpr int kGapFromPx = 6;
// The moves are written in the squares from this square size on, the cell numbers on the axes from
// kLabelFromPx.
constexpr int kNumbersFromPx = 40;
constexpr int kLabelFromPx = 14;
constexpr int kFontPx = 12;
constexpr int kMarginPx = 12;

// Rounds up for a >= 0 and b > 0; zero stays zero, so the callers take the maximum with 1.
int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

// Moves as a short text: whole numbers as they are, others with at most one decimal.
std::string Moves(double moves) {
    std::ostringstream out;
    // Whole values below 1e15 are written without a decimal; 12.34 becomes "12.3".
    if (moves == std::floor(moves) && moves < 1e15)
        out << std::fixed << std::setprecision(0) << moves;
    else
        out << std::fixed << std::setprecision(1) << moves;
    return out.str();
}

std::vector<std::string> EnglishFlowCaption(const FlowCaptionFacts& f) {
    std::vector<std::string> lines{
        "Flow between cells: moves weighted by volume, from the row's cell to the column's",
        "Intercell moves " + f.intercellMoves + " of " + f.moves + "; " + f.insideSharePercent +
            "% of the moves stay inside cells",
        std::to_string(f.cells) + (f.cells == 1 ? " cell" : " cells"),
    };
    // Extends the last line, so the cell count has to stay at the end of the list.
    if (f.cellsPerSquare > 1)
        lines.back() += "; a square is " + std::to_string(f.cellsPerSquare) + " x " +
                        std::to_string(f.cellsPerSquare) + " cells";
    return lines;
}

}  // namespace

const FlowPictureWords& EnglishFlowPictureWords() {
    static const FlowPictureWords kWords{EnglishFlowCaption, "inside a cell", "between cells", "from", "to"};
    return kWords;
}

// Needs flow.flow square, as each row is read up to the number of rows, and words without null
// members.
BlockPicture LayOutFlowPicture(const FlowMeasures& flow, const FlowPictureWords& words) {
    BlockPicture pic;
    const int cells = static_cast<int>(flow.flow.size());
    const int perSquare = std::max(1, CeilDiv(cells, kMaxSquaresPerSide));
    pic.machinesPerSquare = perSquare;
    pic.partsPerSquare = perSquare;
    // Without the minimum of 1, a flow of no cells would divide by zero in squarePx; with it, such
    // a flow gives one blank square.
    pic.columns = std::max(1, CeilDiv(cells, perSquare));
    pic.rows = pic.columns;
    pic.machines = cells;
    pic.parts = cells;
    pic.squarePx = std::clamp(kTargetGridPx / pic.columns, kMinSquarePx, kMaxSquarePx);
    pic.gapPx = pic.squarePx >= kGapFromPx ? 1 : 0;
    const int s = pic.squarePx;
    const bool labels = perSquare == 1 && s >= kLabelFromPx;
    // The highest cell number has the most digits, so the left margin sized for it fits every row
    // label.
    const std::string widest = std::to_string(cells);
    const std::string from = std::string(words.from) + " ";
    const std::string to = std::string(words.to) + " ";
    pic.gridLeft = kMarginPx + (labels ? TextWidth(from + widest, kFontPx) + 8 : 0);
    pic.gridTop = kMarginPx + (labels ? kFontPx + 8 : 0);

    // Each square's shade: any moves between cells, else moves inside a cell, else none.
    std::vector<double> between(static_cast<std::size_t>(pic.columns) * static_cast<std::size_t>(pic.rows),
                                0);
    std::vector<double> inside(between.size(), 0);
    for (int a = 0; a < cells; ++a)
        for (int b = 0; b < cells; ++b) {
            const double moves = flow.flow[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
            // Cells are grouped by integer division: with perSquare 2, cells 0 and 1 both fall in
            // square 0, so a move from 0 to 1 counts as between cells although its square lies on
            // the diagonal. Such a square takes the Void shade below, even if it also holds inside
            // moves.
            const std::size_t square =
                static_cast<std::size_t>(a / perSquare) * static_cast<std::size_t>(pic.columns) +
                static_cast<std::size_t>(b / perSquare);
            (a == b ? inside : between)[square] += moves;
        }
    pic.squares.resize(between.size(), Shade::Background);
    for (std::size_t k = 0; k < between.size(); ++k)
        pic.squares[k] = between[k] > 0 ? Shade::Void : inside[k] > 0 ? Shade::Block : Shade::Background;
    // The diagonal's squares in the block shade, which the writers draw beneath the squares.
    for (int d = 0; d < pic.columns; ++d)
        if (pic.At(d, d) == Shade::Block)
            pic.blocks.push_back(
                {pic.gridLeft + d * s, pic.gridTop + d * s, s - pic.gapPx, s - pic.gapPx, Shade::Block});

    const int baseline = kFontPx * 7 / 20;
    if (labels) {
        for (int c = 0; c < cells; ++c) {
            const std::string toCell = to + std::to_string(c + 1);
            const std::string fromCell = from + std::to_string(c + 1);
            const int middle = c * s + s / 2;
            // A column label has only its square's width: at 36 px, "to 5" takes 30 of the 34 px
            // allowed and is kept, but "to 12" would take 38, so only "12" is written.
            if (TextWidth(toCell, kFontPx) <= s - 2)
                pic.texts.push_back({pic.gridLeft + middle - TextWidth(toCell, kFontPx) / 2, pic.gridTop - 5,
                                     kFontPx, toCell, PictureText::Align::Left, false});
            else
                pic.texts.push_back({pic.gridLeft + middle - TextWidth(std::to_string(c + 1), kFontPx) / 2,
                                     pic.gridTop - 5, kFontPx, std::to_string(c + 1),
                                     PictureText::Align::Left, false});
            pic.texts.push_back({pic.gridLeft - 5, pic.gridTop + middle + baseline, kFontPx, fromCell,
                                 PictureText::Align::Right, false});
        }
    }
    // A square reaches 40 px with at most 18 cells, since 720 / 18 = 40.
    if (perSquare == 1 && s >= kNumbersFromPx) {
        for (int a = 0; a < cells; ++a)
            for (int b = 0; b < cells; ++b) {
                const double moves = flow.flow[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
                if (moves <= 0) continue;
                const std::string text = Moves(moves);
                const int fontPx = TextWidth(text, kFontPx) <= s - 4 ? kFontPx : 9;
                pic.texts.push_back({pic.gridLeft + b * s + (s - TextWidth(text, fontPx)) / 2,
                                     pic.gridTop + a * s + s / 2 + baseline, fontPx, text,
                                     PictureText::Align::Left, false});
            }
    }

    // The caption, then the legend.
    const FlowCaptionFacts facts{Moves(flow.intercellMoves), Moves(flow.moves),
                                 Moves(flow.insideMovesSharePercent), cells, perSquare};
    const int gridPx = pic.columns * s;
    const int y = pic.gridTop + gridPx + kMarginPx;
    const int right = pic.gridLeft + gridPx;
    // The grid's right edge is passed as the least width, so a short caption can't cut the grid
    // off.
    AddCaption(pic, y, right, words.caption(facts),
               {{Shade::Block, words.inside}, {Shade::Void, words.between}});
    return pic;
}

}  // namespace cellform::render
