// cellform-cli on a routing sheet: optimize --objective moves, and duplicate's advice.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cli_runner.h"

namespace cellform {
namespace {

using testing::CliResult;
using testing::CliRunner;

using testing::kExample;
using testing::kExampleSolution;
using testing::kRoutings;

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

// A size limit at or above the sheet's size limits nothing: refused as a missing one is.
TEST(ObjectiveCli, MovesRefuseALimitThatLetsOneCellHoldTheShop) {
    const CliRunner cli;
    const struct {
        std::vector<std::string> limit;
        const char* message;  // empty: accepted
    } cases[] = {
        {{"--max-machines", "8"}, "--max-machines 8 lets one cell hold the whole shop"},
        {{"--max-machines", "9"}, "--max-machines 9 lets one cell hold the whole shop"},
        {{"--max-parts", "20"}, "--max-parts 20 lets one cell hold the whole shop"},
        {{"--max-machines", "8", "--max-parts", "19"}, ""},
        {{"--max-machines", "7"}, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"optimize",         kExample, "--objective", "moves",
                                      "--max-iterations", "20",     "--threads",   "1"};
        args.insert(args.end(), c.limit.begin(), c.limit.end());
        const CliResult r = cli.Run(args);
        SCOPED_TRACE(c.limit.front() + " " + c.limit[1]);
        if (*c.message == '\0') {
            EXPECT_EQ(r.status, 0) << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(
            r.err.find("--objective moves needs a size limit below the routing's 8 machines or 20 parts"),
            std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// Totals of whole volumes are exact up to 2^53 moves, and a sheet beyond is refused.
TEST(EvaluateCli, HugeVolumesGiveExactTotals) {
    const CliRunner cli;
    std::string route = "A";
    for (int i = 1; i <= 9000; ++i)
        route += i % 2 == 1 ? ">C" : ">A";
    const auto sheet = cli.Write("huge.csv", "part,volume,route\nP1,1e12," + route + "\nP2,3,A>C\n");
    const auto design = cli.Write("huge.txt", "\"A\" - \"P1\" \"P2\"\n\"C\" - EMPTY\n");
    const CliResult r = cli.Run({"evaluate", sheet.string(), design.string(), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["intercell_moves"].get<double>(), 9000000000000003.0);
    const CliResult text = cli.Run({"evaluate", sheet.string(), design.string()});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("intercell moves         9000000000000003 of 9000000000000003"),
              std::string::npos)
        << text.out;

    const auto beyond =
        cli.Write("beyond.csv", "part,volume,route\nP1,1e12," + route + ">C\nP2,1e12,A>C>A>C>A>C>A>C>A\n");
    const CliResult refused = cli.Run({"evaluate", beyond.string(), design.string()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("beyond.csv:3: part 'P2' takes the sheet's moves"), std::string::npos)
        << refused.err;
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

// The design with the copies, as --output writes it, names every machine (the copies "Saw (2)" too)
// and reads back against the routing: the copies are machines again, with the moves the advice found.
TEST(DuplicateCli, TheDesignWithCopiesReadsBackByNameAgainstTheRouting) {
    const CliRunner cli;
    const CliResult r = cli.Run(
        {"duplicate", kExample, kExampleSolution, "--budget", "20000", "--json", "--output", "design.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto advice = nlohmann::json::parse(r.out);
    ASSERT_FALSE(advice["chosen"].empty());
    const std::string design = testing::ReadBytes(cli.dir() / "design.txt");
    EXPECT_NE(design.find("\"" + advice["chosen"][0]["copy"].get<std::string>() + "\""), std::string::npos)
        << design;

    const CliResult evaluated = cli.Run({"evaluate", kExample, "design.txt", "--json"});
    ASSERT_EQ(evaluated.status, 0) << evaluated.err;
    const auto j = nlohmann::json::parse(evaluated.out);
    EXPECT_EQ(j["machine_names"], advice["machine_names"]);
    EXPECT_EQ(j["cells"], advice["cells"].size());
    EXPECT_DOUBLE_EQ(j["intercell_moves"].get<double>(), advice["moves_after"].get<double>());
    EXPECT_DOUBLE_EQ(j["efficacy_exact"].get<double>(), advice["efficacy_after"].get<double>());
    // The advice on that design starts where the first one ended.
    const CliResult again = cli.Run({"duplicate", kExample, "design.txt", "--max-copies", "0", "--json"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(nlohmann::json::parse(again.out)["moves_before"], advice["moves_after"]);

    // Written by hand: copies keep the numbers their names give, in the order the file names them.
    const auto byHand = cli.Write("hand.txt",
                                  "1 2 3 - 1 2 3 4 5 6 7\n4 5 6 \"Saw (3)\" - 8 9 10 11 12 13 14\n"
                                  "7 8 \"Saw (2)\" - 15 16 17 18 19 20\n");
    const CliResult hand = cli.Run({"evaluate", kExample, byHand.string(), "--json"});
    ASSERT_EQ(hand.status, 0) << hand.err;
    const auto h = nlohmann::json::parse(hand.out);
    EXPECT_EQ(h["machine_names"][8], "Saw (3)");
    EXPECT_EQ(h["machine_names"][9], "Saw (2)");
    EXPECT_EQ(h["intercell_moves"], 238.0 - 50 - 60 - 25);  // H-200, B-300 and B-305 no longer leave

    const auto unknown = cli.Write("unknown.txt",
                                   "1 2 3 \"Saw (1)\" - 1 2 3 4 5 6 7\n4 5 6 - 8 9 10 11 12 13 14\n"
                                   "7 8 - 15 16 17 18 19 20\n");
    const CliResult refused = cli.Run({"evaluate", kExample, unknown.string()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find(":1: no machine of the matrix is named 'Saw (1)'"), std::string::npos)
        << refused.err;
}

// The design with copies, advised again, keeps the machine sheet's cap of 2 Saws: the copy bought the
// first time counts.
TEST(DuplicateCli, AdviceOnItsOwnDesignKeepsTheCopyCap) {
    const CliRunner cli;
    const auto sheet = cli.Write("saws.csv",
                                 "part,volume,route\nP1,1,Saw>A\nP2,10,B>Saw>B\nP3,5,C>Saw>C\n\n"
                                 "machine,cost,max_copies\nSaw,1234567.5,2\n");
    const auto design = cli.Write("design.txt", "\"Saw\" \"A\" - \"P1\"\n\"B\" - \"P2\"\n\"C\" - \"P3\"\n");
    const CliResult first = cli.Run({"duplicate", sheet.string(), design.string(), "--output", "again.txt"});
    ASSERT_EQ(first.status, 0) << first.err;
    // Costs in fixed notation, as the JSON has them.
    EXPECT_NE(first.out.find("cost 1234567.5\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("Cost 1234567.5;"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("  Saw (2) in cell 2\n"), std::string::npos) << first.out;
    const CliResult second = cli.Run({"duplicate", sheet.string(), "again.txt", "--json"});
    ASSERT_EQ(second.status, 0) << second.err;
    const auto j = nlohmann::json::parse(second.out);
    EXPECT_TRUE(j["chosen"].empty()) << second.out;
    EXPECT_EQ(j["machine_names"], (nlohmann::json{"Saw", "A", "B", "C", "Saw (2)"}));
}

// --time-limit stops the choice with the best set found so far; the status says so.
TEST(DuplicateCli, TimeLimitGivesTheBestSetSoFar) {
    const CliRunner cli;
    const CliResult complete =
        cli.Run({"duplicate", kExample, kExampleSolution, "--time-limit", "60", "--json"});
    ASSERT_EQ(complete.status, 0) << complete.err;
    const auto j = nlohmann::json::parse(complete.out);
    EXPECT_EQ(j["status"], "complete");
    EXPECT_EQ(j["time_limit"], 60.0);
    const CliResult bad = cli.Run({"duplicate", kExample, kExampleSolution, "--time-limit", "-1"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--time-limit"), std::string::npos) << bad.err;
}

// --target-utilisation plans a copy's machines as evaluate and optimize plan theirs: at a tenth of
// the hours a copy of the worked example needs more machines, and costs that many; the same bound
// and message as evaluate's.
TEST(DuplicateCli, TargetUtilisationPlansTheCopiesMachines) {
    const CliRunner cli;
    const std::string times = kRoutings + "/worked_example_times.csv";
    // Each candidate (machine, cell) with its machines and cost.
    using Candidates = std::map<std::pair<int, int>, std::pair<long long, double>>;
    const auto advise = [&](const char* target) {
        const CliResult r =
            cli.Run({"duplicate", times, kExampleSolution, "--target-utilisation", target, "--json"});
        EXPECT_EQ(r.status, 0) << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["target_utilisation"], std::stod(target));
        Candidates candidates;
        for (const auto& c : j["candidates"])
            candidates[{c["machine"].get<int>(), c["cell"].get<int>()}] = {c["machines"].get<long long>(),
                                                                           c["cost"].get<double>()};
        return candidates;
    };
    const Candidates planned = advise("0.85");
    const Candidates tight = advise("0.1");
    ASSERT_EQ(planned.size(), tight.size());
    long long more = 0;
    for (const auto& [key, value] : planned) {
        ASSERT_TRUE(tight.contains(key));
        const auto& [machines, cost] = tight.at(key);
        EXPECT_GE(machines, value.first);
        more += machines - value.first;
        // Each machine of a copy costs what the machine sheet says one costs.
        EXPECT_DOUBLE_EQ(cost / static_cast<double>(machines),
                         value.second / static_cast<double>(value.first));
    }
    EXPECT_GT(more, 0);
    for (const char* bad : {"0", "1.5", "x"}) {
        const CliResult r = cli.Run({"duplicate", times, kExampleSolution, "--target-utilisation", bad});
        const CliResult evaluate =
            cli.Run({"evaluate", times, kExampleSolution, "--target-utilisation", bad});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, evaluate.err);
        EXPECT_NE(r.err.find("--target-utilisation"), std::string::npos) << r.err;
    }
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
