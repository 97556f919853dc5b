// cellform-cli on routing sheets: the flow measures and the names in evaluate and optimize.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace cellform {
namespace {

using testing::CliResult;
using testing::CliRunner;
using testing::ReadBytes;

using testing::kExample;
using testing::kExampleSolution;
using testing::kRoutings;

TEST(RoutingCli, EvaluateGivesTheFlowAndTheNames) {
    const CliRunner cli;
    const CliResult r = cli.Run({"evaluate", kExample, kExampleSolution, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["efficacy"], "72.58");
    EXPECT_EQ(j["intercell_moves"], 238.0);
    EXPECT_DOUBLE_EQ(j["inside_moves_share"].get<double>(), 100.0 * 653 / 891);
    EXPECT_DOUBLE_EQ(j["weighted_efficacy"].get<double>(), 100.0 * 1118 / 1486);
    EXPECT_EQ(j["cell_flow"][1], nlohmann::json::parse(R"({"machines": 3, "parts": 7, "internal_moves": 248.0,
                                                           "moves_in": 135.0, "moves_out": 18.0})"));
    EXPECT_EQ(j["machine_names"],
              nlohmann::json::parse(R"(["Saw","Lathe","Grinder","Drill","Mill","Tap","Press","Welder"])"));
    EXPECT_EQ(j["part_names"][19], "B-305");

    const CliResult text = cli.Run({"evaluate", kExample, kExampleSolution});
    EXPECT_NE(text.out.find("  intercell moves         238 of 891 (weighted by volume)\n"
                            "  moves inside cells      73.2884%\n"
                            "  weighted efficacy       75.2355%\n"
                            "  cell 1: 3 machines, 7 parts, internal flow 215\n"),
              std::string::npos)
        << text.out;
}

TEST(RoutingCli, SolveJsonNamesTheMachinesAndPartsBesideTheBestCells) {
    const CliRunner cli;
    const CliResult r = cli.Run({"solve", kExample, "--threshold", "0.5", "--seed", "1", "--log-file",
                                 (cli.dir() / "log.txt").string(), "--json"});
    // The worked example's families and cells do not pair up at any threshold (status 1): the JSON
    // names them all the same.
    ASSERT_NE(r.status, 2) << r.err;
    const auto j = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(j["machine_names"], nlohmann::ordered_json::parse(
                                      R"(["Saw","Lathe","Grinder","Drill","Mill","Tap","Press","Welder"])"));
    EXPECT_EQ(j["part_names"].size(), 20u);
    EXPECT_EQ(j["part_names"][19], "B-305");
    std::vector<std::string> keys;
    for (const auto& item : j.items())
        keys.push_back(item.key());
    const auto at = std::find(keys.begin(), keys.end(), "best_cells");
    ASSERT_LE(at + 3, keys.end());
    EXPECT_EQ(at[1], "machine_names");
    EXPECT_EQ(at[2], "part_names");

    const auto matrix = cli.Write("m.txt", "2 2\n1 1\n2 2\n");
    const CliResult plain = cli.Run({"solve", matrix.string(), "--threshold", "0.5", "--seed", "1",
                                     "--log-file", (cli.dir() / "log2.txt").string(), "--json"});
    EXPECT_FALSE(nlohmann::json::parse(plain.out).contains("machine_names")) << plain.out;
}

// The Start's parts x parts table bounds its parts; above that bound solve and sweep refuse the sheet
// with one message naming the optimiser, which takes it.
TEST(RoutingCli, TheStartRefusesASheetOfMorePartsThanItsTableHoldsAndTheOptimiserTakesIt) {
    const CliRunner cli;
    std::string text = "part,route\n";
    for (int p = 1; p <= 2001; ++p)
        text += "P" + std::to_string(p) + (p % 2 ? ",A>B\n" : ",C>D\n");
    const std::string sheet = cli.Write("large.csv", text).string();
    const std::string refusal =
        "cellform-cli: the Start compares every two parts (a parts x parts similarity table) and takes at "
        "most 2000 parts; this matrix has 2001: group it with optimize (the optimiser), which takes routing "
        "sheets of up to 100000 parts\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"solve", sheet, "--threshold", "0.5", "--log-file",
                                   (cli.dir() / "log.txt").string()},
          std::vector<std::string>{"sweep", sheet}}) {
        SCOPED_TRACE(args.front());
        const CliResult r = cli.Run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, refusal);
        EXPECT_EQ(r.out, "");
    }
    const CliResult optimized = cli.Run(
        {"optimize", sheet, "--objective", "moves", "--cells", "2", "--max-iterations", "20", "--json"});
    ASSERT_EQ(optimized.status, 0) << optimized.err;
    EXPECT_EQ(nlohmann::json::parse(optimized.out)["intercell_moves"], 0.0);
}

