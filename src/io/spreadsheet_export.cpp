/*
 * Builds the full content of an export in memory, as workbook bytes or CSV text, and passes it to
 * an atomic file write. WriteSpreadsheet picks the form from the path's ending before any table is
 * read. Both forms pull cells through each table's cellAt, row by row from the top. The workbook
 * library writes to a file, so that file is made in a scratch folder, closed, read back as bytes
 * and removed with the folder. Failures in building it surface as a runtime_error naming the
 * requested path, not the scratch one.
 */
#include "io/spreadsheet_export.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "io/atomic_file.h"
#include "io/file_extension.h"

namespace cellform {

namespace {

// Gives the shortest text that reads back as the same double, with a point as decimal mark
// whatever the locale, so a number cannot bring a stray comma into a CSV line. Such text is far
// shorter than 64 characters, so the conversion does not run out of room.
std::string NumberText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A field as CSV writes it: in double quotes when it holds a separator, a quote or a line break.
std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        // An inner quote is doubled: the text 5" bolt, long becomes "5"" bolt, long".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

[[noreturn]] void CannotCreate(const std::string& path, const std::string& reason) {
    throw std::runtime_error("Cannot create file " + path + ": " + reason);
}

// A folder of its own for the writer's file, removed with everything in it when done.
class ScratchFolder {
  public:
    ScratchFolder() {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string, and path_ is taken from it only after the call succeeds.
        std::string pattern = (std::filesystem::temp_directory_path() / "cellform-export-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder");
        path_ = pattern;
    }
    // Not copyable: two owners of one path would have the first destroyed remove the folder under
    // the other.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which may run while another exception is unwinding.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Closes a workbook left open when an exception leaves WorkbookBytes. The normal path releases the
// pointer first and closes it itself, to see the error code.
struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const {
        if (workbook != nullptr) workbook_close(workbook);
    }
};

// The formats of the cells, made once per fill and text colour.
class Formats {
  public:
    explicit Formats(lxw_workbook* workbook) : workbook_(workbook) {
        header_ = workbook_add_format(workbook);
        format_set_bold(header_);
    }
    lxw_format* Header() const { return header_; }
    // Returns null for a cell with neither fill nor white text, which the writer takes as no
    // format. Otherwise it reuses the format made for the same pair; the search is linear, so its
    // cost grows with the number of distinct pairs.
    lxw_format* Of(const SheetCell& cell) {
        if (!cell.fill && !cell.lightText) return nullptr;
        // Bits 0 to 31 hold the fill, bit 32 says there is one and bit 33 says white text. A black
        // fill thus gives 0x100000000 and differs from no fill with white text, 0x200000000.
        const std::uint64_t key =
            (cell.fill ? (std::uint64_t{1} << 32) | *cell.fill : 0) | (cell.lightText ? 1ULL << 33 : 0);
        for (const auto& [k, format] : made_)
            if (k == key) return format;
        lxw_format* format = workbook_add_format(workbook_);
        if (cell.fill) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, *cell.fill);
        }
        if (cell.lightText) format_set_font_color(format, LXW_COLOR_WHITE);
        made_.emplace_back(key, format);
        return format;
    }

  private:
    lxw_workbook* workbook_;
    lxw_format* header_ = nullptr;
    std::vector<std::pair<std::uint64_t, lxw_format*>> made_;
};

void Check(lxw_error error, const std::string& path) {
    if (error != LXW_NO_ERROR) CannotCreate(path, lxw_strerror(error));
}

