#pragma once
// The measures of a grouping as every front end reports them: JSON keys beside the efficacy
// (`grouping_efficiency`, `group_capability_index`, `machine_utilisation`, `bond_energy`,
// `ones_inside`, `exceptional`, `voids`) and summary lines for a person.
#include <nlohmann/json.hpp>

#include <string>

#include "model/grouping_measures.h"

namespace cellform::session {

// Adds the measure keys; null values when measures is null (a grouping that is not a solution).
void AddMeasuresJson(nlohmann::ordered_json& out, const GroupingMeasures* measures);

// Lines for a summary, each starting with two blanks: the ones inside the blocks, the exceptional
// elements, the voids, the grouping efficiency with its weight q, the group capability index, the
// machine utilisation and the bond energy.
std::string MeasuresSummary(const GroupingMeasures& measures, double q);

}  // namespace cellform::session
