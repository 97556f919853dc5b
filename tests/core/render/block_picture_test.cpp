// The block picture's raster, geometry and SVG text.
#include "render/block_picture.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "render/picture_format.h"
#include "render/svg_writer.h"
#include "small_grouping.h"

namespace cellform::render {
namespace {

using cellform::testing::kSmallGrouping;
using cellform::testing::SmallMatrix;

TEST(BlockPicture, OneSquarePerEntryShowsWhatEachEntryIs) {
    const BlockPicture pic = LayOutBlockPicture(SmallMatrix(), kSmallGrouping);
    ASSERT_EQ(pic.columns, 4);
    ASSERT_EQ(pic.rows, 4);
    EXPECT_EQ(pic.machinesPerSquare, 1);
    const struct {
        const char* name;
        int column, row;
        Shade shade;
    } cases[] = {
        {"machine 2, part 1: a one in block 1", 0, 0, Shade::One},
        {"machine 2, part 2: a void", 0, 1, Shade::Void},
        {"machine 1, part 3: exceptional", 1, 2, Shade::Exceptional},
        {"machine 4, part 1: a zero outside", 2, 0, Shade::Background},
        {"machine 3, part 4: a void", 3, 3, Shade::Void},
        {"machine 3, part 3: a one in block 2", 3, 2, Shade::One},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pic.At(c.column, c.row), c.shade);
    }
    // Both blocks, on the diagonal.
    const int s = pic.squarePx;
    ASSERT_EQ(pic.blocks.size(), 2u);
    EXPECT_EQ(pic.blocks[0].x, pic.gridLeft);
    EXPECT_EQ(pic.blocks[0].y, pic.gridTop);
    EXPECT_EQ(pic.blocks[1].x, pic.gridLeft + 2 * s);
    EXPECT_EQ(pic.blocks[1].width, 2 * s);
    EXPECT_EQ(pic.measures.efficacyText, "66.67");
}

TEST(BlockPicture, AxisNumbersAndCaption) {
    const BlockPicture pic = LayOutBlockPicture(SmallMatrix(), kSmallGrouping);
    std::vector<std::string> texts;
    for (const PictureText& t : pic.texts)
        texts.push_back(t.text);
    // Machine numbers in column order, part numbers in row order, then the caption.
    const std::vector<std::string> head(texts.begin(), texts.begin() + 8);
    EXPECT_EQ(head, (std::vector<std::string>{"2", "1", "4", "3", "1", "2", "3", "4"}));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Grouping efficacy 66.67%"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "2 cells, 1 exceptional element, 2 voids"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "4 machines x 4 parts"), texts.end());
    // Everything lies inside the picture.
    for (const PictureText& t : pic.texts) {
        EXPECT_GE(t.x, 0) << t.text;
        EXPECT_LE(t.y, pic.height) << t.text;
        if (t.align == PictureText::Align::Left && !t.vertical) {
            EXPECT_LE(t.x + static_cast<int>(t.text.size()) * t.fontPx * 62 / 100, pic.width) << t.text;
        }
    }
}

// Long names are cut in the middle, and further out where two names of an axis would look the same.
TEST(BlockPicture, AxisNamesThatDifferStayApart) {
    const struct {
        const char* name;
        std::vector<std::string> machines;
        std::vector<std::string> shown;  // in column order: machines 2, 1, 4, 3
    } cases[] = {
        {"short names as they are", {"Saw", "Lathe", "Drill", "Mill"}, {"Lathe", "Saw", "Mill", "Drill"}},
        {"differing at the end",
         {"CNC-Lathe-Station-A1", "CNC-Lathe-Station-A2", "Drill", "Mill"},
         {"CNC-Lath~tion-A2", "CNC-Lath~tion-A1", "Mill", "Drill"}},
        {"differing in the middle: cut further out",
         {"Station-North-Lathe-0001", "Station-South-Lathe-0001", "Drill", "Mill"},
         {"Station-S~the-0001", "Station-N~the-0001", "Mill", "Drill"}},
        {"multi-byte characters cut whole",
         {"車床工作站甲乙丙丁戊己庚辛壬癸子丑寅", "B", "C", "D"},
         {"B", "車床工作站甲乙丙~庚辛壬癸子丑寅", "D", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BlockPicture pic = LayOutBlockPicture(SmallMatrix(), kSmallGrouping, AxisNames{c.machines, {}});
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < 4; ++i)
            shown.push_back(pic.texts[i].text);
        EXPECT_EQ(shown, c.shown);
    }
}

// 900 machines and 2 parts: three machines to a square. Cell 1 holds machines 1..450 and part 1,
// cell 2 machines 451..900 and part 2.
TEST(BlockPicture, DownsampledSquaresShowTheirMostTellingContent) {
    BitMatrix m(900, 2);
    m.Set(1, 1, true);  // square 0: two ones of three in-block entries
    m.Set(2, 1, true);
    m.Set(4, 1, true);    // square 1: one of three
    m.Set(452, 1, true);  // square 150: outside the blocks
    std::vector<int> first, second;
    for (int i = 1; i <= 900; ++i)
        (i <= 450 ? first : second).push_back(i);
    const BlockPicture pic = LayOutBlockPicture(m, {{first, second}, {{1}, {2}}});
    EXPECT_EQ(pic.machinesPerSquare, 3);
    EXPECT_EQ(pic.partsPerSquare, 1);
    EXPECT_EQ(pic.columns, 300);
    EXPECT_EQ(pic.At(0, 0), Shade::One);
    EXPECT_EQ(pic.At(1, 0), Shade::Block);
    EXPECT_EQ(pic.At(2, 0), Shade::Void);
    EXPECT_EQ(pic.At(150, 0), Shade::Exceptional);
    EXPECT_EQ(pic.At(0, 1), Shade::Background);
    EXPECT_EQ(pic.At(150, 1), Shade::Void);
    // No axis numbers when a square is more than one machine; the caption says what a square is.
    bool scale = false;
    for (const PictureText& t : pic.texts) {
        EXPECT_FALSE(t.vertical);
        scale = scale || t.text == "900 machines x 2 parts; a square is 3 x 1 entries";
    }
    EXPECT_TRUE(scale);
}

TEST(BlockPicture, RefusesAGroupingThatIsNotAPartition) {
    EXPECT_THROW(LayOutBlockPicture(SmallMatrix(), {{{1, 2}, {3}}, {{1, 2}, {3, 4}}}), std::invalid_argument);
    EXPECT_THROW(LayOutBlockPicture(SmallMatrix(), {{{1, 2, 3, 4, 5}}, {{1, 2, 3, 4}}}),
                 std::invalid_argument);
}

TEST(PictureFormat, ByExtensionInAnyCase) {
    const struct {
        const char* path;
        std::optional<PictureFormat> format;
    } cases[] = {
        {"a.svg", PictureFormat::Svg}, {"dir/b.PNG", PictureFormat::Png},
        {"c.Svg", PictureFormat::Svg}, {"d.gif", std::nullopt},
        {"svg", std::nullopt},         {"e.svg/f", std::nullopt},
        {"g.png.txt", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureFormatOf(c.path), c.format) << c.path;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The d attribute of the path stroked in this colour, "" when there is none.
std::string PathOf(const std::string& svg, Rgb colour) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    const std::regex path("<path fill=\"none\" stroke=\"" + std::string(hex) + "\"[^>]* d=\"([^\"]*)\"/>");
    std::smatch match;
    return std::regex_search(svg, match, path) ? match[1].str() : "";
}

TEST(BlockPictureSvg, ParsedBackItHoldsEachSquareBlockAndText) {
    const BlockPicture pic = LayOutBlockPicture(SmallMatrix(), kSmallGrouping);
    const std::string svg = WriteSvg(pic);
    EXPECT_TRUE(svg.starts_with(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    EXPECT_EQ(Count(svg, "<svg"), 1);
    EXPECT_NE(
        svg.find("width=\"" + std::to_string(pic.width) + "\" height=\"" + std::to_string(pic.height) + "\""),
        std::string::npos);
    // One stroke per square: the squares have gaps, so none are merged.
    EXPECT_EQ(Count(PathOf(svg, ShadeColour(Shade::One)), "h"), 6);
    EXPECT_EQ(Count(PathOf(svg, ShadeColour(Shade::Void)), "h"), 2);
    EXPECT_EQ(Count(PathOf(svg, ShadeColour(Shade::Exceptional)), "h"), 1);
    const std::size_t blocks = svg.find("<g class=\"blocks\"");
    EXPECT_EQ(Count(svg.substr(blocks, svg.find("</g>", blocks) - blocks), "<rect"), 2);
    EXPECT_EQ(Count(svg, "<text"), static_cast<int>(pic.texts.size()));
    EXPECT_NE(svg.find(">Grouping efficacy 66.67%</text>"), std::string::npos);
    // Every element closes.
    EXPECT_EQ(Count(svg, "<g"), Count(svg, "</g>"));
    EXPECT_EQ(Count(svg, "<text"), Count(svg, "</text>"));
}

TEST(BlockPictureSvg, StrokesCoverTheirSquares) {
    const BlockPicture pic = LayOutBlockPicture(SmallMatrix(), kSmallGrouping);
    const std::string d = PathOf(WriteSvg(pic), ShadeColour(Shade::Exceptional));
    // Square (1, 2): its stroke starts at its left edge, at the middle of its mark's height.
    const int s = pic.squarePx;
    const int mark = s - pic.gapPx;
    const int x = pic.gridLeft + s;
    const int twiceY = 2 * (pic.gridTop + 2 * s) + mark;
    EXPECT_EQ(d, "M" + std::to_string(x) + " " + std::to_string(twiceY / 2) + (twiceY % 2 ? ".5" : "") + "h" +
                     std::to_string(mark));
}

// 2000 x 2000 is drawn as 400 x 400 squares and stays below 2 MB, even for a grouping whose squares
// change shade at nearly every step.
TEST(BlockPictureSvg, LargestMatrixStaysSmall) {
    std::mt19937 random(3);
    BitMatrix m(2000, 2000);
    for (int p = 1; p <= 2000; ++p)
        for (int k = 0; k < 60; ++k)
            m.Set(1 + static_cast<int>(random() % 2000), p, true);
    Grouping g;
    g.cells.resize(100);
    g.families.resize(100);
    for (int i = 1; i <= 2000; ++i) {
        g.cells[i <= 100 ? i - 1 : random() % 100].push_back(i);
        g.families[i <= 100 ? i - 1 : random() % 100].push_back(i);
    }
    const BlockPicture pic = LayOutBlockPicture(m, g);
    EXPECT_EQ(pic.columns, 400);
    EXPECT_EQ(pic.rows, 400);
    EXPECT_LT(WriteSvg(pic).size(), 2u << 20);
}

}  // namespace
}  // namespace cellform::render
