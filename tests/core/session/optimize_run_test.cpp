// The optimiser run every front end shares: its report's efficacy text is the "0.00" of the best's
// measures, a routing's best has its flow, constraints no grouping keeps give no result, and the JSON
// holds the run's own figures.
#include <gtest/gtest.h>

#include "io/matrix_file.h"
#include "model/grouping_measures.h"
#include "session/matrix_input.h"
#include "session/optimize_run.h"
#include "test_support.h"

namespace cellform {
namespace {

// The time limit is off so that the machine's speed cannot decide where the search stops. The run
// ends after 60 iterations, on one thread and from a fixed seed.
optimize::OptimizeOptions ReproducibleRun() {
    optimize::OptimizeOptions options;
    options.timeLimitSeconds = 0.0;
    options.maxIterations = 60;
    options.threads = 1;
    options.seed = 3;
    return options;
}

TEST(OptimizeRun, ReportsTheBestAsItsMeasuresReadIt) {
    const session::ShopInput input = session::ReadShopInput(testing::kStandard5x7, MatrixFormat::Auto);
    const BitMatrix bits = BitsOf(input.matrix);
    const session::OptimizeReport report = session::RunOptimize(bits, ReproducibleRun(), nullptr);
    // Asserted rather than expected, because the checks below read the best grouping, which means
    // something only when the constraints could be met.
    ASSERT_TRUE(report.result.feasibility.Ok());
    // The grouping is measured again here, independently of the report, so a text left over from a
    // different grouping would show up.
    EXPECT_EQ(report.efficacyText, MeasureGrouping(bits, report.result.best).efficacyText);
    EXPECT_FALSE(report.flow);
    const nlohmann::ordered_json json = session::OptimizeJson(report);
    EXPECT_EQ(json["efficacy"], report.efficacyText);
    EXPECT_EQ(json["cells"], report.result.best.cells);
    EXPECT_EQ(json["iterations"], report.result.iterations);
    // Without a routing the flow keys are left out of the JSON, not written as null.
    EXPECT_FALSE(json.contains("intercell_moves"));
}

TEST(OptimizeRun, ARoutingsBestHasItsFlow) {
    const session::ShopInput input = session::ReadShopInput(testing::kExample, MatrixFormat::Auto);
    // Stops the test before the optional routing is dereferenced below.
    ASSERT_TRUE(input.routing);
    optimize::OptimizeOptions options = ReproducibleRun();
    // The routing goes in twice: in the options the search works from, and as the pointer passed
    // to RunOptimize. The null pointer in the other tests goes with a report that has no flow.
    options.routing = *input.routing;
    const session::OptimizeReport report =
        session::RunOptimize(BitsOf(input.matrix), options, &*input.routing);
    ASSERT_TRUE(report.flow);
    EXPECT_EQ(report.flow->intercellMoves, MeasureFlow(*input.routing, report.result.best).intercellMoves);
    EXPECT_TRUE(session::OptimizeJson(report).contains("intercell_moves"));
}

TEST(OptimizeRun, ConstraintsNoGroupingKeepsGiveNoResult) {
    const session::ShopInput input = session::ReadShopInput(testing::kStandard5x7, MatrixFormat::Auto);
    optimize::OptimizeOptions options = ReproducibleRun();
    // The matrix has 5 machines and 7 parts. With a machine and a part needed in every cell, 99
    // cells cannot be filled, so the constraints rule out every grouping.
    options.constraints.minCells = 99;
    options.constraints.maxCells = 99;
    const session::OptimizeReport report = session::RunOptimize(BitsOf(input.matrix), options, nullptr);
    EXPECT_TRUE(report.result.feasibility.Impossible());
    // An impossible run leaves the efficacy text empty instead of "0.00", so callers can tell no
    // result from a poor one.
    EXPECT_TRUE(report.efficacyText.empty());
    EXPECT_FALSE(report.flow);
}

}  // namespace
}  // namespace cellform
