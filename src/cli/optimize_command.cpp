// cellform-cli optimize: the iterated local search on a matrix file, run and reported by the
// session's optimiser run.
#include <cmath>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>

#include "cli/commands.h"
#include "cli/constraint_flags.h"
#include "cli/member_list.h"
#include "cli/terminal.h"
#include "model/grouping_measures.h"
#include "optimize/optimize.h"
#include "model/number_text.h"
#include "session/capacity_report.h"
#include "session/constraint_options.h"
#include "render/design_sheets.h"
#include "session/constraint_text.h"
#include "session/exit_status.h"
#include "session/flow_report.h"
#include "session/input_error.h"
#include "session/json_text.h"
#include "session/matrix_input.h"
#include "session/measures_report.h"
#include "session/optimize_request.h"
#include "session/optimize_run.h"
#include "session/option_values.h"
#include "session/result_files.h"

namespace cellform::cli {

namespace {

// The option values as given; each is checked before anything runs.
struct OptimizeCommandOptions {
    // Numbers stay as text here: OptimizeRequestFrom converts them, so a bad value is reported as
    // an InputError like the other input faults.
    std::string matrixPath;
    std::string format = "auto";
    // Left without a value when the flag is absent, because the default depends on another flag: 1
    // second, or no limit when only --max-iterations is given. A preset "1" could not be told from
    // a limit the user asked for.
    std::optional<std::string> timeLimit;
    std::string maxIterations = "0";
    std::string seed = "1";
    std::string threads = "0";
    bool json = false;
    session::ResultFiles files;
    session::ConstraintOptions constraints;
    std::string objective = "efficacy";
    std::string moveCost = "1";
    // No value means that no such limit was given, which differs from a limit of "0".
    std::optional<std::string> maxPurchaseCost;
    std::string targetUtilisation = "0.85";
};

// Rounds to three decimals for the summary: 12.34567 becomes 12345.67, rounds to 12346 and comes
// back as 12.346.
double Milliseconds(double ms) {
    return std::round(ms * 1000.0) / 1000.0;
}

// `cancel`: the flag that a signal sets; the search then ends as Cancel ends it, with its best so far.
int RunOptimize(const OptimizeCommandOptions& options, const std::atomic<bool>* cancel) {
    // Runs in four stages: check all options and paths, search, write the files, print. The files
    // come before the printing so that `written` is settled by then; a failed write still lets the
    // result be printed and shows in the exit status.
    optimize::OptimizeOptions settings;
    session::ShopInput input;
    try {
        session::OptimizeRequestTexts texts;
        texts.timeLimit = options.timeLimit;
        texts.maxIterations = options.maxIterations;
        texts.seed = options.seed;
        texts.threads = options.threads;
        texts.constraints = options.constraints;
        texts.objective = options.objective;
        texts.moveCost = options.moveCost;
        texts.maxPurchaseCost = options.maxPurchaseCost;
        texts.targetUtilisation = options.targetUtilisation;
        // Assigns the settings as a whole, so anything set on them by hand, such as the cancel
        // flag, has to come after this line.
        settings = session::OptimizeRequestFrom(texts, session::OptionNames::CommandLine);
        input = session::ReadShopInput(options.matrixPath, session::FormatFromName(options.format));
        // Needs both the settings and the input, hence its place after the two. A matrix that is
        // not a routing sheet passes null. The pointer leads into `input`, which must stay in
        // place while the settings are in use.
        session::AttachRouting(settings, input.routing ? &*input.routing : nullptr,
                               session::OptionNames::CommandLine);
        // The result paths are checked before the search, so that a bad one is reported at once
        // and not after the whole time limit has been spent.
        session::CheckResultFiles(options.files, &input);
        session::CheckDistinctFiles({{"MATRIX_FILE", options.matrixPath}}, options.files.Named());
    } catch (const session::InputError& e) {
        PrintProblem(e.what());
        return session::kExitBadInput;
    }
    const BitMatrix bits = BitsOf(input.matrix);
    settings.cancel = cancel;
    const session::OptimizeReport report =
        session::RunOptimize(bits, settings, input.routing ? &*input.routing : nullptr);
    const optimize::OptimizeResult& result = report.result;
    // Read once after the search, so that the file comment, the JSON and the summary agree on it
    // even if a signal arrives while they are being written. A null `cancel` counts as not
    // interrupted.
    const bool interrupted = cancel != nullptr && cancel->load();
    // Without a feasible grouping nothing is written or printed as a result; the two exit statuses
    // tell a request that cannot be met from a search that ran out of time.
    if (!result.feasibility.Ok()) {
        // Proven impossible: bad input. Not found in time: the run stopped without a result.
        PrintProblem(session::FeasibilityText(result.feasibility));
        return result.feasibility.Impossible() ? session::kExitBadInput : session::kExitStopped;
    }

    const Grouping best{result.best.cells, result.best.families};
    std::string comment = "cellform-cli optimize " + options.matrixPath + ": efficacy " +
                          report.efficacyText + "%, seed " + std::to_string(result.seed);
    // The default objective goes unmentioned here and in the summary; the export names it in each
    // case.
    if (result.objective != optimize::Objective::Efficacy)
        comment += ", objective " + std::string(optimize::ObjectiveName(result.objective));
    if (interrupted) comment += ", interrupted";
    bool written = ReportWritten(session::WriteResultFiles(options.files, bits, best, comment, &input));
    // The export is tried only after the other result files were written, so the first failure is
    // the one reported.
    if (written && options.files.exportPath) {
        // The design borrows the matrix, routing, flow and capacity by pointer. They are locals of
        // this function or parts of them, and so outlive the write below; null stands for a table
        // that this input does not give.
        render::DesignExport design;
        design.matrix = &bits;
        design.grouping = best;
        design.machineNames = input.matrix.machineNames;
        design.partNames = input.matrix.partNames;
        design.measures = *report.measures;
        design.routing = input.routing ? &*input.routing : nullptr;
        design.flow = report.flow ? &*report.flow : nullptr;
        design.capacity = report.capacity ? &*report.capacity : nullptr;
        design.targetUtilisation = report.targetUtilisation;
        design.moreSummary.emplace_back("objective", SheetCell::Of(std::string(optimize::ObjectiveName(result.objective))));
        // Move cost and cost mean something only under the cost objective, so other designs get no
        // such rows.
        if (result.objective == optimize::Objective::Cost) {
            design.moreSummary.emplace_back("move cost", SheetCell::Of(settings.moveCost));
            design.moreSummary.emplace_back("cost", SheetCell::Of(result.cost));
        }
        written = ReportWritten(render::TryWriteDesignExport(*options.files.exportPath, design));
    }

    // Returns before the summary, so that standard output holds the JSON object alone and can be
    // parsed as it is.
    if (options.json) {
        nlohmann::ordered_json out = session::OptimizeJson(report);
        // The key is present only for an interrupted run; readers should take its absence as
        // false.
        if (interrupted) out["interrupted"] = true;
        session::AddNamesJson(out, input.matrix);
        std::cout << session::JsonText(out, 2) << "\n";
        return written ? session::kExitCompleted : session::kExitFailed;
    }
    std::cout << options.matrixPath << ": " << bits.Machines() << " machines x " << bits.Parts()
              << " parts\n";
    if (const std::string applied = session::DescribeConstraints(report.constraints); !applied.empty())
        std::cout << "Constraints: " << applied << "\n";
    if (result.objective != optimize::Objective::Efficacy)
        std::cout << "Objective: " << optimize::ObjectiveName(result.objective) << "\n";
    // Spells out the sum behind the cost: 12 moves at 1.5 each and a purchase of 40 make 18 + 40 =
    // 58.
    if (result.objective == optimize::Objective::Cost)
        std::cout << "Cost " << ShortDecimalText(result.cost) << " (intercell moves "
                  << ShortDecimalText(result.intercellMoves) << " x " << ShortDecimalText(settings.moveCost)
                  << " + purchase " << ShortDecimalText(result.purchaseCost) << ")\n";
    std::cout << "Efficacy " << report.efficacyText << "% (exact " << result.efficacy << "%) with "
              << result.best.cells.size() << " cells\n";
    // Cell k and family k belong together, so both lists are indexed by the same k; the printed
    // number starts at 1.
    for (std::size_t k = 0; k < result.best.cells.size(); ++k)
        std::cout << "  " << k + 1 << " : cell (" << MemberList(result.best.cells[k]) << ")  family ("
                  << MemberList(result.best.families[k]) << ")\n";
    std::cout << session::MeasuresSummary(*report.measures, kDefaultEfficiencyWeight);
    // Flow and capacity are optional in the report, and each section is left out when its part is
    // missing.
    if (report.flow) std::cout << session::FlowSummary(*report.flow);
    if (report.capacity)
        std::cout << session::CapacitySummary(*report.capacity, report.targetUtilisation, input.matrix.machineNames);
    if (interrupted) std::cout << "Interrupted: the best grouping found so far\n";
    // Seed and thread count come from the result and not from the options, where "0" threads
    // stands for all cores. With an iteration limit, these are the two values needed to repeat the
    // run.
    std::cout << "Best found after " << Milliseconds(result.timeToBestMs) << " ms of "
              << Milliseconds(result.elapsedMs) << " ms; " << result.iterations << " iterations, seed "
              << result.seed << ", " << result.threads << (result.threads == 1 ? " thread\n" : " threads\n");
    return written ? session::kExitCompleted : session::kExitFailed;
}

}  // namespace

// Binds each flag to a field of one shared options object. Parsing only stores text; the work
// starts in the callback at the end.
void AddOptimizeCommand(CLI::App& app, ExitStatus& status) {
    auto options = std::make_shared<OptimizeCommandOptions>();
    CLI::App* cmd =
        app.add_subcommand("optimize", "Search for the highest grouping efficacy (iterated local search)");
    cmd->add_option("MATRIX_FILE", options->matrixPath,
                    "Matrix file (list or grid format, or a .csv routing sheet)")
        ->required();
    // No capture_default_str here, as the field has no value to show; the help text states the
    // default instead.
    cmd->add_option("--time-limit", options->timeLimit,
                    "Seconds to search, at most " +
                        std::to_string(static_cast<int>(session::kMaxTimeLimitSeconds)) +
                        " (default 1; none when only --max-iterations is given; 0 = no limit)");
    cmd->add_option(
           "--max-iterations", options->maxIterations,
           "Iterations over all threads (0 = no limit); the same seed and thread count then give the "
           "same result")
        ->capture_default_str();
    // The upper end shown is that of an unsigned 64-bit integer, 18446744073709551615.
    cmd->add_option("--seed", options->seed,
                    "Seed of the search, 0.." + std::to_string(std::numeric_limits<std::uint64_t>::max()))
        ->capture_default_str();
    cmd->add_option("--threads", options->threads,
                    "Worker threads, at most " + std::to_string(session::kMaxThreads) +
                        " and never more than --max-iterations (0 = all cores)")
        ->capture_default_str();
    cmd->add_flag("--json", options->json, "Print one JSON object instead of a summary");
    cmd->add_option("--output", options->files.solutionPath, "Write the best solution to this solution file");
    cmd->add_option("--picture", options->files.picturePath,
                    "Write the block picture of the best solution (FILE.svg or FILE.png)");
    cmd->add_option("--flow-picture", options->files.flowPicturePath,
                    "Write the flow between the cells of a routing's best solution (FILE.svg or FILE.png)");
    cmd->add_option("--export", options->files.exportPath,
                    "Write the best design to a spreadsheet: FILE.xlsx (one sheet per table) or FILE.csv "
                    "(every table in one file: table,row,column,value)");
    AddConstraintFlags(*cmd, options->constraints);
    cmd->add_option(
           "--objective", options->objective,
           "What to optimise: efficacy, weighted-efficacy (every one weighted by its part's volume) "
           "moves (fewest volume-weighted intercell moves; needs a routing sheet and a size limit "
           "or cell count) or cost (intercell moves x --move-cost + the purchase of machines)")
        ->capture_default_str();
    cmd->add_option("--move-cost", options->moveCost, "Objective cost: what one intercell move costs")
        ->capture_default_str();
    cmd->add_option("--max-purchase-cost", options->maxPurchaseCost,
                    "The most the machines a design needs beyond those owned may cost (a routing sheet with "
                    "times and hours)");
    cmd->add_option("--target-utilisation", options->targetUtilisation,
                    "The utilisation machines are planned for, above 0 and at most 1")
        ->capture_default_str();
    // An unknown name is refused during parsing, so FormatFromName is given only names from this
    // list. CLI11 reports it as a parse error, which main turns into exit status 2.
    cmd->add_option("--format", options->format,
                    "Matrix file format (auto reads a .csv file as a routing sheet)")
        ->check(CLI::IsMember(session::FormatNames()))
        ->capture_default_str();
    // The shared_ptr is copied into the lambda because the parse happens after this function has
    // returned. Cancel() is called when the command runs, not when it is registered, so the other
    // subcommands do not ask for the flag on its behalf.
    cmd->callback([options, &status] { status.code = RunOptimize(*options, status.Cancel()); });
}

}  // namespace cellform::cli
