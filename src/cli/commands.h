#pragma once
// Subcommands of cellform-cli; each registers itself on the application.
#include <CLI/CLI.hpp>

namespace cellform::cli {

// Exit status of a subcommand, set by its callback.
struct ExitStatus {
    int code = 0;
};

void AddSolveCommand(CLI::App& app, ExitStatus& status);
void AddSweepCommand(CLI::App& app, ExitStatus& status);
void AddOptimizeCommand(CLI::App& app, ExitStatus& status);
void AddEvaluateCommand(CLI::App& app, ExitStatus& status);
void AddProveCommand(CLI::App& app, ExitStatus& status);
void AddDuplicateCommand(CLI::App& app, ExitStatus& status);
void AddClusterCommand(CLI::App& app, ExitStatus& status);
void AddLayoutCommand(CLI::App& app, ExitStatus& status);
void AddCompareCommand(CLI::App& app, ExitStatus& status);

}  // namespace cellform::cli
