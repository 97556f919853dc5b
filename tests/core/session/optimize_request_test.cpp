// The optimise request as cellform-cli optimize and the Python module give it: one reader, with the
// options named as each caller names them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "session/input_error.h"
#include "session/optimize_request.h"

namespace {

using namespace cellform;
using session::OptimizeRequestFrom;
using session::OptimizeRequestTexts;
using session::OptionNames;

// Returns the refusal text, or an empty string when the request is accepted, so one comparison
// checks both that it was refused and why. Only InputError is caught; another exception type
// escapes and fails the test.
std::string RequestRefusal(const OptimizeRequestTexts& texts, OptionNames names) {
    try {
        OptimizeRequestFrom(texts, names);
    } catch (const session::InputError& e) {
        return e.what();
    }
    return "";
}

// With neither limit given, the default time limit applies, so the run still ends although
// maxIterations is 0, which sets no bound.
TEST(OptimizeRequest, WithoutLimitsRunsForOneSecond) {
    const optimize::OptimizeOptions options = OptimizeRequestFrom({}, OptionNames::CommandLine);
    EXPECT_EQ(options.timeLimitSeconds, session::kDefaultOptimizeTimeLimitSeconds);
    EXPECT_EQ(options.maxIterations, 0);
    EXPECT_EQ(options.seed, 1u);
    EXPECT_EQ(options.threads, 0);
}

TEST(OptimizeRequest, AnIterationBoundAloneRunsWithoutATimeLimit) {
    // The fields are, in order, the time limit, iteration bound, seed, threads and constraints. An
    // absent time limit is nullopt, not "0".
    const OptimizeRequestTexts texts{std::nullopt, "300", "7", "2", {}};
    const optimize::OptimizeOptions options = OptimizeRequestFrom(texts, OptionNames::Python);
    // The iteration bound alone ends the run here, so the default second is not added and the
    // limit reads 0.0, meaning none.
    EXPECT_EQ(options.timeLimitSeconds, 0.0);
    EXPECT_EQ(options.maxIterations, 300);
    EXPECT_EQ(options.seed, 7u);
    EXPECT_EQ(options.threads, 2);
}

TEST(OptimizeRequest, NoLimitAtAllIsRefusedInTheCallersNames) {
    // A typed "0" differs from an absent limit: it turns the time limit off instead of choosing
    // the default, and without an iteration bound nothing would end the search.
    const OptimizeRequestTexts texts{"0", std::nullopt, "1", "0", {}};
    EXPECT_EQ(RequestRefusal(texts, OptionNames::CommandLine),
              "--time-limit 0 (no limit) needs --max-iterations");
    EXPECT_EQ(RequestRefusal(texts, OptionNames::Python), "time_limit 0 (no limit) needs max_iterations");
}

TEST(OptimizeRequest, ValuesAreReadByTheOptionReaders) {
    // 257 is one above the highest accepted thread count, so this pins the upper end of the range.
    EXPECT_EQ(RequestRefusal({std::nullopt, std::nullopt, "1", "257", {}}, OptionNames::CommandLine),
              "--threads '257': out of range; expected a whole number from 0 to 256");
    session::ConstraintOptions noCells;
    noCells.cells = 0;
    // Only the option's name is looked for, so the rest of the constraint message can be reworded
    // without breaking this test.
    EXPECT_NE(
        RequestRefusal({std::nullopt, std::nullopt, "1", "0", noCells}, OptionNames::Python).find("cells"),
        std::string::npos);
}

TEST(OptimizeRequest, TheObjectiveIsReadByNameAndMovesNeedABoundOnTheCells) {
    OptimizeRequestTexts texts;
    EXPECT_EQ(OptimizeRequestFrom(texts, OptionNames::Python).objective, optimize::Objective::Efficacy);
    texts.objective = "weighted-efficacy";
    EXPECT_EQ(OptimizeRequestFrom(texts, OptionNames::Python).objective,
              optimize::Objective::WeightedEfficacy);
    texts.objective = "moves";
    EXPECT_EQ(RequestRefusal(texts, OptionNames::Python),
              "objective moves needs a size limit or a cell count (max_machines=, max_parts=, cells= or "
              "min_cells= of 2 or more): in one cell there are no intercell moves");
    // A machine limit is enough for the reader, which has no routing to compare it with. Whether 4
    // really limits anything is decided in AttachRouting, which is given these same options below.
    texts.constraints.maxMachines = 4;
    optimize::OptimizeOptions options = OptimizeRequestFrom(texts, OptionNames::Python);
    EXPECT_EQ(options.objective, optimize::Objective::Moves);
    try {
        // The ADD_FAILURE after the call is reached only when nothing is thrown; without it, an
        // accepted null routing would pass unnoticed.
        session::AttachRouting(options, nullptr, OptionNames::Python);
        ADD_FAILURE() << "moves without a routing";
    } catch (const session::InputError& e) {
        EXPECT_STREQ(e.what(), "objective moves needs a routing sheet: a matrix has no operation sequences");
    }
    // A limit at or above the routing's size limits nothing.
    const Routing tiny{{"A"}, {"P"}, {3.0}, {{1}}, {}, {}};
    try {
        session::AttachRouting(options, &tiny, OptionNames::Python);
        ADD_FAILURE() << "a limit of 4 machines on 1";
    } catch (const session::InputError& e) {
        EXPECT_STREQ(
            e.what(),
            "objective moves needs a size limit below the routing's 1 machine or 1 part, or a cell count "
            "of 2 or more: max_machines=4 lets one cell hold the whole shop, where there are no "
            "intercell moves");
    }
    // Five machines against a limit of 4 means no single cell can hold the whole shop, so the
    // options refused twice above are now accepted.
    const Routing routing{{"A", "B", "C", "D", "E"}, {"P", "Q"}, {3.0, 1.0}, {{1, 2}, {3, 4, 5}}, {}, {}};
    session::AttachRouting(options, &routing, OptionNames::Python);
    EXPECT_EQ(options.routing, routing);
    // Objective names are matched with their case, so "Moves" is refused although "moves" was
    // accepted. The machine limit is still set, so the name is the only thing left to refuse.
    texts.objective = "Moves";
    EXPECT_EQ(RequestRefusal(texts, OptionNames::CommandLine),
              "--objective 'Moves' is not one of efficacy, weighted-efficacy, moves, cost");
}

}  // namespace
