#pragma once
// The block-diagonal picture of a grouping, computed once and drawn by the SVG and PNG writers: the
// matrix with its machine columns ordered cell by cell and its part rows family by family, so each
// cell's block lies on the diagonal.
//
// The matrix is shown as a raster of squares. Up to kMaxSquaresPerSide machines (parts) one square
// stands for one entry; beyond that each square stands for a run of machinesPerSquare machines
// (partsPerSquare parts), so a 2000 x 2000 matrix is 400 x 400 squares, never millions of elements.
// A square's shade says what its entries hold:
//   Exceptional  at least one one outside the blocks
//   One          otherwise, in-block entries of which at least half are ones
//   Block        otherwise, in-block entries with some ones, fewer than half
//   Void         otherwise, in-block entries that are all zeros
//   Background   otherwise (entries outside the blocks, all zeros)
// With one entry per square these are exactly: an exceptional element, a one in a block, a void
// (a zero in a block) and a zero outside the blocks.
//
// The geometry (square size, where the grid, the axis numbers, the caption and the legend go) is in
// pixels; the writers draw it as it stands. Texts are laid out for a monospaced font.
#include <cstdint>
#include <string>
#include <vector>

#include "model/bit_matrix.h"
#include "model/grouping.h"
#include "model/grouping_measures.h"

namespace cellform::render {

enum class Shade : std::uint8_t { Background, Block, One, Exceptional, Void };

// The most squares on each side of the raster.
constexpr int kMaxSquaresPerSide = 400;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
// The colour of a shade; also the colours of the page, the texts and the frame.
Rgb ShadeColour(Shade shade);
inline constexpr Rgb kPageColour{255, 255, 255};
inline constexpr Rgb kTextColour{33, 37, 41};
inline constexpr Rgb kFrameColour{120, 130, 145};

// A filled rectangle in pixels.
struct PictureRect {
    int x = 0, y = 0, width = 0, height = 0;
    Shade shade = Shade::Block;
};

// A text: `x`, `y` is its anchor in pixels on the baseline; Right aligns its end there. A vertical
// text reads upwards (turned a quarter left) and starts at its anchor.
struct PictureText {
    enum class Align : std::uint8_t { Left, Right };
    int x = 0, y = 0;
    int fontPx = 12;
    std::string text;
    Align align = Align::Left;
    bool vertical = false;
};

struct BlockPicture {
    // --- The raster ---
    int columns = 0;  // squares across (machines)
    int rows = 0;     // squares down (parts)
    int machinesPerSquare = 1;
    int partsPerSquare = 1;
    std::vector<Shade> squares;  // row by row
    Shade At(int column, int row) const {
        return squares[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                       static_cast<std::size_t>(column)];
    }

    // --- The geometry, in pixels ---
    int width = 0;
    int height = 0;
    int gridLeft = 0;  // the raster's top left corner
    int gridTop = 0;
    int squarePx = 1;  // the pitch of a square
    int gapPx = 0;     // the margin between neighbouring squares' marks (each square drawn squarePx - gapPx)
    // Each cell's block (machines of the cell x parts of its family), on square boundaries; drawn
    // in the Block shade beneath the squares.
    std::vector<PictureRect> blocks;
    // Machine numbers above the columns, part numbers left of the rows (only when they fit), the
    // caption and the legend's words.
    std::vector<PictureText> texts;
    // The legend's swatches.
    std::vector<PictureRect> swatches;

    // --- What the caption says ---
    GroupingMeasures measures;
    int machines = 0;
    int parts = 0;

    // The pixel rectangle of a square (its whole pitch).
    PictureRect SquareRect(int column, int row) const {
        return {gridLeft + column * squarePx, gridTop + row * squarePx, squarePx, squarePx, At(column, row)};
    }
};

// The names the axes show instead of the numbers (each list empty or one name per machine or part);
// a long name is cut in the middle ("CNC-Lath~tion-A1") to kMaxAxisNameChars characters, or to more
// where names of an axis would otherwise look the same.
struct AxisNames {
    std::vector<std::string> machines;
    std::vector<std::string> parts;
};
inline constexpr std::size_t kMaxAxisNameChars = 16;

// The words below the grid: the caption's lines for a picture whose raster and measures are laid
// out, and the legend's word for each shade. English unless a front end gives its own.
struct PictureWords {
    std::vector<std::string> (*caption)(const BlockPicture& picture);
    const char* one;
    const char* exceptional;
    const char* voids;
    const char* block;
};
// "Grouping efficacy 82.35%", "2 cells, 1 exceptional element, 3 voids", "5 machines x 7 parts".
const PictureWords& EnglishPictureWords();

// Lays out the picture of a grouping that is a partition of the matrix's machines and parts
// (GroupingFaults empty; residual cells allowed); throws std::invalid_argument for any other.
BlockPicture LayOutBlockPicture(const BitMatrix& matrix, const Grouping& grouping,
                                const AxisNames& names = {},
                                const PictureWords& words = EnglishPictureWords());

}  // namespace cellform::render
