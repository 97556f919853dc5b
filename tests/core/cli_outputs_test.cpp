// What cellform-cli writes is never lost silently: a standard output that cannot take the result
// ends the run with status 3; an output that is the same file as an input or as another output is
// refused before the run; a file name the folder holds is saved whatever its length.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace cellform {
namespace {

using testing::CliResult;
using testing::CliRunner;
using testing::kExample;
using testing::kExampleSolution;
using testing::kStandard5x7;

struct JsonCommand {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const JsonCommand& c, std::ostream* os) {
    *os << c.name;
}

// Every command's JSON.
const JsonCommand kJsonCommands[] = {
    {"solve", {"solve", kStandard5x7, "--threshold", "0.5", "--seed", "1", "--json"}},
    {"sweep", {"sweep", kStandard5x7, "--seeds", "1", "--threads", "1", "--json"}},
    {"optimize", {"optimize", kExample, "--max-iterations", "50", "--threads", "1", "--json"}},
    {"evaluate", {"evaluate", kExample, kExampleSolution, "--json"}},
    {"prove", {"prove", kStandard5x7, "--json", "--time-limit", "10"}},
    {"duplicate", {"duplicate", kExample, kExampleSolution, "--json"}},
    {"cluster", {"cluster", kStandard5x7, "--method", "roc", "--json"}},
    {"compare", {"compare", kStandard5x7, "--time-limit", "0.2", "--json"}},
    {"layout", {"layout", kExample, kExampleSolution, "--json"}},
};

class StandardOutput : public ::testing::TestWithParam<JsonCommand> {};

TEST_P(StandardOutput, AFullDiskEndsTheRunWithStatus3) {
    CliRunner cli;
    const CliResult full = cli.Run(GetParam().args, "/dev/full");
    EXPECT_EQ(full.status, 3);
    EXPECT_NE(full.err.find("the standard output could not be written: No space left on device"),
              std::string::npos)
        << full.err;
}

TEST_P(StandardOutput, AFileSizeLimitEndsTheRunWithStatus3) {
    CliRunner cli;
    const CliResult whole = cli.Run(GetParam().args);
    ASSERT_LE(whole.status, 1) << whole.err;
    // A limit that cuts the end of the JSON (and leaves room for solve's log file, which is shorter).
    ASSERT_GT(whole.out.size(), 128u);
    const rlim_t kLimit = whole.out.size() - 64;
    CliResult cut;
    {
        const testing::FileSizeLimit limit(kLimit);
        if (!limit.Active()) GTEST_SKIP() << "no file size limit can be set here";
        cut = cli.Run(GetParam().args);
    }
    EXPECT_EQ(cut.status, 3);
    EXPECT_LE(cut.out.size(), kLimit);
    EXPECT_NE(cut.err.find("the standard output could not be written: File too large"), std::string::npos)
        << cut.err;
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, StandardOutput, ::testing::ValuesIn(kJsonCommands),
                         [](const auto& info) { return std::string(info.param.name); });

struct SameFileCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

void PrintTo(const SameFileCase& c, std::ostream* os) {
    *os << c.name;
}

// In the command's folder: m.txt (a matrix), r.csv (a routing sheet), s.txt and rs.txt (a solution
// of each), link.txt (a symbolic link to m.txt), hard.txt (a second name of m.txt) and sub/ (a folder).
const SameFileCase kSameFileCases[] = {
    {"optimize_output_is_the_sheet",
     {"optimize", "r.csv", "--output", "r.csv"},
     "--output 'r.csv': the same file as MATRIX_FILE 'r.csv'; it would replace its own input"},
    {"solve_log_is_the_matrix",
     {"solve", "m.txt", "--threshold", "0.5", "--log-file", "m.txt"},
     "--log-file 'm.txt': the same file as MATRIX_FILE 'm.txt'"},
    {"solve_output_is_the_log",
     {"solve", "m.txt", "--threshold", "0.5", "--log-file", "new.txt", "--output", "./new.txt"},
     "--output './new.txt': the same file as --log-file 'new.txt'; one result would replace the other"},
    {"prove_output_is_the_solution",
     {"prove", "m.txt", "--solution", "s.txt", "--output", "s.txt"},
     "--output 's.txt': the same file as --solution 's.txt'"},
    {"evaluate_two_pictures",
     {"evaluate", "r.csv", "rs.txt", "--picture", "p.svg", "--flow-picture", "sub/../p.svg"},
     "--flow-picture 'sub/../p.svg': the same file as --picture 'p.svg'"},
    {"duplicate_output_is_the_design",
     {"duplicate", "r.csv", "rs.txt", "--output", "rs.txt"},
     "--output 'rs.txt': the same file as SOLUTION_FILE 'rs.txt'"},
    {"output_through_a_link",
     {"optimize", "m.txt", "--output", "link.txt"},
     "--output 'link.txt': the same file as MATRIX_FILE 'm.txt'"},
    {"output_a_second_name",
     {"optimize", "m.txt", "--output", "hard.txt"},
     "--output 'hard.txt': the same file as MATRIX_FILE 'm.txt'"},
};

class SameFileOutputs : public ::testing::TestWithParam<SameFileCase> {};

TEST_P(SameFileOutputs, IsRefusedBeforeTheRunAndLeftAlone) {
    CliRunner cli;
    const std::filesystem::path& dir = cli.dir();
    std::filesystem::copy_file(kStandard5x7, dir / "m.txt");
    std::filesystem::copy_file(kExample, dir / "r.csv");
    std::filesystem::copy_file(kExampleSolution, dir / "rs.txt");
    cli.Write("s.txt", "1 3 - 1 3 6\n2 4 5 - 2 4 5 7\n");
    std::filesystem::create_symlink("m.txt", dir / "link.txt");
    std::filesystem::create_hard_link(dir / "m.txt", dir / "hard.txt");
    std::filesystem::create_directory(dir / "sub");
    const std::vector<std::string> inputs{"m.txt", "r.csv", "s.txt", "rs.txt"};
    std::vector<std::string> before;
    for (const std::string& name : inputs)
        before.push_back(testing::ReadBytes(dir / name));

    testing::ExpectRefused(cli.Run(GetParam().args), GetParam().message);
    for (std::size_t k = 0; k < inputs.size(); ++k)
        EXPECT_EQ(testing::ReadBytes(dir / inputs[k]), before[k]) << inputs[k];
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "new.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "p.svg"));
}

INSTANTIATE_TEST_SUITE_P(Outputs, SameFileOutputs, ::testing::ValuesIn(kSameFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cellform

namespace cellform {
namespace {

// A name of 255 bytes is the longest a folder holds: its save goes through a temporary file of a
// shorter name. One byte more is refused before the run.
TEST(LongFileName, UpToTheFolderLimitIsSavedAndBeyondItRefused) {
    CliRunner cli;
    const long limit = ::pathconf(cli.dir().c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 8);
    const std::string longest = std::string(static_cast<std::size_t>(limit) - 4, 'a') + ".svg";
    const CliResult saved =
        cli.Run({"optimize", kStandard5x7, "--max-iterations", "20", "--threads", "1", "--output",
                 longest.substr(0, longest.size() - 4) + ".txt", "--picture", longest});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_TRUE(std::filesystem::exists(cli.dir() / longest));
    EXPECT_TRUE(std::filesystem::exists(cli.dir() / (longest.substr(0, longest.size() - 4) + ".txt")));
    // Nothing else is left in the folder: no temporary file.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(cli.dir()))
        ++files;
    EXPECT_EQ(files, 4u);  // the two results, stdout.txt and stderr.txt

    const std::string tooLong = "b" + longest;
    testing::ExpectRefused(cli.Run({"optimize", kStandard5x7, "--picture", tooLong}),
                           "the file name is too long: " + std::to_string(limit + 1) + " bytes, at most " +
                               std::to_string(limit));
}

}  // namespace
}  // namespace cellform
