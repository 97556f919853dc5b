// cellform-cli prove: proves a grouping optimal, or bounds the best efficacy any grouping can have.
#include <chrono>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/commands.h"
#include "cli/constraint_flags.h"
#include "cli/member_list.h"
#include "cli/terminal.h"
#include "session/constraint_text.h"
#include "session/design_file.h"
#include "session/flow_report.h"
#include "session/input_error.h"
#include "session/json_text.h"
#include "session/matrix_input.h"
#include "session/option_values.h"
#include "session/prove_run.h"
#include "session/result_files.h"
#include "start/run_status.h"

namespace cellform::cli {

namespace {

// The parsed flags, split in two: `request` goes to the session nearly as it is, while the time
// limit and threads are kept apart and copied into it by RunProveCommand.
struct ProveCommandOptions {
    std::string matrixPath;
    std::string solutionPath;
    std::string format = "auto";
    session::ProveRequestTexts request;  // residual among its constraints
    // Without a value the default already in `request` stands; RunProveCommand overwrites it only
    // when the flag was given.
    std::optional<std::string> timeLimit;
    std::string threads = "1";
    bool json = false;
    session::ResultFiles files;  // --output only
};

// Four fixed decimals, so 66.66667 gives "66.6667". The stream is local, which leaves the
// formatting of std::cout unchanged. It adds no percent sign, and so also serves for counts of
// moves.
std::string Percent(double value) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(4) << value;
    return out.str();
}

// Rewrites one line on the terminal with the incumbent and the bound, at most every 200 ms.
class ProofProgressLine {
  public:
    // Calls that come too soon are dropped, not queued: the next one past the 200 ms shows the
    // newer figures.
    void Update(const proof::ProveProgress& progress) {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastShown_ < std::chrono::milliseconds(200)) return;
        lastShown_ = now;
        // The carriage return overwrites the previous text in place, and the trailing spaces cover
        // what is left when the new text is a little shorter, as when 100.0000 drops to 99.0000.
        // Without a newline the flush is needed to make it appear. 12345 ms shows as 12.3 s.
        std::cerr << "\rincumbent " << Percent(progress.incumbentPercent) << "%, bound "
                  << Percent(progress.boundPercent) << "%, " << std::fixed << std::setprecision(1)
                  << progress.elapsedMs / 1000.0 << " s   " << std::flush;
    }
    // Returns to the start of the line and erases to its end with the ANSI sequence, so that
    // whatever is printed next does not run into the progress text.
    void Finish() const { std::cerr << "\r\033[K" << std::flush; }

  private:
    // Starts at the clock's epoch, so the first update is normally shown without waiting.
    std::chrono::steady_clock::time_point lastShown_{};
};

