#include "model/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"
#include "model/group_text.h"
#include "model/number_text.h"
#include "search/candidate.h"
#include "test_support.h"

namespace cellform {
namespace {

using testing::Groups;

// A laid-out table: machine numbers in row 0, part numbers in column 0, body rows given as texts
// (body[r][c] is the cell of part row r + 1 and machine column c + 1).
Table Layout(const std::vector<int>& machines, const std::vector<int>& parts,
             const std::vector<std::vector<std::string>>& body) {
    Table t;
    t.Resize(static_cast<int>(machines.size()) + 1, static_cast<int>(parts.size()) + 1);
    t.SetCells(0, 0, "P＼M");
    for (std::size_t c = 0; c < machines.size(); ++c)
        t.SetCells(static_cast<int>(c) + 1, 0, std::to_string(machines[c]));
    for (std::size_t r = 0; r < parts.size(); ++r)
        t.SetCells(0, static_cast<int>(r) + 1, std::to_string(parts[r]));
    for (std::size_t r = 0; r < body.size(); ++r) {
        for (std::size_t c = 0; c < body[r].size(); ++c) {
            t.SetCells(static_cast<int>(c) + 1, static_cast<int>(r) + 1, body[r][c]);
        }
    }
    return t;
}

// A square table of n machines and n parts in natural order whose body is "1" where one(c, r).
template <class F>
Table Square(int n, F one) {
    std::vector<int> numbers;
    std::vector<std::vector<std::string>> body(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
        numbers.push_back(i);
    for (int r = 1; r <= n; ++r) {
        for (int c = 1; c <= n; ++c)
            body[static_cast<std::size_t>(r) - 1].push_back(one(c, r) ? "1" : "0");
    }
    return Layout(numbers, numbers, body);
}

// One machine in cell 1 and `parts` parts in family 1, the first `ones` of them using the machine:
// ones / parts.
Table OneBlockColumn(int ones, int parts) {
    std::vector<int> numbers;
    std::vector<std::vector<std::string>> body;
    for (int p = 1; p <= parts; ++p) {
        numbers.push_back(p);
        body.push_back({p <= ones ? "1" : "0"});
    }
    return Layout({1}, numbers, body);
}

TEST(ComputeEfficacy, Examples) {
    struct Case {
        const char* name;
        Table table;
        GroupOfArray partFamilyOf, machineCellOf;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // Blocks of 6 and 4 cells: 10 ones, 2 of them outside, 2 zeros inside: 8 / 12.
        {"66.67",
         Layout({1, 2, 3, 4}, {1, 2, 3, 4, 5},
                {{"1", "1", "0", "0"},
                 {"1", "0", "0", "0"},
                 {"1", "1", "1", "0"},
                 {"0", "1", "1", "1"},
                 {"0", "0", "1", "0"}}),
         {0, 1, 1, 1, 2, 2},
         {0, 1, 1, 2, 2},
         "66.67"},
        // One 1 in a block of 32 cells: exactly 1 / 32.
        {"3.13", Square(32, [](int c, int r) { return c == 1 && r <= 1; }), GroupOfArray(33, 1),
         [] {
             GroupOfArray a(33, 2);
             a[1] = 1;
             return a;
         }(),
         "3.13"},
        // The ratio is kept in single precision: 9 / 160 = 0.05625 is stored just below and shows
        // 5.62, 3 / 160 just above and shows 1.88.
        {"9/160", OneBlockColumn(9, 160), GroupOfArray(161, 1), {0, 1}, "5.62"},
        {"3/160", OneBlockColumn(3, 160), GroupOfArray(161, 1), {0, 1}, "1.88"},
        {"block matrix",
         Square(4, [](int c, int r) { return (c <= 2) == (r <= 2); }),
         {0, 1, 1, 2, 2},
         {0, 1, 1, 2, 2},
         "100.00"},
        {"zeros all outside the blocks",
         Square(2, [](int, int) { return false; }),
         {0, 1, 2},
         {0, 3, 3},
         "0.00"},
        {"zeros with some inside", Square(2, [](int, int) { return false; }), {0, 1, 2}, {0, 1, 3}, "0.00"},
        // Part 3 is in family 3, which has no cell: its three 1-entries are exceptional, and it adds
        // no voids. Machine 3 of cell 2 adds the void (3, 2).
        {"family without a cell",
         Square(3, [](int c, int r) { return c == r || r == 3; }),
         {0, 1, 2, 3},
         {0, 1, 2, 2},
         "33.33"},
        // Machine 2 is in cell 5, which serves no family: its column's 1-entries are exceptional.
        {"cell without a family", Square(2, [](int, int) { return true; }), {0, 1, 1}, {0, 1, 5}, "50.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComputeEfficacy(c.table, c.partFamilyOf, c.machineCellOf), c.expected);
    }
}

TEST(ComputeEfficacy, OtherTextsCountNowhere) {
    // In-block "1", in-block "0", then texts that are neither: 1 / 2.
    const Table t = Layout({1, 2}, {1, 2}, {{"1", "x"}, {"0", "2"}});
    EXPECT_EQ(ComputeEfficacy(t, {0, 1, 1}, {0, 1, 1}), "50.00");
    const Table odd = Layout({1}, {1}, {{" 1"}});
    EXPECT_EQ(ComputeEfficacy(odd, {0, 1}, {0, 1}), "0.00");
}

TEST(ComputeEfficacy, ReadsMachineAndPartFromTheHeaders) {
    // Columns hold machines 2, 1 and rows parts 2, 1; machine 1 and part 1 form block 1.
    Table t = Layout({2, 1}, {2, 1}, {{"1", "0"}, {"1", "1"}});
    EXPECT_EQ(ComputeEfficacy(t, {0, 1, 2}, {0, 1, 2}), "66.67");
    // Swapping the header texts of the columns moves the block.
    t.SetCells(1, 0, "1");
    t.SetCells(2, 0, "2");
    EXPECT_EQ(ComputeEfficacy(t, {0, 1, 2}, {0, 1, 2}), "25.00");
}

TEST(ComputeEfficacy, HeaderThatIsNotANumberFailsAsAConversion) {
    Table t = Layout({1, 2}, {1, 2}, {{"1", "0"}, {"0", "1"}});
    t.SetCells(0, 2, "P2");
    try {
        ComputeEfficacy(t, {0, 1, 2}, {0, 1, 2});
        FAIL() << "no conversion error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'P2' is not a valid integer value");
    }
}

struct FormFixture : ::testing::Test {
    ScriptedDialogs dialogs;
    TFrm_Main form{dialogs};
    void Create(int machines, int parts) {
        form.CreateMatrix(machines, parts);
        form.GridTemp.Resize(machines + 1, parts + 1);
        form.GridFinal.Resize(machines + 1, parts + 1);
    }
};

using RenderCandidateTest = FormFixture;

TEST_F(RenderCandidateTest, LaysOutAndListsTheCandidate) {
    Create(3, 3);
    form.SetSourceEntry(3, 2, true);
    form.SetSourceEntry(1, 3, true);
    form.SetSourceEntry(2, 1, true);
    form.GridTemp.SetCells(0, 0, "P＼M");
    form.List_FinalCell.AddItem("old");
    RenderCandidate(form, Groups({{3, 1}, {2}}), Groups({{2}, {1, 3}}));

    EXPECT_EQ(form.GridTemp.Cells(0, 0), "P＼M");
    const std::vector<std::string> row0 = {form.GridTemp.Cells(1, 0), form.GridTemp.Cells(2, 0),
                                           form.GridTemp.Cells(3, 0)};
    const std::vector<std::string> col0 = {form.GridTemp.Cells(0, 1), form.GridTemp.Cells(0, 2),
                                           form.GridTemp.Cells(0, 3)};
    EXPECT_EQ(row0, (std::vector<std::string>{"3", "1", "2"}));
    EXPECT_EQ(col0, (std::vector<std::string>{"2", "1", "3"}));
    EXPECT_EQ(form.List_FinalCell.items, (std::vector<std::string>{"1 : (3,1)", "2 : (2)"}));
    EXPECT_EQ(form.List_FinalPart.items, (std::vector<std::string>{"1 : (2)", "2 : (1,3)"}));
    EXPECT_EQ(form.GridTemp.Cells(1, 1), "1");  // GridSource (3, 2)
    const int machineOf[] = {0, 3, 1, 2};
    const int partOf[] = {0, 2, 1, 3};
    for (int c = 1; c <= 3; ++c) {
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(form.GridTemp.Cells(c, r), form.GridSource.Cells(machineOf[c], partOf[r]))
                << c << "," << r;
        }
    }
    EXPECT_EQ(ComputeEfficacy(form.GridTemp, {0, 2, 1, 2}, {0, 1, 2, 1}), "40.00");
}

using CopyGridTest = FormFixture;

TEST_F(CopyGridTest, CopiesHeadersAndBody) {
    Create(2, 2);
    form.SetSourceEntry(2, 1, true);
    form.GridTemp.SetCells(0, 0, "P＼M");
    RenderCandidate(form, Groups({{2}, {1}}), Groups({{1}, {2}}));
    CopyGrid(form.GridTemp, form.GridFinal, 2, 2);
    for (int c = 0; c <= 2; ++c) {
        for (int r = 0; r <= 2; ++r)
            EXPECT_EQ(form.GridFinal.Cells(c, r), form.GridTemp.Cells(c, r)) << c << "," << r;
    }
    EXPECT_EQ(form.GridFinal.Cells(1, 0), "2");
    EXPECT_EQ(form.GridFinal.Cells(1, 1), "1");

    // A table with a text pool of its own receives the same texts.
    Table other;
    other.Resize(3, 3);
    CopyGrid(form.GridTemp, other, 2, 2);
    EXPECT_EQ(other.Cells(0, 0), "P＼M");
    EXPECT_EQ(other.Cells(1, 1), "1");
    EXPECT_EQ(other.Cells(2, 2), "0");
}

TEST(WriteGroupLines, ReplacesTheItems) {
    ListBox box;
    box.AddItem("a");
    box.AddItem("b");
    box.AddItem("c");
    WriteGroupLines(box.items, Groups({{12, 3}, {7}}), ", ");
    EXPECT_EQ(box.items, (std::vector<std::string>{"1 : (12, 3)", "2 : (7)"}));
    WriteGroupLines(box.items, GroupList{}, ",");
    EXPECT_TRUE(box.items.empty());
}

TEST(GroupOfMembers, FirstGroupHoldingTheNumber) {
    GroupList list = Groups({{3, 1}, {2, 1}});
    EXPECT_EQ(GroupOfMembers(list, 4), (GroupOfArray{0, 1, 2, 1, 0}));
}

}  // namespace
}  // namespace cellform

