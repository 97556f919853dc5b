// SIGINT and SIGTERM stop a running cellform-cli as Cancel does: the best result so far is printed
// and written, it says it was interrupted, the status is 128 + the signal, and no temporary file is
// left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "io/matrix_file.h"
#include "optimize_support.h"
#include "test_support.h"

extern char** environ;

namespace cellform {
namespace {

struct InterruptCase {
    const char* name;
    std::vector<std::string> args;  // after the program's name; run in the scratch folder
    int signal;
    std::vector<std::string> written;  // files the stopped run still writes
};

void PrintTo(const InterruptCase& c, std::ostream* os) {
    *os << c.name;
}

// A run in the folder with its standard output and error in files there; stopped by `signal` once it
// is under way, as a user's Ctrl-C or a batch system's SIGTERM stops it.
int RunAndStop(const std::filesystem::path& dir, const std::vector<std::string>& args, int signal) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addchdir_np(&files, dir.c_str());
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words{CELLFORM_CLI_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, CELLFORM_CLI_PATH, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return -1;
    // Long enough for the run to have read its input and started; each run here takes far longer
    // unless it is stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Interrupt : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(Interrupt, GivesTheBestSoFarAndLeavesNoTemporaryFile) {
    const InterruptCase& c = GetParam();
    testing::ScratchDir dir("cellform_interrupt");
    // 60 x 60 at density 0.3: minutes of proof, and far more than a second of anything else here.
    WriteMatrixFile((dir / "m.txt").string(), testing::RandomMatrix(60, 60, 0.3, 1), "random 60 x 60");
    const int status = RunAndStop(dir.path(), c.args, c.signal);
    const std::string out = testing::ReadBytes(dir / "stdout.txt");
    const std::string err = testing::ReadBytes(dir / "stderr.txt");
    EXPECT_EQ(status, 128 + c.signal) << err;
    EXPECT_NE(err.find(c.signal == SIGINT ? "SIGINT: stopping" : "SIGTERM: stopping"), std::string::npos)
        << err;
    const nlohmann::json j = nlohmann::json::parse(out);
    EXPECT_FALSE(j["cells"].empty()) << out;
    EXPECT_EQ(j.value("interrupted", false), true) << out;
    EXPECT_NE(j.value("status", ""), "optimal") << out;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected{"m.txt", "stderr.txt", "stdout.txt"};
    expected.insert(expected.end(), c.written.begin(), c.written.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

const InterruptCase kInterruptCases[] = {
    {"optimize_sigint",
     {"optimize", "m.txt", "--time-limit", "120", "--threads", "1", "--json", "--output", "best.txt"},
     SIGINT,
     {"best.txt"}},
    {"prove_sigterm",
     {"prove", "m.txt", "--time-limit", "600", "--json", "--output", "best.txt"},
     SIGTERM,
     {"best.txt"}},
};

INSTANTIATE_TEST_SUITE_P(RunningCommands, Interrupt, ::testing::ValuesIn(kInterruptCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cellform
