// cellform-cli solve, run as a program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>

#include "cli_runner.h"
#include "io/matrix_file.h"
#include "start/solve_result.h"
#include "start/solve_session.h"

namespace cellform {
namespace {

using testing::CliResult;
using testing::CliRunner;
using testing::ExpectRefused;

using testing::kStandard5x7;
// Thresholds 0.6 give four initial families but three cells on this matrix.
using testing::kSmallList;

// Counts line feeds, so a last line without one is not counted, and a CR LF pair counts once. That
// makes it fit both the warnings on stderr and the saved log.
int CountLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Flattens the groups into one ascending list and keeps duplicates, so comparing it with OneTo
// proves a partition: {{3, 1}, {2}} gives 1, 2, 3, while a number placed in two groups, or in
// none, makes the lists differ.
std::vector<int> Sorted(const nlohmann::json& groups) {
    std::vector<int> all;
    for (const auto& g : groups)
        for (int n : g)
            all.push_back(n);
    std::sort(all.begin(), all.end());
    return all;
}

// Parts and machines are numbered from 1, so the list starts there and not at 0.
std::vector<int> OneTo(int n) {
    std::vector<int> v(n);
    std::iota(v.begin(), v.end(), 1);
    return v;
}

// Each row is one command line with the piece of the message that must name the culprit: the file
// with its line, or the option with the text given.
TEST(Cli, BadInputGivesOneMessageAndStatus2) {
    CliRunner cli;
    const std::string bad = cli.Write("bad.txt", "# c\n5 7\n9 1\n").string();
    const std::string grid = cli.Write("grid.txt", "1 0 1\n0 1 1\n").string();
    // A well-formed matrix, so in the rows that use it the option under test is the only thing
    // that can be refused.
    const std::string ok = cli.Write("ok.txt", kSmallList).string();
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"missing file", {"solve", "missing.txt", "--threshold", "0.5"}, "missing.txt: cannot read"},
        {"malformed file",
         {"solve", bad, "--threshold", "0.5"},
         bad + ":3: machine number 9 is out of range 1..5"},
        {"forced format", {"solve", grid, "--threshold", "0.5", "--format", "list"}, grid + ":1: "},
        {"threshold refused by ADD",
         {"solve", ok, "--threshold", ".5"},
         "--threshold '.5': 請輸入介於0到1的小數！"},
        {"threshold refused by ADD, later one",
         {"solve", ok, "--threshold", "0.5", "--threshold", "10.5"},
         "--threshold '10.5': 請輸入介於0到1的小數！"},
        {"capacity 0", {"solve", ok, "--threshold", "0.5", "--capacity", "0"}, "--capacity '0'"},
        {"tenure not a number", {"solve", ok, "--threshold", "0.5", "--tenure", "abc"}, "--tenure 'abc'"},
        {"iterations with a trailing blank",
         {"solve", ok, "--threshold", "0.5", "--iterations", "5 "},
         "--iterations '5 ': '5 ' is not a valid integer value"},
        {"capacity out of range",
         {"solve", ok, "--threshold", "0.5", "--capacity", "2147483648"},
         "'2147483648' is not a valid integer value"},
        {"log file in a missing folder",
         {"solve", ok, "--threshold", "0.5", "--log-file", "no/log.txt"},
         "--log-file 'no/log.txt'"},
        {"sweep, malformed file", {"sweep", bad, "--seeds", "1"}, bad + ":3: "},
        {"sweep, empty set", {"sweep", ok, "--thresholds", "0.3;;0.5"}, "set 2 is empty"},
        {"sweep, threshold refused", {"sweep", ok, "--thresholds", "0.3;abc"}, "--threshold 'abc'"},
        {"sweep, parameter refused",
         {"sweep", ok, "--thresholds", "0.3", "--iterations", "0"},
         "--iterations '0'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(cli.Run(c.args), c.message);
    }
    // Nothing ran, so no log was saved.
    EXPECT_FALSE(std::filesystem::exists(cli.dir() / "Debug.txt"));
}

// The values sit at or just past the edges of their ranges: 18446744073709551616 is 2^64,
// 4294967296 is 2^32, and 257 sweep threads is one too many. A parser that wrapped around would
// read the first two as 0 instead of refusing them. Likewise 1e400 exceeds the largest double, yet
// must be reported as out of range and not as infinite.
TEST(Cli, OptionValuesAreCheckedBeforeAnythingRuns) {
    CliRunner cli;
    const std::string ok = cli.Write("ok.txt", kSmallList).string();
    const std::string fifo = (cli.dir() / "fifo").string();
    // A named pipe that nothing else opens. A plain blocking open of it waits for the other end,
    // so the rows using it also require that the program does not hang, neither on the log file
    // nor on the matrix. The assertion stops the test here if the pipe is missing, since those
    // rows would then test something else.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"time limit not a number",
         {"optimize", ok, "--time-limit", "nan"},
         "--time-limit 'nan': not a finite"},
        {"time limit infinite", {"optimize", ok, "--time-limit", "inf"}, "--time-limit 'inf': not a finite"},
        {"time limit above a day",
         {"optimize", ok, "--time-limit", "1e10"},
         "--time-limit '1e10': out of range"},
        {"time limit beyond double",
         {"optimize", ok, "--time-limit", "1e400"},
         "--time-limit '1e400': out of range"},
        {"time limit negative", {"optimize", ok, "--time-limit", "-1"}, "--time-limit '-1': out of range"},
        {"time limit with a comma",
         {"optimize", ok, "--time-limit", "0,5"},
         "--time-limit '0,5': not a number"},
        {"time limit 0 alone", {"optimize", ok, "--time-limit", "0"}, "--time-limit 0 (no limit) needs"},
        {"threads above the bound",
         {"optimize", ok, "--threads", "100000"},
         "--threads '100000': out of range"},
        {"threads negative", {"optimize", ok, "--threads", "-1"}, "--threads '-1': not a whole number"},
        {"max iterations negative", {"optimize", ok, "--max-iterations", "-5"}, "--max-iterations '-5'"},
        {"optimiser seed beyond 64 bits",
         {"optimize", ok, "--seed", "18446744073709551616"},
         "--seed '18446744073709551616': out of range"},
        {"optimiser seed of twenty nines",
         {"optimize", ok, "--seed", "99999999999999999999"},
         "--seed '99999999999999999999': out of range"},
        {"optimiser seed negative", {"optimize", ok, "--seed", "-1"}, "--seed '-1': not a whole number"},
        {"solve seed negative", {"solve", ok, "--threshold", "0.5", "--seed", "-1"}, "--seed '-1'"},
        {"solve seed beyond 32 bits",
         {"solve", ok, "--threshold", "0.5", "--seed", "4294967296"},
         "--seed '4294967296': out of range; expected a whole number from 0 to 4294967295"},
        {"solve seed of twenty nines",
         {"solve", ok, "--threshold", "0.5", "--seed", "99999999999999999999"},
         "--seed '99999999999999999999': out of range"},
        {"seed list with an empty item",
         {"sweep", ok, "--seed-list", "1,,2"},
         "--seed-list '1,,2': an empty item"},
        {"seed list with a trailing comma",
         {"sweep", ok, "--seed-list", "1,2,"},
         "--seed-list '1,2,': an empty"},
        {"seed list with a negative seed", {"sweep", ok, "--seed-list", "1,-1"}, "--seed-list '-1'"},
        {"seed list beyond 32 bits", {"sweep", ok, "--seed-list", "4294967296"}, "--seed-list '4294967296'"},
        {"seeds 0", {"sweep", ok, "--seeds", "0"}, "--seeds '0': out of range"},
        {"sweep threads 0", {"sweep", ok, "--threads", "0"}, "--threads '0': out of range"},
        {"sweep threads above the bound", {"sweep", ok, "--threads", "257"}, "--threads '257': out of range"},
        {"log file a FIFO", {"solve", ok, "--threshold", "0.5", "--log-file", fifo}, "FIFO"},
        {"log file a device", {"solve", ok, "--threshold", "0.5", "--log-file", "/dev/null"}, "device"},
        {"matrix from the zero device",
         {"solve", "/dev/zero", "--threshold", "0.5"},
         "/dev/zero: cannot read: the file is too large"},
        {"sweep matrix from the zero device",
         {"sweep", "/dev/zero", "--seeds", "1"},
         "/dev/zero: cannot read: the file is too large"},
        {"matrix from a FIFO without a writer",
         {"solve", fifo, "--threshold", "0.5"},
         fifo + ": the file holds no matrix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(cli.Run(c.args), c.message);
    }
    // Rows such as the refused solve seeds give a good matrix and threshold and no --log-file, so
    // a run begun before its options were checked would show up as this file.
    EXPECT_FALSE(std::filesystem::exists(cli.dir() / "Debug.txt"));
}

