// The text table: never-written cells, resizing, the current cell and the shared text pool.
#include <gtest/gtest.h>

#include <string>

#include "model/table.h"

namespace cellform {
namespace {

TEST(Table, NeverWrittenCellsReadEmptyAndCountsStayAtLeastOne) {
    Table t;
    EXPECT_EQ(t.ColCount(), 1);
    EXPECT_EQ(t.RowCount(), 1);
    EXPECT_EQ(t.Cells(0, 0), "");
    t.Resize(0, -3);
    EXPECT_EQ(t.ColCount(), 1);
    EXPECT_EQ(t.RowCount(), 1);
    t.Resize(2001, 2001);
    EXPECT_EQ(t.Cells(2000, 2000), "");
    EXPECT_EQ(t.Cells(1234, 17), "");
    t.SetCells(2000, 2000, "x");
    EXPECT_EQ(t.Cells(2000, 2000), "x");
}

TEST(Table, ResizeKeepsTheCellsInsideTheNewSize) {
    Table t;
    t.Resize(4, 5);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 5; ++r)
            t.SetCells(c, r, std::to_string(c) + "," + std::to_string(r));
    t.SetRowCount(3);  // shrink rows only
    t.SetColCount(6);  // grow columns only
    EXPECT_EQ(t.ColCount(), 6);
    EXPECT_EQ(t.RowCount(), 3);
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(::testing::Message() << c << "," << r);
            EXPECT_EQ(t.Cells(c, r), c < 4 ? std::to_string(c) + "," + std::to_string(r) : "");
        }
    t.Resize(2, 8);
    EXPECT_EQ(t.Cells(1, 2), "1,2");
    EXPECT_EQ(t.Cells(1, 7), "");
}

TEST(Table, CurrentCellIsAlwaysABodyCell) {
    Table t;
    t.Resize(5, 4);
    EXPECT_EQ(t.Col(), 1);
    EXPECT_EQ(t.Row(), 1);
    EXPECT_TRUE(t.Select(3, 2));
    struct Click {
        int col, row;
    };
    // Header cells and cells outside the table select nothing.
    for (Click c : {Click{0, 2}, Click{3, 0}, Click{0, 0}, Click{5, 1}, Click{1, 4}, Click{-1, 1}}) {
        EXPECT_FALSE(t.Select(c.col, c.row));
        EXPECT_EQ(t.Col(), 3);
        EXPECT_EQ(t.Row(), 2);
    }
    t.Resize(3, 2);  // (3, 2) is outside now: the current cell moves to the nearest body cell
    EXPECT_EQ(t.Col(), 2);
    EXPECT_EQ(t.Row(), 1);
    t.Resize(10, 10);
    EXPECT_EQ(t.Col(), 2);
    EXPECT_EQ(t.Row(), 1);
}

TEST(Table, TablesOfOnePoolShareTextIds) {
    auto pool = std::make_shared<TextPool>();
    Table a(pool), b(pool);
    a.Resize(3, 3);
    b.Resize(3, 3);
    a.SetCells(1, 1, "P＼M");
    b.SetCellId(2, 2, a.CellId(1, 1));
    EXPECT_EQ(b.Cells(2, 2), "P＼M");
    EXPECT_EQ(pool->Intern(""), 0u);
    EXPECT_EQ(pool->Intern("12"), pool->NumberId(12));
    EXPECT_EQ(pool->IntValue(pool->Intern("12")), 12);
    EXPECT_EQ(pool->IntValue(pool->Intern("P＼M")), 0);
    // A cell text read earlier stays valid while the pool grows.
    const std::string& held = a.Cells(1, 1);
    for (int n = 0; n < 10000; ++n)
        pool->Intern("t" + std::to_string(n));
    EXPECT_EQ(held, "P＼M");
}

}  // namespace
}  // namespace cellform
