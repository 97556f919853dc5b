#pragma once
// Runs the built cellform-cli in a scratch folder and collects its exit status and output.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace cellform::testing {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

class CliRunner {
  public:
    CliRunner() {
        dir_ =
            std::filesystem::temp_directory_path() / ("cellform_cli_" + std::to_string(::getpid()) + "_" +
                                                      std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir_);
    }
    ~CliRunner() { std::filesystem::remove_all(dir_); }
    CliRunner(const CliRunner&) = delete;
    CliRunner& operator=(const CliRunner&) = delete;

    const std::filesystem::path& dir() const { return dir_; }

    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }

    // Runs the program with these arguments, the scratch folder as working directory.
    CliResult Run(const std::vector<std::string>& args) const {
        std::string command = "cd " + Quote(dir_.string()) + " && " + Quote(CELLFORM_CLI_PATH);
        for (const std::string& a : args)
            command += " " + Quote(a);
        command += " >" + Quote((dir_ / "stdout.txt").string()) + " 2>" +
                   Quote((dir_ / "stderr.txt").string()) + " </dev/null";
        CliResult result;
        const int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = Slurp(dir_ / "stdout.txt");
        result.err = Slurp(dir_ / "stderr.txt");
        return result;
    }

  private:
    static std::string Quote(const std::string& s) {
        std::string q = "'";
        for (char c : s)
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }
    static std::string Slurp(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_;
};

}  // namespace cellform::testing