// Prints the incumbent first and then what was proven about it. The value, bound and gap are in
// the objective's own unit, moves or percent, so the wording and the unit are chosen from the
// objective throughout.
void PrintSummary(const ProveCommandOptions& options, const BitMatrix& bits,
                  const session::ProveReport& report) {
    const proof::ProveResult& r = report.result;
    const bool residual = report.constraints.residual;
    std::cout << options.matrixPath << ": " << bits.Machines() << " machines x " << bits.Parts() << " parts, "
              << (residual ? "residual cells allowed" : "no residual cells") << "\n";
    // A copy, so that clearing `residual` changes only this sentence and not the report.
    optimize::Constraints limits = report.constraints;
    limits.residual = false;  // said above
    if (const std::string applied = session::DescribeConstraints(limits); !applied.empty())
        std::cout << "Constraints: " << applied << "\n";
    const bool moves = report.objective == optimize::Objective::Moves;
    const bool weighted = report.objective == optimize::Objective::WeightedEfficacy;
    // Efficacy is given for every objective; the value that was in fact bounded is added below
    // when it is another one.
    std::cout << "Incumbent from " << (report.startedFromOptimizer ? "the optimiser" : options.solutionPath)
              << (r.improved ? ", improved by the proof" : "") << ": efficacy " << report.efficacyText
              << "% (exact " << Percent(report.efficacy) << "%), " << r.best.cells.size() << " cells";
    if (moves) std::cout << ", intercell moves " << Percent(r.value);
    if (weighted) std::cout << ", weighted efficacy " << Percent(r.value) << "%";
    std::cout << "\n";
    if (report.method != proof::ProofMethod::Both)
        std::cout << "Method: " << proof::ProofMethodName(report.method) << " only\n";
    const std::string unit = moves ? "" : "%";
    // Moves are minimised, so their bound is a floor ("fewer than"); the efficacies are maximised,
    // so theirs is a ceiling ("exceeds"). An unfinished efficacy proof with bound 72.5 and gap 2.5
    // reads "no grouping exceeds 72.5000% (gap 2.5000 points)".
    if (r.status == proof::ProofStatus::Optimal)
        std::cout << "Proven optimal: " << session::BoundSentence(report) << "\n";
    else
        std::cout << "Not proven" << (r.cancelled ? " (interrupted)" : " within the time limit") << ": "
                  << (moves ? "no grouping has fewer than " : "no grouping exceeds ") << Percent(r.bound)
                  << unit << (report.constraints.AnyLimit() ? " under these constraints" : "") << " (gap "
                  << Percent(r.gap) << (moves ? ")\n" : " points)\n");
    for (std::size_t k = 0; k < r.best.cells.size(); ++k)
        std::cout << "  " << k + 1 << " : cell (" << MemberList(r.best.cells[k]) << ")  family ("
                  << MemberList(r.best.families[k]) << ")\n";
    std::cout << "Time " << std::fixed << std::setprecision(3) << r.elapsedMs / 1000.0 << " s; " << r.nodes
              << " nodes, " << r.cuts << " cuts\n";
}

// `cancel`: the flag that a signal sets; the proof then ends as Cancel ends it, with its incumbent and
// bound so far.
int RunProveCommand(const ProveCommandOptions& options, const std::atomic<bool>* cancel) {
    session::ProveRequest request;
    session::ShopInput input;
    // A reference, not a copy: `input` is assigned later and may then gain machine copies from the
    // design file, and both changes show through this name.
    const MatrixData& matrix = input.matrix;
    std::optional<Grouping> start;
    try {
        session::ProveRequestTexts texts = options.request;
        // Must come before ProveRequestFrom, which turns the texts into the request.
        if (options.timeLimit) texts.timeLimit = *options.timeLimit;
        texts.threads = options.threads;
        request = session::ProveRequestFrom(texts, session::OptionNames::CommandLine);
        input = session::ReadShopInput(options.matrixPath, session::FormatFromName(options.format));
        session::AttachProofRouting(request, input.routing ? &*input.routing : nullptr,
                                    session::OptionNames::CommandLine);
        // Checked before the design file is read, so that a matrix too large for the proof is
        // refused first.
        session::CheckProofSize(BitsOf(matrix));
        if (!options.solutionPath.empty()) {
            // A design with copies of machines proves the matrix with the copies.
            const SolutionFile file = session::ReadDesignFile(options.solutionPath, input);
            // Checked again because the copies may have made the matrix larger than the one that
            // passed above.
            session::CheckProofSize(BitsOf(matrix));
            session::CheckProofStart(BitsOf(matrix), file.grouping, file.lines, options.solutionPath, request,
                                     "--residual");
            // Set only once the design has passed its check. Without --solution `start` stays
            // empty, and the proof begins from the optimiser's result.
            start = file.grouping;
        }
        session::CheckResultFiles(options.files, &input);
        // The solution file joins the inputs only when given, so that an empty path is never
        // compared with --output.
        std::vector<session::NamedFile> inputs{{"MATRIX_FILE", options.matrixPath}};
        if (!options.solutionPath.empty()) inputs.push_back({"--solution", options.solutionPath});
        session::CheckDistinctFiles(inputs, options.files.Named());
    } catch (const session::InputError& e) {
        PrintProblem(e.what());
        return session::kExitBadInput;
    }
    // Built after the design file has been read, so that it includes any copied machines; the
    // proof, the files and the summary all use this one matrix.
    const BitMatrix bits = BitsOf(matrix);
    // Progress goes to standard error, and only when that is a terminal and --json is off, so no
    // control characters end up in a log or beside the JSON.
    std::optional<ProofProgressLine> progressLine;
    if (!options.json && StderrIsTerminal()) progressLine.emplace();
    session::ProveReport report;
    try {
        // The callback captures by reference, which holds because progressLine outlives the call.
        // It does nothing when there is no progress line.
        report = session::RunProve(bits, start, request, cancel, [&](const proof::ProveProgress& progress) {
            if (progressLine) progressLine->Update(progress);
        });
    } catch (const proof::EngineError& e) {
        // The progress line is cleared before the message in each handler, or the message would
        // start in the middle of it. An engine failure ends as a failed run, an input fault as bad
        // input.
        if (progressLine) progressLine->Finish();
        PrintProblem(std::string("the engine failed: ") + e.what());
        return session::kExitFailed;
    } catch (const session::InputError& e) {
        if (progressLine) progressLine->Finish();
        PrintProblem(e.what());
        return session::kExitBadInput;
    }
    if (progressLine) progressLine->Finish();
    const std::string comment = "cellform-cli prove " + options.matrixPath + ": efficacy " +
                                report.efficacyText + "%, " + proof::ProofStatusName(report.result.status);
    // Writes the incumbent whether or not it was proven optimal; the comment in the file carries
    // the proof status.
    const bool written =
        ReportWritten(session::WriteResultFiles(options.files, bits, report.result.best, comment, &input));
    if (options.json) {
        nlohmann::ordered_json out = session::ProveJson(report, request.residual);
        if (report.result.cancelled) out["interrupted"] = true;
        session::AddNamesJson(out, matrix);
        std::cout << out.dump(2) << "\n";
    } else {
        PrintSummary(options, bits, report);
    }
    // A proof that ran out of time also counts as completed: the exit status tells whether the
    // results were written, and the printed status whether optimality was proven.
    return written ? session::kExitCompleted : session::kExitFailed;
}

}  // namespace

