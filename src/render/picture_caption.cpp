/*
 * Places caption lines and a one-row legend below a grid, then closes the picture by setting its
 * size from the widest content. It must run after the grid is laid out, as the caller passes in
 * where the grid ends.
 */
#include "render/picture_caption.h"

#include <algorithm>
#include <cmath>

namespace cellform::render {

namespace {

constexpr int kMarginPx = 12;
constexpr int kCaptionFontPx = 13;
constexpr int kCaptionLinePx = 19;
constexpr int kSwatchPx = 12;
// The advance of a character in a monospaced font, per pixel of font size (slightly generous).
constexpr double kCharAdvance = 0.62;

}  // namespace

// Counts bytes, so text with multi-byte characters is estimated wider than its character count
// suggests. Ten ASCII characters at 13 px give 80.6, rounded up to 81.
int TextWidth(const std::string& text, int fontPx) {
    return static_cast<int>(std::ceil(static_cast<double>(text.size()) * fontPx * kCharAdvance));
}


void AddCaption(BlockPicture& pic, int top, int right, const std::vector<std::string>& lines,
                const std::vector<std::pair<Shade, const char*>>& legend) {
    int y = top;
    for (const std::string& line : lines) {
        y += kCaptionLinePx;
        pic.texts.push_back({kMarginPx, y - 5, kCaptionFontPx, line, PictureText::Align::Left, false});
        right = std::max(right, kMarginPx + TextWidth(line, kCaptionFontPx));
    }
    y += kCaptionLinePx;
    int x = kMarginPx;
    for (const auto& [shade, word] : legend) {
        // The swatch ends 2 px below the text's y, so it sits level with its word.
        pic.swatches.push_back({x, y - 5 - kSwatchPx + 2, kSwatchPx, kSwatchPx, shade});
        x += kSwatchPx + 5;
        pic.texts.push_back({x, y - 5, kCaptionFontPx, word, PictureText::Align::Left, false});
        x += TextWidth(word, kCaptionFontPx) + 14;
    }
    right = std::max(right, x);
    pic.width = right + kMarginPx;
    pic.height = y + kMarginPx;
}

}  // namespace cellform::render
