#pragma once
// The methods of cell formation side by side on one matrix: the Start, the optimiser and each
// textbook method, one row each with its grouping, measures and time, as a table, JSON and a grid of
// block pictures. The front end runs the Start (through the Start's runner) and hands its row in.
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "io/matrix_file.h"
#include "methods/method.h"
#include "model/bit_matrix.h"
#include "model/grouping.h"
#include "model/grouping_measures.h"

namespace cellform::session {

struct CompareRow {
    std::string method;                // "start", "optimize", "roc", ...
    std::string title;                 // "Start (thresholds 0.5)", "optimiser", "rank order clustering", ...
    std::optional<Grouping> grouping;  // none: the method gave no grouping (a Start that stopped)
    GroupingMeasures measures;         // of the grouping
    double elapsedMs = 0;
    std::string note;  // why there is no grouping, or what to know of it ("" when nothing)
};

// A row of a grouping found (a valid one of the matrix).
CompareRow GroupingRow(const std::string& method, const std::string& title, const BitMatrix& matrix,
                       Grouping grouping, double elapsedMs, std::string note = "");
// The optimiser's row: a run of the given seconds and seed on one thread; `cancel` may end it early.
CompareRow OptimizerRow(const BitMatrix& matrix, double seconds, std::uint64_t seed,
                        const std::atomic<bool>* cancel = nullptr);
// One row per textbook method, each choosing its own cell count, or `cells` where it is given and
// possible for the method (at most the smaller side for the array methods, the machines for the
// linkage methods). The matrix must be within the methods' size (methods::kMaxMethodSide). Once
// `cancel` is set, the method running and those after it give rows without a grouping.
std::vector<CompareRow> MethodRows(const BitMatrix& matrix, int cells = 0,
                                   const std::atomic<bool>* cancel = nullptr);

// {"machines", "parts", "rows": [{method, title, completed, cells, variant, efficacy, efficacy_exact,
// grouping_efficiency, exceptional, voids, group_capability_index, machine_utilisation, bond_energy,
// elapsed_ms, note, cell_members, families}]}; a row without a grouping has null measures.
nlohmann::ordered_json CompareJson(const BitMatrix& matrix, const std::vector<CompareRow>& rows);

// The table: one line per row with cells, efficacy, efficiency, exceptional elements, voids and
// time, then the notes.
std::string CompareTable(const std::vector<CompareRow>& rows);

// The block pictures of the rows with a grouping, side by side, as SVG text.
std::string CompareSvg(const BitMatrix& matrix, const std::vector<CompareRow>& rows, const MatrixData* named);

}  // namespace cellform::session
