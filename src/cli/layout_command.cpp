// cellform-cli layout: the order of each cell's machines along a line that sends the parts forward,
// beside Hollier's order, for a design of a routing sheet.
#include <iostream>
#include <memory>
#include <optional>

#include "advice/machine_lines.h"
#include "cli/commands.h"
#include "cli/terminal.h"
#include "io/atomic_file.h"
#include "model/grouping.h"
#include "session/design_file.h"
#include "session/input_error.h"
#include "session/json_text.h"
#include "session/line_report.h"
#include "session/matrix_input.h"
#include "session/output_path.h"
#include "session/run_status.h"

namespace cellform::cli {

namespace {

// Filled while the command line is parsed and read by RunLayout once parsing has succeeded.
struct LayoutOptions {
    std::string routingPath;
    std::string solutionPath;
    // Holds no value without --picture, and RunLayout then skips both the path checks and the
    // drawing.
    std::optional<std::string> picturePath;
    bool json = false;
};

// Checks its inputs before computing, so bad input exits with no summary printed and no picture
// written. A picture that cannot be written changes the exit status, but the lines are still
// printed.
int RunLayout(const LayoutOptions& options) {
    session::ShopInput input;
    SolutionFile solution;
    try {
        input = session::ReadShopInput(options.routingPath, MatrixFormat::Routing);
        if (!input.routing) throw session::InputError(options.routingPath + ": not a routing sheet");
        solution = session::ReadDesignFile(options.solutionPath, input);
        // Only the first fault is reported. A grouping that fails here must not reach
        // MachineLines, which is given it together with this routing.
        const auto faults =
            GroupingFaults(solution.grouping, input.routing->Machines(), input.routing->Parts());
        if (!faults.empty())
            throw session::InputError(
                options.solutionPath + ": not a design of this routing: " +
                FaultText(faults.front(), input.routing->Machines(), input.routing->Parts(), solution.lines));
        if (options.picturePath) {
            session::CheckOutputPath("--picture", *options.picturePath);
            const std::string& p = *options.picturePath;
            // The size test comes first because size() - 4 is unsigned: for "ab" it would wrap to
            // a huge position and compare would throw std::out_of_range. The match is
            // case-sensitive, so "line.svg" passes and "line.SVG" is refused.
            if (p.size() < 4 || p.compare(p.size() - 4, 4, ".svg") != 0)
                throw session::InputError("--picture '" + p + "': the lines are drawn as SVG (FILE.svg)");
            // Keeps the picture from replacing the routing or solution file it is drawn from.
            session::CheckDistinctFiles(
                {{"ROUTING_FILE", options.routingPath}, {"SOLUTION_FILE", options.solutionPath}},
                {{"--picture", p}});
        }
    } catch (const session::InputError& e) {
        PrintProblem(e.what());
        return session::kExitBadInput;
    }
    const std::vector<advice::CellLine> lines = advice::MachineLines(*input.routing, solution.grouping);
    bool written = true;
    if (options.picturePath) {
        // Caught here rather than left to main, so that a failed picture does not lose the result
        // still to be printed.
        try {
            WriteFileAtomically(*options.picturePath, session::LinesSvg(lines, *input.routing));
        } catch (const std::exception& e) {
            written = ReportWritten(std::string(e.what()));
        }
    }
    if (options.json) {
        std::cout << session::JsonText(session::LinesJson(lines), 2) << "\n";
    } else {
        std::cout << options.routingPath << ": " << input.routing->Machines() << " machines x "
                  << input.routing->Parts() << " parts, " << lines.size()
                  << (lines.size() == 1 ? " cell\n" : " cells\n");
        std::cout << session::LinesSummary(lines, *input.routing);
    }
    return written ? session::kExitCompleted : session::kExitFailed;
}

}  // namespace

void AddLayoutCommand(CLI::App& app, ExitStatus& status) {
    auto options = std::make_shared<LayoutOptions>();
    CLI::App* cmd = app.add_subcommand(
        "layout",
        "Order each cell's machines along a line with the fewest backward moves (a routing's design)");
    cmd->add_option("ROUTING_FILE", options->routingPath, "Routing sheet (.csv)")->required();
    cmd->add_option("SOLUTION_FILE", options->solutionPath,
                    "Solution file: one line per cell, machines - parts")
        ->required();
    cmd->add_flag("--json", options->json, "Print one JSON object instead of a summary");
    cmd->add_option("--picture", options->picturePath,
                    "Draw each cell's line with its moves, forward above and backward below (FILE.svg)");
    // The lambda holds its own shared_ptr, which keeps the options alive after this function
    // returns; status is held by reference and must outlive the parse.
    cmd->callback([options, &status] { status.code = RunLayout(*options); });
}

}  // namespace cellform::cli
