// "產能表…" through the form: when it is offered, the table of the worked example with times (figures
// by hand), the target utilisation typed and refused, and a routing without times.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"
#include "test_support.h"

namespace cellform {
namespace {

const std::string kTimes = testing::kRoutings + "/worked_example_times.csv";

class CapacityForm : public ::testing::Test {
  protected:
    ScriptedDialogs dialogs;
    TFrm_Main form{dialogs};

    void Open(const std::string& routing) {
        ASSERT_TRUE(form.OpenRoutingFile(routing));
        ASSERT_TRUE(form.OpenResultFile(testing::kExampleSolution));
    }
};

TEST_F(CapacityForm, OfferedForTheBestSolutionOfARoutingSheet) {
    EXPECT_FALSE(form.N_Capacity.enabled);
    EXPECT_FALSE(form.CapacityOfBest("0.85"));
    ASSERT_TRUE(form.OpenRoutingFile(kTimes));
    EXPECT_FALSE(form.N_Capacity.enabled);  // no best solution yet
    ASSERT_TRUE(form.OpenResultFile(testing::kExampleSolution));
    EXPECT_TRUE(form.N_Capacity.enabled);
    form.SetRunControlsEnabled(false);
    EXPECT_FALSE(form.N_Capacity.enabled);
    form.SetRunControlsEnabled(true);
    EXPECT_TRUE(form.N_Capacity.enabled);
    // A plain matrix has no routing.
    form.CreateMatrix(3, 3);
    EXPECT_FALSE(form.N_Capacity.enabled);
}

TEST_F(CapacityForm, TheWorkedExampleByHand) {
    Open(kTimes);
    const std::optional<CapacityTable> table = form.CapacityOfBest(" 0.85 ");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->message, "");
    ASSERT_EQ(table->rows.size(), 8u);  // one row per machine
    // Saw, cell 1: 40x0.5+2 + 25x0.5+2 + ... = 138.5 h; 138.5 / (160 x 0.85) needs 2 machines,
    // which run at 138.5 / 320.
    EXPECT_EQ(table->rows[0],
              (std::array<std::string, kCapacityColumns>{"1", "Saw", "138.5", "2", "43.28%"}));
    using Totals = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(table->totals,
              (Totals{{"需要台數合計", "15"}, {"需購買", "3"}, {"可釋出", "1"}, {"購置成本", "185000"}}));
    // At full utilisation one Saw carries the load.
    const std::optional<CapacityTable> full = form.CapacityOfBest("1");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->rows[0], (std::array<std::string, kCapacityColumns>{"1", "Saw", "138.5", "1", "86.56%"}));
    EXPECT_EQ(form.capacityTargetText, "1");
}

TEST_F(CapacityForm, ATargetThatCannotBeReadIsRefusedAndNotKept) {
    Open(kTimes);
    for (const char* typed : {"", "0", "-0.5", "1.01", "abc", "0.8x", "nan", "inf", "1e400"}) {
        SCOPED_TRACE(typed);
        const std::optional<CapacityTable> table = form.CapacityOfBest(typed);
        ASSERT_TRUE(table);
        EXPECT_TRUE(table->rows.empty());
        EXPECT_EQ(table->message, "「目標使用率」請輸入大於0、最多1的數(如 0.85)");
        EXPECT_EQ(form.capacityTargetText, "0.85");
    }
}

TEST_F(CapacityForm, ARoutingWithoutTimesSaysWhatIsMissing) {
    Open(testing::kExample);
    const std::optional<CapacityTable> table = form.CapacityOfBest("0.85");
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->rows.empty());
    EXPECT_NE(table->message.find("time"), std::string::npos);
    EXPECT_NE(table->message.find("hours"), std::string::npos);
}

TEST_F(CapacityForm, TheExportPlansWithTheTargetKept) {
    Open(kTimes);
    ASSERT_TRUE(form.CapacityOfBest("1"));
    testing::ScratchDir dir{"cellform_capacity_form"};
    const std::string table = (dir / "design.csv").string();
    ASSERT_TRUE(form.SaveResultFile(table));
    const std::string text = testing::ReadBytes(table);
    // The summary's row of the target, in the long form: "summary,ROW,measure,target utilisation".
    const std::size_t measure = text.find(",measure,target utilisation\n");
    ASSERT_NE(measure, std::string::npos);
    const std::size_t start = text.rfind("\nsummary,", measure) + 1;
    const std::string row = text.substr(start, measure - start);  // "summary,ROW"
    EXPECT_NE(text.find(row + ",value,1\n"), std::string::npos);
}

}  // namespace
}  // namespace cellform
