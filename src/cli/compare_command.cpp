// cellform-cli compare: the Start, the optimiser and each textbook method on one matrix, in one table
// (and JSON, and a grid of their block pictures).
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/commands.h"
#include "cli/terminal.h"
#include "io/atomic_file.h"
#include "methods/method.h"
#include "model/grouping.h"
#include "session/compare_run.h"
#include "session/input_error.h"
#include "session/json_text.h"
#include "session/matrix_input.h"
#include "session/option_values.h"
#include "session/output_path.h"
#include "session/run_status.h"
#include "session/solve_session.h"

namespace cellform::cli {

namespace {

// Numbers are held as text until RunCompare converts them, so that their errors can name the
// option. An empty `thresholds` means none was given, and RunCompare then puts in 0.5.
struct CompareOptions {
    std::string matrixPath;
    std::string format = "auto";
    std::vector<std::string> thresholds;
    std::string seed = "1";
    std::string timeLimit = "1";
    std::optional<std::string> cells;
    std::optional<std::string> picturePath;
    bool json = false;
};

// The Start with the thresholds and seed, saving no log: its best grouping, or why it has none.
session::CompareRow StartRow(const MatrixData& matrix, const BitMatrix& bits,
                             session::SolveSettings settings) {
    std::string title = "Start (thresholds ";
    // Thresholds appear as typed, with a comma before each but the first: 0.5 and 0.7 give "Start
    // (thresholds 0.5,0.7)".
    for (std::size_t k = 0; k < settings.thresholds.size(); ++k)
        title += (k > 0 ? "," : "") + settings.thresholds[k];
    title += ")";
    // The clock starts before the session is built, so the reported time includes its setup. A
    // steady clock is not moved by changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    session::Session session(matrix, settings);
    const RunOutcome outcome = session::RunStart(session);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // A Start that does not complete still yields a row, with its time and the reason as a note
    // but no grouping, so the comparison goes on with the other methods.
    if (outcome.status != RunStatus::Completed) {
        session::CompareRow row;
        row.method = "start";
        row.title = title;
        row.elapsedMs = ms;
        row.note = session::RunMessage(outcome);
        return row;
    }
    // The best lists of the form are read only once the status is known to be Completed.
    return session::GroupingRow("start", title, bits,
                                GroupingOfLists(session.form.BestCells, session.form.BestFamilies), ms);
}

// All refusals happen in the try block, ahead of the first run. The rows are then computed one
// after another, the picture is written, and the table or JSON is printed last, even when the
// picture failed.
int RunCompare(const CompareOptions& options) {
    session::ShopInput input;
    BitMatrix bits;
    session::SolveSettings settings;
    double seconds = 1;
    std::uint64_t seed = 1;
    int cells = 0;
    try {
        // One seed serves both sides: the Start gets it through `settings` as a signed number, the
        // optimiser as the unsigned value itself.
        seed = session::WholeOption("--seed", options.seed, 0, session::kMaxStartSeed);
        // The range begins at 0.001 seconds, so a limit of 0 lies outside it and the optimiser is
        // never called with no time at all.
        seconds =
            session::DecimalOption("--time-limit", options.timeLimit, 0.001, session::kMaxTimeLimitSeconds);
        input = session::ReadShopInput(options.matrixPath, session::FormatFromName(options.format));
        bits = BitsOf(input.matrix);
        // Either side alone is enough to refuse the matrix. Testing here keeps the Start and the
        // optimiser from spending time on a comparison the textbook methods could not finish.
        if (bits.Machines() > methods::kMaxMethodSide || bits.Parts() > methods::kMaxMethodSide)
            throw session::InputError("compare takes at most " + std::to_string(methods::kMaxMethodSide) +
                                      " machines and parts (the textbook methods' bound); the matrix has " +
                                      std::to_string(bits.Machines()) + " x " + std::to_string(bits.Parts()));
        // The bound is the number of machines, so a matrix with 5 machines takes 1 to 5. Since 1
        // is the least that can be asked for, a `cells` left at 0 can only mean that the option
        // was not given.
        if (options.cells)
            cells = static_cast<int>(session::WholeOption("--cells", *options.cells, 1,
                                                          static_cast<std::uint64_t>(bits.Machines())));
        if (options.picturePath) {
            session::CheckOutputPath("--picture", *options.picturePath);
            const std::string& p = *options.picturePath;
            // The length is tested first because size() - 4 is unsigned and would wrap for a
            // shorter name, making compare throw out_of_range. For "a.svg" the comparison starts
            // at index 1. It is case-sensitive, so "A.SVG" is refused.
            if (p.size() < 4 || p.compare(p.size() - 4, 4, ".svg") != 0)
                throw session::InputError("--picture '" + p +
                                          "': the comparison is written as SVG (FILE.svg)");
            session::CheckDistinctFiles({{"MATRIX_FILE", options.matrixPath}}, {{"--picture", p}});
        }
        settings.thresholds =
            options.thresholds.empty() ? std::vector<std::string>{"0.5"} : options.thresholds;
        settings.seed = static_cast<std::int64_t>(seed);
        settings.keepLog = false;
        settings.keepLogLines = false;
        // This has to stay inside the try block: StartRow later builds a session from the same
        // settings where no InputError is caught.
        session::Session check(input.matrix, settings);  // refuses bad thresholds before anything runs
    } catch (const session::InputError& e) {
        PrintProblem(e.what());
        return session::kExitBadInput;
    }

    // The table, the JSON and the picture all receive the rows in this order: Start, optimiser,
    // textbook methods.
    std::vector<session::CompareRow> rows;
    rows.push_back(StartRow(input.matrix, bits, settings));
    rows.push_back(session::OptimizerRow(bits, seconds, seed));
    // The returned rows live until the loop ends, so each can be moved out instead of copied.
    for (session::CompareRow& row : session::MethodRows(bits, cells))
        rows.push_back(std::move(row));

    bool written = true;
    if (options.picturePath) {
        // Drawing and writing are both covered, so an exception from either becomes a reported
        // failure and the computed rows are still printed.
        try {
            WriteFileAtomically(*options.picturePath, session::CompareSvg(bits, rows, &input.matrix));
        } catch (const std::exception& e) {
            written = ReportWritten(std::string(e.what()));
        }
    }
    if (options.json) {
        std::cout << session::JsonText(session::CompareJson(bits, rows), 2) << "\n";
    } else {
        std::cout << options.matrixPath << ": " << bits.Machines() << " machines x " << bits.Parts()
                  << " parts\n";
        std::cout << session::CompareTable(rows);
    }
    return written ? session::kExitCompleted : session::kExitFailed;
}

}  // namespace

// As the callback fires only during parsing, it shares ownership of the options, which CLI11 fills
// through references. `status` is only referenced and has to outlive the parse.
void AddCompareCommand(CLI::App& app, ExitStatus& status) {
    auto options = std::make_shared<CompareOptions>();
    CLI::App* cmd = app.add_subcommand(
        "compare", "The Start, the optimiser and the textbook methods side by side on one matrix");
    cmd->add_option("MATRIX_FILE", options->matrixPath,
                    "Matrix file (list or grid format, or a .csv routing sheet)")
        ->required();
    // Bound to a list, so repeated flags add up in the order given, and that order is also the one
    // shown in the Start's title.
    cmd->add_option("--threshold", options->thresholds,
                    "Product threshold of the Start as typed into ADD (repeat for more; default 0.5)");
    cmd->add_option("--seed", options->seed, "Seed of the Start and the optimiser")->capture_default_str();
    cmd->add_option("--time-limit", options->timeLimit, "Seconds for the optimiser")->capture_default_str();
    cmd->add_option(
        "--cells", options->cells,
        "Cells for the textbook methods (default: each chooses the count with the highest efficacy)");
    cmd->add_flag("--json", options->json, "Print one JSON object instead of the table");
    cmd->add_option("--picture", options->picturePath, "Write the block pictures side by side (FILE.svg)");
    cmd->add_option("--format", options->format,
                    "Matrix file format (auto reads a .csv file as a routing sheet)")
        ->check(CLI::IsMember(session::FormatNames()))
        ->capture_default_str();
    cmd->callback([options, &status] { status.code = RunCompare(*options); });
}

}  // namespace cellform::cli