// The accepting side of the limits: the largest seeds, 256 threads and a time limit of a whole day
// (86400 s) must all run.
TEST(Cli, LargestValuesRunAndThreadsStayWithinTheWork) {
    CliRunner cli;
    const std::string ok = cli.Write("ok.txt", kSmallList).string();
    const CliResult optimize = cli.Run({"optimize", ok, "--json", "--max-iterations", "3", "--threads", "256",
                                        "--seed", "18446744073709551615", "--time-limit", "86400"});
    ASSERT_EQ(optimize.status, 0) << optimize.err;
    const auto json = nlohmann::json::parse(optimize.out);
    // 256 threads were asked for but there are only 3 iterations to share out, so 3 threads are
    // reported.
    EXPECT_EQ(json["threads"], 3);
    // 2^64 - 1 needs the unsigned literal and an integer in the JSON; passed through a double it
    // would round to 2^64.
    EXPECT_EQ(json["seed"], 18446744073709551615ull);
    const CliResult solve = cli.Run({"solve", ok, "--threshold", "0.5", "--seed", "4294967295", "--json"});
    ASSERT_EQ(solve.status, 0) << solve.err;
    EXPECT_EQ(nlohmann::json::parse(solve.out)["seed"], 4294967295ll);
    const CliResult sweep =
        cli.Run({"sweep", ok, "--thresholds", "0.5", "--seed-list", "0,4294967295", "--json"});
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    // Both ends of the 32-bit seed range, in the order given. The upper one does not fit an int,
    // hence the ll.
    EXPECT_EQ(nlohmann::json::parse(sweep.out)["seeds"], nlohmann::json::array({0, 4294967295ll}));
}

