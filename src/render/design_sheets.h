#pragma once
// A design out to a spreadsheet (--export, the window's save of results, Python's export), drawn
// as the block picture is drawn, in cells: sheets
// "machines" (each machine's cell), "parts" (each part's family), "block matrix" (the parts down, the
// machines across, ordered cell by cell and shaded as the block picture shades them: ones in their
// block dark, voids light, exceptional elements red), "flow" (a routing's moves from cell to cell),
// "capacity" (a routing with times) and "summary" (every measure). The format follows the name:
// .xlsx or .csv (see io/spreadsheet_export.h).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "io/spreadsheet_export.h"
#include "model/bit_matrix.h"
#include "model/capacity.h"
#include "model/flow_measures.h"
#include "model/grouping.h"
#include "model/grouping_measures.h"
#include "model/routing.h"

namespace cellform::render {

// The most entries of a block matrix sheet; a larger matrix gets a note pointing to the picture.
inline constexpr long long kMaxExportedMatrixEntries = 4'000'000;

struct DesignExport {
    const BitMatrix* matrix = nullptr;  // required
    Grouping grouping;                  // a valid grouping of the matrix
    std::vector<std::string> machineNames{}, partNames{};  // empty: M1, P1, ...
    GroupingMeasures measures{};
    double q = kDefaultEfficiencyWeight;
    const Routing* routing = nullptr;         // the volumes, when the matrix is a routing's
    const FlowMeasures* flow = nullptr;       // a routing's flow
    const Capacity* capacity = nullptr;       // a timed routing's capacity
    double targetUtilisation = kDefaultTargetUtilisation;
    std::vector<std::pair<std::string, SheetCell>> moreSummary{};  // further rows of the summary
};

// The tables of the design; they read `design` (and what it points to) while written.
std::vector<SheetTable> DesignTables(const DesignExport& design);

// Writes them to `path` (.xlsx or .csv); throws std::runtime_error when it cannot.
void WriteDesignExport(const std::string& path, const DesignExport& design);
// The same, returning why it could not be written instead of throwing.
std::optional<std::string> TryWriteDesignExport(const std::string& path, const DesignExport& design);

}  // namespace cellform::render
