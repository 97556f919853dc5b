// cellform-cli prove run as a program: its JSON, the solution file it writes, a poor start improved,
// and the input it refuses with status 2.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_runner.h"

namespace cellform {
namespace {

using testing::CliResult;
using testing::CliRunner;

using testing::kStandard5x7;

TEST(ProveCommand, ProvesTheOptimiserBestAndWritesIt) {
    CliRunner cli;
    // The output path is relative and is read back from cli.dir() below, so the program has to run
    // in that directory.
    const CliResult r = cli.Run({"prove", kStandard5x7, "--json", "--output", "best.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    // An ordered_json keeps the keys as the program wrote them, while plain json would sort them.
    // The list below therefore fixes the order of the keys as well as their names.
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.out);
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items())
        keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"status", "improved", "variant", "efficacy", "efficacy_exact",
                                        "upper_bound", "gap", "cells", "families", "elapsed_ms", "nodes",
                                        "cuts", "objective", "value", "method", "constraints"}));
    EXPECT_EQ(j["status"], "optimal");
    EXPECT_EQ(j["variant"], "no_residual");
    EXPECT_EQ(j["efficacy"], "82.35");
    // An optimal status means that the bound has met the solution's value, so no gap may remain.
    EXPECT_EQ(j["gap"], 0.0);
    // The file it wrote is a solution evaluate takes, with the same efficacy.
    const CliResult e = cli.Run({"evaluate", kStandard5x7, (cli.dir() / "best.txt").string(), "--json"});
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(nlohmann::json::parse(e.out)["efficacy"], "82.35");
}

