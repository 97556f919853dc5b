// How a Start ended, as a value: the search returns it, the form shows the message of a stopped run,
// and the command line takes its status and exit code from the value alone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "form/frm_main.h"
#include "model/threshold_list.h"
#include "search/search_run.h"
#include "start/run_status.h"
#include "test_support.h"

namespace cellform {
namespace {

using testing::CreateMatrixOfUses;
using testing::Members;

struct OutcomeCase {
    const char* name;
    Members uses;     // machines of each part, over four machines
    float threshold;  // 0: none
    const char* iterations;
    RunStatus status;
    bool initialMeasured;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class Outcomes : public ::testing::TestWithParam<OutcomeCase> {};

// The search itself shows nothing: with dialogs that answer and record nothing, the status still
// says what happened.
TEST_P(Outcomes, TheSearchReturnsWhatHappened) {
    const OutcomeCase& c = GetParam();
    SilentDialogs dialogs;
    TFrm_Main form(dialogs);
    testing::ScratchDir dir("cellform_outcome");
    form.logFilePath = (dir / "Debug.txt").string();
    CreateMatrixOfUses(form, 4, c.uses);
    form.RecomputeSimilarity();
    if (c.threshold > 0) InsertThreshold(form.ProductThresholds, c.threshold);
    form.Edit_Iteration.caption = c.iterations;

    const RunOutcome outcome = RunSearch(form, 4, [] { return std::uint32_t{1000}; });
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.finalEfficacy, form.EfficacyText);
    EXPECT_EQ(outcome.initialEfficacy.empty(), !c.initialMeasured);
    if (c.initialMeasured) {
        EXPECT_EQ(form.Label2.caption, "Efficacy:" + outcome.initialEfficacy + "%");
    }
    EXPECT_EQ(outcome.status == RunStatus::Completed, outcome.stats.cycles > 0);
    EXPECT_EQ(outcome.status == RunStatus::Failed, !outcome.error.empty());
}

const Members kTwoBlocks = {{1, 3, 4}, {1, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {2, 4}};

INSTANTIATE_TEST_SUITE_P(
    Runs, Outcomes,
    ::testing::Values(OutcomeCase{"Completed", kTwoBlocks, 0.5f, "10", RunStatus::Completed, true},
                      OutcomeCase{"NoThreshold", kTwoBlocks, 0, "10", RunStatus::NoThreshold, false},
                      // Three families of two, four machines: shares of two leave family 3 without a cell.
                      OutcomeCase{"GroupCountMismatch",
                                  {{1}, {1}, {2}, {2}, {3, 4}, {3, 4}},
                                  0.5f,
                                  "10",
                                  RunStatus::GroupCountMismatch,
                                  true},
                      // The iteration count is converted after the initial solution is shown.
                      OutcomeCase{"Failed", kTwoBlocks, 0.5f, "x", RunStatus::Failed, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct StatusCase {
    RunStatus status;
    const char* json;
    int exitCode;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.json;
}

class Statuses : public ::testing::TestWithParam<StatusCase> {};

// The JSON status and the exit code follow the status, whatever text goes with it: an error whose
// text is a stop message is still an error, and a stop reports its own message.
TEST_P(Statuses, FollowTheStatusNotTheMessage) {
    RunOutcome outcome;
    outcome.status = GetParam().status;
    if (outcome.status == RunStatus::Failed) outcome.error = StopMessage(RunStatus::NoThreshold);
    EXPECT_STREQ(start::StatusName(outcome.status), GetParam().json);
    EXPECT_EQ(start::ExitCodeOf(outcome.status), GetParam().exitCode);
    const char* stop = StopMessage(outcome.status);
    const std::string expected = outcome.status == RunStatus::Failed ? ErrorBoxText(outcome.error)
                                 : stop != nullptr                   ? stop
                                                                     : "";
    EXPECT_EQ(start::RunMessage(outcome), expected);
}

INSTANTIATE_TEST_SUITE_P(
    All, Statuses,
    ::testing::Values(StatusCase{RunStatus::Completed, "ok", session::kExitCompleted},
                      StatusCase{RunStatus::NoThreshold, "no_threshold", session::kExitStopped},
                      StatusCase{RunStatus::GroupsEmpty, "groups_empty", session::kExitStopped},
                      StatusCase{RunStatus::GroupCountMismatch, "group_count_mismatch",
                                 session::kExitStopped},
                      StatusCase{RunStatus::Failed, "error", session::kExitFailed}),
    [](const auto& info) { return std::string(info.param.json); });

}  // namespace
}  // namespace cellform
