// cellform-cli solve: one Start on a matrix file, as the window would run it.
#include <iostream>
#include <memory>
#include <optional>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/option_values.h"
#include "cli/result_files.h"

namespace cellform::cli {

namespace {

struct SolveOptions {
    std::string matrixPath;
    std::string format = "auto";
    SolveSettings settings;
    std::optional<std::string> seed;
    bool json = false;
    ResultFiles files;
};

int Solve(const SolveOptions& options) {
    SolveSettings settings = options.settings;
    std::unique_ptr<Session> session;
    try {
        settings.seed =
            options.seed ? static_cast<std::int64_t>(WholeOption("--seed", *options.seed, 0, kMaxStartSeed))
                         : SystemClocks().calendarSeconds();
        const MatrixData matrix = ReadMatrixInput(options.matrixPath, FormatFromName(options.format));
        session = std::make_unique<Session>(matrix, settings);
        CheckResultFiles(options.files);
    } catch (const InputError& e) {
        PrintProblem(e.what());
        return kExitBadInput;
    }
    for (const std::string& warning : session->Warnings())
        PrintProblem(warning);

    const RunOutcome outcome = RunStart(*session);
    if (options.json)
        WriteSolveJson(std::cout, *session, outcome);
    else
        std::cout << SolveSummary(options.matrixPath, *session, outcome);
    if (outcome.status == RunStatus::Failed) PrintProblem(RunProblem(outcome));
    if (!options.files.Any()) return ExitCodeOf(outcome.status);
    if (outcome.status != RunStatus::Completed) {
        PrintProblem("nothing written for --output or --picture: the run ended without a solution");
        return ExitCodeOf(outcome.status);
    }
    const TFrm_Main& form = session->form;
    const Grouping best = GroupingOfLists(form.BestCells, form.BestFamilies);
    const std::string comment = "cellform-cli solve " + options.matrixPath + ": efficacy " +
                                form.EfficacyText + "%, seed " + std::to_string(session->seed);
    if (!WriteResultFiles(options.files, form.sourceBits, best, comment)) return kExitFailed;
    return ExitCodeOf(outcome.status);
}

}  // namespace

void AddSolveCommand(CLI::App& app, ExitStatus& status) {
    auto options = std::make_shared<SolveOptions>();
    CLI::App* cmd = app.add_subcommand("solve", "Run one Start on a matrix file and report the result");
    cmd->add_option("MATRIX_FILE", options->matrixPath, "Matrix file (list or grid format)")->required();
    cmd->add_option("--threshold", options->settings.thresholds,
                    "Product threshold as typed into ADD (repeat for more than one)")
        ->required()
        ->allow_extra_args(false);
    cmd->add_option("--capacity", options->settings.capacity, "Candidate list capacity")
        ->capture_default_str();
    cmd->add_option("--tenure", options->settings.tenure, "Tabu tenure")->capture_default_str();
    cmd->add_option("--iterations", options->settings.iterations, "Passes of each kind per cycle")
        ->capture_default_str();
    cmd->add_option("--seed", options->seed,
                    "Seed of the random generator, 0.." + std::to_string(kMaxStartSeed) +
                        " (default: calendar time in seconds)");
    cmd->add_option("--log-file", options->settings.logFilePath, "Where the evolution log is saved")
        ->capture_default_str();
    cmd->add_flag("--json", options->json, "Print one JSON object instead of a summary");
    cmd->add_option("--output", options->files.solutionPath, "Write the best solution to this solution file");
    cmd->add_option("--picture", options->files.picturePath,
                    "Write the block picture of the best solution (FILE.svg or FILE.png)");
    cmd->add_option("--format", options->format, "Matrix file format")
        ->check(CLI::IsMember({"auto", "list", "grid"}))
        ->capture_default_str();
    cmd->callback([options, &status] { status.code = Solve(*options); });
}

}  // namespace cellform::cli
