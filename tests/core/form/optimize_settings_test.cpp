// The fields of "進階最佳化…" read into the optimiser's settings: each bad field refused with a
// message naming it, infeasible constraints refused with a message naming the fields, good fields
// passed through.
#include <gtest/gtest.h>

#include "form/frm_main.h"
#include "form/optimize_settings.h"
#include "form/scripted_dialogs.h"
#include "io/matrix_file.h"
#include "model/flow_measures.h"
#include "model/number_text.h"
#include "optimize/solution.h"
#include "test_support.h"

namespace cellform {
namespace {

struct BadField {
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores and wants each name once.
    const char* name;
    OptimizeSettingsFields fields;
    const char* message;
};

// GoogleTest finds this by argument lookup and prints the name for a failing case. Without it the
// struct would be shown as raw bytes.
void PrintTo(const BadField& c, std::ostream* os) {
    *os << c.name;
}

// Each row sets only the fields that matter and leaves the others at their defaults, so the
// message can come only from those. The limits refer to 10 machines and 12 parts: 2 cells of 4
// machines hold 8, fewer than 10, and 11 cells are too many because each needs its own machine.
const BadField kBadFields[] = {
    {"time_limit_text", {.timeLimit = "abc"}, "「時間限制(秒)」請輸入0到86400的秒數(0:直到取消)"},
    {"time_limit_too_long", {.timeLimit = "86400.5"}, "「時間限制(秒)」請輸入0到86400的秒數(0:直到取消)"},
    {"time_limit_two_points", {.timeLimit = "1.2.3"}, "「時間限制(秒)」請輸入0到86400的秒數(0:直到取消)"},
    {"cells_zero", {.cells = "0"}, "「Cell數(固定)」請輸入正整數，或留空"},
    {"max_machines_decimal", {.maxMachines = "2.5"}, "「每Cell最多機器數」請輸入正整數，或留空"},
    {"min_parts_negative", {.minParts = "-1"}, "「每Family最少零件數」請輸入正整數，或留空"},
    {"cells_and_max_cells",
     {.cells = "3", .maxCells = "4"},
     "「Cell數(固定)」與「最少Cell數」、「最多Cell數」只能擇一"},
    {"together_mixed",
     {.together = "M1-M2, M3-P4"},
     "「同Cell(如 M1-M7, P2-P5)」'M3-P4'：一組配對須同為機器或同為零件"},
    {"apart_not_a_pair",
     {.apart = "M2"},
     "「不同Cell(如 M2-M9)」'M2'：請輸入以'-'分隔的兩個名稱，例如 M1-M7"},
    {"infeasible",
     {.maxCells = "2", .maxMachines = "4"},
     "「最多Cell數」為2、「每Cell最多機器數」為4，最多只能容納8部機器，少於矩陣的10部機器"},
    {"too_many_fixed_cells",
     {.cells = "11"},
     "「Cell數(固定)」為11，但最多只能有10個Cell（每個Cell至少要有一部機器和一個零件）"},
    {"move_cost_negative", {.moveCost = "-1"}, "「每次跨Cell搬運成本」請輸入0到1000000000000000的數"},
    {"move_cost_text", {.moveCost = "abc"}, "「每次跨Cell搬運成本」請輸入0到1000000000000000的數"},
    {"move_cost_too_large", {.moveCost = "2e15"}, "「每次跨Cell搬運成本」請輸入0到1000000000000000的數"},
    {"target_zero", {.targetUtilisation = "0"}, "「目標使用率」請輸入大於0、最多1的數(如 0.85)"},
    {"target_above_one", {.targetUtilisation = "1.5"}, "「目標使用率」請輸入大於0、最多1的數(如 0.85)"},
    {"purchase_limit_negative",
     {.maxPurchaseCost = "-5"},
     "「購置成本上限」請輸入0到1000000000000000000的數，或留空"},
    {"purchase_limit_text",
     {.maxPurchaseCost = "x"},
     "「購置成本上限」請輸入0到1000000000000000000的數，或留空"},
    {"purchase_limit_without_routing",
     {.maxPurchaseCost = "1000"},
     "「購置成本上限」需要有作業時間與機器工時的途程表(途程表的 time 欄與機器表的 hours 欄)"},
    {"machine_not_in_matrix",
     {.apart = "M2-M11"},
     "「不同Cell(如 M2-M9)」的M2-M11：矩陣沒有機器11（只有10部機器）"},
};

class OptimizeSettingsRefused : public ::testing::TestWithParam<BadField> {};

TEST_P(OptimizeSettingsRefused, WithAMessageNamingTheField) {
    // No routing is passed, which is what makes the purchase limit of 1000 fail although the
    // number itself is valid.
    const SettingsCheck check = ReadOptimizeSettings(GetParam().fields, 10, 12);
    // A refusal gives no settings at all, so a caller cannot go on with half-read values.
    EXPECT_FALSE(check.settings.has_value());
    EXPECT_EQ(check.message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Fields, OptimizeSettingsRefused, ::testing::ValuesIn(kBadFields),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OptimizeSettings, GoodFieldsPassThrough) {
    // The blanks around 2.5 and the small p in p2-P3 are deliberate: both must be accepted.
    const OptimizeSettingsFields fields{.timeLimit = " 2.5 ",
                                        .cells = "4",
                                        .maxMachines = "5",
                                        .minParts = "2",
                                        .together = "M1-M7, p2-P3",
                                        .apart = "M2-M9",
                                        .residual = true};
    const SettingsCheck check = ReadOptimizeSettings(fields, 10, 12);
    ASSERT_TRUE(check.settings.has_value()) << check.message;
    EXPECT_EQ(check.message, "");
    EXPECT_EQ(check.settings->timeLimitSeconds, 2.5);
    // The fixed number of cells becomes equal lower and upper bounds, 4 and 4. The prefix of a
    // pair decides its list, so M1-M7 goes to the machines and p2-P3 to the parts.
    const optimize::Constraints expected{.minCells = 4,
                                         .maxCells = 4,
                                         .maxMachines = 5,
                                         .minParts = 2,
                                         .machinesTogether = {{1, 7}},
                                         .machinesApart = {{2, 9}},
                                         .partsTogether = {{2, 3}},
                                         .residual = true};
    EXPECT_EQ(check.settings->constraints, expected);

    // Blank fields are no constraint; 0 seconds runs until Cancel.
    const SettingsCheck plain = ReadOptimizeSettings({.timeLimit = "0"}, 10, 12);
    ASSERT_TRUE(plain.settings.has_value());
    EXPECT_EQ(plain.settings->timeLimitSeconds, 0.0);
    EXPECT_EQ(plain.settings->constraints, optimize::Constraints{});
    // FieldsFor goes the other way, from a number of seconds to the text of the field.
    EXPECT_EQ(FieldsFor(0.25).timeLimit, "0.25");
}

}  // namespace
}  // namespace cellform

namespace cellform {
namespace {

using testing::Groups;

TEST(OptimizeSettingsDialog, RefusesInTheDialogAndRemembersForTheSession) {
    ScriptedDialogs dialogs;
    TFrm_Main form(dialogs);
    form.CreateMatrix(10, 12);
    // Both answers are used up by one call: "x" is refused with a message and the second answer is
    // accepted.
    dialogs.settingsAnswers = {OptimizeSettingsFields{.maxMachines = "x"},
                               OptimizeSettingsFields{.timeLimit = "2", .maxMachines = "4"}};
    const std::optional<OptimizeSettings> settings = form.AskOptimizeSettings();
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->timeLimitSeconds, 2.0);
    EXPECT_EQ(settings->constraints, optimize::Constraints{.maxMachines = 4});
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"「每Cell最多機器數」請輸入正整數，或留空"});
    // Two answers but only one set of fields shown means that the refusal happened inside the open
    // dialog, which was not started again with blank fields.
    ASSERT_EQ(dialogs.settingsShown.size(), 1u);
    EXPECT_EQ(dialogs.settingsShown[0], OptimizeSettingsFields{});

