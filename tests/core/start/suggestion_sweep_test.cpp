// Threshold suggestions: which sets the chooser offers, and the form's side of "門檻值建議…" with a
// real sweep on a matrix where every single threshold ends in the group-count check.
#include <gtest/gtest.h>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"
#include "form/threshold_suggestion.h"
#include "io/matrix_file.h"
#include "model/number_text.h"
#include "model/threshold_list.h"
#include "start/suggestion_sweep.h"
#include "test_support.h"

namespace cellform {
namespace {

ThresholdSetResult Completed(std::vector<std::string> thresholds, std::string efficacy) {
    return {std::move(thresholds), true, std::move(efficacy)};
}
// A set whose run did not complete has no efficacy, so the text stays empty.
ThresholdSetResult Stopped(std::vector<std::string> thresholds) {
    return {std::move(thresholds), false, ""};
}

// Formats the sets with the form's own SuggestionLine, so comparisons with the recorded chooser
// cover both order and wording.
std::vector<std::string> ChooserLines(const std::vector<ThresholdSetResult>& sets) {
    std::vector<std::string> lines;
    for (const ThresholdSetResult& s : sets)
        lines.push_back(SuggestionLine(s));
    return lines;
}

TEST(ThresholdSuggestions, BestCompletingSetsFirstTiesInSweepOrder) {
    // Six sets complete and five are kept, so 9.50 drops out. Efficacies must be compared as
    // numbers: as text, "9.50" would come before "41.25". The two sets at 40.00 keep their order
    // in this list, {0.10} before {0.10, 0.20}. Each line shows its thresholds largest first, the
    // reverse of how they are given here.
    const std::vector<ThresholdSetResult> results = {
        Stopped({"0.05"}),
        Completed({"0.10"}, "40.00"),
        Completed({"0.20"}, "9.50"),
        Stopped({"0.30"}),
        Completed({"0.10", "0.20"}, "40.00"),
        Completed({"0.10", "0.30"}, "100.00"),
        Completed({"0.55", "0.90"}, "41.25"),
        Completed({"0.60", "0.90"}, "12.00"),
    };
    EXPECT_EQ(ChooserLines(BestThresholdSets(results)),
              (std::vector<std::string>{"0.30, 0.10　Efficacy:100.00%", "0.90, 0.55　Efficacy:41.25%",
                                        "0.10　Efficacy:40.00%", "0.20, 0.10　Efficacy:40.00%",
                                        "0.90, 0.60　Efficacy:12.00%"}));
    // The second argument caps how many sets are returned. A stopped set is not offered even when
    // nothing else is left.
    EXPECT_EQ(BestThresholdSets(results, 2).size(), 2u);
    EXPECT_TRUE(BestThresholdSets({Stopped({"0.5"})}).empty());
}

// A form with a 40x100 matrix loaded, no thresholds yet, and dialogs that replay scripted answers
// and record what was shown.
class SuggestOnForm : public ::testing::Test {
  protected:
    void SetUp() override {
        form.LoadMatrix(
            ReadMatrixFile(testing::StandardInstance("40x100_Chandrasekharan_Rajagopalan(1987).txt")));
        form.logFilePath = (scratch / "Debug.txt").string();
    }
    // What the window does between Begin and Finish: the sweep on the form's matrix and parameters.
    std::vector<ThresholdSetResult> Sweep() {
        const start::SweepPlan plan = start::ThresholdSuggestionPlan(form);
        return start::ThresholdSetResults(plan, start::RunSweep(plan, 2));
    }
    // The enabled state of the twelve controls a suggestion locks, in a fixed order, so one
    // comparison with twelve equal values covers them all.
    std::vector<bool> Locks() const {
        std::vector<bool> enabled;
        for (const Control* c : {&form.Btn_add1, &form.Btn_reset1, &form.Btn_FirstSol, &form.Edit_Capacity,
                                 &form.Edit_TabuTimes, &form.Edit_Iteration, &form.N3, &form.N2, &form.N_Open,
                                 &form.N_Save, &form.N_Optimize, &form.N_Suggest})
            enabled.push_back(c->enabled);
        return enabled;
    }

