#pragma once
// The constraint options of the commands that take the optimiser's constraints (optimize, prove):
// one list, so that both name and explain them alike.
#include <CLI/CLI.hpp>

#include "session/constraint_options.h"

namespace cellform::cli {

// --cells, --min-cells, --max-cells, --min-machines, --max-machines, --min-parts, --max-parts,
// --together, --apart and --residual, read into `constraints`.
void AddConstraintFlags(CLI::App& cmd, session::ConstraintOptions& constraints);

}  // namespace cellform::cli
