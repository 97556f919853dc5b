// cellform-cli on a routing sheet: optimize --objective moves, and duplicate's advice.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "cli_runner.h"

namespace cellform {
namespace {

using testing::CliResult;
using testing::CliRunner;

using testing::kRoutings;
using testing::kExample;
using testing::kExampleSolution;

TEST(ObjectiveCli, MovesOnARoutingSheetMatchOrBeatTheWorkedDesign) {
    // The worked example's three cells of at most 3 machines have 238 intercell moves.
    const CliRunner cli;
    const CliResult r = cli.Run({"optimize", kExample, "--objective", "moves", "--max-machines", "3",
                                 "--max-iterations", "200", "--threads", "1", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["objective"], "moves");
    EXPECT_LE(j["intercell_moves"].get<double>(), 238.0);
    for (const auto& cell : j["cells"])
        EXPECT_LE(cell.size(), 3u);
}

TEST(DuplicateCli, AdvisesCopiesWithinTheBudget) {
    const CliRunner cli;
    const CliResult r = cli.Run({"duplicate", kExample, kExampleSolution, "--budget", "20000", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["costs"], "machine sheet");
    EXPECT_EQ(j["budget"], 20000.0);
    EXPECT_EQ(j["moves_before"], 238.0);
    EXPECT_LE(j["cost"].get<double>(), 20000.0);
    EXPECT_LT(j["moves_after"].get<double>(), 238.0);
    EXPECT_EQ(j["set_choice"], j["candidates"].size() <= 24 ? "exact" : "heuristic");
    ASSERT_FALSE(j["chosen"].empty());
    const auto& first = j["chosen"][0];
    EXPECT_EQ(first["copy"], first["machine_name"].get<std::string>() + " (2)");
    EXPECT_EQ(first["copy_machine"], 9);
    EXPECT_EQ(j["machine_names"][8], first["copy"]);
    // The copy is in its cell.
    const auto& cell = j["cells"][first["cell"].get<int>() - 1];
    EXPECT_NE(std::find(cell.begin(), cell.end(), 9), cell.end());
}

TEST(DuplicateCli, RefusesAMatrixAndABadBudget) {
    const CliRunner cli;
    const CliResult matrix =
        cli.Run({"duplicate", testing::StandardInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt"),
                 kExampleSolution});
    EXPECT_EQ(matrix.status, 2);
    EXPECT_NE(matrix.err.find("duplication advice needs a routing sheet"), std::string::npos) << matrix.err;
    const CliResult budget = cli.Run({"duplicate", kExample, kExampleSolution, "--budget", "-1"});
    EXPECT_EQ(budget.status, 2);
    EXPECT_NE(budget.err.find("--budget"), std::string::npos) << budget.err;
}

}  // namespace
}  // namespace cellform