std::string WorkbookBytes(const std::string& path, const std::vector<SheetTable>& tables) {
    // Declared before the workbook so that it is destroyed after it: on an exception the workbook
    // is closed while its folder still exists.
    const ScratchFolder folder;
    const std::string file = (folder.Path() / "export.xlsx").string();
    lxw_workbook_options options{};
    // In this mode a row is flushed once a later one is begun, so cells must be written in
    // increasing row order: the header first, then the loops below with rows outermost.
    options.constant_memory = LXW_TRUE;
    std::string tmpdir = folder.Path().string();
    options.tmpdir = tmpdir.data();
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new_opt(file.c_str(), &options));
    if (!workbook) CannotCreate(path, "the spreadsheet writer could not start");
    Formats formats(workbook.get());
    for (const SheetTable& table : tables) {
        // The header takes one row, hence >= for rows but > for columns: 1048575 rows and the
        // header just fill a sheet, while 1048576 rows are refused.
        if (table.header.size() > static_cast<std::size_t>(kMaxSheetColumns) || table.rows >= kMaxSheetRows)
            CannotCreate(path, "table '" + table.name + "' is larger than a sheet holds");
        lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), table.name.c_str());
        if (sheet == nullptr) CannotCreate(path, "cannot add the sheet '" + table.name + "'");
        const auto columns = static_cast<lxw_col_t>(table.header.size());
        for (lxw_col_t c = 0; c < columns; ++c)
            Check(worksheet_write_string(sheet, 0, c, table.header[c].c_str(), formats.Header()), path);
        worksheet_freeze_panes(sheet, 1, static_cast<lxw_col_t>(table.frozenColumns));
        for (int r = 0; r < table.rows; ++r)
            for (lxw_col_t c = 0; c < columns; ++c) {
                const SheetCell cell = table.cellAt(r, static_cast<int>(c));
                const auto row = static_cast<lxw_row_t>(r + 1);
                lxw_format* format = formats.Of(cell);
                switch (cell.kind) {
                    case SheetCell::Kind::Text:
                        Check(worksheet_write_string(sheet, row, c, cell.text.c_str(), format), path);
                        break;
                    case SheetCell::Kind::Number:
                        Check(worksheet_write_number(sheet, row, c, cell.number, format), path);
                        break;
                    case SheetCell::Kind::Blank:
                        // A blank cell is written only to carry its fill; without a format it
                        // takes no space in the sheet.
                        if (format != nullptr) Check(worksheet_write_blank(sheet, row, c, format), path);
                        break;
                }
            }
    }
    // workbook_close frees the workbook even when it fails, so ownership is given up first;
    // otherwise the deleter would close it a second time. The file is complete only after this
    // call, so reading it back must follow.
    const lxw_error closed = workbook_close(workbook.release());
    if (closed != LXW_NO_ERROR) CannotCreate(path, lxw_strerror(closed));
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) CannotCreate(path, "cannot read the written workbook back");
    return bytes;
}

}  // namespace

std::optional<ExportFormat> ExportFormatOf(std::string_view path) {
    // A name before the extension: ".xlsx" alone names no workbook.
    if (path.size() > 5 && HasExtension(path, ".xlsx")) return ExportFormat::Workbook;
    if (path.size() > 4 && HasExtension(path, ".csv")) return ExportFormat::Csv;
    return std::nullopt;
}

std::string FormatTablesCsv(const std::vector<SheetTable>& tables) {
    std::string out = "table,row,column,value\n";
    for (const SheetTable& table : tables) {
        const std::string name = CsvField(table.name);
        for (int r = 0; r < table.rows; ++r)
            for (std::size_t c = 0; c < table.header.size(); ++c) {
                const SheetCell cell = table.cellAt(r, static_cast<int>(c));
                if (cell.kind == SheetCell::Kind::Blank) continue;
                // Rows count from 1 below the header: a number 2.5 at row 0 of table T under
                // header A gives the line T,1,A,2.5.
                out += name + "," + std::to_string(r + 1) + "," + CsvField(table.header[c]) + "," +
                       (cell.kind == SheetCell::Kind::Text ? CsvField(cell.text) : NumberText(cell.number)) +
                       "\n";
            }
    }
    return out;
}

void WriteSpreadsheet(const std::string& path, const std::vector<SheetTable>& tables) {
    const std::optional<ExportFormat> format = ExportFormatOf(path);
    if (!format) CannotCreate(path, "the name must end in .xlsx or .csv");
    try {
        // The content is built before the write is entered, so a table that cannot be exported
        // leaves the target untouched.
        WriteFileAtomically(
            path, *format == ExportFormat::Workbook ? WorkbookBytes(path, tables) : FormatTablesCsv(tables));
    } catch (const AtomicWriteError&) {
        // Caught ahead of system_error so that it passes on unchanged, while system errors from
        // making the scratch folder are reworded below.
        throw;
    } catch (const std::system_error& e) {
        CannotCreate(path, e.what());
    }
}

}  // namespace cellform
