#pragma once
// The optimiser's constraints as a caller names them: the command line's --cells, --together M1,M7 …
// and the Python module's cells=, together=… keyword arguments. One reader serves both, so that the
// same values are refused with the same reasons; only the option names differ.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "optimize/constraints/constraints.h"

namespace cellform::session {

struct ConstraintOptions {
    std::optional<long long> cells, minCells, maxCells, minMachines, maxMachines, minParts, maxParts;
    std::vector<std::string> together, apart;  // each "M1,M7" or "P2,P9"
    bool residual = false;
};

// The count bounds by their key ("min_cells"), as the command line (--min-cells) and Python
// (min_cells=) name them.
struct BoundOption {
    const char* key;
    std::optional<long long> ConstraintOptions::*field;
};
inline constexpr BoundOption kBoundOptions[] = {
    {"cells", &ConstraintOptions::cells},
    {"min_cells", &ConstraintOptions::minCells},
    {"max_cells", &ConstraintOptions::maxCells},
    {"min_machines", &ConstraintOptions::minMachines},
    {"max_machines", &ConstraintOptions::maxMachines},
    {"min_parts", &ConstraintOptions::minParts},
    {"max_parts", &ConstraintOptions::maxParts},
};

// How options are named in messages: "--max-machines" or "max_machines".
enum class OptionNames { CommandLine, Python };
// A key ("max_machines") as the command line (--max-machines) or Python (max_machines) names it.
std::string OptionName(const char* key, OptionNames names);

// The constraints the options ask for; InputError naming the option for a bound below 1 or above the
// largest matrix, --cells with --min-cells/--max-cells, or a pair that cannot be read. Whether a
// grouping can keep them is for the optimiser to say.
optimize::Constraints ConstraintsFrom(const ConstraintOptions& options, OptionNames names);

// The constraints applied, every key present (null: no bound): min_cells, max_cells, min_machines,
// max_machines, min_parts, max_parts, machines_together, machines_apart, parts_together, parts_apart
// (lists of number pairs) and residual.
nlohmann::ordered_json ConstraintsJson(const optimize::Constraints& constraints);

}  // namespace cellform::session