    testing::ScratchDir scratch{"suggest"};
    // Declared before the form, which is constructed with it, so the dialogs also outlive the
    // form.
    ScriptedDialogs dialogs;
    TFrm_Main form{dialogs};
};

TEST_F(SuggestOnForm, ChosenSetReplacesTheThresholdsAndTheNextStartCompletes) {
    // Every single threshold ends in the check here.
    dialogs.answers = {"0.5"};
    // The click asks for a threshold and gets the scripted "0.5".
    form.Btn_add1Click();
    ASSERT_EQ(form.Start().status, RunStatus::GroupCountMismatch);
    // The stopped Start showed its own message; clearing it lets the later emptiness checks speak
    // for the suggestion and the second Start alone.
    dialogs.messages.clear();

    // Begin locks the form and Finish unlocks it, with the sweep in between, so the matrix and
    // parameters it reads cannot be changed through these controls meanwhile.
    ASSERT_TRUE(form.BeginThresholdSuggestion());
    EXPECT_EQ(Locks(), std::vector<bool>(12, false));
    const std::vector<ThresholdSetResult> results = Sweep();
    EXPECT_EQ(results.size(), start::DefaultThresholdSets().size());
    // Choices count from 0, so this picks the second line offered, matching index [1] below.
    // Taking the second shows that the choice is followed, not just the best set.
    dialogs.choices = {std::size_t{1}};
    ASSERT_TRUE(form.FinishThresholdSuggestion(results, false));
    EXPECT_EQ(Locks(), std::vector<bool>(12, true));
    ASSERT_EQ(dialogs.choosers.size(), 1u);
    EXPECT_EQ(dialogs.choosers[0], ChooserLines(BestThresholdSets(results)));
    EXPECT_EQ(dialogs.choosers[0].size(), kThresholdSuggestions);
    EXPECT_TRUE(dialogs.messages.empty());

    const ThresholdSetResult chosen = BestThresholdSets(results)[1];
    EXPECT_EQ(chosen.thresholds.size(), 2u);
    // Built from an empty list, so the comparison fails if the earlier 0.5 is still among the
    // form's thresholds.
    ThresholdList expected;
    for (const std::string& t : chosen.thresholds)
        InsertThreshold(expected, StrToSingle(t));
    EXPECT_EQ(form.ProductThresholds.values, expected.values);
    EXPECT_EQ(form.Mem_Pth.lines, std::vector<std::string>{ThresholdDisplayLine(expected)});
    EXPECT_EQ(form.StatusLine.caption, "已設定Product門檻值：" + ThresholdDisplayLine(expected));

    const RunOutcome outcome = form.Start();
    EXPECT_EQ(outcome.status, RunStatus::Completed);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SuggestOnForm, CancelledChooserLeavesTheThresholds) {
    dialogs.answers = {"0.5"};
    form.Btn_add1Click();
    const std::vector<float> before = form.ProductThresholds.values;
    ASSERT_TRUE(form.BeginThresholdSuggestion());
    // No choice is scripted, which the dialogs treat as a cancelled chooser. Finish returns false
    // but still unlocks the controls.
    EXPECT_FALSE(form.FinishThresholdSuggestion({Completed({"0.55", "0.90"}, "22.35")}, false));
    ASSERT_EQ(dialogs.choosers.size(), 1u);
    EXPECT_EQ(form.ProductThresholds.values, before);
    EXPECT_EQ(Locks(), std::vector<bool>(12, true));
}

TEST_F(SuggestOnForm, NoCompletingSetSaysSoUnlessCancelled) {
    ASSERT_TRUE(form.BeginThresholdSuggestion());
    // The last argument says whether the sweep was cancelled. With false, finding no completing
    // set is reported; with true the form stays silent, so the message count below remains 1.
    EXPECT_FALSE(form.FinishThresholdSuggestion({Stopped({"0.5"})}, false));
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"沒有任何門檻值組合能讓實驗完成"});
    ASSERT_TRUE(form.BeginThresholdSuggestion());
    EXPECT_FALSE(form.FinishThresholdSuggestion({Stopped({"0.5"})}, true));
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.choosers.empty());
}

// A refused Begin must not leave the form locked, since no Finish will follow to unlock it. The
// capacity of 0 has already disabled Start before the suggestion is requested.
TEST_F(SuggestOnForm, InvalidParametersRefuseTheSweepAndStartStaysDisabled) {
    form.Edit_Capacity.caption = "0";
    form.Edit_CapacityChange();
    ASSERT_FALSE(form.Btn_FirstSol.enabled);
    EXPECT_FALSE(form.BeginThresholdSuggestion());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(form.Btn_add1.enabled);
    EXPECT_TRUE(form.N_Suggest.enabled);
}

// Calling Begin directly is refused as well, so the check does not rest on the menu item being
// disabled. Creating a matrix is enough to enable the item; no threshold is needed.
TEST(SuggestMenu, DisabledUntilAMatrixExists) {
    ScriptedDialogs dialogs;
    TFrm_Main form{dialogs};
    EXPECT_EQ(form.N_Suggest.caption, "門檻值建議…");
    EXPECT_FALSE(form.N_Suggest.enabled);
    EXPECT_FALSE(form.BeginThresholdSuggestion());
    form.CreateMatrix(3, 3);
    EXPECT_TRUE(form.N_Suggest.enabled);
}

}  // namespace
}  // namespace cellform
