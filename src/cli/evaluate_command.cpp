// cellform-cli evaluate: checks a solution file against a matrix file and reports the measures of
// its grouping, or every fault that keeps it from being a partition of the matrix.
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/terminal.h"
#include "model/grouping.h"
#include "model/grouping_measures.h"
#include "model/number_text.h"
#include "render/design_sheets.h"
#include "session/design_file.h"
#include "session/evaluate_report.h"
#include "session/exit_status.h"
#include "session/capacity_report.h"
#include "session/flow_report.h"
#include "session/option_values.h"
#include "session/input_error.h"
#include "session/json_text.h"
#include "session/matrix_input.h"
#include "session/measures_report.h"
#include "session/result_files.h"

namespace cellform::cli {

namespace {

// `q` is converted by CLI11 itself, while the target utilisation stays text until Evaluate parses
// it. Besides the picture path, the command also fills the flow picture and export paths of
// `files`.
struct EvaluateOptions {
    std::string matrixPath;
    std::string solutionPath;
    std::string format = "auto";
    session::ResultFiles files;  // the picture only
    double q = kDefaultEfficiencyWeight;
    std::string targetUtilisation = "0.85";
    bool json = false;
};

// An invalid solution gets its list of faults and nothing more: the return comes before any
// measure is printed, since measures describe a grouping only if it is a partition of the matrix.
void PrintSummary(const EvaluateOptions& options, const MatrixData& matrix,
                  const session::EvaluateReport& report) {
    const std::vector<std::string>& faults = report.faults;
    const GroupingMeasures& m = report.measures;
    std::cout << options.matrixPath << ": " << matrix.machines << " machines x " << matrix.parts
              << " parts\n";
    if (!report.Valid()) {
        std::cout << options.solutionPath << ": not a solution of this matrix, " << report.faultCount
                  << (report.faultCount == 1 ? " fault\n" : " faults\n");
        for (const std::string& fault : faults)
            std::cout << "  " << fault << "\n";
        // faultCount covers all faults, while `faults` may hold only the first of them. With 25
        // found and 20 listed this prints "... and 5 more". The test also keeps the unsigned
        // subtraction from wrapping.
        if (report.faultCount > faults.size())
            std::cout << "  ... and " << report.faultCount - faults.size() << " more (the first "
                      << faults.size() << " are listed)\n";
        return;
    }
    const bool residual = report.variant == GroupingVariant::Residual;
    std::cout << options.solutionPath << ": " << m.cells << (m.cells == 1 ? " cell" : " cells")
              << ", every machine and part in exactly one; "
              << (residual ? "residual (some cell lacks machines or parts)\n"
                           : "no residual cell (each has machines and parts)\n");
    std::cout << "  grouping efficacy       " << m.efficacyText << "% (exact "
              << ShortDecimalText(m.efficacyPercent) << "%)\n";
    std::cout << session::MeasuresSummary(m, options.q);
    // Flow and capacity are optional parts of the report, so each is tested before it is
    // dereferenced.
    if (report.flow) std::cout << session::FlowSummary(*report.flow);
    if (report.capacity)
        std::cout << session::CapacitySummary(*report.capacity, report.targetUtilisation, matrix.machineNames);
}

// The exit status tells the outcomes apart: kExitBadInput when an option or file is refused,
// kExitStopped when the solution was read but is not valid, kExitFailed when an output could not
// be written, and kExitCompleted otherwise.
int Evaluate(const EvaluateOptions& options) {
    // Both comparisons are false for nan, so the negated test catches it; written as q < 0 || q >
    // 1 the condition would let nan through.
    if (!(options.q >= 0.0 && options.q <= 1.0)) {  // also refuses nan
        PrintProblem("--q must be a number from 0 to 1");
        return session::kExitBadInput;
    }
    session::ShopInput input;
    SolutionFile solution;
    double target = kDefaultTargetUtilisation;
    try {
        // The upper bound is 1.0, so 0.85 is accepted and 1.2 is not. Parsing it before the files
        // are read means a mistyped value is reported first.
        target = session::PositiveDecimalOption("--target-utilisation", options.targetUtilisation, 1.0);
        input = session::ReadShopInput(options.matrixPath, session::FormatFromName(options.format));
        // The design is read against the matrix input, so ReadShopInput has to come before it.
        solution = session::ReadDesignFile(options.solutionPath, input);
        session::CheckResultFiles(options.files, &input);
        session::CheckDistinctFiles(
            {{"MATRIX_FILE", options.matrixPath}, {"SOLUTION_FILE", options.solutionPath}},
            options.files.Named());
    } catch (const session::InputError& e) {
        PrintProblem(e.what());
        return session::kExitBadInput;
    }

    const MatrixData& matrix = input.matrix;
    const BitMatrix bits = BitsOf(matrix);
    // The routing is passed as a pointer into `input`, or null when the file held a plain matrix.
    // `input` must therefore stay unchanged while the report is made.
    const session::EvaluateReport report = session::EvaluateGrouping(
        bits, solution.grouping, solution.lines, options.q, input.routing ? &*input.routing : nullptr, target);
    // The report is printed before validity is tested, so the faults reach the user in either
    // format.
    if (options.json) {
        nlohmann::ordered_json out = session::EvaluateJson(report);
        session::AddNamesJson(out, matrix);
        std::cout << session::JsonText(out, 2) << "\n";
    } else {
        PrintSummary(options, matrix, report);
    }
    // Nothing is written for an invalid solution. The extra message appears only if an output was
    // asked for, and says "file" when an export is among them, otherwise "picture".
    if (!report.Valid()) {
        if (options.files.Any())
            PrintProblem(std::string("no ") + (options.files.exportPath ? "file" : "picture") +
                         " written: the solution is not valid");
        return session::kExitStopped;
    }
    // The pictures come before the export, and a failure here returns at once, so the export is
    // then not attempted.
    if (!ReportWritten(session::WriteResultFiles(options.files, bits, solution.grouping, "", &input)))
        return session::kExitFailed;
    if (options.files.exportPath) {
        render::DesignExport design;
        // The export refers to the matrix, routing, flow and capacity by pointer. They point into
        // locals of this function, which outlive the write below, so `design` must not be kept
        // beyond this call.
        design.matrix = &bits;
        design.grouping = solution.grouping;
        design.machineNames = matrix.machineNames;
        design.partNames = matrix.partNames;
        design.measures = report.measures;
        design.q = options.q;
        // Null stands for a part that is absent, here and in the two pointers for flow and
        // capacity; &* turns a filled optional into a plain pointer.
        design.routing = input.routing ? &*input.routing : nullptr;
        design.flow = report.flow ? &*report.flow : nullptr;
        design.capacity = report.capacity ? &*report.capacity : nullptr;
        design.targetUtilisation = report.targetUtilisation;
        if (!ReportWritten(render::TryWriteDesignExport(*options.files.exportPath, design)))
            return session::kExitFailed;
    }
    return session::kExitCompleted;
}

}  // namespace

// The options are owned jointly with the callback because parsing, which fills them and then runs
// it, happens after this function returns. `status` is held by reference and has to live as long.
void AddEvaluateCommand(CLI::App& app, ExitStatus& status) {
    auto options = std::make_shared<EvaluateOptions>();
    CLI::App* cmd = app.add_subcommand(
        "evaluate", "Check a solution file against a matrix file and report its efficacy and other measures");
    cmd->add_option("MATRIX_FILE", options->matrixPath,
                    "Matrix file (list or grid format, or a .csv routing sheet)")
        ->required();
    cmd->add_option("SOLUTION_FILE", options->solutionPath,
                    "Solution file: one line per cell, machines - parts")
        ->required();
    cmd->add_flag("--json", options->json, "Print one JSON object instead of a summary");
    cmd->add_option("--picture", options->files.picturePath,
                    "Write the block picture (FILE.svg or FILE.png)");
    cmd->add_option("--flow-picture", options->files.flowPicturePath,
                    "Write the flow between the cells of a routing (FILE.svg or FILE.png)");
    cmd->add_option("--export", options->files.exportPath,
                    "Write the design to a spreadsheet: FILE.xlsx (one sheet per table) or FILE.csv (every "
                    "table in one file: table,row,column,value)");
    // The range check refuses a bad weight while parsing, and the captured default shows in the
    // help text. Evaluate tests the range again, so it does not depend on this check.
    cmd->add_option("--q", options->q,
                    "Weight of the ones inside the blocks in the grouping efficiency (0 to 1)")
        ->check(CLI::Range(0.0, 1.0))
        ->capture_default_str();
    cmd->add_option("--target-utilisation", options->targetUtilisation,
                    "The utilisation machines are planned for, above 0 and at most 1 (a routing with times)")
        ->capture_default_str();
    cmd->add_option("--format", options->format,
                    "Matrix file format (auto reads a .csv file as a routing sheet)")
        ->check(CLI::IsMember(session::FormatNames()))
        ->capture_default_str();
    // The return value of Evaluate is stored, not acted on, so the caller that ran the parse
    // decides when the program ends.
    cmd->callback([options, &status] { status.code = Evaluate(*options); });
}

}  // namespace cellform::cli
