/*
 * Checks the passes that try to improve a solution by moving one machine or one part to a
 * neighbouring group, or by isolating both in new groups. A test sets up a matrix and an
 * incumbent, sets capacity and tenure, and seeds the generator so that the pass draws a chosen
 * machine and part. The pass then logs each candidate it evaluates and either takes it as the new
 * incumbent or puts the old one back. The checks compare the complete log, the tabu lists and the
 * two grids, where GridTemp shows the candidate and GridFinal the incumbent. The last tests call
 * EvaluateCandidate directly.
 */
#include "search/relocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"
#include "model/group_text.h"
#include "model/layout.h"
#include "search/candidate.h"
#include "search/evolution_log.h"
#include "test_support.h"

namespace cellform {
namespace {

using testing::GroupOf;
using testing::Groups;
using Lines = std::vector<std::string>;

// The eight log lines of one tried move.
Lines Tried(const std::string& head, const std::string& previousParts, const std::string& parts,
            const std::string& previousCells, const std::string& cells, const std::string& verdict) {
    // The order is that of the log: families before cells, and the incumbent's groups before the
    // candidate's. A move that changes only one side shows the other side's text twice.
    return {head,
            "前一次的PART：{" + previousParts + "}",
            "演化後的PART：{" + parts + "}",
            std::string(kSeparatorLine),
            "前一次的CELL：{" + previousCells + "}",
            "演化後的CELL：{" + cells + "}",
            verdict,
            std::string(kRuleLine)};
}

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The line of a rejected move shows the incumbent's efficacy, not the candidate's. At 100.00 no
// candidate can be strictly better.
const std::string kReject100 = "演化失敗，Eff=100.00%";

// A form whose incumbent is laid out by hand, as a search run leaves it between two passes.
class PassTest : public ::testing::Test {
  protected:
    ScriptedDialogs dialogs;
    TFrm_Main form{dialogs};

    // uses[p - 1] lists the machines part p needs.
    void Matrix(int machines, const std::vector<std::vector<int>>& uses) {
        testing::CreateMatrixOfUses(form, machines, uses);
    }

    // Matrix must come first, as the sizes are read from the form. The incumbent is drawn in
    // GridTemp, copied to GridFinal and measured from GridTemp, so both grids and EfficacyText
    // agree before the pass starts.
    void Incumbent(const GroupList& cells, const GroupList& families) {
        const int m = form.MachineCount;
        const int p = form.PartCount;
        form.BestCells = cells;
        form.BestFamilies = families;
        form.GridTemp.Resize(m + 1, p + 1);
        form.GridFinal.Resize(m + 1, p + 1);
        form.GridTemp.SetCells(0, 0, "P＼M");
        RenderCandidate(form, form.BestCells, form.BestFamilies);
        CopyGrid(form.GridTemp, form.GridFinal, m, p);
        form.EfficacyText = ComputeEfficacy(form.GridTemp, GroupOf(families, p), GroupOf(cells, m));
        // Anything in the memo so far is dropped, so a test can compare the complete log of its
        // pass.
        form.Mem_Debug.lines.clear();
    }

    // The values go in as captions, as text, because the form holds these settings in its edit
    // fields.
    void Parameters(int capacity, int tenure) {
        form.Edit_Capacity.caption = std::to_string(capacity);
        form.Edit_TabuTimes.caption = std::to_string(tenure);
    }

    // Seeds the generator so that the next pass draws the column of this machine and the row of this
    // part in GridTemp (column draw first).
    void Pick(int machine, int part) {
        // The draws are positions in the layout, not machine or part numbers, so the headings of
        // GridTemp are searched first. This is why Pick must follow Incumbent.
        int column = 0;
        int row = 0;
        for (int c = 1; c <= form.MachineCount; ++c)
            if (form.GridTemp.Cells(c, 0) == std::to_string(machine)) column = c;
        for (int r = 1; r <= form.PartCount; ++r)
            if (form.GridTemp.Cells(0, r) == std::to_string(part)) row = r;
        // A draw is at least 1. If the machine or part were not in the grid, its position would
        // stay 0 and the search for a seed below could not succeed.
        ASSERT_GT(column, 0);
        ASSERT_GT(row, 0);
        // Seeds are tried from 0 upwards until one gives the wanted column and then the wanted
        // row. These two draws must have the same order and the same ranges as those of the pass.
        for (std::uint32_t seed = 0;; ++seed) {
            PseudoRandom g;
            g.Seed(seed);
            const int c = g.Next() % form.MachineCount + 1;
            const int r = g.Next() % form.PartCount + 1;
            if (c == column && r == row) {
                // The form's generator starts again from the seed found, so the pass repeats
                // exactly the two draws tested here.
                form.random.Seed(seed);
                return;
            }
        }
    }

