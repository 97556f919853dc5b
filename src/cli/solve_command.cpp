// cellform-cli solve: one Start on a matrix file, as the window would run it.
#include <iostream>
#include <memory>
#include <optional>

#include "cli/commands.h"
#include "cli/terminal.h"
#include "session/input_error.h"
#include "session/matrix_input.h"
#include "session/option_values.h"
#include "session/result_files.h"
#include "session/run_status.h"
#include "session/solve_result.h"
#include "session/solve_session.h"

namespace cellform::cli {

namespace {

// `seed` stays text and optional so that Solve can tell an absent option from a given one and
// check its range itself.
struct SolveOptions {
    std::string matrixPath;
    std::string format = "auto";
    session::SolveSettings settings;
    std::optional<std::string> seed;
    bool json = false;
    session::ResultFiles files;
};

// `cancel`: the flag that a signal sets; the run then stops between passes as Cancel stops it, and
// its best grouping so far is reported and written.
int Solve(const SolveOptions& options, const std::atomic<bool>* cancel) {
    // A copy, because the seed is still to be filled in and the options are const.
    session::SolveSettings settings = options.settings;
    std::unique_ptr<session::Session> session;
    session::ShopInput input;
    try {
        // Without --seed the calendar time in seconds is the seed, so two runs started in
        // different seconds normally differ.
        settings.seed = options.seed ? static_cast<std::int64_t>(session::WholeOption(
                                           "--seed", *options.seed, 0, session::kMaxStartSeed))
                                     : SystemClocks().calendarSeconds();
        input = session::ReadShopInput(options.matrixPath, session::FormatFromName(options.format));
        session = std::make_unique<session::Session>(input.matrix, settings);
        // Output paths are checked before the run, so a bad one costs no search time.
        session::CheckResultFiles(options.files, &input);
        std::vector<session::NamedFile> outputs = options.files.Named();
        // The log counts as an output only when one is kept; its path then has to differ from the
        // matrix file and the result files too.
        if (settings.keepLog) outputs.insert(outputs.begin(), {"--log-file", settings.logFilePath});
        session::CheckDistinctFiles({{"MATRIX_FILE", options.matrixPath}}, outputs);
    } catch (const session::InputError& e) {
        PrintProblem(e.what());
        return session::kExitBadInput;
    }
    // Warnings wait until all checks have passed: refused input prints its one problem and nothing
    // else.
    for (const std::string& warning : session->Warnings())
        PrintProblem(warning);

    RunControl control;
    control.cancel = cancel;
    const RunOutcome outcome = session::RunStart(*session, control);
    // The report goes to stdout before any result file is written, so a failed write does not take
    // the printed result away.
    if (options.json)
        session::WriteSolveJson(std::cout, session::SolveResultOf(*session, outcome));
    else
        std::cout << session::SolveSummary(options.matrixPath, *session, outcome);
    // A failed run gets its reason on stderr in addition to the report, which leaves the JSON on
    // stdout intact.
    if (outcome.status == RunStatus::Failed) PrintProblem(session::RunProblem(outcome));
    if (!options.files.Any()) return session::ExitCodeOf(outcome.status);
    // A cancelled run still holds its best grouping so far.
    if (outcome.status != RunStatus::Completed && outcome.status != RunStatus::Cancelled) {
        PrintProblem("nothing written for --output or --picture: the run ended without a solution");
        return session::ExitCodeOf(outcome.status);
    }
    const TFrm_Main& form = session->form;
    const Grouping best = GroupingOfLists(form.BestCells, form.BestFamilies);
    // The seed is read from the session, as the option is empty when the clock supplied it. The
    // comment thus names the seed in both cases, and ", interrupted" marks a grouping from a
    // cancelled run.
    const std::string comment = "cellform-cli solve " + options.matrixPath + ": efficacy " +
                                form.EfficacyText + "%, seed " + std::to_string(session->seed) +
                                (outcome.status == RunStatus::Cancelled ? ", interrupted" : "");
    // A file that could not be written overrides the run's own exit code, even when the search
    // completed.
    if (!ReportWritten(session::WriteResultFiles(options.files, form.sourceBits, best, comment, &input)))
        return session::kExitFailed;
    return session::ExitCodeOf(outcome.status);
}

}  // namespace

void AddSolveCommand(CLI::App& app, ExitStatus& status) {
    // The options are filled while the command line is parsed, after this function has returned.
    // The callback's copy of the shared pointer keeps them alive until then; `status` is held by
    // reference and must outlive the parse.
    auto options = std::make_shared<SolveOptions>();
    CLI::App* cmd = app.add_subcommand("solve", "Run one Start on a matrix file and report the result");
    cmd->add_option("MATRIX_FILE", options->matrixPath,
                    "Matrix file (list or grid format, or a .csv routing sheet)")
        ->required();
    // One value per flag: otherwise a list option would go on taking arguments, and in
    // "--threshold 0.5 shop.txt" the matrix file would be read as a second threshold.
    cmd->add_option("--threshold", options->settings.thresholds,
                    "Product threshold as typed into ADD (repeat for more than one)")
        ->required()
        ->allow_extra_args(false);
    // capture_default_str records the value the setting holds at this moment, so the help shows
    // the defaults of SolveSettings without repeating them here.
    cmd->add_option("--capacity", options->settings.capacity, "Candidate list capacity")
        ->capture_default_str();
    cmd->add_option("--tenure", options->settings.tenure, "Tabu tenure")->capture_default_str();
    cmd->add_option("--iterations", options->settings.iterations, "Passes of each kind per cycle")
        ->capture_default_str();
    cmd->add_option("--seed", options->seed,
                    "Seed of the random generator, 0.." + std::to_string(session::kMaxStartSeed) +
                        " (default: calendar time in seconds)");
    cmd->add_option("--log-file", options->settings.logFilePath, "Where the evolution log is saved")
        ->capture_default_str();
    cmd->add_flag("--json", options->json, "Print one JSON object instead of a summary");
    cmd->add_option("--output", options->files.solutionPath, "Write the best solution to this solution file");
    cmd->add_option("--picture", options->files.picturePath,
                    "Write the block picture of the best solution (FILE.svg or FILE.png)");
    // The name is checked during parsing, so a misspelt format is refused before Solve is called.
    cmd->add_option("--format", options->format,
                    "Matrix file format (auto reads a .csv file as a routing sheet)")
        ->check(CLI::IsMember(session::FormatNames()))
        ->capture_default_str();
    cmd->callback([options, &status] { status.code = Solve(*options, status.Cancel()); });
}

}  // namespace cellform::cli
