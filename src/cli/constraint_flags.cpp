/*
 * Binds one set of constraint options to the fields of a ConstraintOptions, which CLI11 fills
 * while parsing; nothing is checked against a matrix here.
 */
#include "cli/constraint_flags.h"

namespace cellform::cli {

// The options keep references to these fields, so `constraints` must stay in place until parsing
// is over.
void AddConstraintFlags(CLI::App& cmd, session::ConstraintOptions& constraints) {
    cmd.add_option("--cells", constraints.cells, "Exactly this many cells");
    cmd.add_option("--min-cells", constraints.minCells, "At least this many cells");
    cmd.add_option("--max-cells", constraints.maxCells, "At most this many cells");
    cmd.add_option("--min-machines", constraints.minMachines, "At least this many machines in each cell");
    cmd.add_option("--max-machines", constraints.maxMachines, "At most this many machines in any cell");
    cmd.add_option("--min-parts", constraints.minParts, "At least this many parts in each family");
    cmd.add_option("--max-parts", constraints.maxParts, "At most this many parts in any family");
    // Without allow_extra_args(false) a repeatable option could also take the words after its
    // value; now each flag takes one pair.
    cmd.add_option("--together", constraints.together,
                   "Two machines (M1,M7) or two parts (P2,P9) that must share a cell; repeatable")
        ->allow_extra_args(false);
    cmd.add_option("--apart", constraints.apart,
                   "Two machines (M2,M9) or two parts that must not share a cell; repeatable")
        ->allow_extra_args(false);
    cmd.add_flag("--residual", constraints.residual,
                 "Allow cells with machines only and families with parts only");
}

}  // namespace cellform::cli
