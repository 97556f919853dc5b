#pragma once
// Subcommands of cellform-cli; each registers itself on the application.
#include <CLI/CLI.hpp>
#include <atomic>

namespace cellform::cli {

class InterruptWatch;

// Exit status of a subcommand, set by its callback, and the signals that stop its run as Cancel does
// (a run that reads them ends with its best result so far).
struct ExitStatus {
    int code = 0;
    InterruptWatch* interrupt = nullptr;
    // The flag a run takes as its cancel flag (null without a watch); from then on a signal sets it
    // instead of ending the program.
    const std::atomic<bool>* Cancel() const;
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
