#pragma once
// What "產能表…" shows for the best solution of a routing sheet: one row per machine (its cell, its
// load in hours per period, the machines of its kind it needs at the target utilisation, and their
// utilisation), then the shop's totals against what it owns: machines needed, to buy, freed, and the
// purchase cost. The target utilisation is typed in the dialog and read here; a routing without
// operation times, or a target that cannot be read, gives a message instead of a table.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/grouping.h"
#include "model/routing.h"

namespace cellform {

// The label of the dialog's target field, naming it in messages too.
inline constexpr const char* kTargetUtilisationField = "目標使用率";
// The target utilisation the dialog starts with.
inline constexpr const char* kDefaultTargetUtilisationText = "0.85";

inline constexpr int kCapacityColumns = 5;
inline constexpr std::array<const char*, kCapacityColumns> kCapacityHeaders = {
    "Cell", "機器", "負荷(小時/期)", "需要台數", "使用率"};

struct CapacityTable {
    std::vector<std::array<std::string, kCapacityColumns>> rows;
    // Label and value: "需要台數合計", "需購買", "可釋出", "購置成本".
    std::vector<std::pair<std::string, std::string>> totals;
    // Why there is no table (empty when there is one).
    std::string message;
    double targetUtilisation = 0.0;
};

// A target utilisation typed as text: a number above 0 and at most 1; nullopt otherwise.
std::optional<double> ReadTargetUtilisation(std::string_view text);
// The message for a target that cannot be read.
std::string TargetUtilisationRefusal();

// The table of a design of the routing (a partition of its machines and parts) at a target already
// read; machines are named by the routing's names.
CapacityTable CapacityTableOf(const Routing& routing, const Grouping& design, double target);

}  // namespace cellform
