/*
 * Writes the material flow of a grouping, and the machine and part names, as JSON keys on an
 * object the caller owns, and the flow also as summary lines. The functions keep no state and add
 * to what the object already holds, so the caller's order of calls sets the order of the keys.
 */
#include "session/flow_report.h"

#include <cmath>
#include <iomanip>
#include <sstream>

#include "model/number_text.h"

namespace cellform::session {

void AddFlowJson(nlohmann::ordered_json& out, const FlowMeasures* flow) {
    if (flow == nullptr) {
        // These are the same keys as the ones set below, so that a reader finds them whether or
        // not there is a flow. A key added to one list belongs in the other too.
        for (const char* key : {"intercell_moves", "inside_moves_share", "weighted_efficacy",
                                "weighted_exceptional", "weighted_voids", "moves", "cell_flow", "flow"})
            out[key] = nullptr;
        return;
    }
    out["intercell_moves"] = flow->intercellMoves;
    out["inside_moves_share"] = flow->insideMovesSharePercent;
    out["weighted_efficacy"] = flow->weightedEfficacyPercent;
    out["weighted_exceptional"] = flow->weightedExceptional;
    out["weighted_voids"] = flow->weightedVoids;
    out["moves"] = flow->moves;
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    for (std::size_t c = 0; c < flow->cells.size(); ++c) {
        // A cell's moves in are its column of the flow table and its moves out are its row, both
        // without the diagonal. For the table [[5, 2], [1, 4]] the first cell has 1 move in and 2
        // out; the 5 stays out of both sums.
        double in = 0, outgoing = 0;
        for (std::size_t other = 0; other < flow->cells.size(); ++other) {
            if (other == c) continue;
            in += flow->flow[other][c];
            outgoing += flow->flow[c][other];
        }
        cells.push_back({{"machines", flow->cells[c].machines},
                         {"parts", flow->cells[c].parts},
                         {"internal_moves", flow->cells[c].internalMoves},
                         {"moves_in", in},
                         {"moves_out", outgoing}});
    }
    out["cell_flow"] = std::move(cells);
    out["flow"] = flow->flow;
}

void AddNamesJson(nlohmann::ordered_json& out, const MatrixData& matrix) {
    AddNamesJson(out, matrix.machineNames, matrix.partNames);
}

void AddNamesJson(nlohmann::ordered_json& out, const std::vector<std::string>& machineNames,
                  const std::vector<std::string>& partNames) {
    // Leaves the keys out only when both lists are empty. If just one has names, both keys are
    // written and the other is [].
    if (machineNames.empty() && partNames.empty()) return;
    out["machine_names"] = machineNames;
    out["part_names"] = partNames;
}

std::string FlowSummary(const FlowMeasures& flow) {
    std::ostringstream out;
    out << "  intercell moves         " << ShortDecimalText(flow.intercellMoves) << " of "
        << ShortDecimalText(flow.moves) << " (weighted by volume)\n";
    out << "  moves inside cells      " << ShortDecimalText(flow.insideMovesSharePercent) << "%\n";
    out << "  weighted efficacy       " << ShortDecimalText(flow.weightedEfficacyPercent) << "%\n";
    for (std::size_t c = 0; c < flow.cells.size(); ++c)
        out << "  cell " << c + 1 << ": " << flow.cells[c].machines
            << (flow.cells[c].machines == 1 ? " machine, " : " machines, ") << flow.cells[c].parts
            << (flow.cells[c].parts == 1 ? " part" : " parts") << ", internal flow "
            << ShortDecimalText(flow.cells[c].internalMoves) << "\n";
    out << "  weighted exceptional    " << ShortDecimalText(flow.weightedExceptional) << ", voids "
        << ShortDecimalText(flow.weightedVoids) << " (weighted by volume)\n";
    return out.str();
}

}  // namespace cellform::session
