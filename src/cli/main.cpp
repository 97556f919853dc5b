// cellform-cli: the search without a window. Each subcommand drives the headless form.
#include <CLI/CLI.hpp>

#include "cli/commands.h"

int main(int argc, char** argv) {
    CLI::App app{"cellform-cli: machine-part cell formation without a window"};
    app.require_subcommand(1);
    cellform::cli::ExitStatus status;
    cellform::cli::AddSolveCommand(app, status);
    cellform::cli::AddSweepCommand(app, status);
    cellform::cli::AddOptimizeCommand(app, status);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version end well; any other fault of the command line is bad input.
        return app.exit(e) == 0 ? 0 : 2;
    }
    return status.code;
}
