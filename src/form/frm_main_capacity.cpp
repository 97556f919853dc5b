// "產能表…": the machines each cell of the best solution needs for its load, from the routing's
// operation times and the machines' available hours.
#include "form/frm_main.h"

namespace cellform {

std::optional<CapacityTable> TFrm_Main::CapacityOfBest(const std::string& targetText) {
    if (!HasRouting()) return std::nullopt;
    const std::optional<Grouping> design = PictureGrouping(PictureChoice::Best);
    if (!design) return std::nullopt;
    const std::optional<double> target = ReadTargetUtilisation(targetText);
    if (!target) {
        CapacityTable refused;
        refused.message = TargetUtilisationRefusal();
        return refused;
    }
    capacityTargetText = targetText;
    return CapacityTableOf(*routing, *design, *target);
}

}  // namespace cellform
