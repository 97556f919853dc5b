// The optimiser: incremental efficacy against the full count, valid results the window can hold,
// reproducible iteration-bounded runs, known optima of small matrices, offering a solution to the
// window, cancelling a run, and the stall rule.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"
#include "io/big5.h"
#include "io/matrix_file.h"
#include "optimize/cell_state.h"
#include "optimize/construction.h"
#include "optimize/local_search.h"
#include "optimize/optimize.h"
#include "optimize/perturbation.h"
#include "optimize_support.h"
#include "search/evolution_log.h"
#include "test_support.h"

namespace cellform::optimize {
namespace {

using testing::AllCells;
using testing::Bits;
using testing::Bounded;
using testing::Groups;
using testing::RandomMatrix;
using testing::ReadBytes;
using testing::ReadInstance;
using testing::ScratchDir;

struct NamedMatrix {
    const char* name;
    MatrixData data;
};

std::vector<NamedMatrix> TestMatrices() {
    return {
        {"40x100", ReadInstance("40x100_Chandrasekharan_Rajagopalan(1987).txt")},
        {"37x53 dense", ReadInstance("37x53_McCormick(1972).txt")},
        {"random 70x9 (two words per part)", RandomMatrix(70, 9, 0.4, 3)},
        {"random 13x17 sparse", RandomMatrix(13, 17, 0.08, 4)},
    };
}

// Long random sequences of single moves, cells allowed to empty: after every move the efficacy is
// the one predicted for it, and now and then it, the counts and the use tables equal a full count.
TEST(OptimizeState, IncrementalEfficacyEqualsFullCount) {
    for (const NamedMatrix& nm : TestMatrices()) {
        SCOPED_TRACE(nm.name);
        const BitMatrix bits = Bits(nm.data);
        const Incidence inc = MakeIncidence(bits);
        Rng rng(11);
        const int cells = 1 + rng.Below(std::min(bits.Machines(), bits.Parts()));
        CellState state = MakeState(inc, ConstructRandom(inc, cells, rng, false));
        for (int step = 1; step <= 20000; ++step) {
            const int t = rng.Below(cells);
            Ratio predicted;
            if (rng.Below(2) == 0) {
                const int m = rng.Below(bits.Machines());
                predicted = state.EfficacyAfterMachineMove(m, t);
                state.MoveMachine(m, t);
            } else {
                const int p = rng.Below(bits.Parts());
                predicted = state.EfficacyAfterPartMove(p, t);
                state.MovePart(p, t);
            }
            ASSERT_EQ(state.Efficacy().num, predicted.num) << "step " << step;
            ASSERT_EQ(state.Efficacy().den, predicted.den) << "step " << step;
            if (step % 1000 != 0) continue;
            const Ratio full = FullEfficacy(bits, state.ToSolution());
            ASSERT_EQ(state.Efficacy().num, full.num) << "step " << step;
            ASSERT_EQ(state.Efficacy().den, full.den) << "step " << step;
            const CellState fresh(inc, cells, state.MachineCells(), state.PartCells());
            ASSERT_EQ(state.Area(), fresh.Area());
            for (int k = 0; k < cells; ++k) {
                ASSERT_EQ(state.MachinesIn(k), fresh.MachinesIn(k));
                ASSERT_EQ(state.PartsIn(k), fresh.PartsIn(k));
                for (int p = 0; p < bits.Parts(); ++p)
                    ASSERT_EQ(state.PartUse(p, k), fresh.PartUse(p, k));
                for (int m = 0; m < bits.Machines(); ++m)
                    ASSERT_EQ(state.MachineUse(m, k), fresh.MachineUse(m, k));
            }
        }
    }
}

// A valid partition with cell i paired with family i, which the window's group lists hold as they
// are and lay out with the efficacy the optimiser reported.
void ExpectWindowCanHold(const MatrixData& data, const OptimizeResult& r) {
    const BitMatrix bits = Bits(data);
    ASSERT_TRUE(IsValidSolution(bits, r.best));
    EXPECT_EQ(FullEfficacy(bits, r.best).num, r.ratio.num);
    EXPECT_EQ(FullEfficacy(bits, r.best).den, r.ratio.den);
    const GroupList cells = CellsAsGroupList(r.best), families = FamiliesAsGroupList(r.best);
    ASSERT_EQ(CountGroups(cells), CountGroups(families));
    for (int i = 0; i < CountGroups(cells); ++i) {
        EXPECT_EQ(cells.groups[static_cast<std::size_t>(i)].id, i + 1);
        EXPECT_EQ(families.groups[static_cast<std::size_t>(i)].id, i + 1);
    }
    for (int m = 1; m <= data.machines; ++m)
        EXPECT_NE(FindGroupOfMember(cells, m), kNoGroup);
    for (int p = 1; p <= data.parts; ++p)
        EXPECT_NE(FindGroupOfMember(families, p), kNoGroup);

    ScriptedDialogs dialogs;
    TFrm_Main form(dialogs);
    form.LoadMatrix(data);
    ASSERT_TRUE(form.OfferSolution(cells, families, "ILS"));
    EXPECT_EQ(form.BestCells, cells);
    EXPECT_EQ(form.BestFamilies, families);
    EXPECT_NEAR(std::stod(form.EfficacyText), r.efficacy, 0.005 + 1e-9);
}

TEST(Optimize, ReturnsPartitionsTheWindowCanHold) {
    std::vector<NamedMatrix> matrices = TestMatrices();
    matrices.push_back({"all zero", RandomMatrix(6, 5, 0.0, 1)});
    matrices.push_back({"all one", RandomMatrix(4, 7, 1.1, 1)});
    matrices.push_back({"two machines", RandomMatrix(2, 30, 0.5, 5)});
    MatrixData emptyLines = RandomMatrix(12, 15, 0.3, 6);
    for (int p = 1; p <= 15; ++p)
        emptyLines.bits.Set(5, p, false);  // machine 5 unused
    for (int m = 1; m <= 12; ++m)
        emptyLines.bits.Set(m, 8, false);  // part 8 unused
    matrices.push_back({"unused machine and part", emptyLines});
    for (const NamedMatrix& nm : matrices) {
        SCOPED_TRACE(nm.name);
        ExpectWindowCanHold(nm.data, Optimize(Bits(nm.data), Bounded(300, 2)));
    }
}

// Start solutions are repaired when they are not valid: missing, repeated and unknown numbers,
// unequal counts of cells and families, a cell without a part.
TEST(Optimize, RepairsStartSolutions) {
    const MatrixData data = ReadInstance("7x11_Boctor(1991)[Example-1].txt");
    OptimizeOptions o = Bounded(1, 1);
    o.starts = {Solution{{{1, 2, 2, 99}, {3, 4}, {5}}, {{1, 2, 3}, {4, 5, 6, 7, 8, 9}}}};
    ExpectWindowCanHold(data, Optimize(Bits(data), o));
}

TEST(Optimize, SameSeedAndThreadsGiveTheSameResult) {
    for (const char* file :
         {"30x90_King_Nakornchai(1982).txt", "24x40_Chandrasekharan_Rajagopalan(1989)[Dataset-7].txt"}) {
        SCOPED_TRACE(file);
        const BitMatrix bits = Bits(ReadInstance(file));
        for (int threads : {1, 2}) {
            const OptimizeResult a = Optimize(bits, Bounded(1500, threads, 42));
            const OptimizeResult b = Optimize(bits, Bounded(1500, threads, 42));
            EXPECT_EQ(a.best, b.best);
            EXPECT_EQ(a.iterations, b.iterations);
            EXPECT_EQ(a.iterations, 1500);
        }
    }
}

// The efficacy text that the window shows for the optimiser's result on a fresh form.
std::string WindowEfficacy(const MatrixData& data, const OptimizeResult& r) {
    ScriptedDialogs dialogs;
    TFrm_Main form(dialogs);
    form.LoadMatrix(data);
    form.OfferSolution(CellsAsGroupList(r.best), FamiliesAsGroupList(r.best), "ILS");
    return form.EfficacyText;
}

TEST(Optimize, ReachesTheKnownOptimumOfSmallMatrices) {
    const struct {
        const char* file;
        const char* optimum;
    } cases[] = {
        {"5x7_King_Nakornchai(1982)[Figure-1a].txt", "82.35"},
        {"7x11_Boctor(1991)[Example-1].txt", "70.83"},
        {"10x10_Mosier_Taube(1985a).txt", "75.00"},
        {"8x20_Chandrasekharan_Rajagopalan(1986b).txt", "58.72"},
        {"14x24_Askin_Subramanian(1987).txt", "72.06"},
        {"16x24_McCormick_et_al(1972).txt", "53.26"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const MatrixData data = ReadInstance(c.file);
        EXPECT_EQ(WindowEfficacy(data, Optimize(Bits(data), Bounded(3000, 1))), c.optimum);
    }
}

// Everything an offer may change, to see that a refused offer changes nothing.
struct Shown {
    std::string efficacy, finalCaption;
    GroupList cells, families;
    std::vector<std::string> finalCells, finalParts, log, temp, final;
    bool operator==(const Shown&) const = default;

    explicit Shown(const TFrm_Main& f)
        : efficacy(f.EfficacyText),
          finalCaption(f.Lbl_Final.caption),
          cells(f.BestCells),
          families(f.BestFamilies),
          finalCells(f.List_FinalCell.items),
          finalParts(f.List_FinalPart.items),
          log(f.Mem_Debug.lines),
          temp(AllCells(f.GridTemp)),
          final(AllCells(f.GridFinal)) {}
};

TEST(OfferSolution, TakesOnlyAStrictlyBetterSolution) {
    ScriptedDialogs dialogs;
    TFrm_Main form(dialogs);
    form.LoadMatrix(ReadInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt"));

    // No incumbent yet: one cell of everything (14 ones in 35 entries) is taken.
    ASSERT_TRUE(form.OfferSolution(Groups({{1, 2, 3, 4, 5}}), Groups({{1, 2, 3, 4, 5, 6, 7}}), "ILS"));
    EXPECT_EQ(form.EfficacyText, "40.00");
    EXPECT_EQ(form.Mem_Debug.lines.back(), "進階最佳化(ILS)，Eff=40.00%");

    // The optimum, 82.35 %, is taken and shown as an accepted candidate is.
    const GroupList cells = Groups({{1, 4}, {2, 3, 5}}), families = Groups({{2, 4, 5, 6}, {1, 3, 7}});
    const std::size_t logLines = form.Mem_Debug.lines.size();
    ASSERT_TRUE(form.OfferSolution(cells, families, "ILS"));
    EXPECT_EQ(form.EfficacyText, "82.35");
    EXPECT_EQ(form.Lbl_Final.caption, "Efficacy:82.35%");
    EXPECT_EQ(form.BestCells, cells);
    EXPECT_EQ(form.BestFamilies, families);
    EXPECT_EQ(form.List_FinalCell.items, (std::vector<std::string>{"1 : (1,4)", "2 : (2,3,5)"}));
    EXPECT_EQ(form.List_FinalPart.items, (std::vector<std::string>{"1 : (2,4,5,6)", "2 : (1,3,7)"}));
    EXPECT_TRUE(form.GroupFinal.visible);
    EXPECT_TRUE(form.GridFinal.visible);
    ASSERT_EQ(form.Mem_Debug.lines.size(), logLines + 1);
    EXPECT_EQ(form.Mem_Debug.lines.back(), "進階最佳化(ILS)，Eff=82.35%");
    ASSERT_EQ(form.GridFinal.ColCount(), 6);
    ASSERT_EQ(form.GridFinal.RowCount(), 8);
    EXPECT_EQ(form.GridFinal.Cells(2, 0), "4");  // machines in cell order: 1, 4, 2, 3, 5
    EXPECT_EQ(form.GridFinal.Cells(0, 5), "1");  // parts in family order: 2, 4, 5, 6, 1, 3, 7
    EXPECT_EQ(form.GridFinal.Cells(1, 1), "1");  // machine 1 uses part 2

    // Equal (the same blocks in the other order) and worse solutions change nothing.
    const Shown before(form);
    EXPECT_FALSE(form.OfferSolution(Groups({{2, 3, 5}, {1, 4}}), Groups({{1, 3, 7}, {2, 4, 5, 6}}), "ILS"));
    EXPECT_FALSE(form.OfferSolution(Groups({{1, 2, 3, 4, 5}}), Groups({{1, 2, 3, 4, 5, 6, 7}}), "ILS"));
    // Nor does a solution that leaves out a machine.
    EXPECT_FALSE(form.OfferSolution(Groups({{1}, {2, 3, 5}}), families, "ILS"));
    EXPECT_TRUE(Shown(form) == before);
}

// The window's optimiser flow lives in the form: Begin locks what a Start locks and seeds the run from
// the calendar clock and the incumbent; Finish unlocks (Start as its check left it) and offers the
// result, or raises the worker's error with the controls already unlocked.
TEST(OptimizeFromTheForm, BeginLocksAndSeedsFinishUnlocksAndOffers) {
    const ScratchDir scratch("optimize_form");
    ScriptedDialogs dialogs;
    Clocks clocks = SystemClocks();
    clocks.calendarSeconds = [] { return std::int64_t{77}; };
    TFrm_Main form(dialogs, clocks);
    form.logFilePath = (scratch / "Debug.txt").string();
    form.LoadMatrix(ReadInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt"));
    ASSERT_TRUE(form.OfferSolution(Groups({{1, 2, 3, 4, 5}}), Groups({{1, 2, 3, 4, 5, 6, 7}}), "ILS"));
    form.Btn_FirstSol.enabled = false;  // as a parameter field holding no number leaves it

    const OptimizeOptions options = form.BeginOptimize(OptimizeSettings{2.5, {}});
    EXPECT_EQ(options.timeLimitSeconds, 2.5);
    EXPECT_EQ(options.seed, 77u);
    ASSERT_EQ(options.starts.size(), 1u);
    EXPECT_EQ(options.starts[0], SolutionFromGroupLists(form.BestCells, form.BestFamilies));
    EXPECT_FALSE(form.N3.enabled || form.N_Optimize.enabled || form.Btn_add1.enabled ||
                 form.Edit_Capacity.enabled);

    OptimizeResult result;
    result.best = Solution{{{1, 4}, {2, 3, 5}}, {{2, 4, 5, 6}, {1, 3, 7}}};
    form.FinishOptimize(result, nullptr);
    EXPECT_TRUE(form.N3.enabled && form.N_Optimize.enabled && form.Btn_add1.enabled &&
                form.Edit_Capacity.enabled);
    EXPECT_FALSE(form.Btn_FirstSol.enabled);
    EXPECT_EQ(form.EfficacyText, "82.35");
    EXPECT_EQ(form.Mem_Debug.lines.back(), "進階最佳化(ILS)，Eff=82.35%");
    std::string saved;
    for (const std::string& line : form.Mem_Debug.lines)
        saved += ToBig5(line) + "\r\n";
    EXPECT_EQ(ReadBytes(scratch / "Debug.txt"), saved);

    form.Btn_FirstSol.enabled = true;
    form.BeginOptimize(OptimizeSettings{1, {}});
    EXPECT_FALSE(form.Dispatch([&] {
        form.FinishOptimize(OptimizeResult{}, std::make_exception_ptr(std::runtime_error("worker failed")));
    }));
    EXPECT_EQ(dialogs.errors, std::vector<std::string>{"worker failed."});
    EXPECT_TRUE(form.Btn_FirstSol.enabled && form.N3.enabled);
    EXPECT_EQ(form.EfficacyText, "82.35");
}

// The window's run has the stall rule whenever it has a time limit: it ends once its best has stood for
// the longer of half a second and ten times its time to best, well before a long limit. A run until
// Cancel has none.
TEST(OptimizeFromTheForm, ARunWithATimeLimitEndsOnceItsBestHasStood) {
    ScriptedDialogs dialogs;
    TFrm_Main form(dialogs);
    form.logFilePath.clear();
    form.LoadMatrix(ReadInstance("10x10_Mosier_Taube(1985a).txt"));

    EXPECT_FALSE(form.BeginOptimize(OptimizeSettings{0, {}}).stall.Active());
    form.FinishOptimize(OptimizeResult{}, nullptr);

    OptimizeOptions options = form.BeginOptimize(OptimizeSettings{600, {}});
    EXPECT_EQ(options.stall.minMs, 500.0);
    EXPECT_EQ(options.stall.factor, 10.0);
    options.threads = 2;
    const OptimizeResult result = Optimize(form.sourceBits, options);
    form.FinishOptimize(result, nullptr);
    // Stopped by the rule: not before the best had stood for its time, and far from the limit.
    EXPECT_GE(result.elapsedMs, result.timeToBestMs + 500.0);
    EXPECT_GE(result.elapsedMs, 11 * result.timeToBestMs);
    EXPECT_LT(result.elapsedMs, 300'000.0);
    EXPECT_GT(result.iterations, 0);
    EXPECT_EQ(form.Mem_Debug.lines.back(), "進階最佳化(ILS)，Eff=" + form.EfficacyText + "%");
}

// When the log file cannot be saved after the optimiser's line was added, the error box says what a
// Start's failed save says, with the solution already on screen and the controls unlocked.
TEST(OptimizeFromTheForm, AFailedLogSaveIsReportedAsAStartReportsIt) {
    ScriptedDialogs dialogs;
    TFrm_Main form(dialogs);
    form.logFilePath =
        (std::filesystem::temp_directory_path() / "cellform_no_such_dir" / "Debug.txt").string();
    form.LoadMatrix(ReadInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt"));

    form.BeginOptimize(OptimizeSettings{1, {}});
    OptimizeResult result;
    result.best = Solution{{{1, 4}, {2, 3, 5}}, {{2, 4, 5, 6}, {1, 3, 7}}};
    EXPECT_FALSE(form.Dispatch([&] { form.FinishOptimize(result, nullptr); }));
    EXPECT_EQ(form.EfficacyText, "82.35");
    EXPECT_EQ(form.Mem_Debug.lines.back(), "進階最佳化(ILS)，Eff=82.35%");
    EXPECT_TRUE(form.Btn_FirstSol.enabled && form.N3.enabled && form.N_Optimize.enabled);

    dialogs.answers = {"0.5"};
    form.Btn_add1Click();
    EXPECT_FALSE(form.Dispatch([&] { form.Btn_FirstSolClick(); }));
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_EQ(dialogs.errors[0], dialogs.errors[1]);
}

// With no Start in this session, the log file of an earlier one keeps its lines: the lines of a
// solution taken from the optimiser go after them, and the next taken solution adds only its own.
TEST(OptimizeFromTheForm, TheLogFileOfAnEarlierStartKeepsItsLines) {
    ScriptedDialogs dialogs;
    TFrm_Main form(dialogs);
    const std::filesystem::path log = testing::TempPath("cellform_earlier_log");
    const std::string earlier = "earlier Start\r\n";
    {
        std::ofstream out(log, std::ios::binary);
        out << earlier;
    }
    form.logFilePath = log.string();
    form.LoadMatrix(ReadInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt"));

    form.BeginOptimize(OptimizeSettings{1, {}});
    OptimizeResult poor;
    poor.best = Solution{{{1, 2, 3, 4, 5}}, {{1, 2, 3, 4, 5, 6, 7}}};
    form.FinishOptimize(poor, nullptr);
    std::string expected = earlier;
    for (const std::string& line : form.Mem_Debug.lines)
        expected += ToBig5(line) + "\r\n";
    EXPECT_EQ(ReadBytes(log), expected);

    form.BeginOptimize(OptimizeSettings{1, {}});
    OptimizeResult best;
    best.best = Solution{{{1, 4}, {2, 3, 5}}, {{2, 4, 5, 6}, {1, 3, 7}}};
    form.FinishOptimize(best, nullptr);
    EXPECT_EQ(form.Mem_Debug.lines.back(), "進階最佳化(ILS)，Eff=82.35%");
    EXPECT_EQ(ReadBytes(log), expected + ToBig5(form.Mem_Debug.lines.back()) + "\r\n");
    std::filesystem::remove(log);
}

// After a Start that stopped at the group-count check, an offered solution leaves the final view as an
// accepted candidate of a Start does: the layout's corner cell and the log's head above its line.
TEST(OfferSolution, AfterAStartStoppedByTheCountCheckTheViewIsComplete) {
    ScriptedDialogs dialogs;
    TFrm_Main form(dialogs);
    const MatrixData data = ReadInstance("8x20_Chandrasekharan_Rajagopalan(1986a).txt");
    form.LoadMatrix(data);
    form.logFilePath = "/dev/null";
    dialogs.answers = {"0.7"};
    form.Btn_add1Click();
    ASSERT_EQ(form.Start().status, RunStatus::GroupCountMismatch);
    ASSERT_EQ(form.Mem_Debug.lines, std::vector<std::string>{"Mem_Debug"});

    const OptimizeResult r = Optimize(Bits(data), Bounded(50, 1));
    ASSERT_TRUE(form.OfferSolution(CellsAsGroupList(r.best), FamiliesAsGroupList(r.best), "ILS"));
    EXPECT_TRUE(form.GroupFinal.visible);
    EXPECT_EQ(form.GridFinal.Cells(0, 0), "P＼M");
    const std::vector<std::string>& log = form.Mem_Debug.lines;
    ASSERT_EQ(log.size(), 9u);  // the head: two lines, the five dump lines, the evolution header
    EXPECT_EQ(log[0], kInitialDataHeader);
    EXPECT_EQ(log[1], kSeparatorLine);
    EXPECT_EQ(log[7], kEvolutionHeader);
    EXPECT_EQ(log[8], "進階最佳化(ILS)，Eff=" + form.EfficacyText + "%");
}

// A flag set from another thread ends a run that has no other limit; the result is the best found.
TEST(Optimize, CancelKeepsTheBestFound) {
    const MatrixData data = RandomMatrix(150, 300, 0.06, 9);
    const BitMatrix bits = Bits(data);
    std::atomic<bool> cancel{false};
    std::atomic<int> reports{0};
    double lastReported = -1;  // written under the optimiser's lock, read after it returns
    OptimizeOptions o;
    o.timeLimitSeconds = 0;
    o.threads = 2;
    o.cancel = &cancel;
    o.onProgress = [&](const ProgressInfo& info) {
        lastReported = info.efficacy;
        ++reports;
    };
    std::thread canceller([&] {
        while (reports.load() < 3)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        cancel = true;
    });
    const OptimizeResult r = Optimize(bits, o);
    canceller.join();
    ExpectWindowCanHold(data, r);
    EXPECT_GE(reports.load(), 3);
    EXPECT_EQ(r.efficacy, lastReported);

    // Already cancelled before it starts: still one valid solution.
    const OptimizeResult early = Optimize(bits, o);
    ExpectWindowCanHold(data, early);
}

struct StallCase {
    const char* name;
    StallRule rule;
    double bestMs, nowMs;
    bool stalled;
};

class Stall : public ::testing::TestWithParam<StallCase> {};

TEST_P(Stall, WaitsTheLongerOfItsMinimumAndItsFactorTimesTheTimeToBest) {
    const StallCase& c = GetParam();
    EXPECT_EQ(c.rule.Stalled(c.bestMs, c.nowMs), c.stalled);
}

INSTANTIATE_TEST_SUITE_P(Rules, Stall,
                         ::testing::Values(StallCase{"MinimumNotYetPassed", {500, 10}, 10, 509, false},
                                           StallCase{"MinimumPassed", {500, 10}, 10, 510, true},
                                           StallCase{"FactorNotYetPassed", {500, 10}, 100, 1099, false},
                                           StallCase{"FactorPassed", {500, 10}, 100, 1100, true},
                                           StallCase{"FactorAloneFromTheStart", {0, 10}, 0, 0, true},
                                           StallCase{"NoRuleNeverStalls", {0, 0}, 1, 1e9, false}),
                         [](const ::testing::TestParamInfo<StallCase>& info) {
                             return std::string(info.param.name);
                         });

// With the stall rule a run on a small matrix ends long before its time limit, once its best has
// stood for the rule's time.
TEST(Optimize, StallRuleEndsARunWhoseBestStopsImproving) {
    const MatrixData data = ReadInstance("10x10_Mosier_Taube(1985a).txt");
    OptimizeOptions o;
    o.timeLimitSeconds = 600;
    o.threads = 2;
    o.stall = StallRule{200, 10};
    const OptimizeResult r = Optimize(Bits(data), o);
    ExpectWindowCanHold(data, r);
    EXPECT_LT(r.elapsedMs, 600'000);
    EXPECT_GE(r.elapsedMs, r.timeToBestMs + 200);
    EXPECT_GE(r.elapsedMs, 11 * r.timeToBestMs);
}

}  // namespace
}  // namespace cellform::optimize