namespace cellform {
namespace {

// The efficacy counted on the bit matrix equals the efficacy of the laid-out table, for random
// matrices and random solutions (group counts that differ included).
TEST(BlockEfficacy, EqualsTheEfficacyOfTheLayout) {
    std::mt19937 rng(20261216);
    for (int round = 0; round < 60; ++round) {
        const int machines = 2 + static_cast<int>(rng() % 90);
        const int parts = 2 + static_cast<int>(rng() % 70);
        ScriptedDialogs dialogs;
        TFrm_Main form(dialogs);
        form.CreateMatrix(machines, parts);
        const unsigned density = 1 + rng() % 60;
        for (int p = 1; p <= parts; ++p)
            for (int m = 1; m <= machines; ++m)
                if (rng() % 100 < density) form.SetSourceEntry(m, p, true);
        const int cellCount = 1 + static_cast<int>(rng() % std::min(machines, 12));
        const int familyCount = 1 + static_cast<int>(rng() % std::min(parts, 12));
        auto deal = [&rng](int count, int groups) {
            GroupList list;
            for (int g = 1; g <= groups; ++g)
                list.groups.push_back(Group{g, {g}});
            for (int n = groups + 1; n <= count; ++n)
                list.groups[rng() % static_cast<unsigned>(groups)].members.push_back(n);
            return list;
        };
        const GroupList cells = deal(machines, cellCount);
        const GroupList families = deal(parts, familyCount);
        Table layout(form.pool);
        layout.Resize(machines + 1, parts + 1);
        WriteColumnHeaders(layout, cells);
        WriteRowHeaders(layout, families);
        FillLayoutBody(form.GridSource, layout, machines, parts);
        const GroupOfArray cellOf = GroupOfMembers(cells, machines);
        const GroupOfArray familyOf = GroupOfMembers(families, parts);
        std::vector<std::uint64_t> scratch;
        ASSERT_EQ(BlockEfficacy(form.sourceBits, familyOf, cellOf, scratch),
                  ComputeEfficacy(layout, familyOf, cellOf))
            << "round " << round;
    }
}

}  // namespace
}  // namespace cellform
