#pragma once
// The settings of "進階最佳化…" as the dialog's fields hold them (texts as typed, remembered for the
// session) and as the optimiser takes them. Reading the fields decides everything: a field that
// cannot be read, or constraints that no grouping of this matrix can keep, give one message that
// names the field or the constraint, and nothing runs.
#include <memory>
#include <optional>
#include <string>

#include "form/capacity_table.h"
#include "model/capacity.h"
#include "model/routing.h"
#include "optimize/constraints/constraints.h"
#include "optimize/constraints/feasibility.h"
#include "optimize/optimize.h"

namespace cellform {

// Longest run the dialog accepts, in seconds.
constexpr double kMaxOptimizeSeconds = optimize::kMaxTimeLimitSeconds;
// The run's length before anything was typed.
constexpr double kDefaultOptimizeSeconds = 5.0;

struct OptimizeSettingsFields {
    std::string timeLimit = "5";  // seconds; 0 runs until Cancel
    std::string cells{};          // exactly K; blank: no bound (as every field below)
    std::string minCells{}, maxCells{};
    std::string minMachines{}, maxMachines{};
    std::string minParts{}, maxParts{};
    std::string together{};  // "M1-M7, M3-M9" or "P2-P5"
    std::string apart{};
    bool residual = false;
    // What the run maximises, by the engine's name ("efficacy", "weighted-efficacy", "moves",
    // "cost"); the dialog offers the choice only when the matrix came from a routing sheet
    // (objectiveOffered), and with it the fields of the cost: what one intercell move costs, the
    // most a design may cost to equip (blank: no bound) and the target utilisation machines are
    // planned for.
    std::string objective = "efficacy";
    bool objectiveOffered = false;
    std::string moveCost = "1";
    std::string maxPurchaseCost{};
    std::string targetUtilisation = kDefaultTargetUtilisationText;
    bool operator==(const OptimizeSettingsFields&) const = default;
};

// The dialog's labels, also naming the fields in messages.
namespace optimize_field {
inline constexpr const char* kTimeLimit = "時間限制(秒)";
inline constexpr const char* kCells = "Cell數(固定)";
inline constexpr const char* kMinCells = "最少Cell數";
inline constexpr const char* kMaxCells = "最多Cell數";
inline constexpr const char* kMinMachines = "每Cell最少機器數";
inline constexpr const char* kMaxMachines = "每Cell最多機器數";
inline constexpr const char* kMinParts = "每Family最少零件數";
inline constexpr const char* kMaxParts = "每Family最多零件數";
inline constexpr const char* kTogether = "同Cell(如 M1-M7, P2-P5)";
inline constexpr const char* kApart = "不同Cell(如 M2-M9)";
inline constexpr const char* kResidual = "允許殘餘Cell(只有機器或只有零件)";
inline constexpr const char* kObjective = "最佳化目標";
inline constexpr const char* kMoveCost = "每次跨Cell搬運成本";
inline constexpr const char* kMaxPurchaseCost = "購置成本上限";
inline constexpr const char* kTargetUtilisation = kTargetUtilisationField;
}  // namespace optimize_field

// The objectives as the dialog offers them, in its order, with their labels.
struct ObjectiveChoice {
    optimize::Objective objective;
    const char* label;
};
inline constexpr ObjectiveChoice kObjectiveChoices[] = {
    {optimize::Objective::Efficacy, "效能(Efficacy)"},
    {optimize::Objective::WeightedEfficacy, "加權效能(依零件數量)"},
    {optimize::Objective::Moves, "跨Cell搬運次數最少"},
    {optimize::Objective::Cost, "成本最低(搬運成本+購置成本)"},
};

struct OptimizeSettings {
    double timeLimitSeconds = kDefaultOptimizeSeconds;
    optimize::Constraints constraints;
    optimize::Objective objective = optimize::Objective::Efficacy;
    // The constraints as the check compiled them for the matrix when it found a solution; the run
    // uses them rather than compiling them again.
    std::shared_ptr<const optimize::CompiledConstraints> compiled{};
    // Cost: what one intercell move costs; and the utilisation machines are planned for (the
    // purchase of Cost and of the constraints' purchase limit).
    double moveCost = 1.0;
    double targetUtilisation = kDefaultTargetUtilisation;
};

struct SettingsCheck {
    std::optional<OptimizeSettings> settings;  // when every field was read and the set is feasible
    std::string message;                       // else the one message, naming the field or constraint
};

// Reads the fields for a matrix of this size and the routing sheet it came from (none: a plain
// matrix). The weighted objectives need a routing sheet, moves and cost a size limit or a cell count
// (in one cell there are no intercell moves), a purchase limit a routing with operation times and
// machines' hours whose purchase stays within it. The move cost and the target utilisation are read
// whatever the objective, as the command line reads them.
SettingsCheck ReadOptimizeSettings(const OptimizeSettingsFields& fields, int machines, int parts,
                                   const Routing* routing = nullptr);

// The fields that give these settings (the time limit as given, bounds blank when absent).
OptimizeSettingsFields FieldsFor(double timeLimitSeconds);

}  // namespace cellform
