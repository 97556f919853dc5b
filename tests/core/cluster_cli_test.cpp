// cellform-cli cluster and compare: the textbook methods from the command line, their solution files
// read back by evaluate, and the comparison's keys.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "test_support.h"

namespace cellform {
namespace {

using testing::CliResult;
using testing::CliRunner;
using testing::kSmallList;

// The order of the returned names is the order in which the tool printed them, because
// ordered_json keeps insertion order where nlohmann::json would sort them. Comparisons against
// this list therefore pin the position of a key as well as its presence.
std::vector<std::string> Keys(const nlohmann::ordered_json& j) {
    std::vector<std::string> keys;
    for (const auto& item : j.items())
        keys.push_back(item.key());
    return keys;
}

// Each method's file is fed straight back to evaluate, so writer and reader must agree on the
// format. All six methods reach the same efficacy on this matrix, which lets one expected figure
// serve the whole loop.
TEST(ClusterCli, EachMethodWritesASolutionThatEvaluateReads) {
    const CliRunner cli;
    const std::string matrix = cli.Write("m.txt", kSmallList).string();
    for (const char* method : {"roc", "dca", "bea", "slc", "alc", "clc"}) {
        const CliResult r = cli.Run({"cluster", matrix, "--method", method, "--json", "--output", "s.txt"});
        // Stopping here matters because s.txt is reused: after a failed run, evaluate would read
        // the file left by the previous method.
        ASSERT_EQ(r.status, 0) << method << r.err;
        const auto j = nlohmann::ordered_json::parse(r.out);
        EXPECT_EQ(j["method"], method);
        // The value is a string with two decimals: 13 ones inside the blocks and 4 voids give 100
        // x 13 / 17 = 76.47.
        EXPECT_EQ(j["efficacy"], "76.47") << method;
        EXPECT_EQ(j["cells"].size(), 2u);
        EXPECT_EQ(j["families"].size(), 2u);
        const CliResult check = cli.Run({"evaluate", matrix, "s.txt", "--json"});
        ASSERT_EQ(check.status, 0) << check.out;
        EXPECT_EQ(nlohmann::json::parse(check.out)["efficacy"], "76.47");
    }
    const auto j =
        nlohmann::ordered_json::parse(cli.Run({"cluster", matrix, "--method", "roc", "--json"}).out);
    EXPECT_EQ(Keys(j),
              (std::vector<std::string>{"method", "title", "efficacy", "efficacy_exact", "cells", "families",
                                        "blocks", "variant", "grouping_efficiency", "group_capability_index",
                                        "machine_utilisation", "bond_energy", "ones_inside", "exceptional",
                                        "voids", "order", "iterations", "every_cut", "elapsed_ms"}));
    // A threshold of 0.6 cuts the linkage tree into 3 cells, whereas slc without one gave 2 cells
    // in the loop above.
    const CliResult text = cli.Run({"cluster", matrix, "--method", "slc", "--threshold", "0.6"});
    EXPECT_NE(text.out.find("with 3 cells"), std::string::npos) << text.out;
}

TEST(ClusterCli, RefusesBadOptions) {
    const CliRunner cli;
    const std::string matrix = cli.Write("m.txt", kSmallList).string();
    // Each message is only a fragment that stderr must contain. The bounds lie just outside the
    // range: 6 cells for 5 machines, and 0 cells.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--method", "king"}, "--method 'king': not one of roc, dca, bea, slc, alc, clc"},
        {{"--method", "roc", "--threshold", "0.5"}, "--threshold applies to the linkage methods"},
        {{"--method", "roc", "--cells", "6"}, "--cells '6'"},
        {{"--method", "slc", "--cells", "0"}, "--cells '0'"},
        {{"--method", "alc", "--threshold", "1.5"}, "--threshold '1.5'"},
        {{"--method", "clc", "--threshold", "0.5", "--cells", "2"}, "cannot both be given"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"cluster", matrix};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = cli.Run(args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// The rows come in a fixed order, the two searches first and then the six textbook methods, and
// the checks below index into it.
TEST(CompareCli, OneRowPerMethodWithItsMeasures) {
    const CliRunner cli;
    const std::string matrix = cli.Write("m.txt", kSmallList).string();
    const CliResult r =
        cli.Run({"compare", matrix, "--time-limit", "0.05", "--json", "--picture", "all.svg"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(Keys(j), (std::vector<std::string>{"machines", "parts", "rows"}));
    std::vector<std::string> methods;
    for (const auto& row : j["rows"])
        methods.push_back(row["method"]);
    EXPECT_EQ(methods,
              (std::vector<std::string>{"start", "optimize", "roc", "dca", "bea", "slc", "alc", "clc"}));
    // Row 1 is optimize. A new row placed before it, or before roc in row 2, shifts these indexes.
    EXPECT_EQ(Keys(j["rows"][1]),
              (std::vector<std::string>{"method", "title", "completed", "cells", "variant", "efficacy",
                                        "efficacy_exact", "grouping_efficiency", "exceptional", "voids",
                                        "group_capability_index", "machine_utilisation", "bond_energy",
                                        "elapsed_ms", "note", "cell_members", "families"}));
    // Only roc's efficacy is pinned; it must equal the figure that cluster gives for the same
    // matrix.
    EXPECT_EQ(j["rows"][2]["efficacy"], "76.47");
    EXPECT_TRUE(std::filesystem::exists(cli.dir() / "all.svg"));
    const CliResult text = cli.Run({"compare", matrix, "--time-limit", "0.05"});
    EXPECT_NE(text.out.find("roc rank order clustering"), std::string::npos) << text.out;
    // The name alone decides: compare refuses .png with status 2, the status used for bad options.
    EXPECT_EQ(cli.Run({"compare", matrix, "--picture", "all.png"}).status, 2);
}

}  // namespace
}  // namespace cellform
