#pragma once
// One optimiser run as the command line and the Python module ask for it, checked once: the time
// limit and its default, the iteration bound, the seed, the threads and the constraints.
#include <optional>
#include <string>

#include "model/routing.h"
#include "optimize/optimize.h"
#include "session/constraint_options.h"
#include "session/option_values.h"

namespace cellform::session {

// The time limit when none is given and no iteration bound either, in seconds.
inline constexpr double kDefaultOptimizeTimeLimitSeconds = 1.0;

// The values as given: texts typed on the command line, or Python's numbers.
struct OptimizeRequestTexts {
    std::optional<GivenValue> timeLimit;      // none: the default
    std::optional<GivenValue> maxIterations;  // none or 0: no bound
    GivenValue seed = std::string("1");
    GivenValue threads = std::string("0");
    ConstraintOptions constraints;
    std::string objective = "efficacy";           // "efficacy", "weighted-efficacy", "moves" or "cost"
    GivenValue moveCost = std::string("1");       // cost: what one intercell move costs
    std::optional<GivenValue> maxPurchaseCost{};  // none: no bound
    GivenValue targetUtilisation = std::string("0.85");
};

// The largest handling cost of a move and purchase cost limit taken: the optimiser's bounds.
using optimize::kMaxMoveCost;
using optimize::kMaxPurchaseCostLimit;

// The optimiser's settings, every value read as the option readers read it, in this order: the
// iteration bound, the time limit, the seed, the threads and the constraints. An iteration bound
// alone runs without a time limit, so that the result depends on nothing but the seed and the
// thread count; a time limit of 0 means none and needs an iteration bound. The objective is read
// last: moves need a size limit or a cell count (one cell has no moves). Throws InputError naming
// the option as `names` calls it.
optimize::OptimizeOptions OptimizeRequestFrom(const OptimizeRequestTexts& texts, OptionNames names);

// The routing the input gave (none for a matrix file) joined to the request: the weighted
// objectives read its volumes and sequences. Moves and cost without a routing are refused
// (InputError): a matrix has no operation sequences; so is a purchase limit without the routing's
// operation times and machine hours.
void AttachRouting(optimize::OptimizeOptions& options, const Routing* routing, OptionNames names);

}  // namespace cellform::session