TEST(Cli, SolveJsonHasEveryKeyAndRepeatsWithTheSeed) {
    CliRunner cli;
    // The seed is fixed because the same arguments are run twice and the two results compared.
    const std::vector<std::string> args = {"solve", kStandard5x7, "--threshold", "0.5",    "--seed",
                                           "1",     "--json",     "--log-file",  "log.txt"};
    const CliResult r = cli.Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // The one threshold is accepted, so there is no warning to print.
    EXPECT_EQ(r.err, "");
    const nlohmann::json j = nlohmann::json::parse(r.out);
    for (const char* key :
         {"status", "message", "cause", "seed", "threshold_line", "initial_families", "initial_cells",
          "initial_efficacy", "final_efficacy", "best_families", "best_cells", "final_part_lines",
          "final_cell_lines", "gridfinal", "cycles", "evaluations", "elapsed_ms", "log"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["status"], "ok");
    EXPECT_EQ(j["message"], "");
    EXPECT_EQ(j["seed"], 1);
    // The line shows the threshold with two decimals, each value followed by a blank: 0.5 becomes
    // "0.50 ".
    EXPECT_EQ(j["threshold_line"], " {0.50 }");
    // Every one of the 7 parts is in exactly one family, and below, every one of the 5 machines in
    // exactly one cell.
    EXPECT_EQ(Sorted(j["best_families"]), OneTo(7));
    EXPECT_EQ(Sorted(j["best_cells"]), OneTo(5));
    // A heading row plus 7 parts gives 8 rows; a heading column plus 5 machines gives 6 columns.
    ASSERT_EQ(j["gridfinal"].size(), 8u);
    EXPECT_EQ(j["gridfinal"][0].size(), 6u);
    EXPECT_EQ(j["gridfinal"][0][0], "P＼M");
    EXPECT_GE(j["cycles"].get<int>(), 1);
    EXPECT_GT(j["evaluations"].get<long long>(), 0);
    // The efficacies are strings in the JSON, so they are converted before comparing; as text "9"
    // would rank above "10". The search may keep the starting grouping but must not end with a
    // worse one.
    EXPECT_GE(std::stod(j["final_efficacy"].get<std::string>()),
              std::stod(j["initial_efficacy"].get<std::string>()));

    // The log went to the file named, one CR LF line per log line.
    std::ifstream log(cli.dir() / "log.txt", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(CountLines(saved), static_cast<int>(j["log"].size()));

    // The same seed gives the same run.
    nlohmann::json again = nlohmann::json::parse(cli.Run(args).out);
    // Only the elapsed time may differ between two runs with one seed. It is removed from both
    // sides, and everything else, the log included, must match.
    nlohmann::json first = j;
    first.erase("elapsed_ms");
    again.erase("elapsed_ms");
    EXPECT_EQ(again, first);
}

// Status 1 means the input was accepted but the run was stopped by a check, unlike status 2 for
// refused input. The JSON is still written and says which check it was.
TEST(Cli, StoppedRunsReportTheCheckAndStatus1) {
    CliRunner cli;
    const std::string ok = cli.Write("ok.txt", kSmallList).string();
    // 1, 0 and 7 are each dropped with a warning, which leaves no threshold at all. 0.6 is
    // accepted without one, but gives four families against three cells.
    const struct {
        const char* name;
        std::vector<std::string> thresholds;
        const char* status;
        const char* message;
        int warnings;
    } cases[] = {
        {"every threshold dropped", {"1", "0", "7"}, "no_threshold", "未設定Product門檻值!!!", 3},
        {"families and cells differ",
         {"0.6"},
         "group_count_mismatch",
         "實驗中止，PART與CELL分群量不一致，請檢查門檻值的設定",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"solve", ok, "--json", "--seed", "3"};
        for (const std::string& t : c.thresholds)
            args.insert(args.end(), {"--threshold", t});
        const CliResult r = cli.Run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(CountLines(r.err), c.warnings) << r.err;
        const nlohmann::json j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["status"], c.status);
        EXPECT_EQ(j["message"], c.message);
        // Both checks come before the search, so no cycle may have been counted.
        EXPECT_EQ(j["cycles"], 0);
    }
}

TEST(Cli, DroppedThresholdsWarnAndTheRunGoesOn) {
    CliRunner cli;
    const std::string ok = cli.Write("ok.txt", kSmallList).string();
    // 7 is dropped for its size and 0.50 as a repeat: thresholds are compared by value, so it
    // equals 0.5 although the texts differ.
    const CliResult r = cli.Run({"solve", ok, "--threshold", "0.5", "--threshold", "7", "--threshold", "0.50",
                                 "--seed", "2", "--log-file", "log.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(CountLines(r.err), 2) << r.err;
    EXPECT_NE(r.err.find("warning: --threshold '7'"), std::string::npos);
    EXPECT_NE(r.err.find("warning: --threshold '0.50'"), std::string::npos);
    EXPECT_NE(r.out.find("thresholds  {0.50 }"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Final efficacy"), std::string::npos) << r.out;
}

// However many thresholds ADD drops, each text and reason is warned about once, with how often.
TEST(Cli, DroppedThresholdsWarnOncePerCause) {
    CliRunner cli;
    const std::string ok = cli.Write("ok.txt", kSmallList).string();
    // Joins the item with itself without a trailing separator, since an empty item or set is
    // refused: ("0.5", 3, ",") gives "0.5,0.5,0.5".
    auto repeated = [](const std::string& item, int times, const std::string& separator) {
        std::string text = item;
        for (int i = 1; i < times; ++i)
            text += separator + item;
        return text;
    };
    std::vector<std::string> solveArgs = {"solve", ok, "--seed", "2", "--log-file", "log.txt"};
    // 997 times 0.5 and 3 times 7. The first 0.5 is kept, so 996 are ignored as repeats; all three
    // 7s are ignored as above 1.
    for (int i = 0; i < 1000; ++i)
        solveArgs.insert(solveArgs.end(), {"--threshold", i < 997 ? "0.5" : "7"});
    // The long set is 1000 * 3 + 999 = 3999 bytes, so the warning shows its first 15 values and
    // the size. In the last row each of the 300 sets drops one repeat, and the sets share a single
    // line that names the first and counts the other 299.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"solve", solveArgs,
         "cellform-cli: warning: --threshold '0.5': ignored 996 times, the same value was given before\n"
         "cellform-cli: warning: --threshold '7': ignored 3 times, it is above 1\n"},
        {"sweep, one long set",
         {"sweep", ok, "--seeds", "1", "--thresholds", repeated("0.5", 1000, ",")},
         "cellform-cli: set " + repeated("0.5", 15, ",") +
             ",... (3999 bytes): warning: --threshold '0.5': ignored 999 times, the same value was given "
             "before\n"},
        {"sweep, many sets",
         {"sweep", ok, "--seeds", "1", "--thresholds", repeated("0.5,0.5", 300, ";")},
         "cellform-cli: set 0.5,0.5 and 299 more: warning: --threshold '0.5': ignored 300 times, the same "
         "value was given before\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult r = cli.Run(c.args);
        // Whether the search finished or a check stopped it does not matter here, only that the
        // input was not refused.
        EXPECT_NE(r.status, 2);
        // The whole of stderr is compared, so one extra or repeated warning fails the row.
        EXPECT_EQ(r.err, c.err);
    }
}

// A run that ends in an error keeps its cause in the JSON, which stays whole and valid when the log
// file's name is not UTF-8 (its bytes become U+FFFD) and the disk refuses the log.
TEST(Cli, FailedRunsJsonKeepsItsCause) {
    const testing::ScratchDir dir("cellform_cli_json");
    start::SolveSettings settings;
    settings.thresholds = {"0.3"};
    settings.seed = 1;
    // The byte 0xFF never occurs in valid UTF-8, but it is allowed in a POSIX file name.
    settings.logFilePath = (dir.path() / "log\xff.txt").string();
    // The matrix is read before the size limit is set, so only the run itself meets the limit.
    start::Session session(ReadMatrixFile(testing::StandardInstance("16x43_King(1980).txt")), settings);
    RunOutcome outcome;
    {
        // The limit lives only in this block, while the outcome is declared outside to outlast it.
        // Sixteen bytes are too few for the log, and writing past them fails with the system error
        // "File too large", the cause expected below.
        const testing::FileSizeLimit limit(16);
        ASSERT_TRUE(limit.Active());
        outcome = start::RunStart(session);
    }
    ASSERT_EQ(outcome.status, RunStatus::Failed);
    std::ostringstream out;
    start::WriteSolveJson(out, start::SolveResultOf(session, outcome));
    // The closing brace shows that the document was written to its end and not broken off at the
    // bad byte.
    ASSERT_TRUE(out.str().ends_with("}\n"));
    // The parser throws on ill-formed UTF-8, so a raw 0xFF in the text would already fail here.
    const nlohmann::json j = nlohmann::json::parse(out.str());
    EXPECT_EQ(j["status"], "error");
    const std::string message = j["message"];
    // EF BF BD is U+FFFD in UTF-8: the single bad byte becomes these three, and the rest of the
    // path is unchanged.
    EXPECT_EQ(message, "Cannot create file " + (dir.path() / "log\xEF\xBF\xBD.txt").string() + ".");
    EXPECT_EQ(j["cause"], "File too large");
}

TEST(Cli, ReadsGridFiles) {
    CliRunner cli;
    // The same 5 x 7 matrix as kSmallList, one line per part.
    const std::string grid =
        cli.Write("g.txt", "1,0,1,0,0\n0,1,0,1,0\n1,0,1,0,1\n0,1,0,0,0\n0,0,0,1,0\n1,0,0,0,1\n0,1,0,1,0\n")
            .string();
    const std::string list = cli.Write("l.txt", kSmallList).string();
    const CliResult fromGrid = cli.Run({"solve", grid, "--threshold", "0.4", "--seed", "5", "--json"});
    const CliResult fromList = cli.Run({"solve", list, "--threshold", "0.4", "--seed", "5", "--json"});
    // Any ending but a refusal will do, as both runs must then end alike.
    ASSERT_NE(fromGrid.status, 2) << fromGrid.err;
    nlohmann::json a = nlohmann::json::parse(fromGrid.out);
    nlohmann::json b = nlohmann::json::parse(fromList.out);
    a.erase("elapsed_ms");
    b.erase("elapsed_ms");
    // With one seed the whole results must agree, log lines included, so the format read leaves no
    // trace in the run.
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace cellform
