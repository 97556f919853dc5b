/*
 * Turns a finished cell design into spreadsheet tables and writes them to a file. DesignTables
 * first fixes one display order of machines and parts, which the machine, part and matrix sheets
 * share, so their rows and columns follow the same sequence. Most tables hold no cell contents:
 * they carry a function that works out a cell from its row and column when asked, reading the
 * design at that moment. The design must therefore outlive its tables. Flow and capacity sheets
 * appear only when the design has those results.
 */
#include "render/design_sheets.h"

#include <exception>
#include <memory>

#include "render/block_picture.h"

namespace cellform::render {

namespace {

// Packs the colour as 0xRRGGBB, so the sheets use the same shades as the block picture: One, {29,
// 53, 87}, becomes 0x1D3557.
std::uint32_t FillOf(Shade shade) {
    const Rgb c = ShadeColour(shade);
    return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

// Numbers are 1-based and the list may be empty or short: with no names, prefix 'M' and number 3
// give "M3".
std::string NameOf(const std::vector<std::string>& names, char prefix, int number) {
    const auto k = static_cast<std::size_t>(number - 1);
    return k < names.size() ? names[k] : std::string(1, prefix) + std::to_string(number);
}

// Machines in cell order and parts in family order, with the cell of each (1-based).
struct Order {
    // By display position, the 1-based number.
    std::vector<int> machines, parts;
    std::vector<int> machineCell, partCell;  // by number - 1
};

// Cells {2, 3} and {1} give machines 2, 3, 1 and machineCell 2, 1, 1. A number in no group keeps
// cell 0 and gets no row or column, since only grouped numbers are pushed. Numbers must lie within
// the matrix's counts, because they index the arrays directly. The result is shared, so the cell
// functions keep it alive after DesignTables returns.
std::shared_ptr<const Order> MakeOrder(const DesignExport& d) {
    auto order = std::make_shared<Order>();
    order->machineCell.assign(static_cast<std::size_t>(d.matrix->Machines()), 0);
    order->partCell.assign(static_cast<std::size_t>(d.matrix->Parts()), 0);
    for (std::size_t c = 0; c < d.grouping.cells.size(); ++c)
        for (int m : d.grouping.cells[c]) {
            order->machines.push_back(m);
            order->machineCell[static_cast<std::size_t>(m - 1)] = static_cast<int>(c) + 1;
        }
    for (std::size_t c = 0; c < d.grouping.families.size(); ++c)
        for (int p : d.grouping.families[c]) {
            order->parts.push_back(p);
            order->partCell[static_cast<std::size_t>(p - 1)] = static_cast<int>(c) + 1;
        }
    return order;
}

// One row per part and one column per machine, with the part's name in column 0. A matrix too
// large for a sheet is replaced by a single cell with a note, so the sheet is there either way.
SheetTable MatrixTable(const DesignExport& d, std::shared_ptr<const Order> order) {
    const auto machines = static_cast<long long>(order->machines.size());
    const auto parts = static_cast<long long>(order->parts.size());
    // The counts are long long so that their product does not overflow int; the extra column is
    // the one for part names.
    if (machines * parts > kMaxExportedMatrixEntries || machines + 1 > kMaxSheetColumns) {
        const std::string note = "the block matrix has " + std::to_string(machines * parts) +
                                 " entries, more than the " + std::to_string(kMaxExportedMatrixEntries) +
                                 " a sheet holds here; see the block picture";
        return SheetTable{"block matrix", {"note"}, 1, [note](int, int) { return SheetCell::Of(note); }};
    }
    SheetTable table{"block matrix", {"part \\ machine"}, static_cast<int>(parts), {}, 1};
    for (int m : order->machines)
        table.header.push_back(NameOf(d.machineNames, 'M', m));
    // The function keeps pointers into the design, not copies of the matrix or the names, so both
    // must stay in place while the table is in use.
    const BitMatrix* matrix = d.matrix;
    const std::vector<std::string>* partNames = &d.partNames;
    table.cellAt = [matrix, partNames, order](int row, int column) {
        const int p = order->parts[static_cast<std::size_t>(row)];
        if (column == 0) return SheetCell::Of(NameOf(*partNames, 'P', p));
        // Column 0 is the name, so column 1 is the first machine in display order.
        const int m = order->machines[static_cast<std::size_t>(column - 1)];
        const bool one = matrix->Get(m, p);
        // Cell k and family k form one block, so an entry is inside when its machine and its part
        // carry the same number.
        const bool inside = order->machineCell[static_cast<std::size_t>(m - 1)] ==
                            order->partCell[static_cast<std::size_t>(p - 1)];
        // Only ones get a value. A void is an empty cell with a fill, and a zero outside the
        // blocks stays a default cell.
        SheetCell cell = one ? SheetCell::Of(1.0) : SheetCell{};
        if (one && inside) {
            cell.fill = FillOf(Shade::One);
            cell.lightText = true;
        } else if (one) {
            cell.fill = FillOf(Shade::Exceptional);
            cell.lightText = true;
        } else if (inside) {
            cell.fill = FillOf(Shade::Void);
        }
        return cell;
    };
    return table;
}

// Unlike the other tables, this one gathers its rows at once and its function owns them, so it no
// longer reads the design afterwards. Measures of flow and capacity are left out when the design
// lacks them.
SheetTable SummaryTable(const DesignExport& d) {
    const GroupingMeasures& m = d.measures;
    auto rows = std::make_shared<std::vector<std::pair<std::string, SheetCell>>>();
    auto add = [&](const char* name, double value) { rows->emplace_back(name, SheetCell::Of(value)); };
    add("machines", d.matrix->Machines());
    add("parts", d.matrix->Parts());
    add("cells", m.cells);
    add("efficacy (%)", m.efficacyPercent);
    add("ones", static_cast<double>(m.ones));
    add("ones inside blocks", static_cast<double>(m.onesInside));
    add("exceptional elements", static_cast<double>(m.exceptional));
    add("voids", static_cast<double>(m.voids));
    add("grouping efficiency (%)", m.groupingEfficiencyPercent);
    add("grouping efficiency weight q", d.q);
    add("group capability index (%)", m.groupCapabilityPercent);
    add("machine utilisation (%)", m.machineUtilisationPercent);
    add("bond energy", static_cast<double>(m.bondEnergy));
    if (d.flow != nullptr) {
        add("moves", d.flow->moves);
        add("intercell moves", d.flow->intercellMoves);
        add("moves inside cells (%)", d.flow->insideMovesSharePercent);
        add("weighted efficacy (%)", d.flow->weightedEfficacyPercent);
        add("weighted exceptional", d.flow->weightedExceptional);
        add("weighted voids", d.flow->weightedVoids);
    }
    if (d.capacity != nullptr) {
        add("target utilisation", d.targetUtilisation);
        add("machines needed", static_cast<double>(d.capacity->machinesNeededTotal));
        add("machines to buy", static_cast<double>(d.capacity->machinesToBuy));
        add("machines freed", static_cast<double>(d.capacity->machinesFreed));
        add("purchase cost", d.capacity->purchaseCost);
    }
    // The caller's own rows go last, and must be in before the row count is taken below.
    for (const auto& row : d.moreSummary)
        rows->push_back(row);
    return SheetTable{"summary", {"measure", "value"}, static_cast<int>(rows->size()), [rows](int r, int c) {
                          const auto& row = (*rows)[static_cast<std::size_t>(r)];
                          return c == 0 ? SheetCell::Of(row.first) : row.second;
                      }};
}

}  // namespace

// The sheets come in a fixed order: machines, parts, block matrix, flow and capacity if present,
// then the summary. Several cell functions capture `d` by reference, so do not pass a temporary
// and keep the tables beyond that call.
std::vector<SheetTable> DesignTables(const DesignExport& d) {
    const std::shared_ptr<const Order> order = MakeOrder(d);
    std::vector<SheetTable> tables;
    tables.push_back(SheetTable{"machines", {"machine", "name", "cell"}, static_cast<int>(order->machines.size()),
                                [&d, order](int r, int c) {
                                    const int m = order->machines[static_cast<std::size_t>(r)];
                                    if (c == 0) return SheetCell::Of(static_cast<double>(m));
                                    if (c == 1) return SheetCell::Of(NameOf(d.machineNames, 'M', m));
                                    return SheetCell::Of(static_cast<double>(order->machineCell[static_cast<std::size_t>(m - 1)]));
                                }});
    SheetTable parts{"parts", {"part", "name", "family"}, static_cast<int>(order->parts.size()), {}};
    // The fourth column exists only with a routing, which is why the cell function's last return
    // can read d.routing without a check. That read needs a volume for each listed part, indexed
    // by part number rather than by row.
    if (d.routing != nullptr) parts.header.emplace_back("volume");
    parts.cellAt = [&d, order](int r, int c) {
        const int p = order->parts[static_cast<std::size_t>(r)];
        if (c == 0) return SheetCell::Of(static_cast<double>(p));
        if (c == 1) return SheetCell::Of(NameOf(d.partNames, 'P', p));
        if (c == 2) return SheetCell::Of(static_cast<double>(order->partCell[static_cast<std::size_t>(p - 1)]));
        return SheetCell::Of(d.routing->volumes[static_cast<std::size_t>(p - 1)]);
    };
    tables.push_back(std::move(parts));
    tables.push_back(MatrixTable(d, order));
    if (d.flow != nullptr) {
        SheetTable flow{"flow", {"from cell \\ to cell"}, static_cast<int>(d.flow->flow.size()), {}, 1};
        // The column count comes from the number of rows, so the flow must be square, with an
        // entry for each pair of cells.
        for (std::size_t c = 0; c < d.flow->flow.size(); ++c)
            flow.header.push_back(std::to_string(c + 1));
        flow.cellAt = [&d](int r, int c) {
            if (c == 0) return SheetCell::Of(static_cast<double>(r + 1));
            SheetCell cell = SheetCell::Of(d.flow->flow[static_cast<std::size_t>(r)][static_cast<std::size_t>(c - 1)]);
            // Column 0 holds the cell number, so the diagonal is at c - 1: row 0, column 1 is the
            // flow from cell 1 to itself.
            if (r == c - 1) cell.fill = FillOf(Shade::Block);
            return cell;
        };
        tables.push_back(std::move(flow));
    }
    if (d.capacity != nullptr) {
        tables.push_back(SheetTable{"capacity",
                                    {"cell", "machine", "name", "load (h)", "machines needed", "utilisation"},
                                    static_cast<int>(d.capacity->rows.size()),
                                    [&d](int r, int c) {
                                        // Rows keep the order of the capacity result, not the
                                        // display order of the other sheets.
                                        const CapacityRow& row = d.capacity->rows[static_cast<std::size_t>(r)];
                                        switch (c) {
                                            case 0:
                                                return SheetCell::Of(static_cast<double>(row.cell));
                                            case 1:
                                                return SheetCell::Of(static_cast<double>(row.machine));
                                            case 2:
                                                return SheetCell::Of(NameOf(d.machineNames, 'M', row.machine));
                                            case 3:
                                                return SheetCell::Of(row.load);
                                            case 4:
                                                return SheetCell::Of(static_cast<double>(row.machinesNeeded));
                                            default:
                                                return SheetCell::Of(row.utilisation);
                                        }
                                    }});
    }
    tables.push_back(SummaryTable(d));
    return tables;
}

// The tables are used up within this call, while `design` is still alive. Exceptions pass through
// to the caller.
void WriteDesignExport(const std::string& path, const DesignExport& design) {
    WriteSpreadsheet(path, DesignTables(design));
}

// Returns nothing on success and the exception's message on failure. Only exceptions derived from
// std::exception are turned into a message; others still propagate.
std::optional<std::string> TryWriteDesignExport(const std::string& path, const DesignExport& design) {
    try {
        WriteDesignExport(path, design);
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

}  // namespace cellform::render
