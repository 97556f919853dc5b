// cellform-cli sweep, run as a program.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_runner.h"

namespace cellform {
namespace {

using testing::CliResult;
using testing::CliRunner;

const std::string kStandard10x10 = testing::StandardInstance("10x10_Mosier_Taube(1985a).txt");

// Checks that each set accounts for every one of its runs and the totals add up.
void ExpectCountsAddUp(const nlohmann::json& j, std::size_t sets, std::size_t seeds) {
    ASSERT_EQ(j["sets"].size(), sets);
    EXPECT_EQ(j["runs"], sets * seeds);
    int completed = 0;
    int stopped = 0;
    for (const auto& set : j["sets"]) {
        int setStopped = 0;
        for (const auto& [kind, count] : set["stopped"].items())
            setStopped += count.get<int>();
        EXPECT_EQ(set["completed"].get<int>() + setStopped, static_cast<int>(seeds)) << set.dump();
        EXPECT_EQ(set["runs"], seeds);
        EXPECT_EQ(set["best_efficacy"].is_null(), set["completed"] == 0);
        completed += set["completed"].get<int>();
        stopped += setStopped;
    }
    EXPECT_EQ(j["completed"], completed);
    EXPECT_EQ(j["stopped"], stopped);
}

TEST(Sweep, SameResultWithOneAndTwoThreads) {
    CliRunner cli;
    const std::vector<std::string> args = {
        "sweep",       kStandard10x10, "--thresholds", "0.3;0.5;0.7,0.3;0.9,0.6,0.2;1",
        "--seed-list", "11,3,7",       "--json"};
    std::vector<std::string> one = args, two = args;
    one.insert(one.end(), {"--threads", "1"});
    two.insert(two.end(), {"--threads", "2"});
    const CliResult r1 = cli.Run(one);
    const CliResult r2 = cli.Run(two);
    ASSERT_EQ(r1.status, 0) << r1.err;
    ASSERT_EQ(r2.status, 0) << r2.err;
    const nlohmann::json j1 = nlohmann::json::parse(r1.out);
    const nlohmann::json j2 = nlohmann::json::parse(r2.out);
    EXPECT_EQ(j1["best"], j2["best"]);
    EXPECT_EQ(j1, j2);
    ExpectCountsAddUp(j1, 5, 3);
    EXPECT_EQ(j1["seeds"], nlohmann::json({11, 3, 7}));
    // The set "1" holds no threshold once ADD drops 1.
    EXPECT_EQ(j1["sets"][4]["stopped"]["no_threshold"], 3);
    EXPECT_FALSE(j1["best"].is_null());
    // The threshold 1 is dropped with a warning naming its set.
    EXPECT_NE(r1.err.find("set 1: warning: --threshold '1'"), std::string::npos) << r1.err;
}

TEST(Sweep, DefaultGridIsEverySingleThresholdAndPair) {
    CliRunner cli;
    const std::string small = cli.Write("m.txt", "5 7\n1 1 3 6\n2 2 4 7\n3 1 3\n4 2 5 7\n5 3 6\n").string();
    const CliResult r = cli.Run({"sweep", small, "--seeds", "1", "--json"});
    ASSERT_NE(r.status, 2) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    ExpectCountsAddUp(j, 19 + 19 * 18 / 2, 1);
    EXPECT_EQ(j["sets"][0]["thresholds"], "0.05");
    EXPECT_EQ(j["sets"][18]["thresholds"], "0.95");
    EXPECT_EQ(j["sets"][19]["thresholds"], "0.05,0.10");
    EXPECT_EQ(j["sets"].back()["thresholds"], "0.90,0.95");
}

TEST(Sweep, HumanReportNamesTheBestRun) {
    CliRunner cli;
    const CliResult r = cli.Run({"sweep", kStandard10x10, "--thresholds", "0.5;0.4,0.6", "--seeds", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("2 threshold sets x 2 seeds = 4 runs"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Best run: thresholds "), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");  // no progress line when stderr is not a terminal
}

}  // namespace
}  // namespace cellform