TEST(ProveCommand, ImprovesAPoorSolutionToTheOptimum) {
    CliRunner cli;
    // One cell with all 5 machines and 7 parts is a valid solution, but every zero of the matrix
    // lies inside it and lowers the efficacy. That leaves the proof something to improve.
    const auto start = cli.Write("one_cell.txt", "1 2 3 4 5 - 1 2 3 4 5 6 7\n");
    const CliResult r = cli.Run({"prove", kStandard5x7, "--solution", start.string(), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["status"], "optimal");
    EXPECT_EQ(j["improved"], true);
    EXPECT_EQ(j["efficacy"], "82.35");
}

TEST(ProveCommand, RefusesAMatrixTooLargeToProve) {
    CliRunner cli;
    std::string text = "600 500\n";
    // The size is judged by the pairs, 600 x 500 = 300000, and not by the ones, of which there are
    // just 600. The modulo gives every part a machine: machine 499 takes part 500, machine 500
    // takes part 1 and machine 600 takes part 101.
    for (int machine = 1; machine <= 600; ++machine)
        text += std::to_string(machine) + " " + std::to_string(1 + machine % 500) + "\n";
    const auto matrix = cli.Write("large.txt", text);
    testing::ExpectRefused(cli.Run({"prove", matrix.string()}),
                           "the matrix is too large to prove: 600 machines x 500 parts are more than 250000 "
                           "machine-part pairs");
}

// One start for the prover, with the matrix it belongs to.
struct ResidualStart {
    const char* name;
    std::string matrix;    // a matrix file, or the text of one (written to m.txt) when it has no '/'
    const char* solution;  // every cell without machines or without parts
};

// Each solution must place all machines and parts of its matrix, 5 and 7, 8 and 20, or 3 and 4. No
// one of the matrix lies in a cell, so each start has efficacy 0 and improved must come out true.
// In all_ones a single 3 x 4 cell would hold all 12 ones without a zero.
const ResidualStart kResidualStarts[] = {
    {"machines_apart_from_parts", kStandard5x7, "1 2 3 4 5 - EMPTY\nEMPTY - 1 2 3 4 5 6 7\n"},
    {"each_alone", kStandard5x7,
     "1 - EMPTY\n2 - EMPTY\n3 - EMPTY\n4 - EMPTY\n5 - EMPTY\nEMPTY - 1 2 3\nEMPTY - 4 5 6 7\n"},
    {"routing_sheet", testing::kExample,
     "1 2 3 4 5 6 7 8 - EMPTY\nEMPTY - 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\n"},
    {"all_ones", "3 4\n1 1 2 3 4\n2 1 2 3 4\n3 1 2 3 4\n", "1 2 3 - EMPTY\nEMPTY - 1 2 3 4\n"},
};

void PrintTo(const ResidualStart& c, std::ostream* os) {
    *os << c.name;
}

class ProveResidualStart : public ::testing::TestWithParam<ResidualStart> {};

// A start whose every cell lacks machines or parts is proven like any other: the optimum is found.
TEST_P(ProveResidualStart, WithoutACompleteCellIsImprovedToTheOptimum) {
    CliRunner cli;
    std::string matrix = GetParam().matrix;
    // The slash tells a path from matrix text, so text given in the table must not contain one,
    // and a path must.
    if (matrix.find('/') == std::string::npos) matrix = cli.Write("m.txt", matrix).string();
    const auto start = cli.Write("start.txt", GetParam().solution);
    // Without --residual such a start is refused, as the residual_without_flag case below shows.
    const CliResult r = cli.Run({"prove", matrix, "--solution", start.string(), "--residual", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["status"], "optimal");
    EXPECT_EQ(j["improved"], true);
    EXPECT_EQ(j["variant"], "residual");
}

INSTANTIATE_TEST_SUITE_P(Residual, ProveResidualStart, ::testing::ValuesIn(kResidualStarts),
                         [](const auto& info) { return std::string(info.param.name); });

// One refused run of prove on the 5x7 matrix. The message may be just a piece of the error line,
// such as the file name.
struct RefusedProof {
    const char* name;
    const char* solution;  // text of the solution file, or nullptr for none
    std::vector<std::string> options;
    const char* message;
};

// The time limit excludes 0 and includes 86400, and 0 has a message of its own, apart from the one
// for values out of range.
const RefusedProof kRefusedProofs[] = {
    {"machine_missing",
     "1 2 3 4 - 1 2 3 4 5 6 7\n",
     {},
     "not a solution of this matrix: machine 5 is in no cell"},
    {"malformed", "1 2 x - 3\n", {}, "solution.txt"},
    {"residual_without_flag",
     "1 2 3 4 5 - EMPTY\nEMPTY - 1 2 3 4 5 6 7\n",
     {},
     "has a cell without machines or without parts; prove it with --residual"},
    {"zero_time_limit",
     nullptr,
     {"--time-limit", "0"},
     "--time-limit '0': must be above 0 (a number above 0 and at most 86400)"},
    {"negative_time_limit",
     nullptr,
     {"--time-limit", "-1"},
     "--time-limit '-1': out of range; expected a number above 0 and at most 86400"},
    {"no_threads", nullptr, {"--threads", "0"}, "--threads '0'"},
    {"empty_output", nullptr, {"--output", ""}, "--output '': the path is empty"},
};

void PrintTo(const RefusedProof& c, std::ostream* os) {
    *os << c.name;
}

class ProveRefuses : public ::testing::TestWithParam<RefusedProof> {};

TEST_P(ProveRefuses, WithOneLineAndStatus2) {
    CliRunner cli;
    std::vector<std::string> args = {"prove", kStandard5x7};
    // A null solution leaves out --solution altogether, so that the options alone cause the
    // refusal.
    if (GetParam().solution) {
        // The malformed case expects this file name in its message, so the two must change
        // together.
        cli.Write("solution.txt", GetParam().solution);
        args.insert(args.end(), {"--solution", (cli.dir() / "solution.txt").string()});
    }
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    testing::ExpectRefused(cli.Run(args), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Input, ProveRefuses, ::testing::ValuesIn(kRefusedProofs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
// The optimiser's constraints on prove: the bound holds under them, which the output names; a
// solution that breaks them is refused.
TEST(ProveCommand, ProvesUnderTheOptimisersConstraints) {
    CliRunner cli;
    const CliResult r = cli.Run({"prove", kStandard5x7, "--json", "--cells", "3", "--together", "M1,M2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(j["status"], "optimal");
    EXPECT_EQ(j["cells"].size(), 3u);
    EXPECT_EQ(j["constraints"]["min_cells"], 3);
    EXPECT_EQ(j["constraints"]["max_cells"], 3);
    // Parsing the text avoids nested braces, which could be taken for something other than a list
    // of one pair.
    EXPECT_EQ(j["constraints"]["machines_together"], nlohmann::ordered_json::parse("[[1, 2]]"));
    // Each method is asked for by name and must finish under the same cell count; the JSON has to
    // name the one requested.
    for (const std::string method : {"pairs", "columns"}) {
        const CliResult m = cli.Run({"prove", kStandard5x7, "--json", "--cells", "3", "--method", method});
        ASSERT_EQ(m.status, 0) << m.err;
        EXPECT_EQ(nlohmann::json::parse(m.out)["method"], method);
    }
    // Two machines per cell mean at least three cells for the 5 machines, so the limit rules out
    // the single cell tried below.
    const CliResult text = cli.Run({"prove", kStandard5x7, "--max-machines", "2"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Constraints: at most 2 machines per cell"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("under these constraints"), std::string::npos) << text.out;
    const auto one = cli.Write("one_cell.txt", "1 2 3 4 5 - 1 2 3 4 5 6 7\n");
    const CliResult refused =
        cli.Run({"prove", kStandard5x7, "--solution", one.string(), "--max-machines", "2"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("does not keep the constraints"), std::string::npos) << refused.err;
}

// The moves of a routing sheet, minimised under a size limit: a lower bound, proven.
TEST(ProveCommand, ProvesTheFewestMovesOfARouting) {
    CliRunner cli;
    // The size limit is what makes the question meaningful: one cell with all 8 machines would
    // have no intercell moves. With at most 3 per cell there must be at least three cells.
    const CliResult r =
        cli.Run({"prove", testing::kExample, "--json", "--objective", "moves", "--max-machines", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(j["status"], "optimal");
    EXPECT_EQ(j["objective"], "moves");
    // Moves are minimised, so the bound lies below the value and its key changes from upper_bound
    // to lower_bound. Once proven, the two are equal.
    EXPECT_TRUE(j.contains("lower_bound"));
    EXPECT_FALSE(j.contains("upper_bound"));
    EXPECT_EQ(j["lower_bound"], j["value"]);
    // A size limit is given here too, so that its absence cannot be the reason for the refusal: a
    // matrix has no operation sequences to count moves from.
    const CliResult matrix = cli.Run({"prove", kStandard5x7, "--objective", "moves", "--max-machines", "2"});
    EXPECT_EQ(matrix.status, 2);
}

}  // namespace cellform
