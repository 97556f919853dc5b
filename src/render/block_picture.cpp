#include "render/block_picture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "render/picture_caption.h"

namespace cellform::render {

namespace {

// The raster's longer side aims at this many pixels, with squares of kMinSquarePx..kMaxSquarePx.
constexpr int kTargetGridPx = 1200;
constexpr int kMinSquarePx = 2;
constexpr int kMaxSquarePx = 24;
// Squares of at least this size are drawn with a one-pixel gap, so the block's shade shows between
// them.
constexpr int kGapFromPx = 6;
// Axis numbers are written when one square is one entry and at least this many pixels wide.
constexpr int kLabelFromPx = 10;
constexpr int kMaxLabelFontPx = 12;
constexpr int kMinLabelFontPx = 8;
constexpr int kMarginPx = 12;

int Digits(int n) {
    return static_cast<int>(std::to_string(n).size());
}

int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

// Where each member lands in display order, and the range of display positions of each group.
struct Order {
    std::vector<int> positionOf;  // by number (1-based), the 0-based display position
    std::vector<int> groupOf;     // by number, the group index
    std::vector<int> numberAt;    // by display position, the number
    std::vector<int> begin, end;  // by group, its display positions [begin, end)
};

Order DisplayOrder(const std::vector<std::vector<int>>& groups, int count) {
    Order order;
    order.positionOf.assign(static_cast<std::size_t>(count) + 1, -1);
    order.groupOf.assign(static_cast<std::size_t>(count) + 1, -1);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        order.begin.push_back(static_cast<int>(order.numberAt.size()));
        for (int n : groups[g]) {
            order.positionOf[static_cast<std::size_t>(n)] = static_cast<int>(order.numberAt.size());
            order.groupOf[static_cast<std::size_t>(n)] = static_cast<int>(g);
            order.numberAt.push_back(n);
        }
        order.end.push_back(static_cast<int>(order.numberAt.size()));
    }
    return order;
}

struct SquareCounts {
    std::uint32_t exceptional = 0;
    std::uint32_t onesInside = 0;
    std::uint32_t entriesInside = 0;
};

Shade ShadeOf(const SquareCounts& c) {
    if (c.exceptional > 0) return Shade::Exceptional;
    if (c.entriesInside == 0) return Shade::Background;
    if (c.onesInside == 0) return Shade::Void;
    return 2 * c.onesInside >= c.entriesInside ? Shade::One : Shade::Block;
}

void Raster(BlockPicture& pic, const BitMatrix& matrix, const Order& machines, const Order& parts) {
    const int kx = pic.machinesPerSquare;
    const int ky = pic.partsPerSquare;
    std::vector<SquareCounts> counts(static_cast<std::size_t>(pic.columns) *
                                     static_cast<std::size_t>(pic.rows));
    const int words = matrix.WordsPerPart();
    for (int y = 0; y < static_cast<int>(parts.numberAt.size()); ++y) {
        const int part = parts.numberAt[static_cast<std::size_t>(y)];
        const int family = parts.groupOf[static_cast<std::size_t>(part)];
        SquareCounts* row =
            counts.data() + static_cast<std::size_t>(y / ky) * static_cast<std::size_t>(pic.columns);
        // The ones of the part, set bit by set bit.
        const std::uint64_t* bits = matrix.Row(part);
        for (int w = 0; w < words; ++w) {
            for (std::uint64_t word = bits[w]; word != 0; word &= word - 1) {
                const int machine = w * 64 + std::countr_zero(word) + 1;
                SquareCounts& square = row[machines.positionOf[static_cast<std::size_t>(machine)] / kx];
                if (machines.groupOf[static_cast<std::size_t>(machine)] == family)
                    ++square.onesInside;
                else
                    ++square.exceptional;
            }
        }
        // The entries of the part inside its block: the columns of its family's cell.
        if (family < 0 || static_cast<std::size_t>(family) >= machines.begin.size()) continue;
        const int a = machines.begin[static_cast<std::size_t>(family)];
        const int b = machines.end[static_cast<std::size_t>(family)];
        for (int c = a / kx; c * kx < b; ++c) {
            const int from = std::max(a, c * kx);
            const int to = std::min(b, (c + 1) * kx);
            row[c].entriesInside += static_cast<std::uint32_t>(to - from);
        }
    }
    pic.squares.resize(counts.size());
    std::transform(counts.begin(), counts.end(), pic.squares.begin(), ShadeOf);
}

void AddBlocks(BlockPicture& pic, const Order& machines, const Order& parts) {
    const std::size_t cells = std::min(machines.begin.size(), parts.begin.size());
    for (std::size_t k = 0; k < cells; ++k) {
        const int a = machines.begin[k], b = machines.end[k];
        const int c = parts.begin[k], d = parts.end[k];
        if (a == b || c == d) continue;
        const int left = a / pic.machinesPerSquare, right = CeilDiv(b, pic.machinesPerSquare);
        const int top = c / pic.partsPerSquare, bottom = CeilDiv(d, pic.partsPerSquare);
        pic.blocks.push_back({pic.gridLeft + left * pic.squarePx, pic.gridTop + top * pic.squarePx,
                              (right - left) * pic.squarePx, (bottom - top) * pic.squarePx, Shade::Block});
    }
}

std::string Plural(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

Rgb ShadeColour(Shade shade) {
    switch (shade) {
        case Shade::Background:
            return kPageColour;
        case Shade::Block:
            return {190, 207, 230};
        case Shade::One:
            return {29, 53, 87};
        case Shade::Exceptional:
            return {230, 57, 70};
        case Shade::Void:
            return {253, 238, 186};
    }
    return kPageColour;
}

namespace {

// The name cut in the middle to `chars` characters (at character boundaries): its head, "~" and its
// tail, so that names that differ at either end stay apart; unchanged when it is no longer.
std::string CutInTheMiddle(const std::string& name, std::size_t chars) {
    std::vector<std::size_t> starts;  // where each character begins
    for (std::size_t i = 0; i < name.size(); ++i)
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) starts.push_back(i);
    if (starts.size() <= chars) return name;
    const std::size_t tail = (chars - 1) / 2, head = chars - 1 - tail;
    return name.substr(0, starts[head]) + "~" + name.substr(starts[starts.size() - tail]);
}

// The texts of an axis's names: each cut in the middle to kMaxAxisNameChars characters, or to the
// fewest characters beyond at which no two cut names are the same (distinct names then never look
// alike on the axis).
std::vector<std::string> AxisLabels(const std::vector<std::string>& names) {
    std::size_t longest = 0;
    for (const std::string& name : names)
        longest = std::max(longest, name.size());
    for (std::size_t chars = kMaxAxisNameChars;; ++chars) {
        std::vector<std::string> labels;
        labels.reserve(names.size());
        for (const std::string& name : names)
            labels.push_back(CutInTheMiddle(name, chars));
        std::vector<std::string> sorted = labels;
        std::sort(sorted.begin(), sorted.end());
        if (chars >= longest || std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
            return labels;
    }
}

// The text of a machine or part on its axis: its label (AxisLabels) or its number.
std::string AxisLabel(int number, const std::vector<std::string>& labels) {
    if (labels.size() < static_cast<std::size_t>(number)) return std::to_string(number);
    return labels[static_cast<std::size_t>(number - 1)];
}

int LongestLabelPx(const std::vector<int>& numbers, const std::vector<std::string>& labels, int fontPx) {
    int widest = 0;
    for (int n : numbers)
        widest = std::max(widest, TextWidth(AxisLabel(n, labels), fontPx));
    return widest;
}

std::vector<std::string> EnglishCaption(const BlockPicture& pic) {
    const GroupingMeasures& m = pic.measures;
    std::vector<std::string> lines{
        "Grouping efficacy " + m.efficacyText + "%",
        Plural(m.cells, "cell", "cells") + ", " +
            Plural(m.exceptional, "exceptional element", "exceptional elements") + ", " +
            Plural(m.voids, "void", "voids"),
        Plural(pic.machines, "machine", "machines") + " x " + Plural(pic.parts, "part", "parts"),
    };
    if (pic.machinesPerSquare > 1 || pic.partsPerSquare > 1)
        lines.back() += "; a square is " + std::to_string(pic.machinesPerSquare) + " x " +
                        std::to_string(pic.partsPerSquare) + " entries";
    return lines;
}

}  // namespace

const PictureWords& EnglishPictureWords() {
    static const PictureWords kEnglish{EnglishCaption, "one", "exceptional", "void", "block"};
    return kEnglish;
}

BlockPicture LayOutBlockPicture(const BitMatrix& matrix, const Grouping& grouping, const AxisNames& names,
                                const PictureWords& words) {
    // The raster indexes by machine and part number: only a partition can be laid out.
    if (!GroupingFaults(grouping, matrix.Machines(), matrix.Parts()).empty())
        throw std::invalid_argument("the picture needs every machine and part in exactly one cell");
    BlockPicture pic;
    pic.machines = matrix.Machines();
    pic.parts = matrix.Parts();
    pic.measures = MeasureGrouping(matrix, grouping);
    const Order machines = DisplayOrder(grouping.cells, pic.machines);
    const Order parts = DisplayOrder(grouping.families, pic.parts);

    pic.machinesPerSquare = std::max(1, CeilDiv(pic.machines, kMaxSquaresPerSide));
    pic.partsPerSquare = std::max(1, CeilDiv(pic.parts, kMaxSquaresPerSide));
    pic.columns = CeilDiv(pic.machines, pic.machinesPerSquare);
    pic.rows = CeilDiv(pic.parts, pic.partsPerSquare);
    pic.squarePx =
        std::clamp(kTargetGridPx / std::max({pic.columns, pic.rows, 1}), kMinSquarePx, kMaxSquarePx);
    pic.gapPx = pic.squarePx >= kGapFromPx ? 1 : 0;
    const int gridWidth = pic.columns * pic.squarePx;
    const int gridHeight = pic.rows * pic.squarePx;

    // Room for the axis numbers, when they fit.
    const int s = pic.squarePx;
    const int labelFont = std::clamp(s - 2, kMinLabelFontPx, kMaxLabelFontPx);
    const bool machineLabels = pic.machinesPerSquare == 1 && s >= kLabelFromPx;
    const bool partLabels = pic.partsPerSquare == 1 && s >= kLabelFromPx;
    const std::vector<std::string> machineNames =
        machineLabels ? AxisLabels(names.machines) : std::vector<std::string>{};
    const std::vector<std::string> partNames =
        partLabels ? AxisLabels(names.parts) : std::vector<std::string>{};
    const int machineDigitsPx =
        names.machines.empty()
            ? TextWidth(std::string(static_cast<std::size_t>(Digits(pic.machines)), '0'), labelFont)
            : LongestLabelPx(machines.numberAt, machineNames, labelFont);
    const bool verticalMachineLabels = machineDigitsPx > s - 2;
    const int topRoom = machineLabels ? (verticalMachineLabels ? machineDigitsPx : labelFont) + 6 : 0;
    const int partLabelPx =
        names.parts.empty()
            ? TextWidth(std::string(static_cast<std::size_t>(Digits(pic.parts)), '0'), labelFont)
            : LongestLabelPx(parts.numberAt, partNames, labelFont);
    const int leftRoom = partLabels ? partLabelPx + 6 : 0;
    pic.gridLeft = kMarginPx + leftRoom;
    pic.gridTop = kMarginPx + topRoom;

    Raster(pic, matrix, machines, parts);
    AddBlocks(pic, machines, parts);

    const int baselineShift = labelFont * 7 / 20;  // from a square's middle to the baseline of its digits
    if (machineLabels) {
        for (int x = 0; x < pic.columns; ++x) {
            const std::string text = AxisLabel(machines.numberAt[static_cast<std::size_t>(x)], machineNames);
            const int middle = pic.gridLeft + x * s + s / 2;
            if (verticalMachineLabels)
                pic.texts.push_back({middle + baselineShift, pic.gridTop - 4, labelFont, text,
                                     PictureText::Align::Left, true});
            else
                pic.texts.push_back({middle - TextWidth(text, labelFont) / 2, pic.gridTop - 4, labelFont,
                                     text, PictureText::Align::Left, false});
        }
    }
    if (partLabels) {
        for (int y = 0; y < pic.rows; ++y) {
            pic.texts.push_back({pic.gridLeft - 4, pic.gridTop + y * s + s / 2 + baselineShift, labelFont,
                                 AxisLabel(parts.numberAt[static_cast<std::size_t>(y)], partNames),
                                 PictureText::Align::Right, false});
        }
    }

    // The caption: efficacy, counts, the matrix and the scale, then the legend.
    const int y = pic.gridTop + gridHeight + kMarginPx;
    const int right = pic.gridLeft + gridWidth;
    AddCaption(pic, y, right, words.caption(pic),
               {{Shade::One, words.one},
                {Shade::Exceptional, words.exceptional},
                {Shade::Void, words.voids},
                {Shade::Block, words.block}});
    return pic;
}

}  // namespace cellform::render
