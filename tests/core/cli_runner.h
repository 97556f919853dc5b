#pragma once
// Runs the built cellform-cli in a scratch folder and collects its exit status and output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace cellform::testing {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

class CliRunner {
  public:
    // The folder's name holds this runner's address too, so two runners of one test never share it.
    CliRunner() : dir_("cellform_cli_" + std::to_string(reinterpret_cast<std::uintptr_t>(this))) {}

    const std::filesystem::path& dir() const { return dir_.path(); }

    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        return dir_.Write(name, text);
    }

    // Runs the program with these arguments, the scratch folder as working directory. Its standard
    // output goes to `stdoutPath` when one is given (such as /dev/full; `out` is then empty).
    CliResult Run(const std::vector<std::string>& args, const std::string& stdoutPath = "") const {
        std::string command = "cd " + Quote(dir().string()) + " && " + Quote(CELLFORM_CLI_PATH);
        for (const std::string& a : args)
            command += " " + Quote(a);
        command += " >" + Quote(stdoutPath.empty() ? (dir_ / "stdout.txt").string() : stdoutPath) + " 2>" +
                   Quote((dir_ / "stderr.txt").string()) + " </dev/null";
        CliResult result;
        const int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        if (stdoutPath.empty()) result.out = ReadBytes(dir_ / "stdout.txt");
        result.err = ReadBytes(dir_ / "stderr.txt");
        return result;
    }

  private:
    static std::string Quote(const std::string& s) {
        std::string q = "'";
        for (char c : s)
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }
    ScratchDir dir_;
};

// The run refused its input before doing anything: status 2, nothing on standard output, and the
// message on standard error, in one line unless the option parser adds its hint line.
enum class HintLine { No, Allowed };
inline void ExpectRefused(const CliResult& r, const std::string& message, HintLine hint = HintLine::No) {
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    const auto lines = std::count(r.err.begin(), r.err.end(), '\n');
    if (hint == HintLine::No) {
        EXPECT_EQ(lines, 1) << r.err;
    }
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
}

}  // namespace cellform::testing