    // Every cell of the two tables, 0..MachineCount x 0..PartCount.
    std::vector<std::string> Cells(const Table& t) const {
        // Row 0 and column 0 are included, so a changed order of machines or parts shows even
        // where the entries are the same.
        std::vector<std::string> all;
        for (int c = 0; c <= form.MachineCount; ++c)
            for (int r = 0; r <= form.PartCount; ++r)
                all.push_back(t.Cells(c, r));
        return all;
    }
};

// Three blocks of two machines and two parts, all ones inside and none outside: efficacy 100.00, so
// every move is rejected.
const std::vector<std::vector<int>> kThreeBlocks = {{1, 2}, {1, 2}, {3, 4}, {3, 4}, {5, 6}, {5, 6}};

TEST_F(PassTest, CapacityFourTenureThreeTriesNextAndPreviousThenIsolates) {
    Matrix(6, kThreeBlocks);
    Incumbent(Groups({{1, 2}, {3, 4}, {5, 6}}), Groups({{1, 2}, {3, 4}, {5, 6}}));
    Parameters(4, 3);
    Pick(3, 1);
    // A copy of the generator moved on by two draws. Comparing states after the pass shows that it
    // drew once for the column and once for the row, and nothing more for its later moves.
    PseudoRandom expectedRandom = form.random;
    expectedRandom.Next();
    expectedRandom.Next();
    const auto layout = Cells(form.GridTemp);
    const auto finalList = form.List_FinalCell.items;

    // The result counts the evaluated candidates: two moves and the isolation.
    EXPECT_EQ(MachineRelocationPass(form), 3);

    const std::string fam = "(1, 2)(3, 4)(5, 6)";
    // The next cell is tried before the previous one. A moved machine goes to the end of its new
    // cell, as in (5, 6, 3), and the isolated machine and part become the last cell and the last
    // family. Each candidate starts from the unchanged incumbent, because the one before it was
    // rejected.
    EXPECT_EQ(form.Mem_Debug.lines,
              Join({Tried("嘗試將M3從Cell2to 3", fam, fam, fam, "(1, 2)(4)(5, 6, 3)", kReject100),
                    Tried("嘗試將M3從Cell2to 1", fam, fam, fam, "(1, 2, 3)(4)(5, 6)", kReject100),
                    Tried("嘗試將M3及P1獨立出來", fam, "(2)(3, 4)(5, 6)(1)", fam, "(1, 2)(4)(5, 6)(3)",
                          kReject100)}));
    // An entry holds the machine, the cell it left, the cell it entered and the remaining tenure.
    // The tenure began at 3 and is 2 at the end of this pass, in which no move was accepted. The
    // isolation leaves no entry.
    EXPECT_EQ(form.CellTabuList.entries, (std::vector<TabuEntry>{{3, 2, 3, 2}, {3, 2, 1, 2}}));
    EXPECT_TRUE(form.PartTabuList.entries.empty());
    EXPECT_EQ(form.random.State(), expectedRandom.State());
    // The incumbent is unchanged and shown again.
    EXPECT_EQ(form.BestCells, Groups({{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_EQ(form.EfficacyText, "100.00");
    EXPECT_EQ(Cells(form.GridTemp), layout);
    EXPECT_EQ(Cells(form.GridFinal), layout);
    EXPECT_EQ(form.List_FinalCell.items, finalList);
}

// One pass with its start and the complete log it must write. The machine and the part are the
// ones drawn: the pass moves one of them, may move the other to keep it with its partner group,
// and isolates both together.
struct PassCase {
    const char* name;
    bool machinePass;
    int machines;
    // For each part in turn, the machines it needs.
    std::vector<std::vector<int>> uses;
    GroupList cells, families;
    int machine, part, capacity;
    Lines log;
};

// GoogleTest finds this overload through the namespace of PassCase and uses it to print the
// parameter. A failure then shows the case's name instead of the raw bytes of the struct.
void PrintTo(const PassCase& c, std::ostream* os) {
    *os << c.name;
}

class PassCases : public PassTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassCases, WritesTheExpectedLog) {
    const PassCase& k = GetParam();
    Matrix(k.machines, k.uses);
    Incumbent(k.cells, k.families);
    Parameters(k.capacity, 3);
    // The draw comes after the incumbent is laid out, since Pick looks for the machine and the
    // part in GridTemp.
    Pick(k.machine, k.part);
    if (k.machinePass)
        MachineRelocationPass(form);
    else
        PartRelocationPass(form);
    // The complete log is compared, so a move that should not be proposed, or an isolation that
    // should be left out, fails the case as extra lines.
    EXPECT_EQ(form.Mem_Debug.lines, k.log);
    // After the pass the candidate side is gone: GridTemp and the list boxes show the incumbent, and
    // laying it out again changes nothing.
    EXPECT_EQ(Cells(form.GridTemp), Cells(form.GridFinal));
    const auto cellLines = form.List_FinalCell.items;
    const auto partLines = form.List_FinalPart.items;
    // The same groups are laid out a second time. This would show a pass that left the grid or the
    // lists in a state its own groups do not produce.
    RenderCandidate(form, form.BestCells, form.BestFamilies);
    EXPECT_EQ(Cells(form.GridTemp), Cells(form.GridFinal));
    EXPECT_EQ(form.List_FinalCell.items, cellLines);
    EXPECT_EQ(form.List_FinalPart.items, partLines);
}

// Every case keeps its incumbent, so the rejected lines show its efficacy.
const PassCase kCases[] = {
    {"SingleCellOnlyIsolates",
     true,
     3,
     {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
     Groups({{1, 2, 3}}),
     Groups({{1, 2, 3}}),
     2,
     3,
     5,
     Tried("嘗試將M2及P3獨立出來", "(1, 2, 3)", "(1, 2)(3)", "(1, 2, 3)", "(1, 3)(2)", kReject100)},
    {"SingleFamilyOnlyIsolates",
     false,
     3,
     {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
     Groups({{1, 2, 3}}),
     Groups({{1, 2, 3}}),
     2,
     3,
     5,
     Tried("嘗試將M2及P3獨立出來", "(1, 2, 3)", "(1, 2)(3)", "(1, 2, 3)", "(1, 3)(2)", kReject100)},
    {"LastCellProposesOnlyThePrevious", true, 6, kThreeBlocks, Groups({{1, 2}, {3, 4}, {5, 6}}),
     Groups({{1, 2}, {3, 4}, {5, 6}}), 5, 1, 2,
     Join({Tried("嘗試將M5從Cell3to 2", "(1, 2)(3, 4)(5, 6)", "(1, 2)(3, 4)(5, 6)", "(1, 2)(3, 4)(5, 6)",
                 "(1, 2)(3, 4, 5)(6)", kReject100),
           Tried("嘗試將M5及P1獨立出來", "(1, 2)(3, 4)(5, 6)", "(2)(3, 4)(5, 6)(1)", "(1, 2)(3, 4)(5, 6)",
                 "(1, 2)(3, 4)(6)(5)", kReject100)})},
    {"FirstCellProposesOnlyTheNext", true, 6, kThreeBlocks, Groups({{1, 2}, {3, 4}, {5, 6}}),
     Groups({{1, 2}, {3, 4}, {5, 6}}), 1, 6, 2,
     Join({Tried("嘗試將M1從Cell1to 2", "(1, 2)(3, 4)(5, 6)", "(1, 2)(3, 4)(5, 6)", "(1, 2)(3, 4)(5, 6)",
                 "(2)(3, 4, 1)(5, 6)", kReject100),
           Tried("嘗試將M1及P6獨立出來", "(1, 2)(3, 4)(5, 6)", "(1, 2)(3, 4)(5)(6)", "(1, 2)(3, 4)(5, 6)",
                 "(2)(3, 4)(5, 6)(1)", kReject100)})},
    {"LastFamilyProposesOnlyThePrevious", false, 6, kThreeBlocks, Groups({{1, 2}, {3, 4}, {5, 6}}),
     Groups({{1, 2}, {3, 4}, {5, 6}}), 1, 6, 2,
     Join({Tried("嘗試將P6從Part3to 2", "(1, 2)(3, 4)(5, 6)", "(1, 2)(3, 4, 6)(5)", "(1, 2)(3, 4)(5, 6)",
                 "(1, 2)(3, 4)(5, 6)", kReject100),
           Tried("嘗試將M1及P6獨立出來", "(1, 2)(3, 4)(5, 6)", "(1, 2)(3, 4)(5)(6)", "(1, 2)(3, 4)(5, 6)",
                 "(2)(3, 4)(5, 6)(1)", kReject100)})},
    {"FirstFamilyProposesOnlyTheNext", false, 6, kThreeBlocks, Groups({{1, 2}, {3, 4}, {5, 6}}),
     Groups({{1, 2}, {3, 4}, {5, 6}}), 5, 2, 2,
     Join({Tried("嘗試將P2從Part1to 2", "(1, 2)(3, 4)(5, 6)", "(1)(3, 4, 2)(5, 6)", "(1, 2)(3, 4)(5, 6)",
                 "(1, 2)(3, 4)(5, 6)", kReject100),
           Tried("嘗試將M5及P2獨立出來", "(1, 2)(3, 4)(5, 6)", "(1)(3, 4)(5, 6)(2)", "(1, 2)(3, 4)(5, 6)",
                 "(1, 2)(3, 4)(6)(5)", kReject100)})},
    // The machine empties cell 1; cell 2 becomes cell 1 and part 2 follows into family 1. Machine 1 is
    // alone again afterwards, so there is no isolation.
    {"MachineMoveEmptyingItsCellRepairsThePart",
     true,
     3,
     {{1}, {2, 3}, {2, 3}},
     Groups({{1}, {2, 3}}),
     Groups({{1}, {2, 3}}),
     1,
     2,
     1,
     Tried("嘗試將M1從Cell1to 2", "(1)(2, 3)", "(1, 2)(3)", "(1)(2, 3)", "(2, 3, 1)", kReject100)},
    {"PartMoveEmptyingItsFamilyRepairsTheMachine",
     false,
     3,
     {{1}, {2, 3}, {2, 3}},
     Groups({{1}, {2, 3}}),
     Groups({{1}, {2, 3}}),
     3,
     1,
     1,
     Tried("嘗試將P1從Part1to 2", "(1)(2, 3)", "(2, 3, 1)", "(1)(2, 3)", "(1, 3)(2)", kReject100)},
    // Moving back to the previous cell keeps the target's id; part 1 is already in family 1.
    {"RepairLeavesAPartAlreadyInThePartnerFamily",
     true,
     3,
     {{1, 2}, {1, 2}, {3}},
     Groups({{1, 2}, {3}}),
     Groups({{1, 2}, {3}}),
     3,
     1,
     2,
     Tried("嘗試將M3從Cell2to 1", "(1, 2)(3)", "(1, 2)(3)", "(1, 2)(3)", "(1, 2, 3)", kReject100)},
    // Two cells more than families: the target's new id 2 has no family, so the part stays.
    {"RepairWithoutAPartnerFamilyKeepsThePart",
     true,
     4,
     {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}},
     Groups({{1, 2}, {3}, {4}}),
     Groups({{1, 2, 3}}),
     3,
     1,
     1,
     Tried("嘗試將M3從Cell2to 3", "(1, 2, 3)", "(1, 2, 3)", "(1, 2)(3)(4)", "(1, 2)(4, 3)",
           "演化失敗，Eff=50.00%")},
    {"RepairWithoutAPartnerCellKeepsTheMachine",
     false,
     3,
     {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
     Groups({{1, 2, 3}}),
     Groups({{1, 2}, {3}, {4}}),
     1,
     3,
     1,
     Tried("嘗試將P3從Part2to 3", "(1, 2)(3)(4)", "(1, 2)(4, 3)", "(1, 2, 3)", "(1, 2, 3)",
           "演化失敗，Eff=50.00%")},
    // Isolation with the part alone in its family: one cell more, as many families.
    {"MachineIsolationMovesALonePart",
     true,
     3,
     {{1, 2}, {3}, {3}},
     Groups({{1, 2}, {3}}),
     Groups({{1}, {2, 3}}),
     1,
     1,
     1,
     Join({Tried("嘗試將M1從Cell1to 2", "(1)(2, 3)", "(1)(2, 3)", "(1, 2)(3)", "(2)(3, 1)", kReject100),
           Tried("嘗試將M1及P1獨立出來", "(1)(2, 3)", "(2, 3)(1)", "(1, 2)(3)", "(2)(3)(1)", kReject100)})},
    // Isolation with the machine alone in its cell: one family more, as many cells.
    {"PartIsolationMovesALoneMachine",
     false,
     3,
     {{1}, {1}, {2, 3}},
     Groups({{1}, {2, 3}}),
     Groups({{1, 2}, {3}}),
     1,
     1,
     1,
     Join({Tried("嘗試將P1從Part1to 2", "(1, 2)(3)", "(2)(3, 1)", "(1)(2, 3)", "(1)(2, 3)", kReject100),
           Tried("嘗試將M1及P1獨立出來", "(1, 2)(3)", "(2)(3)(1)", "(1)(2, 3)", "(2, 3)(1)", kReject100)})},
};

// The case names become part of the test names, so they must be unique and contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Passes, PassCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PassTest, AfterAnAcceptedMoveTheNextProposalStartsFromTheNewCellAndNothingIsIsolated) {
    Matrix(4, {{1, 2}, {1, 2}, {3, 4}, {3, 4}});
    // Machine 3 is in the wrong cell on purpose. Of the 8 ones, its two lie outside the blocks,
    // and it adds two voids for parts 1 and 2, so the efficacy is (8 - 2) / (8 + 2) = 60.00%.
    // Moving it to cell 2 leaves neither and gives 100.00%.
    Incumbent(Groups({{1, 2, 3}, {4}}), Groups({{1, 2}, {3, 4}}));
    ASSERT_EQ(form.EfficacyText, "60.00");
    Parameters(2, 3);
    Pick(3, 1);

    // Two moves were evaluated. With one of them accepted, the isolation step is left out,
    // although machine 3 still shares its cell with machine 4.
    EXPECT_EQ(MachineRelocationPass(form), 2);

    const std::string fam = "(1, 2)(3, 4)";
    EXPECT_EQ(
        form.Mem_Debug.lines,
        Join({Tried("嘗試將M3從Cell1to 2", fam, fam, "(1, 2, 3)(4)", "(1, 2)(4, 3)", "演化成功，Eff=100.00%"),
              Tried("嘗試將M3從Cell2to 1", fam, fam, "(1, 2)(4, 3)", "(1, 2, 3)(4)", kReject100)}));
    // Both tried moves stay listed, the accepted one included.
    EXPECT_EQ(form.CellTabuList.entries, (std::vector<TabuEntry>{{3, 1, 2, 3}, {3, 2, 1, 3}}));
    EXPECT_EQ(form.BestCells, Groups({{1, 2}, {4, 3}}));
    EXPECT_EQ(form.EfficacyText, "100.00");
    EXPECT_EQ(form.Lbl_Final.caption, "Efficacy:100.00%");
    // The moved machine stands at the end of its new cell, so the third column is machine 4 and
    // the last is machine 3.
    EXPECT_EQ(form.GridFinal.Cells(3, 0), "4");
    EXPECT_EQ(form.GridFinal.Cells(4, 0), "3");
    EXPECT_EQ(Cells(form.GridTemp), Cells(form.GridFinal));
}

TEST_F(PassTest, ARefusedMoveAgesOnlyItsOwnList) {
    // Both passes run on the same form, so each round lays out the incumbent again before it sets
    // the lists.
    for (bool machinePass : {true, false}) {
        Matrix(6, kThreeBlocks);
        Incumbent(Groups({{1, 2}, {3, 4}, {5, 6}}), Groups({{1, 2}, {3, 4}, {5, 6}}));
        Parameters(1, 3);
        Pick(1, 1);
        TabuList& own = machinePass ? form.CellTabuList : form.PartTabuList;
        TabuList& other = machinePass ? form.PartTabuList : form.CellTabuList;
        // The list is at its capacity of 1 and holds the very move the pass will propose: item 1
        // from group 1 to group 2. Group 1 has no previous group, so there is no other move to
        // try.
        own.entries = {{1, 1, 2, 3}};
        // The other list has the same move and an entry with a tenure of 1. Ageing this list by
        // mistake would change both.
        other.entries = {{1, 1, 2, 3}, {9, 9, 9, 1}};

        machinePass ? MachineRelocationPass(form) : PartRelocationPass(form);

        // The refused move is not added a second time; the entry's tenure only goes from 3 to 2.
        EXPECT_EQ(own.entries, (std::vector<TabuEntry>{{1, 1, 2, 2}}));
        EXPECT_EQ(other.entries, (std::vector<TabuEntry>{{1, 1, 2, 3}, {9, 9, 9, 1}}));
        // Nothing logged for the refused move: the log starts with the isolation step.
        ASSERT_EQ(form.Mem_Debug.lines.size(), 8u);
        EXPECT_EQ(form.Mem_Debug.lines[0], "嘗試將M1及P1獨立出來");
        form.CellTabuList.entries.clear();
        form.PartTabuList.entries.clear();
    }
}

// The efficacy text given to the incumbent, and whether a candidate measuring 58.82 must replace
// it.
struct VerdictCase {
    const char* incumbentText;
    bool accepted;
};

void PrintTo(const VerdictCase& c, std::ostream* os) {
    *os << c.incumbentText;
}

class Verdict : public PassTest, public ::testing::WithParamInterface<VerdictCase> {};

// The candidate measures 58.82; it must be strictly above the incumbent as a number.
TEST_P(Verdict, AcceptsOnlyAStrictlyHigherNumber) {
    Matrix(4, {{1, 3, 4}, {1, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {2, 4}});
    // All 10 entries of the two blocks are ones and 6 of the 16 ones lie outside, so the incumbent
    // measures 10 / 16 = 62.50%.
    Incumbent(Groups({{1, 3}, {2, 4}}), Groups({{1, 2}, {3, 4, 5}}));
    ASSERT_EQ(form.EfficacyText, "62.50");
    // The verdict is taken against this text, so changing it sets the incumbent's value without
    // needing another matrix for each case.
    form.EfficacyText = GetParam().incumbentText;
    const auto incumbentLayout = Cells(form.GridTemp);
    // Machine 3 moves to the second cell. The blocks still hold 10 ones but now have one void,
    // machine 3 with part 5, so the candidate measures 10 / (16 + 1) = 58.82%.
    GroupList cells = Groups({{1}, {2, 4, 3}});
    GroupList families = CloneGroupList(form.BestFamilies);

    EXPECT_EQ(EvaluateCandidate(form, cells, families), GetParam().accepted);

    // One line less than for a move in a pass: the first line, which names the move, is not
    // written by EvaluateCandidate.
    ASSERT_EQ(form.Mem_Debug.lines.size(), 7u);
    EXPECT_EQ(form.Mem_Debug.lines[4], "演化後的CELL：{(1)(2, 4, 3)}");
    EXPECT_EQ(form.Mem_Debug.lines[6], kRuleLine);
    if (GetParam().accepted) {
        EXPECT_EQ(form.Mem_Debug.lines[5], "演化成功，Eff=58.82%");
        EXPECT_EQ(form.EfficacyText, "58.82");
        EXPECT_EQ(form.Lbl_Final.caption, "Efficacy:58.82%");
        EXPECT_EQ(form.BestCells, Groups({{1}, {2, 4, 3}}));
        // The candidate lists are passed in and may be changed. Afterwards they equal the
        // incumbent whatever the verdict, so the next move can start from them.
        EXPECT_EQ(cells, form.BestCells);
        EXPECT_EQ(Cells(form.GridFinal), Cells(form.GridTemp));
        // The accepted layout really differs from the old one; without this check, a candidate
        // that changed nothing would also pass.
        EXPECT_NE(Cells(form.GridFinal), incumbentLayout);
    } else {
        // The rejected line repeats the incumbent's text, so 58.82, the candidate's own value,
        // appears only where both are equal.
        EXPECT_EQ(form.Mem_Debug.lines[5], std::string("演化失敗，Eff=") + GetParam().incumbentText + "%");
        EXPECT_EQ(form.EfficacyText, GetParam().incumbentText);
        EXPECT_EQ(form.BestCells, Groups({{1, 3}, {2, 4}}));
        EXPECT_EQ(cells, form.BestCells);
        EXPECT_EQ(families, form.BestFamilies);
        // The rejected candidate had been drawn in GridTemp for measuring, so the incumbent must
        // be drawn there again.
        EXPECT_EQ(Cells(form.GridTemp), incumbentLayout);
        EXPECT_EQ(Cells(form.GridFinal), incumbentLayout);
    }
}

// An equal value is rejected and one hundredth less is accepted. The texts 9.00 and 100.00 differ
// in length from 58.82 and would sort the other way as strings, which shows that numbers are
// compared.
INSTANTIATE_TEST_SUITE_P(Texts, Verdict,
                         ::testing::Values(VerdictCase{"58.82", false}, VerdictCase{"58.81", true},
                                           VerdictCase{"9.00", true}, VerdictCase{"100.00", false}),
                         [](const auto& info) {
                             // The texts contain a dot, which GoogleTest does not allow in a test
                             // name, so they cannot be used as they are.
                             return testing::TestNameOf(std::string("incumbent ") + info.param.incumbentText);
                         });

}  // namespace
}  // namespace cellform