    // The next time the dialog opens with what was accepted; Cancel keeps it.
    dialogs.settingsAnswers = {std::nullopt};
    // An empty answer stands for Cancel. It returns no settings and leaves the remembered fields
    // alone.
    EXPECT_FALSE(form.AskOptimizeSettings().has_value());
    ASSERT_EQ(dialogs.settingsShown.size(), 2u);
    EXPECT_EQ(dialogs.settingsShown[1].maxMachines, "4");
    EXPECT_EQ(dialogs.settingsShown[1].timeLimit, "2");
    EXPECT_EQ(form.optimizeFields.maxMachines, "4");
}

// Takes the machine cells first and the part families second, where group k of one belongs to
// group k of the other.
optimize::Solution SolutionOf(const testing::Members& cells, const testing::Members& families) {
    return optimize::Solution{cells, families};
}

TEST(OfferConstrainedSolution, TakesOnlySolutionsThatKeepTheConstraints) {
    ScriptedDialogs dialogs;
    TFrm_Main form(dialogs);
    form.LoadMatrix(ReadMatrixFile(testing::StandardInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt")));
    // The unconstrained optimum (82.35 %) has a cell of three machines.
    ASSERT_TRUE(form.OfferSolution(Groups({{1, 4}, {2, 3, 5}}), Groups({{2, 4, 5, 6}, {1, 3, 7}}), "ILS"));
    const optimize::Constraints atMostTwo{.maxMachines = 2};

    // A solution that breaks them is refused.
    EXPECT_FALSE(form.OfferConstrainedSolution(SolutionOf({{1, 2, 3}, {4, 5}}, {{1, 2, 3}, {4, 5, 6, 7}}),
                                               atMostTwo, "ILS"));
    EXPECT_EQ(form.EfficacyText, "82.35");

    // One that keeps them replaces an incumbent that does not, though its efficacy is lower.
    ASSERT_TRUE(form.OfferConstrainedSolution(SolutionOf({{1, 4}, {2, 3}, {5}}, {{2, 4, 5, 6}, {1, 3}, {7}}),
                                              atMostTwo, "ILS"));
    const std::string kept = form.EfficacyText;
    // The new efficacy has to be lower, otherwise the replacement could be explained by an
    // ordinary improvement.
    EXPECT_LT(std::stod(kept), 82.35);
    EXPECT_EQ(form.Mem_Debug.lines.back(), "進階最佳化(ILS：每Cell至多2部機器)，Eff=" + kept + "%");

    // Now the incumbent keeps them: only a better solution is taken.
    EXPECT_FALSE(form.OfferConstrainedSolution(SolutionOf({{1, 2}, {3, 4}, {5}}, {{1, 2}, {3, 4, 5}, {6, 7}}),
                                               atMostTwo, "ILS"));
    EXPECT_EQ(form.EfficacyText, kept);
}

// The objective: the weighted ones need a routing sheet, moves and cost a size limit or a cell count.
TEST(OptimizeSettings, ObjectiveNeedsARoutingAndMovesABound) {
    // The 8 machines and 20 parts match the sizes passed to ReadOptimizeSettings below. The
    // routing has only names, which is enough for checks that ask whether a routing exists and how
    // large it is.
    Routing shop;
    shop.machineNames.assign(8, "M");
    shop.partNames.assign(20, "P");
    const std::string noRouting =
        "「最佳化目標」加權效能、搬運次數與成本需要途程表(開啟途程表…)：矩陣沒有零件數量與作業順序";
    const std::string costNoBound =
        "「最佳化目標」成本需要限制Cell大小或Cell數(「每Cell最多機器數」、「每Family最多零件數」、"
        "「Cell數(固定)」或至少2的「最少Cell數」)：全部在一個Cell時沒有跨Cell搬運";
    const std::string noBound =
        "「最佳化目標」搬運次數需要限制Cell大小或Cell數(「每Cell最多機器數」、「每Family最多零件數」、"
        "「Cell數(固定)」或至少2的「最少Cell數」)：全部在一個Cell時沒有跨Cell搬運";
    // This wording is for limits that were given but do not bind, and it quotes the sizes 8 and 20
    // that they would have to stay below. With no limit given, the message is noBound.
    const std::string tooLarge =
        "「最佳化目標」搬運次數需要小於機器數(8)的「每Cell最多機器數」、小於零件數(20)"
        "的「每Family最多零件數」、"
        "「Cell數(固定)」或至少2的「最少Cell數」：全部在一個Cell時沒有跨Cell搬運";
    // The missing routing is reported before anything about bounds, as the cost row with 3 cells
    // shows. A bound counts only if it rules out a single cell: at least 2 cells does and at least
    // 1 does not, 7 machines does because 8 cannot fit, and 8 does not. One binding limit is
    // enough.
    const struct {
        OptimizeSettingsFields fields;
        bool routing;
        std::string message;
    } cases[] = {
        {{.objective = "weighted-efficacy"}, false, noRouting},
        {{.objective = "moves"}, false, noRouting},
        {{.objective = "weighted-efficacy"}, true, ""},
        {{.objective = "moves"}, true, noBound},
        {{.minCells = "1", .objective = "moves"}, true, noBound},
        {{.minCells = "2", .objective = "moves"}, true, ""},
        {{.maxMachines = "3", .objective = "moves"}, true, ""},
        {{.maxParts = "5", .objective = "moves"}, true, ""},
        {{.cells = "3", .objective = "moves"}, true, ""},
        // Limits at or above the 8 machines and 20 parts limit nothing.
        {{.maxMachines = "8", .objective = "moves"}, true, tooLarge},
        {{.maxMachines = "9", .maxParts = "20", .objective = "moves"}, true, tooLarge},
        {{.maxMachines = "7", .maxParts = "20", .objective = "moves"}, true, ""},
        {{.maxMachines = "8", .maxParts = "19", .objective = "moves"}, true, ""},
        {{.cells = "3", .objective = "cost"}, false, noRouting},
        {{.objective = "cost"}, true, costNoBound},
        {{.cells = "3", .objective = "cost", .moveCost = "2.5"}, true, ""},
    };
    for (const auto& c : cases) {
        // A null pointer stands for a matrix that did not come from a routing sheet.
        const SettingsCheck check = ReadOptimizeSettings(c.fields, 8, 20, c.routing ? &shop : nullptr);
        EXPECT_EQ(check.message, c.message) << c.fields.objective << " " << c.routing;
        // Settings and message exclude each other: an empty expected message means the fields were
        // accepted.
        EXPECT_EQ(check.settings.has_value(), c.message.empty());
        if (check.settings) {
            EXPECT_EQ(optimize::ObjectiveName(check.settings->objective), c.fields.objective);
        }
    }
}

// The cost's fields with the worked example's times: the purchase limit is decided in the dialog
// (every design needs machines costing 185000 to buy, by hand in the capacity tests), and a run under
// the cost objective shows the best solution's cost before its flow and in the status line.
TEST(OptimizeSettingsDialog, CostObjectiveAndPurchaseLimitOfARoutingWithTimes) {
    const testing::ScratchDir scratch("optimize_cost_form");
    ScriptedDialogs dialogs;
    TFrm_Main form(dialogs);
    // Keeps the form's log inside the scratch directory.
    form.logFilePath = (scratch / "Debug.txt").string();
    ASSERT_TRUE(form.OpenRoutingFile(testing::kRoutings + "/worked_example_times.csv"));
    // Loads a finished design, so the form has an incumbent before the run and the capacity call
    // below has something to work on.
    ASSERT_TRUE(form.OpenResultFile(testing::kExampleSolution));
    // The limit is 0.5 below the 185000 that any design has to spend, so it can be refused without
    // a search.
    const std::string below =
        "此途程表的任何設計都需購買185000的機器，超過購置成本上限184999."
        "5（機器負荷與需購買的機器不隨Cell而變）";
    // The first answer is refused for its purchase limit. The second asks for exactly 185000 and
    // is accepted, so the limit includes its own value.
    dialogs.settingsAnswers = {
        OptimizeSettingsFields{
            .timeLimit = "0.2", .cells = "3", .objective = "cost", .maxPurchaseCost = "184999.5"},
        OptimizeSettingsFields{.timeLimit = "0.2",
                               .cells = "3",
                               .objective = "cost",
                               .moveCost = "5",
                               .maxPurchaseCost = "185000",
                               .targetUtilisation = "0.85"}};
    const std::optional<OptimizeSettings> settings = form.AskOptimizeSettings();
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{below});
    EXPECT_TRUE(dialogs.settingsShown.at(0).objectiveOffered);
    EXPECT_EQ(settings->objective, optimize::Objective::Cost);
    EXPECT_EQ(settings->moveCost, 5.0);
    EXPECT_EQ(settings->targetUtilisation, 0.85);
    EXPECT_EQ(settings->constraints.maxPurchaseCost, 185000.0);

    // Plans the capacity at a target of 1 first, so that the 0.85 seen after BeginOptimize must
    // come from the run's settings.
    ASSERT_TRUE(form.CapacityOfBest("1"));
    optimize::OptimizeOptions options = form.BeginOptimize(*settings);
    // The design is now planned at the run's target.
    EXPECT_EQ(form.capacityTargetText, "0.85");
    EXPECT_EQ(options.objective, optimize::Objective::Cost);
    EXPECT_EQ(options.moveCost, 5.0);
    // The run is bounded by 200 iterations and not by the clock, because 0 seconds means no time
    // limit. With one thread as well, the result does not depend on the speed of the machine.
    options.maxIterations = 200;
    options.timeLimitSeconds = 0;
    options.threads = 1;
    const optimize::OptimizeResult result = optimize::Optimize(form.sourceBits, options);
    ASSERT_TRUE(result.feasibility.Ok());
    // Hands the result to the form, which keeps its earlier design if the run found nothing
    // better. The checks below therefore read the form's best grouping and not the result.
    form.FinishOptimize(result, nullptr);
    form.ShowFlowMeasures();
    const std::optional<Grouping> best = form.PictureGrouping(PictureChoice::Best);
    ASSERT_TRUE(best.has_value());
    // Measured again from the routing and the grouping, so the cost in the captions is compared
    // with a separate calculation.
    const double moves = MeasureFlow(*form.routing, *best).intercellMoves;
    EXPECT_LE(moves, 238);  // the design's moves, or fewer
    // Each move costs 5 and the machines to buy are added once: 238 moves would give 1190 + 185000
    // = 186190.
    const std::string cost = ShortDecimalText(moves * 5 + 185000);
    EXPECT_TRUE(form.Lbl_FinalFlow.caption.starts_with("成本 " + cost + "　跨Cell搬運 "))
        << form.Lbl_FinalFlow.caption;
    // 200 iterations need not improve on the loaded design, and the status line then has another
    // text. The cost at its end is checked only when a new solution was taken.
    if (form.StatusLine.caption.starts_with("進階最佳化完成：採用新解")) {
        EXPECT_TRUE(form.StatusLine.caption.ends_with("，成本 " + cost)) << form.StatusLine.caption;
    }
    // The export's summary names the objective and the cost.
    const std::string exported = (scratch / "design.csv").string();
    ASSERT_TRUE(form.SaveResultFile(exported));
    const std::string table = testing::ReadBytes(exported);
    // Searching for the whole row end with its commas and line break keeps the word from matching
    // elsewhere in the table.
    EXPECT_NE(table.find(",measure,objective\n"), std::string::npos);
    EXPECT_NE(table.find(",value," + cost + "\n"), std::string::npos) << table.substr(table.find("summary,"));

    // A plain matrix offers neither the objective nor a purchase limit.
    form.CreateMatrix(3, 3);
    dialogs.settingsAnswers = {std::nullopt};
    EXPECT_FALSE(form.AskOptimizeSettings().has_value());
    EXPECT_FALSE(dialogs.settingsShown.back().objectiveOffered);
    // The 185000 accepted earlier in the session must not come back here, where the field cannot
    // be used and would only lead to a refusal.
    EXPECT_EQ(dialogs.settingsShown.back().maxPurchaseCost, "");
    form.ShowFlowMeasures();
    // Flow needs routes and quantities, so without a routing the label is hidden and does not keep
    // the old cost.
    EXPECT_FALSE(form.Lbl_FinalFlow.visible);
}

}  // namespace
}  // namespace cellform