TEST(RoutingCli, FlowKeysAreNullForAnInvalidSolutionAndAbsentForAMatrix) {
    const CliRunner cli;
    const auto bad = cli.Write("bad.txt", "1 2 3 4 5 6 7 - 1 2 3\n8 - 4\n");
    const CliResult r = cli.Run({"evaluate", kExample, bad.string(), "--json"});
    EXPECT_EQ(r.status, 1);
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_TRUE(j["intercell_moves"].is_null());
    EXPECT_TRUE(j["flow"].is_null());

    const auto matrix = cli.Write("m.txt", "2 2\n1 1\n2 2\n");
    const auto solution = cli.Write("s.txt", "1 - 1\n2 - 2\n");
    const auto plain =
        nlohmann::json::parse(cli.Run({"evaluate", matrix.string(), solution.string(), "--json"}).out);
    EXPECT_FALSE(plain.contains("intercell_moves"));
    EXPECT_FALSE(plain.contains("machine_names"));
}

TEST(RoutingCli, OptimizeReportsTheFlowOfItsBestAndFormatRoutingReadsAnyName) {
    const CliRunner cli;
    const auto sheet = cli.Write("shop.txt", ReadBytes(kExample));
    const CliResult r = cli.Run({"optimize", sheet.string(), "--format", "routing", "--max-iterations", "50",
                                 "--threads", "1", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    for (const char* key : {"intercell_moves", "inside_moves_share", "weighted_efficacy", "cell_flow",
                            "machine_names", "part_names"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["cell_flow"].size(), j["cells"].size());

    const CliResult refused = cli.Run({"optimize", sheet.string(), "--max-iterations", "5"});
    EXPECT_EQ(refused.status, 2);  // read as a list or grid without --format routing
}

TEST(RoutingCli, SolutionFilesAndPicturesNameTheMachinesAndParts) {
    const CliRunner cli;
    const CliResult r = cli.Run({"optimize", kExample, "--max-iterations", "50", "--threads", "1", "--output",
                                 "best.txt", "--picture", "best.svg", "--flow-picture", "flow.svg"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string solution = ReadBytes(cli.dir() / "best.txt");
    EXPECT_NE(solution.find("\"Saw\""), std::string::npos) << solution;
    EXPECT_NE(solution.find("\"B-305\""), std::string::npos) << solution;
    // Read back by name.
    const CliResult again = cli.Run({"evaluate", kExample, "best.txt", "--flow-picture", "again.svg"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(ReadBytes(cli.dir() / "best.svg").find(">Welder</text>"), std::string::npos);
    const std::string flow = ReadBytes(cli.dir() / "flow.svg");
    EXPECT_NE(flow.find("Flow between cells"), std::string::npos);
    EXPECT_EQ(flow, ReadBytes(cli.dir() / "again.svg"));

    // The worked example's design: 238 moves between cells, written in their squares.
    ASSERT_EQ(cli.Run({"evaluate", kExample, kExampleSolution, "--flow-picture", "example.svg"}).status, 0);
    const std::string example = ReadBytes(cli.dir() / "example.svg");
    for (const char* moves : {">215</text>", ">80</text>", ">85</text>", ">18</text>", ">55</text>",
                              "Intercell moves 238 of 891"})
        EXPECT_NE(example.find(moves), std::string::npos) << moves;

    const auto matrix = cli.Write("m.txt", "2 2\n1 1\n2 2\n");
    const auto plain = cli.Write("s.txt", "1 - 1\n2 - 2\n");
    const CliResult refused =
        cli.Run({"evaluate", matrix.string(), plain.string(), "--flow-picture", "f.svg"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--flow-picture needs a routing sheet (a .csv file, or --format routing)"),
              std::string::npos);
}

}  // namespace
}  // namespace cellform
