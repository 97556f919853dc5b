// The optimise request as cellform-cli optimize and the Python module give it: one reader, with the
// options named as each caller names them.
#include <gtest/gtest.h>

#include <string>

#include "session/input_error.h"
#include "session/optimize_request.h"

namespace {

using namespace cellform;
using session::OptimizeRequestFrom;
using session::OptimizeRequestTexts;
using session::OptionNames;

// Gives the message of the InputError that the reader throws, or an empty string when it accepts
// the texts, so a test expecting a message also fails if nothing is refused. An exception of
// another type passes through and fails the test.
std::string Refusal(const OptimizeRequestTexts& texts, OptionNames names) {
    try {
        OptimizeRequestFrom(texts, names);
    } catch (const session::InputError& e) {
        return e.what();
    }
    return "";
}

TEST(OptimizeRequest, WithoutLimitsRunsForOneSecond) {
    const optimize::OptimizeOptions options = OptimizeRequestFrom({}, OptionNames::CommandLine);
    EXPECT_EQ(options.timeLimitSeconds, session::kDefaultOptimizeTimeLimitSeconds);
    EXPECT_EQ(options.maxIterations, 0);
    EXPECT_EQ(options.seed, 1u);
    EXPECT_EQ(options.threads, 0);
}

// The time limit is left unset here: the default of the test above gives way to 0, no time limit,
// once an iteration bound is given.
TEST(OptimizeRequest, AnIterationBoundAloneRunsWithoutATimeLimit) {
    OptimizeRequestTexts texts;
    texts.maxIterations = "300";
    texts.seed = "7";
    texts.threads = "2";
    const optimize::OptimizeOptions options = OptimizeRequestFrom(texts, OptionNames::Python);
    EXPECT_EQ(options.timeLimitSeconds, 0.0);
    EXPECT_EQ(options.maxIterations, 300);
    EXPECT_EQ(options.seed, 7u);
    EXPECT_EQ(options.threads, 2);
}

TEST(OptimizeRequest, NoLimitAtAllIsRefusedInTheCallersNames) {
    OptimizeRequestTexts texts;
    // An explicit 0 is not the same as an unset limit, which would fall back to the default and be
    // accepted.
    texts.timeLimit = "0";
    EXPECT_EQ(Refusal(texts, OptionNames::CommandLine), "--time-limit 0 (no limit) needs --max-iterations");
    EXPECT_EQ(Refusal(texts, OptionNames::Python), "time_limit 0 (no limit) needs max_iterations");
}

TEST(OptimizeRequest, ValuesAreReadByTheOptionReaders) {
    OptimizeRequestTexts texts;
    // One above the largest accepted count, 256.
    texts.threads = "257";
    EXPECT_EQ(Refusal(texts, OptionNames::CommandLine),
              "--threads '257': out of range; expected a whole number from 0 to 256");
    // Back in range, so that the refusal below comes from the cell count.
    texts.threads = "0";
    texts.constraints.cells = 0;
    EXPECT_NE(Refusal(texts, OptionNames::Python).find("cells"), std::string::npos);
}

}  // namespace
