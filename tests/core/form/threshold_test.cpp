// Threshold lists and the ADD / CLEAN commands of the threshold groups.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"
#include "model/threshold_list.h"

namespace cellform {
namespace {

// Checks threshold lists at two levels: through the form's ADD and CLEAN handlers with scripted
// dialog answers, and directly through the list functions. A list runs strictly downwards from a
// fixed 1.0 to a fixed 0.0, and its count leaves these two out. An answer can be refused with this
// message, fail in conversion with an error box, be dropped silently, or be inserted and shown in
// the memo line.
const char kNotDecimal[] = "請輸入介於0到1的小數！";

struct ThresholdForm {
    ScriptedDialogs dialogs;
    TFrm_Main form{dialogs};

    // Answers the ADD dialog of the product group with each text in turn (nullopt = Cancel).
    void Add(std::initializer_list<std::optional<std::string>> answers) {
        // Each answer is queued just before its own click, so several calls of Add on one form
        // carry on from the list the earlier ones left.
        for (const auto& a : answers) {
            dialogs.answers.push_back(a);
            form.Dispatch([this] { form.Btn_add1Click(); });
        }
    }
    const ThresholdList& List() const { return form.ProductThresholds; }
    const std::string& Line() const { return form.Mem_Pth.lines.at(0); }
};

TEST(Thresholds, InsertKeepsDescendingOrderBetweenTheSentinels) {
    struct Case {
        std::initializer_list<std::optional<std::string>> answers;
        std::vector<float> values;
        const char* line;
    };
    // Cancel counts as the dialog's initial text: a lone nullopt inserts 0.5. Numbers equal to a
    // sentinel, above 1 or already listed are dropped without a message. The line shows two
    // decimals of the stored float: 0.145f lies just below 0.145 and gives 0.14, while 0.125 is
    // exact and gives 0.13.
    const Case cases[] = {
        {{"0.8", "0.5"}, {1.0f, 0.8f, 0.5f, 0.0f}, " {0.80 ,0.50 }"},
        {{"0.5", "0.8"}, {1.0f, 0.8f, 0.5f, 0.0f}, " {0.80 ,0.50 }"},
        {{"0.5", "0.5"}, {1.0f, 0.5f, 0.0f}, " {0.50 }"},
        {{"0.5", "0.50"}, {1.0f, 0.5f, 0.0f}, " {0.50 }"},
        {{"1", "1.0", "0", "5", "0.0", "1."}, {1.0f, 0.0f}, "{NULL}"},
        {{std::nullopt}, {1.0f, 0.5f, 0.0f}, " {0.50 }"},
        {{"0.5", std::nullopt}, {1.0f, 0.5f, 0.0f}, " {0.50 }"},
        {{"0.501", "0.502"}, {1.0f, 0.502f, 0.501f, 0.0f}, " {0.50 ,0.50 }"},
        {{"0.145"}, {1.0f, 0.145f, 0.0f}, " {0.14 }"},
        {{"0.125"}, {1.0f, 0.125f, 0.0f}, " {0.13 }"},
        {{" 0.3 ", "0.9", "0.1", "0.6"}, {1.0f, 0.9f, 0.6f, 0.3f, 0.1f, 0.0f}, " {0.90 ,0.60 ,0.30 ,0.10 }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ThresholdForm f;
        f.Add(c.answers);
        EXPECT_TRUE(f.dialogs.messages.empty());
        EXPECT_TRUE(f.dialogs.errors.empty());
        EXPECT_EQ(f.List().values, c.values);
        // The sentinels are not counted: {1, 0.8, 0.5, 0} has four values and a count of 2.
        EXPECT_EQ(f.List().count, static_cast<int>(c.values.size()) - 2);
        EXPECT_EQ(f.form.Mem_Pth.lines, std::vector<std::string>{c.line});
        for (const auto& p : f.dialogs.prompts) {
            EXPECT_EQ(p.title, "Product門檻值");
            EXPECT_EQ(p.prompt, "格式[0.00]");
            EXPECT_EQ(p.initial, "0.5");
        }
    }
}

TEST(Thresholds, SinglePrecisionDecidesEqualityAndText) {
    ThresholdForm f;
    f.Add({"0.145"});
    EXPECT_LT(static_cast<double>(f.List().values[1]), 0.145);
    EXPECT_TRUE(ContainsThreshold(f.List(), 0.145f));
    // The sentinels are found as well, so a true answer for 1 or 0 does not mean that the user
    // entered it.
    EXPECT_TRUE(ContainsThreshold(f.List(), 1.0f));
    EXPECT_TRUE(ContainsThreshold(f.List(), 0.0f));
    // 0.14f is absent although the stored 0.145f is shown as 0.14: equality goes by the float, not
    // by the shown text.
    EXPECT_FALSE(ContainsThreshold(f.List(), 0.14f));
}

TEST(Thresholds, TextsThatAreNotDecimalsGetTheMessageAndChangeNothing) {
    // A leading digit is required and a comma is no decimal point. '10.5' gets the message, unlike
    // the '5' of the table above, which is dropped silently.
    for (const char* text : {".5", "10.5", "-0.5", "0,5", "abc", "", "0.5.5"}) {
        SCOPED_TRACE(text);
        ThresholdForm f;
        // With 0.8 already in the list, a refused text that cleared or rebuilt the list would
        // show.
        f.Add({"0.8"});
        f.Add({text});
        EXPECT_EQ(f.dialogs.messages, std::vector<std::string>{kNotDecimal});
        EXPECT_EQ(f.List().values, (std::vector<float>{1.0f, 0.8f, 0.0f}));
        EXPECT_EQ(f.Line(), " {0.80 }");
    }
}

TEST(Thresholds, FailedConversionStopsBeforeTheListIsTouched) {
    ThresholdForm f;
    // The trailing tab gets past the format check, which would have shown the message, and fails
    // only in the conversion, which raises an error box instead.
    f.Add({"0.8", "0.5\t"});
    EXPECT_TRUE(f.dialogs.messages.empty());
    EXPECT_EQ(f.dialogs.errors, std::vector<std::string>{"'0.5\t' is not a valid floating point value."});
    EXPECT_EQ(f.List().values, (std::vector<float>{1.0f, 0.8f, 0.0f}));
    EXPECT_EQ(f.Line(), " {0.80 }");
}

TEST(Thresholds, ScrollBarFromTheFourthValueUntilClean) {
    ThresholdForm f;
    f.Add({"0.1", "0.2", "0.3"});
    EXPECT_EQ(f.form.Mem_Pth.scrollBars, ScrollBars::None);
    f.Add({"0.4"});
    EXPECT_EQ(f.form.Mem_Pth.scrollBars, ScrollBars::Horizontal);
    f.Add({"0.4", "1"});  // dropped values keep it
    EXPECT_EQ(f.form.Mem_Pth.scrollBars, ScrollBars::Horizontal);
    f.form.Btn_reset1Click();
    EXPECT_TRUE(f.dialogs.messages.empty());
    EXPECT_EQ(f.form.Mem_Pth.lines, std::vector<std::string>{"{NULL}"});
    EXPECT_EQ(f.form.Mem_Pth.scrollBars, ScrollBars::None);
    // Empty means that just the two sentinels are left; the vector itself never has size zero
    // here.
    EXPECT_TRUE(ThresholdsEmpty(f.List()));
    EXPECT_EQ(f.List().count, 0);
    EXPECT_EQ(f.List().values, (std::vector<float>{1.0f, 0.0f}));
    f.Add({"0.7"});
    EXPECT_EQ(f.Line(), " {0.70 }");
}

TEST(Thresholds, MachineGroupIsTheTwinOnItsOwnList) {
    ThresholdForm f;
    f.dialogs.answers = {std::string("0.3")};
    f.form.Btn_add2Click();
    ASSERT_EQ(f.dialogs.prompts.size(), 1u);
    EXPECT_EQ(f.dialogs.prompts[0].title, "Machine門檻值");
    EXPECT_EQ(f.form.MachineThresholds.values, (std::vector<float>{1.0f, 0.3f, 0.0f}));
    EXPECT_EQ(f.form.Mem_Mth.lines, std::vector<std::string>{" {0.30 }"});
    // The product list and its memo must stay untouched, which would catch a machine handler wired
    // to the wrong list.
    EXPECT_TRUE(ThresholdsEmpty(f.List()));
    EXPECT_EQ(f.Line(), "{NULL}");
    f.form.Btn_reset2Click();
    EXPECT_TRUE(ThresholdsEmpty(f.form.MachineThresholds));
    EXPECT_EQ(f.form.Mem_Mth.lines, std::vector<std::string>{"{NULL}"});
}

// A line that is not the list's line from before the insertion is made again whole.
TEST(Thresholds, StaleDisplayLineIsMadeAgain) {
    ThresholdList list;
    InsertThreshold(list, 0.5f);
    std::string line = "{NULL}";
    // The list held 0.5 before the insertion, so its line should have been ' {0.50 }'. Adding 0.25
    // to the outdated '{NULL}' in place would lose the 0.50.
    UpdateThresholdDisplayLine(list, InsertThreshold(list, 0.25f), line);
    EXPECT_EQ(line, " {0.50 ,0.25 }");
}

TEST(Thresholds, EmptyUntilAValueIsInserted) {
    ThresholdList list;
    EXPECT_TRUE(ThresholdsEmpty(list));
    // -0.0f compares equal to the 0.0 sentinel; 5, -0.25 and 1.5 lie outside the range. None of
    // them may enter the list.
    for (float v : {1.0f, 0.0f, -0.0f, 5.0f, -0.25f, 1.5f})
        InsertThreshold(list, v);
    EXPECT_TRUE(ThresholdsEmpty(list));
    EXPECT_EQ(list.count, 0);
    InsertThreshold(list, 0.25f);
    EXPECT_FALSE(ThresholdsEmpty(list));
    ResetThresholds(list);
    EXPECT_TRUE(ThresholdsEmpty(list));
    EXPECT_EQ(list.count, 0);
}

TEST(Thresholds, RandomInsertionsKeepTheInvariant) {
    std::mt19937 rng(7);
    // With the thousandth added below, values run from -0.200 to 1.209, so both out-of-range sides
    // are drawn too. For example, 50 drawn at n = 1234 gives 504 / 1000 = 0.504.
    std::uniform_int_distribution<int> hundredths(-20, 120);
    ThresholdList list;
    std::string line = "{NULL}";
    for (int n = 0; n < 3000; ++n) {
        // Thousandths too, so that values share their shown text; the line updated in place stays
        // the line made whole.
        const float value = static_cast<float>(hundredths(rng) * 10 + n % 10) / 1000.0f;
        // A result of 0 means that nothing was inserted: index 0 belongs to the 1.0 sentinel, so
        // no new value can land there.
        if (const std::size_t at = InsertThreshold(list, value); at > 0) {
            EXPECT_EQ(list.values[at], value);
            UpdateThresholdDisplayLine(list, at, line);
        }
        ASSERT_EQ(line, ThresholdDisplayLine(list)) << "after " << value;
    }
    ASSERT_EQ(list.values.front(), 1.0f);
    ASSERT_EQ(list.values.back(), 0.0f);
    EXPECT_EQ(list.count, static_cast<int>(list.values.size()) - 2);
    // At most 999 different thousandths fit between the sentinels. The lower limit makes sure that
    // the run really filled the list.
    EXPECT_GT(list.count, 500);
    // Strictly greater, so this rules out duplicates as well as a wrong order.
    for (std::size_t i = 1; i < list.values.size(); ++i)
        EXPECT_GT(list.values[i - 1], list.values[i]);
}

}  // namespace
}  // namespace cellform
