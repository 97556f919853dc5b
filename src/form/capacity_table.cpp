/*
 * Turns the capacity figures of a design into display text. The typed target is read and
 * range-checked first, and CapacityTableOf relies on that, as it does not check the target again.
 * A routing without times yields a message and no rows, so callers look at the message before
 * showing the table.
 */
#include "form/capacity_table.h"

#include "form/decimal_field.h"
#include "model/capacity.h"
#include "model/format.h"
#include "model/number_text.h"

namespace cellform {

std::optional<double> ReadTargetUtilisation(std::string_view text) {
    const std::optional<double> value = ReadDecimalField(text);
    if (!value || !ValidTargetUtilisation(*value)) return std::nullopt;
    return value;
}

std::string TargetUtilisationRefusal() {
    return std::string("「") + kTargetUtilisationField + "」請輸入大於0、最多1的數(如 0.85)";
}

CapacityTable CapacityTableOf(const Routing& routing, const Grouping& design, double target) {
    CapacityTable table;
    table.targetUtilisation = target;
    if (!routing.HasTimes()) {
        table.message =
            "途程表沒有作業時間與機器工時：產能表需要途程表的 time 欄(每件工時)與機器表的 hours "
            "欄(每台每期可用工時)";
        return table;
    }
    const Capacity capacity = MeasureCapacity(routing, design, target);
    table.rows.reserve(capacity.rows.size());
    for (const CapacityRow& row : capacity.rows) {
        // Machine numbers start at 1 and names at index 0: machine 3 takes name 2, or "M3" when
        // fewer than three names are given.
        const auto k = static_cast<std::size_t>(row.machine - 1);
        const std::string name =
            k < routing.machineNames.size() ? routing.machineNames[k] : "M" + std::to_string(row.machine);
        // A machine without a cell (0) shows a dash; a utilisation of 0.5 is shown as 50 percent.
        table.rows.push_back({row.cell > 0 ? std::to_string(row.cell) : std::string("—"), name,
                              ShortDecimalText(row.load), std::to_string(row.machinesNeeded),
                              FormatFloat2(row.utilisation * 100.0L) + "%"});
    }
    table.totals = {
        {"需要台數合計", std::to_string(capacity.machinesNeededTotal)},
        {"需購買", std::to_string(capacity.machinesToBuy)},
        {"可釋出", std::to_string(capacity.machinesFreed)},
        {"購置成本", ShortDecimalText(capacity.purchaseCost)},
    };
    return table;
}

}  // namespace cellform
