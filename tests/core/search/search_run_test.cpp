/*
 * Runs the tabu search end to end on a form with scripted dialogs and fixed clocks, then compares
 * what the form, its log and the disk hold afterwards. Each test fills the incidence matrix,
 * computes the similarities and adds a product threshold where one is wanted, because a run
 * without a threshold ends in a message. The calendar seconds seed the random draws, so a fixed
 * reading makes the whole run repeatable. Tests that expect an error box go through Dispatch,
 * which reports the failure and returns false; most others start the run directly.
 */
#include "search/search_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"
#include "model/group_text.h"
#include "model/layout.h"
#include "model/pseudo_random.h"
#include "search/candidate.h"
#include "search/evolution_log.h"
#include "test_support.h"

namespace cellform {
namespace {

using testing::GroupOf;
using testing::ReadBytes;
using testing::TempPath;
using Lines = std::vector<std::string>;

// Clocks that return fixed readings: the calendar seconds, then the tick counts in turn (the last one
// repeats).
Clocks FixedClocks(std::int64_t seconds, std::vector<std::uint32_t> ticks = {1000, 1000}) {
    // The position lives behind a shared_ptr because the lambda is not mutable and Clocks may be
    // copied: all copies then advance the same counter.
    auto next = std::make_shared<std::size_t>(0);
    // ticks must hold at least one reading, since size() - 1 would wrap for an empty vector. With
    // {1000, 1750} the calls return 1000, 1750, 1750 and so on.
    return Clocks{[ticks, next] { return ticks[std::min(ticks.size() - 1, (*next)++)]; },
                  [seconds] { return seconds; }};
}

// A form with a matrix, its similarities and product thresholds, saving its log to a temp file.
struct Bench {
    // Declared before form, which is constructed with it, and therefore destroyed after it.
    ScriptedDialogs dialogs;
    TFrm_Main form;
    std::filesystem::path logPath;

    // A run reads the tick counter twice, at its start and at its end, so the default pair gives
    // an elapsed time of 0 ms.
    Bench(std::int64_t seconds, std::vector<std::uint32_t> ticks = {1000, 1000})
        : form(dialogs, FixedClocks(seconds, std::move(ticks))), logPath(TempPath("cellform_run")) {
        // A file left by an earlier test would make the checks that no log was written fail.
        std::filesystem::remove(logPath);
        form.logFilePath = logPath.string();
    }
    ~Bench() { std::filesystem::remove(logPath); }

    // uses[p - 1] lists the machines part p needs.
    void Matrix(int machines, const std::vector<std::vector<int>>& uses,
                std::initializer_list<float> thresholds) {
        // The order matters: the similarities are computed from the matrix entries, so the matrix
        // has to be complete first. An empty threshold list leaves the form without any, the case
        // in which the run is refused.
        testing::CreateMatrixOfUses(form, machines, uses);
        form.RecomputeSimilarity();
        for (float t : thresholds)
            InsertThreshold(form.ProductThresholds, t);
    }

    // A standard instance: "machines parts", then per machine its number and its parts.
    void Instance(const std::string& file, std::initializer_list<float> thresholds) {
        std::ifstream in(testing::StandardInstance(file));
        // ASSERT returns from this function alone. The calling test carries on with a form that
        // has no matrix, so the first failure reported is the one to look at.
        ASSERT_TRUE(in) << file;
        std::string line;
        int machines = 0;
        int parts = 0;
        std::vector<std::vector<int>> uses;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            // machines doubles as the flag for the size line: while it is 0, the first line that
            // is neither empty nor a # comment is taken as the sizes.
            if (machines == 0) {
                fields >> machines >> parts;
                uses.assign(static_cast<std::size_t>(parts), {});
                continue;
            }
            int m = 0;
            int p = 0;
            fields >> m;
            // Transposes the file, which lists parts per machine, into machines per part. Numbers
            // start at 1: the line "3 1 5" appends machine 3 to uses[0] and uses[4].
            while (fields >> p)
                uses[static_cast<std::size_t>(p) - 1].push_back(m);
        }
        Matrix(machines, uses, thresholds);
    }

