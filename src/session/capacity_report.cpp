/*
 * Reports one capacity result in two forms: keys added to a JSON object the caller owns, and
 * indented text for a person. Both go through the rows in their stored order and then give the
 * totals. Utilisations stay fractions in the JSON and are multiplied by 100 for the text, so 0.85
 * reads as 85%.
 */
#include "session/capacity_report.h"

#include <sstream>

#include "model/number_text.h"

namespace cellform::session {

void AddCapacityJson(nlohmann::ordered_json& out, const Capacity* capacity, double targetUtilisation) {
    out["target_utilisation"] = targetUtilisation;
    if (capacity == nullptr) {
        // The same keys as the filled case below, so a reader finds the same set either way; a key
        // added there belongs here too.
        for (const char* key :
             {"capacity", "machines_needed_total", "machines_to_buy", "machines_freed", "purchase_cost"})
            out[key] = nullptr;
        return;
    }
    // Made an array explicitly, so that a capacity without rows gives [] and not the null that
    // stands for no capacity.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const CapacityRow& row : capacity->rows)
        rows.push_back({{"cell", row.cell},
                        {"machine", row.machine},
                        {"load", row.load},
                        {"machines_needed", row.machinesNeeded},
                        {"utilisation", row.utilisation}});
    out["capacity"] = std::move(rows);
    out["machines_needed_total"] = capacity->machinesNeededTotal;
    out["machines_to_buy"] = capacity->machinesToBuy;
    out["machines_freed"] = capacity->machinesFreed;
    out["purchase_cost"] = capacity->purchaseCost;
}

std::string CapacitySummary(const Capacity& capacity, double targetUtilisation,
                            const std::vector<std::string>& machineNames) {
    std::ostringstream out;
    out << "  capacity at " << ShortDecimalText(targetUtilisation * 100.0) << "% target utilisation (hours per period):\n";
    for (const CapacityRow& row : capacity.rows) {
        // Machine numbers start at 1: machine 3 takes machineNames[2], or reads "M3" when fewer
        // than three names are given.
        const auto k = static_cast<std::size_t>(row.machine - 1);
        const std::string name = k < machineNames.size() ? machineNames[k] : "M" + std::to_string(row.machine);
        out << "    cell " << row.cell << ", " << name << ": load " << ShortDecimalText(row.load) << ", "
            << row.machinesNeeded << (row.machinesNeeded == 1 ? " machine" : " machines") << ", utilisation "
            << ShortDecimalText(row.utilisation * 100.0) << "%\n";
    }
    out << "  machines needed " << capacity.machinesNeededTotal << ", to buy " << capacity.machinesToBuy
        << ", freed " << capacity.machinesFreed << ", purchase cost " << ShortDecimalText(capacity.purchaseCost)
        << "\n";
    return out.str();
}

}  // namespace cellform::session
