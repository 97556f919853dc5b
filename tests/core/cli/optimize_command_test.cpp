// cellform-cli optimize with constraints, run as a program: refused options and infeasible sets give
// one line and status 2, applied constraints are kept and echoed in the JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "planted_constraints.h"

namespace cellform {
namespace {

using testing::CliResult;
using testing::CliRunner;

using testing::kStandard5x7;
const std::string kStandard40x100 = testing::StandardInstance("40x100_Chandrasekharan_Rajagopalan(1987).txt");

// One refused command line. The name becomes the suffix of the test's name, so it must be unique
// and hold only letters, digits and underscores, as GoogleTest demands.
struct RefusedOptions {
    const char* name;
    std::vector<std::string> options;
    const char* message;  // the whole line after "cellform-cli: "
};

// The messages count on the 5 machines of the 5x7 matrix. M9 is refused because machine numbers
// end at 5, and two cells of at most two machines hold 2 x 2 = 4, one short of 5. Another matrix
// in the test below would need new messages here.
const RefusedOptions kRefusedOptions[] = {
    {"cells_zero", {"--cells", "0"}, "--cells must be a whole number from 1 to 100000"},
    {"max_machines_negative",
     {"--max-machines", "-3"},
     "--max-machines must be a whole number from 1 to 100000"},
    {"min_parts_beyond_any_matrix",
     {"--min-parts", "100001"},
     "--min-parts must be a whole number from 1 to 100000"},
    {"cells_and_max_cells",
     {"--cells", "3", "--max-cells", "4"},
     "--cells cannot be combined with --min-cells or --max-cells"},
    {"together_mixed_kinds",
     {"--together", "M1,P2"},
     "--together 'M1,P2': a pair is two machines or two parts"},
    {"apart_one_name", {"--apart", "M1"}, "--apart 'M1': two names separated by ',', such as M1,M7"},
    {"together_not_a_name",
     {"--together", "M1,Q2"},
     "--together 'M1,Q2': 'Q2' is not a machine (M<number>) or a part (P<number>)"},
    {"machine_not_in_the_matrix",
     {"--together", "M1,M9"},
     "machine pair M1-M9: the matrix has no machine 9 (it has 5 machines)"},
    {"cells_cannot_hold_the_machines",
     {"--max-cells", "2", "--max-machines", "2"},
     "at most 2 cells of at most 2 machines per cell hold 4 machines, fewer than the 5 machines"},
    {"together_and_apart",
     {"--together", "P1,P2", "--apart", "P2,P1"},
     "P2-P1 apart: the together pairs join P2 and P1"},
    {"objective_unknown",
     {"--objective", "speed"},
     "--objective 'speed' is not one of efficacy, weighted-efficacy, moves, cost"},
    {"moves_without_a_bound",
     {"--objective", "moves", "--max-cells", "3"},
     "--objective moves needs a size limit or a cell count (--max-machines, --max-parts, --cells or "
     "--min-cells of 2 or more): in one cell there are no intercell moves"},
    {"moves_of_a_matrix",
     {"--objective", "moves", "--cells", "2"},
     "--objective moves needs a routing sheet: a matrix has no operation sequences"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusedOptions. Without it a failure would show the struct as raw bytes.
void PrintTo(const RefusedOptions& c, std::ostream* os) {
    *os << c.name;
}

// The fixture is empty because the parameter is its only state; each test makes its own CliRunner.
class OptimizeRefuses : public ::testing::TestWithParam<RefusedOptions> {};

TEST_P(OptimizeRefuses, WithOneLineAndStatus2) {
    CliRunner cli;
    // With --json asked for, the empty output checked below also shows that no partial JSON comes
    // before a refusal. The ten iterations keep the run short if a case is accepted by mistake.
    std::vector<std::string> args = {"optimize", kStandard5x7, "--max-iterations", "10", "--json"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const CliResult r = cli.Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // The whole error stream is compared, so a second line, a warning or a missing newline fails
    // too.
    EXPECT_EQ(r.err, std::string("cellform-cli: ") + GetParam().message + "\n");
}

// The generator replaces GoogleTest's running index with the case name, so that a single case can
// be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Constraints, OptimizeRefuses, ::testing::ValuesIn(kRefusedOptions),
                         [](const auto& info) { return std::string(info.param.name); });

// A value that is not a number is refused by the option parser, also with status 2.
TEST(OptimizeConstraintOptions, NotANumberIsBadInput) {
    CliRunner cli;
    const CliResult r = cli.Run({"optimize", kStandard5x7, "--max-machines", "six"});
    EXPECT_EQ(r.status, 2);
    // Only the option's name is checked, as the rest of the wording belongs to the parser.
    EXPECT_NE(r.err.find("--max-machines"), std::string::npos) << r.err;
}

// Returns the position, from 0, of the group that lists the member, or -1 when no group does.
// Members are numbered from 1 as in the JSON, so in [[1, 7], [2]] member 2 gives 1. It serves
// cells and families alike, since both are lists of lists of numbers.
int CellOf(const nlohmann::json& groups, int member) {
    for (std::size_t k = 0; k < groups.size(); ++k)
        for (int n : groups[k])
            if (n == member) return static_cast<int>(k);
    return -1;
}

TEST(OptimizeObjective, WeightedEfficacyOfAMatrixWeighsEveryPartOnce) {
    // A matrix has no volumes: every part counts once, and there is no flow to report.
    CliRunner cli;
    const CliResult r = cli.Run({"optimize", kStandard5x7, "--max-iterations", "20", "--threads", "1",
                                 "--json", "--objective", "weighted-efficacy"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["objective"], "weighted-efficacy");
    // The key must be absent, not zero: a zero would read as a grouping without moves.
    EXPECT_FALSE(j.contains("intercell_moves"));
}

TEST(OptimizeConstraintOptions, AppliedAndEchoed) {
    CliRunner cli;
    // The limits leave room for a solution: five cells of at most 10 machines hold 50, more than
    // the 40 there are, and three parts for each family take 15 of the 100. The repeated
    // --together adds a pair each time, and the letters M and P decide which list of the JSON a
    // pair goes to.
    const CliResult r = cli.Run({"optimize", kStandard40x100, "--max-iterations", "60", "--threads", "1",
                                 "--json", "--cells", "5", "--max-machines", "10", "--min-parts", "3",
                                 "--together", "M1,M7", "--together", "P3,P4", "--apart", "M2,M9"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    // One --cells 5 sets both the lower and the upper count. Limits not given are null, and an
    // empty pair list is still an array, which a bare {} would not produce. The {1, 7} stays an
    // array because nlohmann makes an object only of pairs that start with a string.
    const nlohmann::json expected = {
        {"min_cells", 5},
        {"max_cells", 5},
        {"min_machines", nullptr},
        {"max_machines", 10},
        {"min_parts", 3},
        {"max_parts", nullptr},
        {"machines_together", {{1, 7}}},
        {"machines_apart", {{2, 9}}},
        {"parts_together", {{3, 4}}},
        {"parts_apart", nlohmann::json::array()},
        {"residual", false},
        {"max_purchase_cost", nullptr},
    };
    // Comparing the whole object also catches a constraint key that was added or dropped.
    EXPECT_EQ(j["constraints"], expected);
    EXPECT_EQ(j["objective"], "efficacy");
    EXPECT_FALSE(j.contains("intercell_moves"));
    ASSERT_EQ(j["blocks"], 5);
    for (const auto& cell : j["cells"])
        EXPECT_LE(cell.size(), 10u);
    for (const auto& family : j["families"])
        EXPECT_GE(family.size(), 3u);
    EXPECT_EQ(CellOf(j["cells"], 1), CellOf(j["cells"], 7));
    EXPECT_NE(CellOf(j["cells"], 2), CellOf(j["cells"], 9));
    EXPECT_EQ(CellOf(j["families"], 3), CellOf(j["families"], 4));
}

// Constraints the search cannot decide before the time limit (the apart pairs of a Mycielski graph,
// which five cells cannot keep, though no three machines are pairwise apart): status 1 and a message
// that says nothing is proven, not a refusal.
TEST(OptimizeConstraintOptions, UndecidedBeforeTheTimeLimitIsStatus1) {
    CliRunner cli;
    // Each machine m works on parts m and m + 1, and machine 60 on parts 60 and 1, so the matrix
    // is a closed ring in which every part has two machines.
    std::string matrix = "60 60\n";
    for (int m = 1; m <= 60; ++m)
        matrix += std::to_string(m) + " " + std::to_string(m) + " " + std::to_string(m % 60 + 1) + "\n";
    std::vector<std::string> args = {"optimize",     cli.Write("m.txt", matrix).string(),
                                     "--cells",      "5",
                                     "--time-limit", "0.2",
                                     "--threads",    "1",
                                     "--json"};
    // The numbers go straight into the M names, so they must lie within the 60 machines of the
    // matrix; a number beyond it would be refused with status 2 instead.
    for (const optimize::ElementPair& pair : testing::MycielskiApart(6))
        args.insert(args.end(),
                    {"--apart", "M" + std::to_string(pair.first) + ",M" + std::to_string(pair.second)});
    const CliResult r = cli.Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "cellform-cli: no grouping of the machines into 5 cells that keeps their apart pairs was found "
              "before the run stopped, and none is proven impossible either\n");
}

// With --residual the result may hold a cell of machines only or a family of parts only, and the
// efficacy is that of the best residual grouping of this matrix (80.85 against 79.59 without).
TEST(OptimizeConstraintOptions, ResidualVariant) {
    CliRunner cli;
    // The run is bounded by iterations and uses one thread, so the result does not hang on the
    // machine's speed or on thread timing.
    const CliResult r = cli.Run({"optimize", testing::StandardInstance("5x18_Seifoddini(1989b).txt"),
                                 "--max-iterations", "500", "--threads", "1", "--json", "--residual"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["constraints"]["residual"], true);
    EXPECT_EQ(j["efficacy"], "80.85");
    // Entry k of cells and entry k of families are the two halves of one group, so a group is
    // residual when either half is empty.
    bool residualCell = false;
    for (std::size_t k = 0; k < j["cells"].size(); ++k)
        residualCell = residualCell || j["cells"][k].empty() || j["families"][k].empty();
    EXPECT_TRUE(residualCell);
}

}  // namespace
}  // namespace cellform
