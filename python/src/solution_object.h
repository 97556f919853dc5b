#pragma once
// The Solution class of the module: cells of machines and families of parts (numbers from 1, cell i
// serving family i), with what the optimiser reported about them and the matrix they belong to when
// the module made them, so that a notebook can show their picture.
#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/bit_matrix.h"
#include "model/grouping.h"
#include "optimize/constraints/constraints.h"

namespace cellform::python {

struct SolutionObject {
    Grouping grouping;
    // Reported by optimize, absent otherwise.
    std::optional<double> efficacy;  // percent, exact
    std::optional<std::string> efficacyText;
    std::optional<double> timeToBestSeconds;
    std::optional<double> elapsedSeconds;
    std::optional<long long> iterations;
    std::optional<std::uint64_t> seed;
    std::optional<int> threads;
    std::optional<optimize::Constraints> constraints;  // what the run kept
    std::optional<std::string> objective;              // what the run optimised
    // Under a weighted objective: the volume-weighted intercell moves and efficacy (percent).
    std::optional<double> intercellMoves, weightedEfficacy;
    // The matrix the solution was found or measured for; null when it was read or built alone.
    std::shared_ptr<const BitMatrix> matrix;
    // Its machines' and parts' names, where it had them (a Routing, a DataFrame): empty otherwise.
    std::vector<std::string> machineNames, partNames;
};

// The grouping an argument gives: a Solution, or a pair (cells, families) of sequences of sequences
// of whole numbers. Raises TypeError for anything else.
Grouping GroupingFromPython(const pybind11::handle& object);

// Raises ValueError "not a solution of this matrix: FAULT" naming the first fault that keeps the
// grouping from being a partition of the matrix's machines and parts.
void RequireSolutionOf(const BitMatrix& matrix, const Grouping& grouping);

// The same check against machines and parts 1..the largest number the grouping names (at least 2,
// at most 2000), for a grouping saved without its matrix: "not a solution of any matrix: FAULT".
void RequireSolutionOfSomeMatrix(const Grouping& grouping);

// The SVG text of the block picture of a grouping of the matrix, which must be a valid one; the
// axes show the names where there are (one per machine, one per part).
std::string SvgPicture(const BitMatrix& matrix, const Grouping& grouping,
                       const std::vector<std::string>& machineNames = {},
                       const std::vector<std::string>& partNames = {});

// pandas, imported when a DataFrame is asked for: the module imports without it.
pybind11::module_ Pandas();
// Names of machines ("M1", ... without names) and parts ("P1", ...).
std::vector<std::string> AxisLabels(const std::vector<std::string>& names, int count, char prefix);

// Adds the class to the module.
void AddSolutionClass(pybind11::module_& module);

}  // namespace cellform::python
