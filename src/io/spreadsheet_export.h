#pragma once
// Tables out to a spreadsheet: an .xlsx workbook of one sheet per table (libxlsxwriter), or one CSV
// file holding every table in long form, one line per cell: `table,row,column,value` (row 1 is the
// first row below the header, column the header's name; blank cells are left out). Either file is
// written whole, through a temporary file, or not at all.
//
// A table gives its cells through a function, row by row, so that a large one (a block matrix) is
// never held as text in memory; the workbook is written in the writer's constant-memory mode.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cellform {

// The most rows and columns of a sheet (what spreadsheet programs open).
inline constexpr int kMaxSheetRows = 1048576;
inline constexpr int kMaxSheetColumns = 16384;

struct SheetCell {
    enum class Kind : std::uint8_t { Blank, Text, Number };
    Kind kind = Kind::Blank;
    std::string text{};
    double number = 0.0;
    std::optional<std::uint32_t> fill{};  // background 0xRRGGBB
    bool lightText = false;               // white text (on a dark fill)

    static SheetCell Of(std::string value) { return SheetCell{Kind::Text, std::move(value)}; }
    static SheetCell Of(double value) { return SheetCell{Kind::Number, {}, value}; }
};

struct SheetTable {
    std::string name;                 // the sheet's name: at most 31 characters, none of []:*?/\.
    std::vector<std::string> header;  // the first row; its size is the table's width
    int rows = 0;                     // below the header
    std::function<SheetCell(int row, int column)> cellAt;  // 0-based, row below the header
    int frozenColumns = 0;            // columns kept in view when scrolling sideways
};

// How a path is exported, by its ending (any case): ".xlsx" or ".csv"; nothing for another.
enum class ExportFormat { Workbook, Csv };
std::optional<ExportFormat> ExportFormatOf(std::string_view path);

// Writes the tables in the path's format; throws std::runtime_error ("Cannot create file PATH: ...")
// when it cannot be written, leaving an existing file as it was.
void WriteSpreadsheet(const std::string& path, const std::vector<SheetTable>& tables);

// The CSV form of the tables.
std::string FormatTablesCsv(const std::vector<SheetTable>& tables);

}  // namespace cellform