    // Calls Start without Dispatch, so an exception reaches the test instead of becoming an error
    // box. Message boxes still end up in dialogs.messages.
    RunStats Run() { return form.Start().stats; }
};

// Parts 1, 2 use machines 1, 3, 4; parts 3, 4 all four machines; part 5 machines 2 and 4. With the
// threshold 0.50 the initial solution has the families (1, 2)(3, 4, 5) and the cells (1, 3)(2, 4):
// full blocks and six exceptional entries, efficacy 10 / 16 = 62.50. Moving machine 3 into cell 2
// gives 10 / 17, rejected.
const std::vector<std::vector<int>> kExampleRows = {{1, 3, 4}, {1, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {2, 4}};
// Seeded with 4 the first draw is 1385; 1385 mod 4 + 1 = 2, the column of machine 3.
constexpr std::int64_t kExampleSeconds = 4;

// Checks what holds after any run that reached the cycles: empty tabu lists, cells and families
// that are true partitions, and captions and grids that agree with the incumbent. It lays the
// incumbent out again, so it writes to the form and belongs at the end of a test.
void ExpectConsistentResult(TFrm_Main& form) {
    EXPECT_TRUE(form.CellTabuList.entries.empty());
    EXPECT_TRUE(form.PartTabuList.entries.empty());
    // One slot more than there are machines, because machine numbers start at 1; slot 0 stays
    // unused.
    std::vector<int> machineSeen(static_cast<std::size_t>(form.MachineCount) + 1, 0);
    std::vector<int> partSeen(static_cast<std::size_t>(form.PartCount) + 1, 0);
    // Column 0 and row 0 of the grid hold the headings, hence the increment before use here and
    // for the rows below.
    int column = 0;
    for (const Group& g : form.BestCells.groups) {
        for (int m : g.members) {
            ++machineSeen[static_cast<std::size_t>(m)];
            EXPECT_EQ(form.GridFinal.Cells(++column, 0), std::to_string(m));
        }
    }
    int row = 0;
    for (const Group& g : form.BestFamilies.groups) {
        for (int p : g.members) {
            ++partSeen[static_cast<std::size_t>(p)];
            EXPECT_EQ(form.GridFinal.Cells(0, ++row), std::to_string(p));
        }
    }
    // Counts the machines seen exactly once. One that is missing or sits in two cells lowers the
    // count below MachineCount, so equality proves a partition; the same goes for the parts.
    EXPECT_EQ(std::count(machineSeen.begin() + 1, machineSeen.end(), 1), form.MachineCount);
    EXPECT_EQ(std::count(partSeen.begin() + 1, partSeen.end(), 1), form.PartCount);
    // Recomputes the efficacy from the final grid and the incumbent's groups, so a text left over
    // from a rejected candidate would show up here.
    EXPECT_EQ(form.EfficacyText, ComputeEfficacy(form.GridFinal, GroupOf(form.BestFamilies, form.PartCount),
                                                 GroupOf(form.BestCells, form.MachineCount)));
    EXPECT_EQ(form.Lbl_Final.caption, "Efficacy:" + form.EfficacyText + "%");
    for (int c = 0; c <= form.MachineCount; ++c)
        for (int r = 0; r <= form.PartCount; ++r)
            ASSERT_EQ(form.GridTemp.Cells(c, r), form.GridFinal.Cells(c, r));
    // GridTemp and the final list boxes show the incumbent: laying it out again changes nothing.
    const Lines cellLines = form.List_FinalCell.items;
    // Copies, not references: RenderCandidate rewrites these list boxes, and a reference would
    // compare them with themselves.
    const Lines partLines = form.List_FinalPart.items;
    RenderCandidate(form, form.BestCells, form.BestFamilies);
    EXPECT_EQ(form.List_FinalCell.items, cellLines);
    EXPECT_EQ(form.List_FinalPart.items, partLines);
    for (int c = 0; c <= form.MachineCount; ++c)
        for (int r = 0; r <= form.PartCount; ++r)
            ASSERT_EQ(form.GridTemp.Cells(c, r), form.GridFinal.Cells(c, r));
}

// The eleven controls that a run locks. Callers compare with vectors of length 11, so a control
// added here has to be counted there as well.
std::vector<bool> RunControlsEnabled(const FormState& f) {
    return {
        f.Btn_add1.enabled,       f.Btn_reset1.enabled,     f.Btn_FirstSol.enabled, f.Edit_Capacity.enabled,
        f.Edit_TabuTimes.enabled, f.Edit_Iteration.enabled, f.N3.enabled,           f.N2.enabled,
        f.N_Open.enabled,         f.N_Save.enabled,         f.N_Optimize.enabled};
}

TEST(PseudoRandom, DrawsFifteenBitsOfTheLinearCongruence) {
    PseudoRandom g;
    g.Seed(1);
    EXPECT_EQ(g.Next(), 346);  // (1 * 22695477 + 1) >> 16
    EXPECT_EQ(g.Next(), 130);
    g.Seed(0xFFFFFFFFu);
    // Unsigned arithmetic wraps modulo 2^32, giving 4272271820. Shifted by 16 that is 65189, and
    // the mask drops the top bit: 65189 - 32768 = 32421. This seed therefore fails if the mask is
    // missing, which the draw of 346 would not reveal.
    const std::uint32_t state = 0xFFFFFFFFu * 22695477u + 1u;
    EXPECT_EQ(g.Next(), static_cast<int>((state >> 16) & 0x7FFF));
    EXPECT_EQ(g.State(), state);
}

TEST(SearchRun, LogBeginsWithTheInitialSolutionAndTheFirstTriedMove) {
    Bench b(kExampleSeconds);
    b.Matrix(4, kExampleRows, {0.5f});
    b.Run();
    ASSERT_TRUE(b.dialogs.messages.empty());
    const Lines& log = b.form.Mem_Debug.lines;
    // Guards the iterator arithmetic below, which would run past the end of a shorter log.
    ASSERT_GE(log.size(), 16u);
    const Lines head(log.begin(), log.begin() + 16);
    // In the initial section the previous and the evolved groups are the same, as nothing has
    // moved yet. The tried cell reads (2, 4, 3) because a moved machine is appended, not sorted
    // in. The failure line gives the 62.50 of the solution kept, not the 10 / 17 = 58.82 of the
    // attempt.
    EXPECT_EQ(head, (Lines{
                        "                初始資料",
                        "               ---------------",
                        "前一次的PART：{(1, 2)(3, 4, 5)}",
                        "演化後的PART：{(1, 2)(3, 4, 5)}",
                        "               ---------------",
                        "前一次的CELL：{(1, 3)(2, 4)}",
                        "演化後的CELL：{(1, 3)(2, 4)}",
                        "                演化開始",
                        "嘗試將M3從Cell1to 2",
                        "前一次的PART：{(1, 2)(3, 4, 5)}",
                        "演化後的PART：{(1, 2)(3, 4, 5)}",
                        "               ---------------",
                        "前一次的CELL：{(1, 3)(2, 4)}",
                        "演化後的CELL：{(1)(2, 4, 3)}",
                        "演化失敗，Eff=62.50%",
                        std::string(135, '='),
                    }));
    EXPECT_EQ(b.form.Label2.caption, "Efficacy:62.50%");
    ExpectConsistentResult(b.form);
}

TEST(SearchRun, SavesTheLogAsBig5WithCrLfReplacingTheFile) {
    Bench b(kExampleSeconds);
    b.Matrix(4, kExampleRows, {0.5f});
    {
        // One MiB of filler, far longer than the new log: appending, or overwriting without
        // truncation, would leave some of it behind. The inner scope closes the stream before the
        // run opens the same path.
        std::ofstream old(b.logPath, std::ios::binary);
        old << std::string(1 << 20, 'z');
    }
    b.Run();
    std::string expected;
    for (const std::string& line : b.form.Mem_Debug.lines)
        expected += ToBig5(line) + "\r\n";
    const std::string bytes = ReadBytes(b.logPath);
    EXPECT_EQ(bytes, expected);
    // Spelled out as bytes so that the check does not depend on ToBig5, which also built the
    // expected text above. The 26 bytes are 16 blanks, four characters of two bytes each, and CR
    // LF.
    EXPECT_EQ(bytes.substr(0, 26), std::string(16, ' ') + "\xAA\xEC\xA9\x6C\xB8\xEA\xAE\xC6\r\n");
}

TEST(SearchRun, ShowsTheResultsLocksTheControlsDuringTheCyclesAndUnlocksThem) {
    ScriptedDialogs dialogs;
    std::vector<std::vector<bool>> seenAtTicks;
    // The clock has to look at the form, yet the form is constructed from the clocks. The pointer
    // breaks the circle and must be set before the first tick is read.
    TFrm_Main* formPtr = nullptr;
    std::uint32_t tick = 5000;
    Clocks clocks{[&] {
                      // Every tick reading also records the state of the controls, which gives a
                      // view into the middle of a run without any hook in the search.
                      seenAtTicks.push_back(RunControlsEnabled(*formPtr));
                      const std::uint32_t t = tick;
                      // The readings are 5000 and 75000, hence the 70.000 seconds expected below.
                      tick += 70000;
                      return t;
                  },
                  [] { return kExampleSeconds; }};
    TFrm_Main form(dialogs, clocks);
    formPtr = &form;
    const auto path = TempPath("cellform_run");
    form.logFilePath = path.string();
    form.CreateMatrix(4, 5);
    for (std::size_t p = 0; p < kExampleRows.size(); ++p)
        for (int m : kExampleRows[p])
            form.SetSourceEntry(m, static_cast<int>(p) + 1, true);
    form.RecomputeSimilarity();
    InsertThreshold(form.ProductThresholds, 0.5f);

    EXPECT_TRUE(form.Dispatch([&] { form.Btn_FirstSolClick(); }));

    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.errors.empty());
    // Exactly two readings per run; the first is taken when the controls are already locked.
    ASSERT_EQ(seenAtTicks.size(), 2u);
    EXPECT_EQ(seenAtTicks[0], std::vector<bool>(11, false));
    EXPECT_EQ(RunControlsEnabled(form), std::vector<bool>(11, true));
    EXPECT_EQ(form.Lbl_SpTime.caption, "花費時間：70.000秒");
    EXPECT_TRUE(form.GridFS.visible && form.GridFinal.visible && form.GroupFinal.visible &&
                form.Label3.visible && form.List_Part.visible && form.List_Cell.visible &&
                form.Lbl_parts.visible && form.Lbl_cells.visible);
    EXPECT_EQ(form.GridFS.Cells(0, 0), "P＼M");
    EXPECT_EQ(form.GridFinal.Cells(0, 0), "P＼M");
    // Four machines and five parts, plus the heading column and row.
    EXPECT_EQ(form.GridFS.ColCount(), 5);
    EXPECT_EQ(form.GridFS.RowCount(), 6);
    EXPECT_EQ(form.List_Part.items, (Lines{"1 : (1, 2)", "2 : (3, 4, 5)"}));
    EXPECT_FALSE(form.List_FinalCell.items.empty());
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
    ExpectConsistentResult(form);
}

TEST(SearchRun, ElapsedTimeSurvivesAWrapOfTheTickCounter) {
    // The unsigned difference 0x00000100 - 0xFFFFFF00 wraps to 0x200 = 512, the true distance
    // across the overflow. A signed or wider subtraction would give a negative or huge time.
    Bench b(kExampleSeconds, {0xFFFFFF00u, 0x00000100u});
    b.Matrix(4, kExampleRows, {0.5f});
    EXPECT_EQ(b.Run().elapsedMs, 512u);
    EXPECT_EQ(b.form.Lbl_SpTime.caption, "花費時間：0.512秒");
}

struct CycleCase {
    const char* name;
    int machines;
    std::vector<std::vector<int>> uses;
    const char* efficacy;
    int cycles;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CycleCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CycleCase& c, std::ostream* os) {
    *os << c.name;
}

class Cycles : public ::testing::TestWithParam<CycleCase> {};

TEST_P(Cycles, EndWhenACycleLeavesTheEfficacyTextUnchanged) {
    Bench b(7);
    b.Matrix(GetParam().machines, GetParam().uses, {0.5f});
    const RunStats stats = b.Run();
    EXPECT_EQ(b.form.EfficacyText, GetParam().efficacy);
    EXPECT_EQ(stats.cycles, GetParam().cycles);
    EXPECT_GT(stats.evaluations, 0);
    ExpectConsistentResult(b.form);
}

INSTANTIATE_TEST_SUITE_P(Runs, Cycles,
                         ::testing::Values(
                             // Nothing can rise above 0.00: one cycle.
                             CycleCase{"AllZero", 3, {{}, {}, {}}, "0.00", 1},
                             // Nothing can rise above 100.00, but the first cycle compares with 0.00.
                             CycleCase{"PerfectBlocks", 4, {{1, 2}, {1, 2}, {3, 4}, {3, 4}}, "100.00", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SearchRun, TheSameSecondGivesTheSameRun) {
    Bench first(1234567);
    Bench second(1234567);
    first.Instance("10x10_Mosier_Taube(1985a).txt", {0.3f});
    second.Instance("10x10_Mosier_Taube(1985a).txt", {0.3f});
    const RunStats a = first.Run();
    const RunStats b = second.Run();
    // The streamed operand is evaluated only when the assertion fails, so messages[0] is not
    // touched while the list is empty.
    ASSERT_TRUE(first.dialogs.messages.empty()) << first.dialogs.messages[0];
    EXPECT_EQ(a.cycles, b.cycles);
    EXPECT_EQ(a.evaluations, b.evaluations);
    // The strictest of these comparisons: the log records each tried move, so two runs that reach
    // the same result by different paths still differ here.
    EXPECT_EQ(first.form.Mem_Debug.lines, second.form.Mem_Debug.lines);
    EXPECT_EQ(first.form.BestCells, second.form.BestCells);
    EXPECT_EQ(first.form.BestFamilies, second.form.BestFamilies);
    EXPECT_EQ(first.form.EfficacyText, second.form.EfficacyText);
    ExpectConsistentResult(first.form);
}

struct RunCase {
    const char* file;
    float threshold;
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.file << " " << c.threshold;
}

class Instances : public ::testing::TestWithParam<RunCase> {};

TEST_P(Instances, EndWithAConsistentIncumbentAndEmptyTabuLists) {
    for (std::int64_t seconds : {1, 2, 3}) {
        Bench b(seconds);
        b.Instance(GetParam().file, {GetParam().threshold});
        const RunStats stats = b.Run();
        ASSERT_TRUE(b.dialogs.messages.empty()) << b.dialogs.messages[0];
        // The first cycle is compared with 0.00, so any positive efficacy counts as a change and
        // calls for at least one more cycle.
        EXPECT_GE(stats.cycles, 2);
        ExpectConsistentResult(b.form);
    }
}

// The file names contain brackets and dots, which GoogleTest does not accept in test names, so
// TestNameOf supplies the name.
INSTANTIATE_TEST_SUITE_P(Standard, Instances,
                         ::testing::Values(RunCase{"5x7_King_Nakornchai(1982)[Figure-1a].txt", 0.3f},
                                           RunCase{"10x10_Mosier_Taube(1985a).txt", 0.3f}),
                         [](const auto& info) { return testing::TestNameOf(info.param.file); });

TEST(SearchRun, WithoutAThresholdOnlyTheMessageIsShown) {
    Bench b(5);
    b.Matrix(4, kExampleRows, {});
    // Stands in for the result of an earlier run. The refused run must still clear it, or the form
    // would keep groups that do not belong to the current matrix.
    b.form.BestCells.groups = {Group{1, {1, 2, 3, 4}}};
    b.form.BestFamilies.groups = {Group{1, {1, 2, 3, 4, 5}}};
    b.Run();
    EXPECT_EQ(b.dialogs.messages, Lines{"未設定Product門檻值!!!"});
    EXPECT_TRUE(b.form.BestCells.groups.empty());
    EXPECT_TRUE(b.form.BestFamilies.groups.empty());
    EXPECT_FALSE(b.form.GridFS.visible);
    EXPECT_FALSE(b.form.GroupFinal.visible);
    EXPECT_FALSE(b.form.List_Part.visible);
    // The memo still holds the text it had before the run: a refused run does not even clear the
    // log.
    EXPECT_EQ(b.form.Mem_Debug.lines, Lines{"Mem_Debug"});
    EXPECT_EQ(RunControlsEnabled(b.form), std::vector<bool>(11, true));
    EXPECT_FALSE(std::filesystem::exists(b.logPath));
}

TEST(SearchRun, DifferentFamilyAndCellCountsStopAfterShowingTheInitialSolution) {
    // Three families of two identical parts each, four machines: shares of two leave family 3 without
    // a cell.
    Bench b(5);
    b.Matrix(4, {{1}, {1}, {2}, {2}, {3, 4}, {3, 4}}, {0.5f});
    // Marks left as if by an earlier run. They show where the run stops: the initial solution's
    // grids and lists are filled in, while the log, the final caption and the final lists stay as
    // they were.
    b.form.Mem_Debug.lines = {"earlier log"};
    b.form.Lbl_Final.caption = "Efficacy:1.00%";
    b.form.List_FinalPart.items = {"earlier"};
    b.Run();
    EXPECT_EQ(b.dialogs.messages, Lines{"實驗中止，PART與CELL分群量不一致，請檢查門檻值的設定"});
    EXPECT_EQ(CountGroups(b.form.BestFamilies), 3);
    EXPECT_EQ(CountGroups(b.form.BestCells), 2);
    EXPECT_TRUE(b.form.GridFS.visible);
    EXPECT_TRUE(b.form.GridFinal.visible);
    EXPECT_FALSE(b.form.GroupFinal.visible);
    EXPECT_EQ(b.form.List_Part.items.size(), 3u);
    EXPECT_FALSE(b.form.Label2.caption.empty());
    EXPECT_EQ(b.form.Mem_Debug.lines, Lines{"earlier log"});
    EXPECT_EQ(b.form.Lbl_Final.caption, "Efficacy:1.00%");
    EXPECT_EQ(b.form.List_FinalPart.items, Lines{"earlier"});
    EXPECT_EQ(RunControlsEnabled(b.form), std::vector<bool>(11, true));
    EXPECT_FALSE(std::filesystem::exists(b.logPath));
}

TEST(SearchRun, ALogThatCannotBeSavedShowsTheErrorBoxAfterTheResults) {
    Bench b(kExampleSeconds, {0, 1234});
    b.Matrix(4, kExampleRows, {0.5f});
    // The parent directory must not exist, so that creating the file fails whatever rights the
    // test runs with.
    const std::string path =
        (std::filesystem::temp_directory_path() / "cellform_no_such_dir" / "Debug.txt").string();
    b.form.logFilePath = path;
    EXPECT_FALSE(b.form.Dispatch([&] { b.form.Btn_FirstSolClick(); }));
    EXPECT_EQ(b.dialogs.errors, Lines{"Cannot create file " + path + "."});
    // The time, the log and the unlocked controls are all in place despite the error, because
    // saving comes after the results are shown.
    EXPECT_EQ(b.form.Lbl_SpTime.caption, "花費時間：1.234秒");
    EXPECT_EQ(b.form.Mem_Debug.lines[0], "                初始資料");
    EXPECT_EQ(RunControlsEnabled(b.form), std::vector<bool>(11, true));
    ExpectConsistentResult(b.form);
}

TEST(SearchRun, AFailureInsideAPassUnlocksTheControls) {
    Bench b(kExampleSeconds);
    b.Matrix(4, kExampleRows, {0.5f});
    // The text is converted inside the pass, after the controls are locked and the opening log
    // lines are written. That is why the last line expected below is the heading of the evolution,
    // and why unlocking has to happen on the failure path too.
    b.form.Edit_Capacity.caption = "abc";  // read by the first pass
    EXPECT_FALSE(b.form.Dispatch([&] { b.form.Btn_FirstSolClick(); }));
    EXPECT_EQ(b.dialogs.errors, Lines{"'abc' is not a valid integer value."});
    EXPECT_EQ(RunControlsEnabled(b.form), std::vector<bool>(11, true));
    EXPECT_TRUE(b.form.CellTabuList.entries.empty());
    EXPECT_TRUE(b.form.PartTabuList.entries.empty());
    EXPECT_EQ(b.form.Mem_Debug.lines.back(), "                演化開始");
    EXPECT_FALSE(std::filesystem::exists(b.logPath));
}

TEST(SearchRun, ARunWhoseLogOutgrowsItsBoundStopsWithAnErrorBox) {
    Bench b(kExampleSeconds);
    b.Matrix(4, kExampleRows, {0.5f});
    // The largest values the fields accept: the log would grow until memory runs out.
    b.form.Edit_Capacity.caption = "2147483647";
    b.form.Edit_Iteration.caption = "2147483647";
    b.form.logLimitBytes = std::size_t{1} << 20;
    EXPECT_FALSE(b.form.Dispatch([&] { b.form.Btn_FirstSolClick(); }));
    // Dispatch puts a full stop after the exception's text, so one is added here as well.
    EXPECT_EQ(b.dialogs.errors, Lines{std::string(LogLimitError(b.form.logLimitBytes).what()) + "."});
    EXPECT_NE(b.dialogs.errors[0].find("limit of 1 MiB"), std::string::npos);
    // The two bounds belong together: the log never passes 1048576 bytes, yet it holds more than
    // 524288, so the run was stopped by the limit and not by some earlier failure.
    EXPECT_LE(b.form.logBytes, b.form.logLimitBytes);
    EXPECT_GT(b.form.logBytes, b.form.logLimitBytes / 2);
    EXPECT_EQ(RunControlsEnabled(b.form), std::vector<bool>(11, true));
    EXPECT_TRUE(b.form.CellTabuList.entries.empty());
    EXPECT_FALSE(std::filesystem::exists(b.logPath));
}

// A run whose cancel flag is set (here by its third progress report) stops before its next pass and
// ends as a completed run ends: the time shown, no tabu entry left, the controls unlocked and the
// log written so far saved.
TEST(SearchRun, ACancelledRunStopsBeforeItsNextPassAndEndsAsACompletedOne) {
    Bench b(kExampleSeconds, {1000, 1750});
    b.Matrix(4, kExampleRows, {0.5f});
    // The control holds a pointer to this flag and the callback refers to locals, so all of them
    // have to outlive RunStart.
    std::atomic<bool> cancel{false};
    std::vector<RunProgress> reports;
    RunControl control;
    control.cancel = &cancel;
    control.onProgress = [&](const RunProgress& progress) {
        reports.push_back(progress);
        if (reports.size() == 3) cancel.store(true);
    };
    const RunOutcome outcome = b.form.RunStart(control);
    EXPECT_EQ(outcome.status, RunStatus::Cancelled);
    // Still three reports after the cancelling one, so no further pass was run. The efficacy in
    // the last report equals the form's, as nothing changed after it.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports.back().cycle, 1);
    EXPECT_EQ(reports.back().efficacyText, b.form.EfficacyText);
    EXPECT_EQ(outcome.stats.cycles, 1);
    // 1750 - 1000 = 750 ms: a cancelled run takes its closing tick reading too.
    EXPECT_EQ(b.form.Lbl_SpTime.caption, "花費時間：0.750秒");
    EXPECT_TRUE(b.form.CellTabuList.entries.empty());
    EXPECT_TRUE(b.form.PartTabuList.entries.empty());
    EXPECT_TRUE(b.form.Btn_FirstSol.enabled && b.form.Edit_Iteration.enabled && b.form.N3.enabled);
    std::string expected;
    for (const std::string& line : b.form.Mem_Debug.lines)
        expected += ToBig5(line) + "\r\n";
    EXPECT_EQ(ReadBytes(b.logPath), expected);
    // No message box: the user asked for the stop.
    b.form.FinishStart(outcome);
    EXPECT_TRUE(b.dialogs.messages.empty());
}

TEST(SearchRun, AFormWithoutALogPathSavesNoLog) {
    Bench b(kExampleSeconds);
    b.Matrix(4, kExampleRows, {0.5f});
    b.form.logFilePath.clear();
    EXPECT_TRUE(b.form.Dispatch([&] { b.form.Btn_FirstSolClick(); }));
    EXPECT_TRUE(b.dialogs.errors.empty());
    // The run still fills the memo on the form; an empty path leaves out just the saving and is
    // not treated as an error.
    EXPECT_GT(b.form.Mem_Debug.lines.size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(b.logPath));
}

}  // namespace
}  // namespace cellform
