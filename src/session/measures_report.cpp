/*
 * Writes the measures of a grouping as JSON keys on the caller's object, or as aligned summary
 * lines. Nothing is computed here: the values are taken from GroupingMeasures as they are.
 */
#include "session/measures_report.h"

#include <sstream>

#include "model/number_text.h"

namespace cellform::session {

void AddMeasuresJson(nlohmann::ordered_json& out, const GroupingMeasures* measures) {
    if (measures == nullptr) {
        // The same seven keys as below, so the object has one shape with or without measures; a
        // new measure has to be added in both places.
        for (const char* key : {"grouping_efficiency", "group_capability_index", "machine_utilisation",
                                "bond_energy", "ones_inside", "exceptional", "voids"})
            out[key] = nullptr;
        return;
    }
    out["grouping_efficiency"] = measures->groupingEfficiencyPercent;
    out["group_capability_index"] = measures->groupCapabilityPercent;
    out["machine_utilisation"] = measures->machineUtilisationPercent;
    out["bond_energy"] = measures->bondEnergy;
    out["ones_inside"] = measures->onesInside;
    out["exceptional"] = measures->exceptional;
    out["voids"] = measures->voids;
}

// q is only printed, so it must be the weight the measures were made with, or the line would show
// an efficiency beside the wrong weight.
std::string MeasuresSummary(const GroupingMeasures& m, double q) {
    std::ostringstream out;
    out << "  ones inside blocks      " << m.onesInside << " of " << m.ones << "\n";
    out << "  exceptional elements    " << m.exceptional << "\n";
    out << "  voids                   " << m.voids << "\n";
    out << "  grouping efficiency     " << ShortDecimalText(m.groupingEfficiencyPercent) << "% (q = " << q
        << ")\n";
    out << "  group capability index  " << ShortDecimalText(m.groupCapabilityPercent) << "%\n";
    out << "  machine utilisation     " << ShortDecimalText(m.machineUtilisationPercent) << "%\n";
    out << "  bond energy             " << m.bondEnergy << "\n";
    return out.str();
}

}  // namespace cellform::session
