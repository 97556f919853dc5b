// cellform-cli evaluate, and the solution files and pictures that solve and optimize write.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_runner.h"

namespace cellform {
namespace {

using testing::CliResult;
using testing::CliRunner;
using testing::ExpectRefused;
using testing::ReadBytes;

// 5 machines x 7 parts; cells {1, 3, 5} x {1, 3, 6} and {2, 4} x {2, 4, 5, 7} leave no exceptional
// element and 4 voids: efficacy 13 / 17.
using testing::kSmallList;
const char* const kSmallSolution = "# two cells\n1 3 5 - 1 3 6\n2 4 - 2 4 5 7\n";

// These keys are expected in this order for valid and invalid solutions alike, so a reader of the
// JSON finds the same fields in both cases.
const char* const kJsonKeys[] = {"valid",
                                 "variant",
                                 "efficacy",
                                 "efficacy_exact",
                                 "grouping_efficiency",
                                 "group_capability_index",
                                 "machine_utilisation",
                                 "bond_energy",
                                 "ones_inside",
                                 "exceptional",
                                 "voids",
                                 "cells",
                                 "fault_count",
                                 "faults"};

// It must be given an ordered_json: a plain nlohmann::json has already sorted its keys, and the
// comparison with kJsonKeys would then fail on order.
std::vector<std::string> Keys(const nlohmann::ordered_json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// The same solution is evaluated twice, as JSON with the default q and as text with q = 0.25, so
// both output forms are checked against figures that can be worked out by hand.
TEST(Evaluate, ValidSolutionGivesEveryMeasure) {
    CliRunner cli;
    const std::string matrix = cli.Write("m.txt", kSmallList).string();
    const std::string solution = cli.Write("s.txt", kSmallSolution).string();

    const CliResult json = cli.Run({"evaluate", matrix, solution, "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.err, "");
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(json.out);
    EXPECT_EQ(Keys(j), std::vector<std::string>(std::begin(kJsonKeys), std::end(kJsonKeys)));
    EXPECT_EQ(j["valid"], true);
    EXPECT_EQ(j["variant"], "no_residual");
    EXPECT_EQ(j["efficacy"], "76.47");
    // 13 ones inside the blocks over 13 + 4 voids, as a percentage: 1300 / 17 = 76.470588... The
    // field "efficacy" holds the same figure rounded to two decimals, as text.
    EXPECT_DOUBLE_EQ(j["efficacy_exact"].get<double>(), 1300.0 / 17.0);
    // Without --q the weight is 0.5. The first term is the filled share of the blocks, 13 / 17;
    // the second is the share of zeros outside them, which is 100% as nothing is exceptional.
    // Together they give 88.235...
    EXPECT_DOUBLE_EQ(j["grouping_efficiency"].get<double>(), 0.5 * 1300.0 / 17.0 + 50.0);
    // None of the 13 ones lies outside a block, so the index is at its maximum.
    EXPECT_DOUBLE_EQ(j["group_capability_index"].get<double>(), 100.0);
    EXPECT_EQ(j["ones_inside"], 13);
    EXPECT_EQ(j["exceptional"], 0);
    EXPECT_EQ(j["voids"], 4);
    EXPECT_EQ(j["cells"], 2);
    EXPECT_EQ(j["faults"], nlohmann::ordered_json::array());

    // A q of 0.25 moves weight to the area outside the blocks: 0.25 x 76.4706 + 0.75 x 100 =
    // 94.1176. The other figures do not depend on q and stay as in the JSON.
    const CliResult text = cli.Run({"evaluate", matrix, solution, "--q", "0.25"});
    EXPECT_EQ(text.status, 0) << text.err;
    for (const char* line : {"grouping efficacy       76.47% (exact 76.4706%)",
                             "ones inside blocks      13 of 13", "exceptional elements    0",
                             "voids                   4", "grouping efficiency     94.1176% (q = 0.25)",
                             "group capability index  100%", "machine utilisation     76.4706%",
                             "2 cells, every machine and part in exactly one; no residual cell"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
}

TEST(Evaluate, ResidualCellsAreValid) {
    CliRunner cli;
    const std::string matrix = cli.Write("m.txt", kSmallList).string();
    // EMPTY stands for a side without members, so the last cell holds part 5 and no machine. That
    // makes the solution "residual" but still valid, since every machine and part is in exactly
    // one cell.
    const std::string solution = cli.Write("s.txt", "1 3 5 - 1 3 6\n2 4 - 2 4 7\nEMPTY - 5\n").string();
    const CliResult r = cli.Run({"evaluate", matrix, solution, "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["variant"], "residual");
    EXPECT_EQ(j["cells"], 3);
    EXPECT_EQ(j["exceptional"], 1);  // part 5 on machine 4
}

// Status 1 means that the file could be read but is no solution of the matrix; an unreadable or
// malformed file gives status 2 instead.
TEST(Evaluate, InvalidSolutionListsEveryFaultWithStatus1) {
    CliRunner cli;
    const std::string matrix = cli.Write("m.txt", kSmallList).string();
    const struct {
        const char* name;
        const char* solution;
        std::vector<std::string> faults;
    } cases[] = {
        {"twice, outside and missing",
         "# c\n1 3 5 - 1 3 6 9\n2 3 - 2 4 5 1\n",
         {"line 2: part 9 is not a part of the matrix (1..7)",
          "line 3: machine 3 is already in the cell of line 2",
          "line 3: part 1 is already in the cell of line 2", "machine 4 is in no cell",
          "part 7 is in no cell"}},
        {"an empty cell",
         "1 2 3 4 5 - 1 2 3 4 5 6 7\nEMPTY - EMPTY\n",
         {"line 2: the cell has neither machines nor parts"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string solution = cli.Write("s.txt", c.solution).string();
        const CliResult json = cli.Run({"evaluate", matrix, solution, "--json"});
        EXPECT_EQ(json.status, 1) << json.err;
        const nlohmann::ordered_json j = nlohmann::ordered_json::parse(json.out);
        // An invalid solution still prints the full set of keys; measures that cannot be given are
        // null rather than left out.
        EXPECT_EQ(Keys(j), std::vector<std::string>(std::begin(kJsonKeys), std::end(kJsonKeys)));
        EXPECT_EQ(j["valid"], false);
        EXPECT_TRUE(j["efficacy"].is_null());
        EXPECT_EQ(j["faults"].get<std::vector<std::string>>(), c.faults);
        EXPECT_EQ(j["fault_count"], c.faults.size());

        const CliResult text = cli.Run({"evaluate", matrix, solution});
        EXPECT_EQ(text.status, 1);
        // In text each fault stands on a line of its own, indented by two spaces, with the same
        // wording as in JSON.
        for (const std::string& fault : c.faults)
            EXPECT_NE(text.out.find("  " + fault + "\n"), std::string::npos) << fault;
    }
}

// A solution of another matrix has 128 faults here: the first 100 are listed, and the count gives
// them all, in JSON and in text.
TEST(Evaluate, SolutionOfAnotherMatrixListsTheFirstFaults) {
    CliRunner cli;
    const std::string matrix = testing::StandardInstance("40x100_Chandrasekharan_Rajagopalan(1987).txt");
    const std::string solution = cli.Write("s.txt", kSmallSolution).string();
    const CliResult r = cli.Run({"evaluate", matrix, solution, "--json"});
    EXPECT_EQ(r.status, 1) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["valid"], false);
    // The solution covers machines 1 to 5 and parts 1 to 7, all of which exist in the 40 x 100
    // matrix. What remains is 35 machines and 93 parts in no cell, 128 faults.
    EXPECT_EQ(j["fault_count"], (40u - 5u) + (100u - 7u));
    // The list is capped at 100 while fault_count is not, so the two differ once there are more
    // faults than that.
    EXPECT_EQ(j["faults"].size(), 100u);
    EXPECT_EQ(j["faults"][0], "machine 6 is in no cell");
    // The 35 machines, 6 to 40, come first and leave room for 65 parts, starting at part 8: 8 + 64
    // = 72.
    EXPECT_EQ(j["faults"][99], "part 72 is in no cell");

    const CliResult text = cli.Run({"evaluate", matrix, solution});
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.out.find("not a solution of this matrix, 128 faults\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("  part 72 is in no cell\n  ... and 28 more (the first 100 are listed)\n"),
              std::string::npos)
        << text.out;
    // Part 73 would be fault 101, so its absence shows that the text output stops at the same
    // limit as the JSON.
    EXPECT_EQ(text.out.find("part 73 is in no cell"), std::string::npos);
}

TEST(Evaluate, BadInputGivesOneMessageAndStatus2) {
    CliRunner cli;
    const std::string matrix = cli.Write("m.txt", kSmallList).string();
    const std::string solution = cli.Write("s.txt", kSmallSolution).string();
    const std::string malformed = cli.Write("bad.txt", "# c\n1 3 5 - 1 3 6\n2 4 2 4 5 7\n").string();
    // Paths are shown in the message as they were typed, so the expected texts use the relative
    // names, and the full path only where the full path was passed. The entries that end in
    // "cannot read: " leave out the system's reason.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"missing solution", {"evaluate", matrix, "none.txt"}, "cellform-cli: none.txt: cannot read: "},
        {"malformed solution",
         {"evaluate", matrix, malformed},
         "cellform-cli: " + malformed + ":3: expected machine numbers, ' - ', part numbers\n"},
        {"missing matrix", {"evaluate", "none.txt", solution}, "cellform-cli: none.txt: cannot read: "},
        {"q above 1", {"evaluate", matrix, solution, "--q", "1.5"}, "--q"},
        {"q not a number", {"evaluate", matrix, solution, "--q", "nan"}, "--q"},
        {"picture of another kind",
         {"evaluate", matrix, solution, "--picture", "p.gif"},
         "cellform-cli: --picture 'p.gif': the name must end in .svg or .png\n"},
        {"picture in a missing folder",
         {"evaluate", matrix, solution, "--picture", "no/p.svg"},
         "cellform-cli: --picture 'no/p.svg': the folder does not exist\n"},
        {"output in a missing folder",
         {"optimize", matrix, "--output", "no/s.txt"},
         "cellform-cli: --output 'no/s.txt': the folder does not exist\n"},
        {"solve picture of another kind",
         {"solve", matrix, "--threshold", "0.5", "--picture", "p.txt"},
         "cellform-cli: --picture 'p.txt': the name must end in .svg or .png\n"},
        {"empty output",
         {"optimize", matrix, "--output", ""},
         "cellform-cli: --output '': the path is empty\n"},
        {"empty optimize picture",
         {"optimize", matrix, "--picture", ""},
         "cellform-cli: --picture '': the path is empty\n"},
        {"empty solve output",
         {"solve", matrix, "--threshold", "0.5", "--output", ""},
         "cellform-cli: --output '': the path is empty\n"},
        {"empty evaluate picture",
         {"evaluate", matrix, solution, "--picture", ""},
         "cellform-cli: --picture '': the path is empty\n"},
        {"link into a missing folder",
         {"optimize", matrix, "--output", "to-nowhere.txt"},
         "cellform-cli: --output 'to-nowhere.txt': the file its link names, 'no/s.txt': the folder does not "
         "exist\n"},
        {"links in a loop",
         {"optimize", matrix, "--picture", "loop.svg"},
         "cellform-cli: --picture 'loop.svg': the symbolic links loop: Too many levels of symbolic links\n"},
    };
    // Both links must exist before the loop runs their cases. A symbolic link can be made without
    // its target, so the first points into a folder that does not exist and the second points to
    // itself.
    std::filesystem::create_symlink("no/s.txt", cli.dir() / "to-nowhere.txt");
    std::filesystem::create_symlink("loop.svg", cli.dir() / "loop.svg");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case passes through the same check, whether the fault lies in an input file, a
        // number or an output path.
        ExpectRefused(cli.Run(c.args), c.message, testing::HintLine::Allowed);
    }
    // Nothing was written by the refused commands.
    EXPECT_FALSE(std::filesystem::exists(cli.dir() / "p.gif"));
    EXPECT_FALSE(std::filesystem::exists(cli.dir() / "p.txt"));
}

// What the optimiser writes, evaluate reads back with the optimiser's own figures.
TEST(Evaluate, AgreesWithEverySolutionTheOptimiserWrites) {
    CliRunner cli;
    for (const char* instance :
         {"5x7_King_Nakornchai(1982)[Figure-1a].txt", "10x10_Mosier_Taube(1985a).txt", "16x43_King(1980).txt",
          "24x40_Chandrasekharan_Rajagopalan(1989)[Dataset-7].txt",
          "40x100_Chandrasekharan_Rajagopalan(1987).txt"}) {
        SCOPED_TRACE(instance);
        const std::string matrix = testing::StandardInstance(instance);
        // Agreement must hold for whatever solution the search has reached, after a single
        // iteration as well as after 200.
        for (const char* iterations : {"1", "200"}) {
            const CliResult opt = cli.Run({"optimize", matrix, "--max-iterations", iterations, "--threads",
                                           "1", "--json", "--output", "s.txt", "--picture", "p.svg"});
            // s.txt and p.svg are overwritten on each pass, so a failed run has to end the test
            // here; otherwise the files of the pass before would be compared.
            ASSERT_EQ(opt.status, 0) << opt.err;
            const nlohmann::json o = nlohmann::json::parse(opt.out);
            const CliResult eval = cli.Run({"evaluate", matrix, "s.txt", "--json"});
            ASSERT_EQ(eval.status, 0) << eval.out << eval.err;
            const nlohmann::json e = nlohmann::json::parse(eval.out);
            EXPECT_EQ(e["efficacy"], o["efficacy"]);
            // The unrounded values must be equal too, not merely close, so optimize and evaluate
            // have to arrive at the same double.
            EXPECT_EQ(e["efficacy_exact"], o["efficacy_exact"]);
            // Optimize reports its number of cells as "blocks", while in evaluate's output "cells"
            // is the count.
            EXPECT_EQ(e["cells"], o["blocks"]);
            EXPECT_EQ(e["variant"], "no_residual");
            const std::string svg = ReadBytes(cli.dir() / "p.svg");
            EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 40);
            // The picture's heading carries the same two-decimal text as the JSON, so the figure
            // is checked in all three outputs.
            EXPECT_NE(svg.find("Grouping efficacy " + o["efficacy"].get<std::string>() + "%"),
                      std::string::npos);
        }
    }
}

// A Start's best solution written with --output gives the same efficacy in evaluate.
TEST(Evaluate, AgreesWithTheStartsBestSolution) {
    CliRunner cli;
    const std::string matrix = testing::StandardInstance("16x43_King(1980).txt");
    for (const char* seed : {"1", "2", "3"}) {
        SCOPED_TRACE(seed);
        const CliResult solve = cli.Run({"solve", matrix, "--threshold", "0.3", "--seed", seed, "--json",
                                         "--output", "s.txt", "--log-file", "log.txt"});
        ASSERT_EQ(solve.status, 0) << solve.err;
        const nlohmann::json s = nlohmann::json::parse(solve.out);
        const CliResult eval = cli.Run({"evaluate", matrix, "s.txt", "--json"});
        ASSERT_EQ(eval.status, 0) << eval.out;
        const nlohmann::json e = nlohmann::json::parse(eval.out);
        // The two commands name the figure differently: solve gives it as "final_efficacy".
        EXPECT_EQ(e["efficacy"], s["final_efficacy"]);
        // A family the search left without a cell is written as a cell of parts only.
        EXPECT_EQ(e["cells"], std::max(s["best_cells"].size(), s["best_families"].size()));
        // Equal counts mean that each family has its cell. With 3 cells and 4 families, for
        // example, the file would hold 4 lines, the last without machines, and evaluate would call
        // it "residual".
        EXPECT_EQ(e["variant"],
                  s["best_cells"].size() == s["best_families"].size() ? "no_residual" : "residual");
        // The file opens with a '#' line naming the command that wrote it; evaluate has just read
        // the same file, so that line does no harm to reading.
        EXPECT_TRUE(ReadBytes(cli.dir() / "s.txt").starts_with("# cellform-cli solve "));
    }
}

// --output and --picture through links that name files not made yet: the files are written where
// the links point, and the links stay.
TEST(Evaluate, ResultFilesGoThroughDanglingLinks) {
    CliRunner cli;
    const std::string matrix = cli.Write("m.txt", kSmallList).string();
    // The folder has to exist, as only the files themselves may be missing: a link into a missing
    // folder is refused.
    std::filesystem::create_directory(cli.dir() / "real");
    std::filesystem::create_symlink("real/s.txt", cli.dir() / "s.txt");
    std::filesystem::create_symlink("real/p.svg", cli.dir() / "p.svg");
    const CliResult r =
        cli.Run({"optimize", matrix, "--max-iterations", "5", "--output", "s.txt", "--picture", "p.svg"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"s.txt", "p.svg"}) {
        // Replacing the link by a plain file would lose the user's link, so both are checked: the
        // link is still one, and the data lies in the folder it points to.
        EXPECT_TRUE(std::filesystem::is_symlink(cli.dir() / name)) << name;
        EXPECT_TRUE(std::filesystem::is_regular_file(cli.dir() / "real" / name)) << name;
    }
    // Reading through the link shows that the file behind it is a complete solution, not just a
    // created one.
    EXPECT_EQ(cli.Run({"evaluate", matrix, "s.txt"}).status, 0);
}

TEST(Evaluate, StoppedSolveWritesNothing) {
    CliRunner cli;
    const std::string matrix = cli.Write("m.txt", kSmallList).string();
    // With this threshold and seed the solve stops without a solution and ends with status 1. The
    // options themselves are valid, so this is not the status 2 of a refused command.
    const CliResult r = cli.Run({"solve", matrix, "--threshold", "0.6", "--seed", "3", "--output", "s.txt",
                                 "--picture", "p.svg", "--log-file", "log.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nothing written for --output or --picture"), std::string::npos) << r.err;
    // Neither file may appear, not even empty, or a later command could take it for a result.
    EXPECT_FALSE(std::filesystem::exists(cli.dir() / "s.txt"));
    EXPECT_FALSE(std::filesystem::exists(cli.dir() / "p.svg"));
}

TEST(Evaluate, PicturesAsPng) {
    CliRunner cli;
    const std::string matrix = cli.Write("m.txt", kSmallList).string();
    const std::string solution = cli.Write("s.txt", kSmallSolution).string();
    // The upper-case ending shows that the case of the extension does not matter.
    const CliResult r = cli.Run({"evaluate", matrix, solution, "--picture", "p.PNG"});
    // PNG output needs Qt. A build without it refuses the option, and the skip leaves the test at
    // once, so the check of the invalid solution below does not run there either.
    if (r.status == 2 && r.err.find("SVG pictures only") != std::string::npos)
        GTEST_SKIP() << "built without Qt";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // These eight bytes are the PNG signature, so the content is checked and not only the name.
    // None of them is zero, so the literal is compared in full.
    EXPECT_TRUE(ReadBytes(cli.dir() / "p.PNG").starts_with("\x89PNG\r\n\x1a\n"));
    // An invalid solution gets no picture.
    const std::string bad = cli.Write("bad.txt", "1 2 - 1 2\n").string();
    const CliResult invalid = cli.Run({"evaluate", matrix, bad, "--picture", "q.png"});
    EXPECT_EQ(invalid.status, 1);
    EXPECT_NE(invalid.err.find("no picture written"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(cli.dir() / "q.png"));
}

}  // namespace
}  // namespace cellform
