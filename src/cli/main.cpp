// cellform-cli: the search without a window. Each subcommand drives the headless form.
#include <CLI/CLI.hpp>
#include <string>

#include "cellform_version.h"
#include "cli/commands.h"
#include "cli/interrupt_watch.h"
#include "cli/standard_output.h"
#include "cli/terminal.h"
#include "io/atomic_file.h"
#include "session/run_status.h"

namespace {

int RunCommandLine(int argc, char** argv, cellform::cli::InterruptWatch& interrupt) {
    // Named here rather than from argv[0], so that the usage lines (and the manual pages made from them)
    // read "cellform-cli" wherever the program is run from.
    CLI::App app{"cellform-cli: machine-part cell formation without a window", "cellform-cli"};
    app.set_version_flag("--version", std::string("cellform-cli ") + cellform::kVersion,
                         "Print the version and exit");
    app.require_subcommand(1);
    app.footer(
        "Exit status: 0 a run completed (sweep: at least one; evaluate: the solution is valid), 1 stopped by "
        "one "
        "of Start's checks (sweep: every run; evaluate: the solution is not valid; optimize: no grouping "
        "keeping the constraints was found in time), 2 bad input (nothing was "
        "run), 3 an error ended the run or a result file or the standard output could not be written, "
        "130 or 143 stopped by SIGINT or SIGTERM (the best result so far is printed; a second signal "
        "ends the program at once).");
    cellform::cli::ExitStatus status;
    status.interrupt = &interrupt;
    cellform::cli::AddSolveCommand(app, status);
    cellform::cli::AddSweepCommand(app, status);
    cellform::cli::AddOptimizeCommand(app, status);
    cellform::cli::AddEvaluateCommand(app, status);
    cellform::cli::AddProveCommand(app, status);
    cellform::cli::AddDuplicateCommand(app, status);
    cellform::cli::AddClusterCommand(app, status);
    cellform::cli::AddLayoutCommand(app, status);
    cellform::cli::AddCompareCommand(app, status);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version end well; any other fault of the command line is bad input.
        return app.exit(e) == 0 ? 0 : 2;
    } catch (const std::exception& e) {
        // A failure no subcommand foresaw (such as a thread that cannot be started) ends the run.
        cellform::cli::PrintProblem(e.what());
        return cellform::session::kExitFailed;
    }
    return status.code;
}

}  // namespace

int main(int argc, char** argv) {
    // A write beyond a file size limit then fails as a reported error instead of ending the program.
    cellform::IgnoreFileSizeSignal();
    // Before any thread starts: every thread of the run leaves SIGINT and SIGTERM to the watch.
    cellform::cli::InterruptWatch interrupt;
    cellform::cli::StandardOutput out;
    int code = RunCommandLine(argc, argv, interrupt);
    // A run that a signal stopped says so by its status, whatever it printed.
    if (interrupt.Signal() != 0) code = cellform::cli::InterruptedExitCode(interrupt.Signal());
    if (const auto problem = out.Finish()) {
        cellform::cli::PrintProblem(*problem);
        code = cellform::session::kExitFailed;
    }
    return code;
}
