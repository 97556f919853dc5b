#pragma once
// The material flow of a grouping of a routing, as every front end reports it: JSON keys beside the
// efficacy (`intercell_moves`, `inside_moves_share`, `weighted_efficacy`, `moves`, `cell_flow`,
// `flow`), the machine and part names of a matrix that has them (`machine_names`, `part_names`), and
// summary lines for a person.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "io/matrix_file.h"
#include "model/flow_measures.h"

namespace cellform::session {

// Adds the flow keys; null values when flow is null (a grouping that is not a solution).
void AddFlowJson(nlohmann::ordered_json& out, const FlowMeasures* flow);
// Adds `machine_names` and `part_names` (index k - 1 names number k) when the matrix has names.
void AddNamesJson(nlohmann::ordered_json& out, const MatrixData& matrix);
void AddNamesJson(nlohmann::ordered_json& out, const std::vector<std::string>& machineNames,
                  const std::vector<std::string>& partNames);
// Lines for a summary, each starting with two blanks: the moves, their share inside cells, the
// weighted efficacy and one line per cell.
std::string FlowSummary(const FlowMeasures& flow);

}  // namespace cellform::session
