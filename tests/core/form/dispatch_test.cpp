// Errors that escape an event handler: one error box, and the handler's changes stay.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"

namespace cellform {
namespace {

TEST(Dispatch, EscapingErrorShowsOneErrorBoxWithTheFullStopRule) {
    struct Case {
        const char* message;
        const char* shown;
    };
    // A full stop is added only when the last character sorts after '.', so '0' and 中文 get one,
    // while '!' and the blank sort before it and do not. Empty text stays empty.
    const Case cases[] = {
        {"Cannot create file", "Cannot create file."},
        {"ends with a point.", "ends with a point."},
        {"ends with -", "ends with -"},  // '-' sorts before '.'
        {"ends with !", "ends with !"},
        {"ends with /", "ends with /."},  // '/' sorts after '.'
        {"ends with 0", "ends with 0."},
        {"ends with a blank ", "ends with a blank "},
        {"中文", "中文."},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ScriptedDialogs d;
        TFrm_Main w(d);
        const bool ok = w.Dispatch([&] {
            // The caption changes before the throw, so the last check of the loop fails if
            // Dispatch undoes what the handler did.
            w.Label2.caption = "changed";
            throw std::runtime_error(c.message);
        });
        EXPECT_FALSE(ok);
        EXPECT_EQ(d.errors, std::vector<std::string>{c.shown});
        EXPECT_TRUE(d.messages.empty());
        EXPECT_EQ(w.Label2.caption, "changed");
    }
}

TEST(Dispatch, HandlerThatEndsNormallyShowsNothing) {
    ScriptedDialogs d;
    TFrm_Main w(d);
    EXPECT_TRUE(w.Dispatch([&] { w.Label2.caption = "x"; }));
    EXPECT_TRUE(d.errors.empty());
    // The next event after a failed one is handled as usual.
    w.Dispatch([] { throw 42; });
    // The handler above throws an int, not a std::exception, and that must still give exactly one
    // error box.
    EXPECT_EQ(d.errors.size(), 1u);
    // N3Click takes two answers in order, 3 machines and then 4 parts. The error count must stay
    // at 1 afterwards.
    d.answers = {std::string("3"), std::string("4")};
    EXPECT_TRUE(w.Dispatch([&] { w.N3Click(); }));
    EXPECT_EQ(w.MachineCount, 3);
    EXPECT_EQ(d.errors.size(), 1u);
}

}  // namespace
}  // namespace cellform
