// cellform-cli duplicate: which machines to buy twice for a design of a routing sheet, and the
// design with the chosen copies (each a machine of its own, "NAME (2)", in its new cell).
#include <iostream>
#include <memory>
#include <optional>

#include "cli/commands.h"
#include "cli/terminal.h"
#include "io/routing_matrix.h"
#include "session/design_file.h"
#include "session/duplication_report.h"
#include "session/exit_status.h"
#include "session/input_error.h"
#include "session/json_text.h"
#include "session/matrix_input.h"
#include "session/option_values.h"
#include "session/result_files.h"

namespace cellform::cli {

namespace {

struct DuplicateOptions {
    std::string routingPath;
    std::string solutionPath;
    std::optional<std::string> budget;
    std::optional<std::string> maxCopies;
    std::optional<std::string> timeLimit;
    std::optional<std::string> targetUtilisation;
    bool json = false;
    session::ResultFiles files;  // the design with the copies
    std::string format = "auto";
};

int RunDuplicate(const DuplicateOptions& options) {
    session::ShopInput input;
    advice::DuplicationOptions limits;
    advice::DuplicationAdvice advice;
    try {
        limits = session::DuplicationOptionsFrom(
            {options.budget, options.maxCopies, options.timeLimit, options.targetUtilisation},
            session::OptionNames::CommandLine);
        input = session::ReadShopInput(options.routingPath, session::FormatFromName(options.format));
        if (!input.routing)
            throw session::InputError(options.routingPath +
                                      ": duplication advice needs a routing sheet (a .csv file, or --format "
                                      "routing): a matrix has no volumes or sequences");
        // By number or by name; a design that holds copies already is advised with them as machines.
        const SolutionFile solution = session::ReadDesignFile(options.solutionPath, input);
        session::CheckResultFiles(options.files);
        session::CheckDistinctFiles(
            {{"ROUTING_FILE", options.routingPath}, {"SOLUTION_FILE", options.solutionPath}},
            options.files.Named());
        advice = session::AdviseDuplicationFor(*input.routing, solution.grouping, limits, solution.lines);
    } catch (const session::InputError& e) {
        PrintProblem(e.what());
        return session::kExitBadInput;
    }
    const Grouping design{advice.design.solution.cells, advice.design.solution.families};
    std::string comment = "cellform-cli duplicate " + options.routingPath + " " + options.solutionPath + ":";
    if (advice.chosen.empty()) comment += " no copy";
    for (std::size_t i = 0; i < advice.chosen.size(); ++i)
        comment +=
            (i > 0 ? ", " : " ") +
            advice.design.routing
                .machineNames[static_cast<std::size_t>(input.routing->Machines() + static_cast<int>(i))] +
            " (machine " + std::to_string(input.routing->Machines() + static_cast<int>(i) + 1) +
            ") in cell " + std::to_string(advice.chosen[i].cell + 1);
    // Named as the routing names its machines and parts, the copies by their own names, so that the
    // file reads back by name against the routing.
    const session::ShopInput designInput{MatrixOfRouting(advice.design.routing), advice.design.routing};
    const bool written = ReportWritten(
        session::WriteResultFiles(options.files, BitsOf(designInput.matrix), design, comment, &designInput));
    if (options.json)
        std::cout << session::JsonText(session::DuplicationJson(advice, *input.routing, limits), 2) << "\n";
    else
        std::cout << session::DuplicationSummary(advice, *input.routing);
    if (!written) return session::kExitFailed;
    // Stopped by the time limit, the advice holds the best set found in time, as the optimiser's
    // result does; only a cancelled choice is a stopped run.
    return advice.end == advice::ChoiceEnd::Cancelled ? session::kExitStopped : session::kExitCompleted;
}

}  // namespace

void AddDuplicateCommand(CLI::App& app, ExitStatus& status) {
    auto options = std::make_shared<DuplicateOptions>();
    CLI::App* cmd = app.add_subcommand(
        "duplicate",
        "Advise which machines to buy twice for a design of a routing sheet (moves saved per cost)");
    cmd->add_option("ROUTING_FILE", options->routingPath,
                    "Routing sheet (.csv) with an optional machine sheet")
        ->required();
    cmd->add_option("SOLUTION_FILE", options->solutionPath, "The design: a solution file of the routing")
        ->required();
    cmd->add_option("--budget", options->budget, "The most the copies may cost together (default: no bound)");
    cmd->add_option("--max-copies", options->maxCopies, "The most copies to buy (default: no bound)");
    cmd->add_option("--time-limit", options->timeLimit,
                    "Seconds the choice of the set may take, 0 to " +
                        std::to_string(static_cast<int>(session::kMaxTimeLimitSeconds)) +
                        " (default 0: no limit); at the limit the best set found so far is given");
    cmd->add_option("--target-utilisation", options->targetUtilisation,
                    "With operation times: the utilisation a copy's machines are planned for, above 0 and at "
                    "most 1 (default 0.85); a copy is as many machines as the load it takes over needs");
    cmd->add_flag("--json", options->json, "Print one JSON object instead of a summary");
    cmd->add_option(
        "--output", options->files.solutionPath,
        "Write the design with the chosen copies (each a machine of its own) to this solution file");
    cmd->add_option("--picture", options->files.picturePath,
                    "Write the block picture of the design with the copies (FILE.svg or FILE.png)");
    cmd->add_option("--format", options->format,
                    "Input file format (auto reads a .csv file as a routing sheet)")
        ->check(CLI::IsMember(session::FormatNames()))
        ->capture_default_str();
    cmd->callback([options, &status] { status.code = RunDuplicate(*options); });
}

}  // namespace cellform::cli
