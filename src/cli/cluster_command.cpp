// cellform-cli cluster: one of the textbook methods on a matrix, its grouping reported like the
// optimiser's and written as a solution file that every other command reads.
#include <iostream>
#include <memory>
#include <optional>

#include "cli/commands.h"
#include "cli/member_list.h"
#include "cli/terminal.h"
#include "model/number_text.h"
#include "session/cluster_run.h"
#include "session/exit_status.h"
#include "session/flow_report.h"
#include "session/input_error.h"
#include "session/json_text.h"
#include "session/matrix_input.h"
#include "session/measures_report.h"
#include "session/result_files.h"

namespace cellform::cli {

namespace {

// The numeric options stay as typed text here and are converted in RunClusterCommand, because
// checking them needs the matrix. An empty optional means the option was not given, which no typed
// value can be mistaken for.
struct ClusterOptions {
    std::string matrixPath;
    std::string format = "auto";
    std::string method;
    std::optional<std::string> cells;
    std::optional<std::string> threshold;
    session::ResultFiles files;
    bool json = false;
};

// Everything that can refuse the input sits in the one try block, so bad input returns
// kExitBadInput before a method runs or a file is written. Past that point only a failed write
// changes the exit status.
int RunClusterCommand(const ClusterOptions& options) {
    session::ShopInput input;
    BitMatrix bits;
    session::ClusterRequest request;
    try {
        input = session::ReadShopInput(options.matrixPath, session::FormatFromName(options.format));
        bits = BitsOf(input.matrix);
        // The request is built against the matrix, so `bits` must be filled first.
        request = session::ClusterRequestFrom({options.method, options.cells, options.threshold}, bits,
                                              session::OptionNames::CommandLine);
        session::CheckResultFiles(options.files, &input);
        // Checked along with the output paths before the run, since WriteResultFiles below may
        // already replace a file that was named twice.
        session::CheckDistinctFiles({{"MATRIX_FILE", options.matrixPath}}, options.files.Named());
    } catch (const session::InputError& e) {
        PrintProblem(e.what());
        return session::kExitBadInput;
    }
    const session::ClusterRun run = session::RunCluster(bits, request);
    const Grouping& grouping = run.result.grouping;
    // For the path shop.txt, a method name of roc and an efficacy text of 73.68 this gives
    // "cellform-cli cluster shop.txt --method roc: efficacy 73.68%".
    const std::string comment = "cellform-cli cluster " + options.matrixPath + " --method " +
                                methods::MethodName(run.method) + ": efficacy " + run.measures.efficacyText +
                                "%";
    // The result is kept rather than returned at once, so that a failed write still leaves the
    // user the report on the console.
    const bool written =
        ReportWritten(session::WriteResultFiles(options.files, bits, grouping, comment, &input));
    if (options.json) {
        // An ordered_json keeps its keys in the order they are added, so swapping these two calls
        // would change the order of the printed object.
        nlohmann::ordered_json out = session::ClusterJson(run);
        session::AddNamesJson(out, input.matrix);
        std::cout << session::JsonText(out, 2) << "\n";
        return written ? session::kExitCompleted : session::kExitFailed;
    }
    std::cout << options.matrixPath << ": " << bits.Machines() << " machines x " << bits.Parts()
              << " parts\n";
    std::cout << "Method: " << methods::MethodTitle(run.method) << " (" << methods::MethodName(run.method)
              << ")\n";
    std::cout << "Efficacy " << run.measures.efficacyText << "% (exact "
              << ShortDecimalText(run.measures.efficacyPercent) << "%) with " << grouping.cells.size()
              << " cells\n";
    // Cells and families are parallel lists: families[k] belongs to cells[k], so both must have
    // the same length. Indices count from 0 but print from 1, so k = 0 is shown as cell 1.
    for (std::size_t k = 0; k < grouping.cells.size(); ++k)
        std::cout << "  " << k + 1 << " : cell (" << MemberList(grouping.cells[k]) << ")  family ("
                  << MemberList(grouping.families[k]) << ")\n";
    std::cout << session::MeasuresSummary(run.measures, kDefaultEfficiencyWeight);
    // Without this note a reader would take the efficacy as the best over every possible cut of
    // the order.
    if (!run.result.everyCut)
        std::cout << "  (the blocks were cut at evenly spread points of the order, not at every one)\n";
    std::cout << "Took " << ShortDecimalText(run.elapsedMs) << " ms\n";
    return written ? session::kExitCompleted : session::kExitFailed;
}

}  // namespace

// The callback runs during parsing, after this function has returned. CLI11 holds references to
// the option fields, so the struct lives in a shared_ptr whose copy in the callback keeps it
// alive. `status` is captured by reference and must outlive the parse.
void AddClusterCommand(CLI::App& app, ExitStatus& status) {
    auto options = std::make_shared<ClusterOptions>();
    CLI::App* cmd = app.add_subcommand(
        "cluster",
        "Group a matrix by a textbook method (rank order, direct clustering, bond energy, linkage)");
    cmd->add_option("MATRIX_FILE", options->matrixPath,
                    "Matrix file (list or grid format, or a .csv routing sheet)")
        ->required();
    cmd->add_option(
           "--method", options->method,
           "roc (rank order clustering), dca (direct clustering), bea (bond energy), slc, alc or clc "
           "(single, average or complete linkage of machine similarities)")
        ->required();
    cmd->add_option("--cells", options->cells,
                    "Exactly this many cells (default: the count with the highest efficacy)");
    cmd->add_option("--threshold", options->threshold,
                    "Linkage methods: merge clusters down to this similarity (0 to 1)");
    cmd->add_flag("--json", options->json, "Print one JSON object instead of a summary");
    cmd->add_option("--output", options->files.solutionPath, "Write the grouping to this solution file");
    cmd->add_option("--picture", options->files.picturePath,
                    "Write the block picture of the grouping (FILE.svg or FILE.png)");
    // IsMember refuses an unknown name while parsing, before FormatFromName sees it.
    // capture_default_str records the value the field holds now, so "auto" must be set before this
    // call.
    cmd->add_option("--format", options->format,
                    "Matrix file format (auto reads a .csv file as a routing sheet)")
        ->check(CLI::IsMember(session::FormatNames()))
        ->capture_default_str();
    cmd->callback([options, &status] { status.code = RunClusterCommand(*options); });
}

}  // namespace cellform::cli
