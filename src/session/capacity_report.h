#pragma once
// The machine capacity of a routing's design as every front end reports it: JSON keys beside the
// flow (`capacity` rows {cell, machine, load, machines_needed, utilisation}, `machines_needed_total`,
// `machines_to_buy`, `machines_freed`, `purchase_cost`, `target_utilisation`) and summary lines for
// a person.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "model/capacity.h"

namespace cellform::session {

// Adds the capacity keys; null values when capacity is null (a grouping that is not a solution).
void AddCapacityJson(nlohmann::ordered_json& out, const Capacity* capacity, double targetUtilisation);

// Lines for a summary, each starting with two blanks: one per machine (its cell, load, machines
// needed and utilisation), then the totals. Machines are named when names are given.
std::string CapacitySummary(const Capacity& capacity, double targetUtilisation,
                            const std::vector<std::string>& machineNames);

}  // namespace cellform::session
