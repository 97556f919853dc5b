/*
 * Turns what a run left in the session's form and its outcome into a JSON object or a short text.
 * SolveResultOf joins both into one value, which WriteSolveJson streams in pieces, while
 * SolveSummary reads the session and the outcome directly. The JSON layout is kept up by hand: the
 * helpers indent for the depth they are told or assume, and the code around them places the
 * remaining blanks, commas and brackets.
 */
#include "session/solve_result.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "model/format.h"
#include "model/group_text.h"
#include "session/flow_report.h"
#include "session/json_text.h"
#include "session/run_status.h"

namespace cellform::session {

std::vector<std::vector<int>> GroupArrays(const GroupList& list) {
    std::vector<std::vector<int>> arrays;
    arrays.reserve(list.groups.size());
    for (const Group& g : list.groups)
        arrays.push_back(g.members);
    return arrays;
}

// The blanks go in front of each group after the first, so the line has none at its end, and an
// empty list gives an empty text.
std::string GroupsLine(const GroupList& list) {
    std::string line;
    for (const Group& g : list.groups) {
        if (!line.empty()) line += "  ";
        line += GroupLine(g, ",");
    }
    return line;
}

// The values are matched to the fields of SolveResult by position. Swapping two of the same type,
// such as the best families and the best cells, would still compile and report them under the
// wrong keys.
SolveResult SolveResultOf(const Session& session, const RunOutcome& outcome) {
    // This must stay a reference: several fields of the result refer into the form, and a local
    // copy would leave them dangling on return.
    const TFrm_Main& form = session.form;
    return SolveResult{
        StatusName(outcome.status),
        RunMessage(outcome),
        outcome.cause,
        session.seed,
        form.Mem_Pth.lines.empty() ? std::string() : form.Mem_Pth.lines.front(),
        form.List_Part.items,
        form.List_Cell.items,
        outcome.initialEfficacy,
        outcome.finalEfficacy,
        GroupArrays(form.BestFamilies),
        GroupArrays(form.BestCells),
        session.machineNames,
        session.partNames,
        form.List_FinalPart.items,
        form.List_FinalCell.items,
        form.GridFinal,
        outcome.stats.cycles,
        outcome.stats.evaluations,
        outcome.stats.elapsedMs,
        form.Mem_Debug.lines,
    };
}

namespace {

// One member of the top-level object as dump(2) writes it, indented by two.
void WriteMember(std::ostream& out, const char* key, const nlohmann::ordered_json& value, bool last = false) {
    // The value is dumped as if it stood at the top level, so each line after the first needs two
    // more blanks. An array element moves from two blanks to four and the closing bracket from
    // none to two. Line feeds inside strings are escaped in JSON, so a raw one is always layout.
    std::string text = JsonText(value, 2);
    std::string indented;
    indented.reserve(text.size());
    for (char c : text) {
        indented += c;
        if (c == '\n') indented += "  ";
    }
    out << "  " << JsonText(key) << ": " << indented << (last ? "\n" : ",\n");
}

// An array of strings at depth `depth` (its elements one deeper), written element by element.
template <typename Each>
void WriteStringArray(std::ostream& out, std::size_t count, int depth, const Each& each) {
    // An indented dump writes an empty array as a bare pair of brackets, without a line break.
    if (count == 0) {
        out << "[]";
        return;
    }
    // At depth 2 the elements get six blanks and the closing bracket four. The opening bracket
    // gets none, since the caller has already written what stands before it.
    const std::string inner(static_cast<std::size_t>(depth + 1) * 2, ' ');
    out << "[\n";
    for (std::size_t i = 0; i < count; ++i)
        out << inner << JsonText(each(i)) << (i + 1 < count ? ",\n" : "\n");
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << "]";
}

}  // namespace

void WriteSolveJson(std::ostream& out, const SolveResult& r) {
    // The same text as one JSON object dumped with an indent of two, but the final table and the log,
    // which grow with the matrix, are written piece by piece instead of held as a document.
    out << "{\n";
    WriteMember(out, "status", r.status);
    WriteMember(out, "message", r.message);
    WriteMember(out, "cause", r.cause);
    WriteMember(out, "seed", r.seed);
    WriteMember(out, "threshold_line", r.thresholdLine);
    WriteMember(out, "initial_families", r.initialFamilies);
    WriteMember(out, "initial_cells", r.initialCells);
    WriteMember(out, "initial_efficacy", r.initialEfficacy);
    WriteMember(out, "final_efficacy", r.finalEfficacy);
    WriteMember(out, "best_families", r.bestFamilies);
    WriteMember(out, "best_cells", r.bestCells);
    // Collected in an object of their own so that AddNamesJson decides which keys there are. If it
    // adds none, the object stays null and the loop writes nothing.
    nlohmann::ordered_json names;
    AddNamesJson(names, r.machineNames, r.partNames);
    for (const auto& [key, value] : names.items())
        WriteMember(out, key.c_str(), value);
    WriteMember(out, "final_part_lines", r.finalPartLines);
    WriteMember(out, "final_cell_lines", r.finalCellLines);
    const Table& grid = r.gridFinal;
    out << "  \"gridfinal\": [\n";
    // Each row is an array at depth 2, so its four leading blanks are written here. Cells takes
    // the column first and then the row.
    for (int row = 0; row < grid.RowCount(); ++row) {
        out << "    ";
        WriteStringArray(out, static_cast<std::size_t>(grid.ColCount()), 2,
                         [&](std::size_t col) { return grid.Cells(static_cast<int>(col), row); });
        out << (row + 1 < grid.RowCount() ? ",\n" : "\n");
    }
    out << "  ],\n";
    WriteMember(out, "cycles", r.cycles);
    WriteMember(out, "evaluations", r.evaluations);
    WriteMember(out, "elapsed_ms", r.elapsedMs);
    out << "  \"log\": ";
    // The return type is spelled out because a lambda would otherwise return a copy of every log
    // line. The log is the last member, so no comma follows it.
    WriteStringArray(out, r.log.size(), 1, [&](std::size_t i) -> const std::string& { return r.log[i]; });
    out << "\n}\n";
}

// Builds the text from the top and returns early where a run has less to report: after the heading
// without a threshold, after the initial efficacy for other stops and failures. Completed and
// cancelled runs get the full text.
std::string SolveSummary(const std::string& path, const Session& session, const RunOutcome& outcome) {
    const TFrm_Main& form = session.form;
    std::string out = path + ": " + std::to_string(form.MachineCount) + " machines x " +
                      std::to_string(form.PartCount) + " parts, seed " + std::to_string(session.seed) +
                      ", thresholds " + form.Mem_Pth.lines.front() + "\n";
    if (outcome.status == RunStatus::NoThreshold) return out + "Stopped: " + RunMessage(outcome) + "\n";
    const std::string& initial = outcome.initialEfficacy;
    if (outcome.status != RunStatus::Completed && outcome.status != RunStatus::Cancelled) {
        // The initial efficacy is an empty text when the run ended without one, and its line is
        // then left out.
        if (!initial.empty())
            out += "Initial efficacy " + initial + "%: " + std::to_string(form.List_Part.items.size()) +
                   " families, " + std::to_string(form.List_Cell.items.size()) + " cells\n";
        return out + (outcome.status == RunStatus::Failed ? "Failed: " : "Stopped: ") + RunProblem(outcome) +
               "\n";
    }
    out += "Initial efficacy " + initial + "%: " + std::to_string(form.List_Part.items.size()) +
           " families, " + std::to_string(form.List_Cell.items.size()) + " cells\n";
    // The final counts come from the best groupings through CountGroups, whereas the initial ones
    // are the numbers of lines in the list boxes.
    out += "Final efficacy   " + outcome.finalEfficacy +
           "%: " + std::to_string(CountGroups(form.BestFamilies)) + " families, " +
           std::to_string(CountGroups(form.BestCells)) + " cells\n";
    out += "  families  " + GroupsLine(form.BestFamilies) + "\n";
    out += "  cells     " + GroupsLine(form.BestCells) + "\n";
    out += "Time " + FormatMilliseconds(outcome.stats.elapsedMs) + " s (" +
           std::to_string(outcome.stats.cycles) + " cycles, " + std::to_string(outcome.stats.evaluations) +
           " candidates evaluated); log saved to " + form.logFilePath + "\n";
    // A cancelled run shares the whole report above, so this line is what tells it from a
    // completed one.
    if (outcome.status == RunStatus::Cancelled)
        out += "Cancelled: the search stopped before its last cycle; this is its best grouping so far\n";
    return out;
}

}  // namespace cellform::session
