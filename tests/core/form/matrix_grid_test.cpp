// The texts of a grid shown from the bit matrix: those the table would hold.
#include "form/matrix_grid.h"

#include <gtest/gtest.h>

#include "search/search_run.h"

namespace cellform {
namespace {

// Machine 1 serves parts 1 and 3, machine 2 part 2, machine 3 parts 2 and 3.
BitMatrix GridExample() {
    BitMatrix bits(3, 3);
    bits.Set(1, 1, true);
    bits.Set(1, 3, true);
    bits.Set(2, 2, true);
    bits.Set(3, 2, true);
    bits.Set(3, 3, true);
    return bits;
}

TEST(MatrixGrid, ShowsTheIncidenceMatrixAndALayout) {
    const BitMatrix bits = GridExample();
    const std::vector<std::string> machineNames{"Saw", "Lathe", "Mill"};
    const std::vector<std::string> noNames;
    MatrixGrid grid;
    EXPECT_FALSE(grid.Shown());
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.Cells(0, 0), "");

    grid.ShowSource(bits, machineNames, noNames);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.RowCount(), 4);
    struct Case {
        int col, row;
        const char* text;
    };
    for (const Case& c : {Case{0, 0, ""}, Case{2, 0, "Lathe"}, Case{0, 3, "P3"}, Case{1, 3, "1"},
                          Case{2, 3, "0"}, Case{4, 1, ""}}) {
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
        EXPECT_EQ(grid.Cells(c.col, c.row), c.text);
    }

    // Cells {2, 3} and {1} with families {2, 3} and {1}: the layout's columns are machines 2, 3, 1
    // and its rows parts 2, 3, 1, headed by their numbers.
    grid.ShowLayout(bits, GroupListOf({{2, 3}, {1}}), GroupListOf({{2, 3}, {1}}));
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.RowCount(), 4);
    for (const Case& c : {Case{0, 0, "P＼M"}, Case{1, 0, "2"}, Case{3, 0, "1"}, Case{0, 3, "1"},
                          Case{2, 1, "1"}, Case{1, 2, "0"}, Case{3, 2, "1"}, Case{3, 3, "1"}}) {
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
        EXPECT_EQ(grid.Cells(c.col, c.row), c.text);
    }
    EXPECT_EQ(std::string(kLayoutCorner), grid.Cells(0, 0));

    grid.Clear();
    EXPECT_FALSE(grid.Shown());
    EXPECT_EQ(grid.RowCount(), 1);
}

}  // namespace
}  // namespace cellform
