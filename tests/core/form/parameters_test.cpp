// The check of the three search parameters that enables or disables Start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"

namespace cellform {
namespace {

// Sets the captions by hand, calls a change handler and reads Btn_FirstSol.enabled together with
// the error boxes that ScriptedDialogs collects. A table of texts goes through the three handlers
// on fresh forms, then one field is edited step by step on a single form, where the errors add up.
// The last test shows that N3Click makes Start visible without undoing the verdict of an earlier
// check.
TEST(Parameters, StartIsEnabledOnlyWhileAllThreeArePositiveIntegers) {
    struct Case {
        const char* capacity;
        const char* tenure;
        const char* iterations;
        bool enabled;
        const char* error;  // the one error box, or nullptr
    };
    // Blanks are not symmetric: ' 5' passes, while '5 ' disables Start and raises an error box.
    // 2147483647 is the largest 32-bit signed value and is accepted; one more fails with a box.
    const Case cases[] = {
        {"5", "3", "10", true, nullptr},
        {"", "3", "10", false, nullptr},
        {"5", "", "10", false, nullptr},
        {"5", "3", "", false, nullptr},
        {"0", "3", "10", false, nullptr},
        {"5", "00", "10", false, nullptr},
        {"007", "3", "10", true, nullptr},
        {" 5", "3", "10", true, nullptr},
        {"-1", "3", "10", false, nullptr},
        {"5 ", "3", "10", false, "'5 ' is not a valid integer value."},
        {"5", "3", "10 ", false, "'10 ' is not a valid integer value."},
        {"2147483647", "3", "10", true, nullptr},
        {"5", "2147483648", "10", false, "'2147483648' is not a valid integer value."},
        // The walk stops at the first invalid field: later fields are not converted.
        {"abc", "3 ", "10", false, nullptr},
        {"5", "0", "10 ", false, nullptr},
        {"5 ", "abc", "10", false, "'5 ' is not a valid integer value."},
    };
    using Handler = void (TFrm_Main::*)();
    const Handler handlers[] = {&TFrm_Main::Edit_CapacityChange, &TFrm_Main::Edit_TabuTimesChange,
                                &TFrm_Main::Edit_IterationChange};
    // Whichever field changed, the verdict covers all three, so each handler must give the same
    // result for the same texts: 3 handlers times 16 cases.
    for (Handler handler : handlers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "'" << c.capacity << "' '" << c.tenure << "' '" << c.iterations << "'");
            ScriptedDialogs d;
            TFrm_Main w(d);
            // Starting from the opposite state proves that the handler writes the flag; a handler
            // that did nothing would fail in each case.
            w.Btn_FirstSol.enabled = !c.enabled;
            w.Edit_Capacity.caption = c.capacity;
            w.Edit_TabuTimes.caption = c.tenure;
            w.Edit_Iteration.caption = c.iterations;
            w.Dispatch([&] { (w.*handler)(); });
            EXPECT_EQ(w.Btn_FirstSol.enabled, c.enabled);
            EXPECT_EQ(d.errors, c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
            EXPECT_TRUE(d.messages.empty());
            // The check changes nothing else.
            EXPECT_EQ(w.Edit_Capacity.caption, c.capacity);
            EXPECT_FALSE(w.Btn_FirstSol.visible);
        }
    }
}

TEST(Parameters, TypingKeystrokeByKeystroke) {
    ScriptedDialogs d;
    TFrm_Main w(d);
    // Only the tenure changes here. The other two fields keep the form's own starting texts, which
    // must be valid for '4' to enable Start.
    auto type = [&](const char* text) {
        w.Edit_TabuTimes.caption = text;
        w.Dispatch([&] { w.Edit_TabuTimesChange(); });
        return w.Btn_FirstSol.enabled;
    };
    EXPECT_FALSE(type(""));
    EXPECT_TRUE(type("4"));
    EXPECT_FALSE(type("4 "));
    EXPECT_EQ(d.errors, std::vector<std::string>{"'4 ' is not a valid integer value."});
    EXPECT_TRUE(type("4"));
    EXPECT_FALSE(type("4a"));
    // The list of errors is never cleared, so a size of 1 means that '4a' disabled Start without a
    // box of its own.
    EXPECT_EQ(d.errors.size(), 1u);
}

TEST(Parameters, NewMatrixKeepsADisabledStart) {
    ScriptedDialogs d;
    TFrm_Main w(d);
    w.Edit_Iteration.caption = "0";
    w.Edit_IterationChange();
    ASSERT_FALSE(w.Btn_FirstSol.enabled);
    w.N3Click();
    EXPECT_TRUE(w.Btn_FirstSol.visible);
    EXPECT_FALSE(w.Btn_FirstSol.enabled);
    w.Edit_Iteration.caption = "1";
    w.Edit_IterationChange();
    EXPECT_TRUE(w.Btn_FirstSol.enabled);
}

}  // namespace
}  // namespace cellform