// Registers the flags and leaves the work to the callback, which runs once the command line has
// been parsed.
void AddProveCommand(CLI::App& app, ExitStatus& status) {
    auto options = std::make_shared<ProveCommandOptions>();
    CLI::App* cmd = app.add_subcommand(
        "prove", "Prove a grouping optimal, or bound the highest efficacy any grouping can have (MILP, CBC)");
    cmd->add_option("MATRIX_FILE", options->matrixPath,
                    "Matrix file (list or grid format, or a .csv routing sheet)")
        ->required();
    cmd->add_option("--solution", options->solutionPath,
                    "Solution file to prove (default: the optimiser's best after a short run)");
    // The constraint flags write straight into the request texts, so RunProveCommand has nothing
    // to copy for them.
    AddConstraintFlags(*cmd, options->request.constraints);
    cmd->add_option("--objective", options->request.objective,
                    "What the proof bounds: efficacy, weighted-efficacy (every one weighted by its part's "
                    "whole volume) or moves (fewest volume-weighted intercell moves; needs a routing sheet "
                    "and a size limit or cell count)")
        ->capture_default_str();
    // Names outside the three are refused while parsing, before the matrix is read.
    cmd->add_option("--method", options->request.method,
                    "Which models bound it: both, pairs (the pair model alone) or columns (the "
                    "partitioning relaxation alone), so that a claim can be confirmed by one model")
        ->check(CLI::IsMember({"both", "pairs", "columns"}))
        ->capture_default_str();
    cmd->add_option("--time-limit", options->timeLimit,
                    "Seconds for the proof, above 0 and at most " +
                        std::to_string(static_cast<int>(session::kMaxTimeLimitSeconds)) + " (default 60)");
    cmd->add_option("--threads", options->threads, "Threads of the engine and of the optimiser's start")
        ->capture_default_str();
    cmd->add_flag("--json", options->json, "Print one JSON object instead of a summary");
    cmd->add_option("--output", options->files.solutionPath,
                    "Write the final grouping to this solution file");
    cmd->add_option("--format", options->format,
                    "Matrix file format (auto reads a .csv file as a routing sheet)")
        ->check(CLI::IsMember(session::FormatNames()))
        ->capture_default_str();
    // The options are shared with the lambda because they are used after this function returns;
    // status.code is what main's run hands back as the exit status.
    cmd->callback([options, &status] { status.code = RunProveCommand(*options, status.Cancel()); });
}

}  // namespace cellform::cli
