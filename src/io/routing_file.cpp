/*
 * Turns the text of a routing sheet into a Routing and writes a Routing back as such a sheet.
 * Reading runs through one RoutingParser per text: header, part rows, an optional machine sheet
 * below them, then the checks that need both sheets. Machines and parts are numbered from 1 in the
 * order their names first appear, so the order of rows carries meaning. RowsInNumberingOrder
 * therefore looks for an order that yields the same numbers again, and FormatRoutingSheet writes
 * its rows in that order. In the parser the first fault throws FileError, so state half changed by
 * a failing row is not used again.
 */
#include "io/routing_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "io/bounded_read.h"
#include "io/csv_records.h"
#include "io/file_extension.h"
#include "io/names.h"
#include "model/limits.h"

namespace cellform {

namespace {

// Changes just the ASCII letters A to Z, whatever the locale, and leaves the bytes of other UTF-8
// characters alone. Header words are compared through it, so Part and PART both match part.
// Machine and part names are not folded: M1 and m1 are two machines.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A number written in decimal (digits, an optional point and exponent, an optional leading '-');
// nullopt for anything else, infinities and NaN included.
std::optional<double> DecimalNumber(std::string_view text) {
    if (text.empty() || text.size() > 64) return std::nullopt;
    // from_chars would also accept inf and nan, so the letters are limited to e and E first. It
    // takes no leading plus, so +5 is refused while 1e+5 passes; 1.5.2 stops at the second point
    // and fails the test for leftover text.
    if (text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A whole number of at most nine digits.
std::optional<long long> WholeNumber(std::string_view text) {
    // Nine digits keep the value at 999999999 or less, so the loop below cannot overflow and
    // callers may narrow the result to int. Signs and blanks are refused; leading zeros pass, so
    // 007 gives 7.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    long long value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// Without a precision, to_chars gives the shortest text that reads back as the same double, so a
// written sheet loses nothing. That text has at most 24 characters, which the buffer holds.
std::string NumberText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Ordinal(int n) {
    // The last two digits are tested before the last one: 111 has 11 there and gives 111th, while
    // 121 has 21 and goes on to units 1, giving 121st.
    const int tens = n % 100;
    const int units = n % 10;
    const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                         : units == 1               ? "st"
                         : units == 2               ? "nd"
                         : units == 3               ? "rd"
                                                    : "th";
    return std::to_string(n) + suffix;
}

// The positions (0-based) of the recognised columns of a header row; -1 where absent.
struct Columns {
    int part = -1, machine = -1, operation = -1, volume = -1, route = -1;
    int time = -1, setup = -1;
    int cost = -1, copies = -1, maxCopies = -1, hours = -1;
    std::vector<std::string> names;  // every column's name as written
};

// One operation as read: its sequence number (or row order) and its machine.
struct Operation {
    // Sort key within the part: the operation number, the place in a route, or the count of the
    // part's earlier rows. Just the order matters, so gaps as in 10, 20, 30 are fine.
    long long order = 0;
    int machine = 0;
    int line = 0;
    std::optional<double> time;  // hours per unit, when the row gives one
    double setup = 0.0;          // set-up hours per period
};

// What the rows read so far say about one part. In an operation sheet the rows of a part need not
// be adjacent, so they are gathered here until Finish puts them in order. Index n - 1 of parts_
// belongs to part number n, as it does in partNames.
struct PartState {
    std::vector<Operation> operations;
    std::unordered_map<long long, int> operationLines;  // with an operation column: number -> line
    std::optional<double> volume;
    int volumeLine = 0;
    std::string volumeText;
    int line = 0;  // where the part first appears
};

// Reads one text, once: Parse moves the finished Routing out at its end. The file name is held by
// reference, so the string given to the constructor must outlive the parser. columns_ describes
// the sheet being read and is replaced when the machine sheet starts.
class RoutingParser {
  public:
    explicit RoutingParser(const std::string& file) : file_(file) {}

    [[noreturn]] void Fail(int line, const std::string& reason) const {
        throw FileError(file_, line, reason);
    }

    // Gives the column as a number from 1, with its heading in brackets when the header has one
    // there. The heading comes from columns_, so this suits fields of the sheet whose header was
    // read last, not an earlier one.
    [[noreturn]] void FailAt(const CsvField& field, const std::string& reason) const {
        std::string where = "column " + std::to_string(field.column);
        if (field.column - 1 < static_cast<int>(columns_.names.size()))
            where += " (" + columns_.names[static_cast<std::size_t>(field.column - 1)] + ")";
        throw FileError(file_, field.line, where + ": " + reason);
    }

    Routing Parse(std::string_view text) {
        // Left in, the UTF-8 byte order mark would stand in front of the first heading, which
        // would then not match its word.
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
            Fail(1, "UTF-16 text is not supported; save the sheet as UTF-8 (CSV UTF-8)");
        CsvRecords records(text, DetectCsvDelimiter(text), file_, kMaxRoutingColumns);
        std::vector<CsvField> record;
        if (!records.Next(record)) Fail(0, "the file holds no routing sheet (it is empty)");
        headerLine_ = records.Line();
        ReadHeader(record, records.Line());
        // Copied now because ReadMachineSheetHeader replaces columns_, while Finish and CheckTimes
        // still need to know which of these columns the part sheet had.
        sheetTimeColumn_ = columns_.time;
        sheetSetupColumn_ = columns_.setup;
        bool machineSheet = false;
        bool anyRow = false;
        while (records.Next(record)) {
            // Tested before the width check, because the machine sheet has a width of its own:
            // machine,cost,max_copies,copies,hours has five fields and may follow a part sheet of
            // four columns.
            if (IsMachineSheetHeader(record)) {
                ReadMachineSheetHeader(record, records.Line());
                machineSheet = true;
                break;
            }
            CheckWidth(record, records.Line());
            anyRow = true;
            if (columns_.route >= 0)
                ReadRouteRow(record);
            else
                ReadOperationRow(record);
        }
        if (!anyRow) Fail(records.Line(), "the sheet has a header but no rows of parts");
        // Machines come from the part rows alone, since ReadMachineRow looks names up and adds
        // none. The counts are therefore final here, and the vectors with one entry per machine
        // can be sized once below.
        CheckCount(routing_.Machines(), "machine");
        CheckCount(routing_.Parts(), "part");
        const bool timed = sheetTimeColumn_ >= 0 || sheetSetupColumn_ >= 0;
        const int timeColumn = sheetTimeColumn_ >= 0 ? sheetTimeColumn_ : sheetSetupColumn_;
        const int headerLine = headerLine_;
        Finish();
        bool hours = false;
        int hoursLine = 0;
        // For each machine, the line of its row in the machine sheet, or 0 while it has none.
        // ReadMachineRow finds repeats by it and CheckTimes finds machines left out.
        std::vector<int> listedOn(static_cast<std::size_t>(routing_.Machines()), 0);
        if (machineSheet) {
            hours = columns_.hours >= 0;
            hoursLine = records.Line();
            // These values stand for a machine that the sheet leaves out: cost 0, one copy and,
            // with a copies column, one owned. machineHours and owned are filled just when their
            // column is present; FormatRoutingSheet goes by owned.empty() to decide whether to
            // write that column.
            routing_.machineCosts.assign(static_cast<std::size_t>(routing_.Machines()), 0.0);
            routing_.maxCopies.assign(static_cast<std::size_t>(routing_.Machines()), 1);
            if (hours) routing_.machineHours.assign(static_cast<std::size_t>(routing_.Machines()), 0.0);
            if (columns_.copies >= 0) routing_.owned.assign(static_cast<std::size_t>(routing_.Machines()), 1);
            while (records.Next(record)) {
                CheckWidth(record, records.Line());
                ReadMachineRow(record, listedOn);
            }
        }
        // Has to wait for both sheets, because whether an operation needs a time depends on
        // whether the machine sheet gives hours.
        CheckTimes(timed, timeColumn, headerLine, hours, hoursLine, listedOn);
        return std::move(routing_);
    }

  private:
    void CheckCount(int count, const char* what) const {
        if (count < kMinCount)
            Fail(0, "the sheet has " + std::to_string(count) + " " + what + (count == 1 ? "" : "s") +
                        "; a routing needs at least " + std::to_string(kMinCount));
    }

    // A shorter row passes: FieldOf returns null for the columns it lacks, and the readers treat
    // that like a blank field.
    void CheckWidth(const std::vector<CsvField>& record, int line) const {
        if (record.size() > columns_.names.size())
            Fail(line, "the row has " + std::to_string(record.size()) + " fields, the header " +
                           std::to_string(columns_.names.size()) +
                           " (a name holding the separator must be in double quotes)");
    }

    // Names every column of a header row and finds the recognised ones among `known`.
    void NameColumns(const std::vector<CsvField>& record, int line,
                     const std::vector<std::pair<const char*, int Columns::*>>& known) {
        columns_ = Columns{};
        for (const CsvField& field : record) {
            const std::string name = Lower(field.text);
            columns_.names.push_back(field.text);
            // An unknown heading is not refused. It keeps its place in names, where it counts
            // towards the width check and serves FailAt, and the cells below it are not
            // interpreted.
            for (const auto& [word, member] : known) {
                if (name != word) continue;
                if (columns_.*member >= 0)
                    Fail(line, "the header names column '" + std::string(word) + "' twice (columns " +
                                   std::to_string(columns_.*member + 1) + " and " +
                                   std::to_string(field.column) + ")");
                columns_.*member = field.column - 1;
            }
        }
    }

    // Settles which of two forms the sheet has: one row per operation with a machine column, or
    // one row per part with a route column. Exactly one of those columns must be present, because
    // Parse then picks the row reader by columns_.route alone.
    void ReadHeader(const std::vector<CsvField>& record, int line) {
        NameColumns(record, line,
                    {{"part", &Columns::part},
                     {"machine", &Columns::machine},
                     {"operation", &Columns::operation},
                     {"volume", &Columns::volume},
                     {"route", &Columns::route},
                     {"time", &Columns::time},
                     {"setup", &Columns::setup}});
        const char* forms = " (expected part,machine[,operation][,volume] or part,volume,route)";
        if (columns_.part < 0) Fail(line, std::string("the header has no 'part' column") + forms);
        if (columns_.machine < 0 && columns_.route < 0)
            Fail(line, std::string("the header has neither a 'machine' nor a 'route' column") + forms);
        if (columns_.machine >= 0 && columns_.route >= 0)
            Fail(line, std::string("the header has both a 'machine' and a 'route' column") + forms);
        if (columns_.route >= 0 && columns_.operation >= 0)
            Fail(line, "an 'operation' column goes with a 'machine' column, not with 'route'");
        if (columns_.route >= 0 && (columns_.time >= 0 || columns_.setup >= 0))
            Fail(line, std::string("'") + (columns_.time >= 0 ? "time" : "setup") +
                           "' columns go with a 'machine' column (one row per operation), not with 'route'");
    }

    // True when machine and cost are both there and each other field is blank, copies, max_copies
    // or hours, in any order and letter case. An ordinary row such as P1,LATHE,10 fails at its
    // first field. A repeated heading passes here and is refused by NameColumns.
    static bool IsMachineSheetHeader(const std::vector<CsvField>& record) {
        bool machine = false, cost = false;
        for (const CsvField& field : record) {
            const std::string name = Lower(field.text);
            if (name == "machine")
                machine = true;
            else if (name == "cost")
                cost = true;
            else if (!name.empty() && name != "copies" && name != "max_copies" && name != "hours")
                return false;
        }
        return machine && cost;
    }

    void ReadMachineSheetHeader(const std::vector<CsvField>& record, int line) {
        NameColumns(record, line,
                    {{"machine", &Columns::machine},
                     {"cost", &Columns::cost},
                     {"copies", &Columns::copies},
                     {"max_copies", &Columns::maxCopies},
                     {"hours", &Columns::hours}});
    }

    // The field of a column in a record: nullptr when the column is absent or the row ends before it.
    static const CsvField* FieldOf(const std::vector<CsvField>& record, int column) {
        return column >= 0 && column < static_cast<int>(record.size())
                   ? &record[static_cast<std::size_t>(column)]
                   : nullptr;
    }

    // Returns a reference into the record, so it is good until the next row is read into that
    // record. After it returns, the field is known to exist and to hold a valid name, which is why
    // callers may index the record at this column directly.
    const std::string& Name(const std::vector<CsvField>& record, int column, int line, const char* what) {
        const CsvField* field = FieldOf(record, column);
        if (field == nullptr || field->text.empty()) {
            CsvField where;
            where.line = line;
            where.column = column + 1;
            FailAt(where, std::string("the ") + what + " name is empty");
        }
        if (const auto fault = NameFault(field->text))
            FailAt(*field, std::string("the ") + what + " name " + QuotedToken(field->text) + " " + *fault);
        return field->text;
    }

    // The number of a machine or part by its name: the next one (1-based) when the name is new, which
    // `added` then says; refused beyond `most` members.
    int Number(std::unordered_map<std::string, int>& index, std::vector<std::string>& names, const char* what,
               int most, const std::string& name, const CsvField& field, bool& added) {
        // A new name gets size() + 1, and name n sits at names[n - 1]: with two names held, a new
        // one becomes 3 and a repeated one keeps its number. The entry is made before the limit is
        // tested, so index and names differ just when FailAt ends the parse.
        const auto [it, isNew] = index.try_emplace(name, static_cast<int>(names.size()) + 1);
        added = isNew;
        if (isNew) {
            if (static_cast<int>(names.size()) == most)
                FailAt(field, std::string(what) + " " + QuotedToken(name) + " would be the " +
                                  Ordinal(most + 1) + " " + what + "; a routing holds at most " +
                                  std::to_string(most));
            names.push_back(name);
        }
        return it->second;
    }

    // The machine of one more operation; refuses the operation beyond kMaxShopOperations.
    int MachineNumber(const std::string& name, const CsvField& field) {
        // Counts operations over all parts, so it must be called once for each operation, repeated
        // machines included. Testing before the increment lets exactly kMaxShopOperations through.
        if (operations_ == kMaxShopOperations)
            FailAt(field, "this would be the " + Ordinal(kMaxShopOperations + 1) +
                              " operation; a routing holds at most " + std::to_string(kMaxShopOperations));
        ++operations_;
        bool added = false;
        return Number(machineIndex_, routing_.machineNames, "machine", kMaxShopMachines, name, field, added);
    }

    // Finds the part's state, or creates it along with its number, which keeps parts_ and
    // partNames in step. The reference points into a vector and is good until another part is
    // added; the row readers add none while they hold it. mustBeNew is set for route sheets, where
    // one row holds the whole part.
    PartState& Part(const std::string& name, const CsvField& field, bool mustBeNew) {
        bool added = false;
        const int number = Number(partIndex_, routing_.partNames, "part", kMaxShopParts, name, field, added);
        if (added) {
            parts_.emplace_back();
            parts_.back().line = field.line;
        } else if (mustBeNew) {
            FailAt(field, "part " + QuotedToken(name) + " is listed twice (first on line " +
                              std::to_string(parts_[static_cast<std::size_t>(number - 1)].line) + ")");
        }
        return parts_[static_cast<std::size_t>(number - 1)];
    }

    // Each row of a part may repeat its volume or leave it blank. Values are compared, not texts,
    // so 10 on one line and 10.0 on another agree, while 10 and 12 are refused with both lines in
    // the message. A volume of 0 is accepted; a part with none on any row gets 1 in Finish.
    void ReadVolume(const std::vector<CsvField>& record, const std::string& partName, PartState& part) {
        const CsvField* field = FieldOf(record, columns_.volume);
        if (field == nullptr || field->text.empty()) return;
        const std::optional<double> value = DecimalNumber(field->text);
        if (!value) FailAt(*field, "volume " + QuotedToken(field->text) + " is not a number");
        if (*value < 0) FailAt(*field, "volume " + QuotedToken(field->text) + " is negative");
        if (*value > kMaxVolume)
            FailAt(*field, "volume " + QuotedToken(field->text) + " is above " + NumberText(kMaxVolume));
        if (part.volume && *part.volume != *value)
            FailAt(*field, "part " + QuotedToken(partName) + " has two volumes: " + QuotedToken(field->text) +
                               " here and " + QuotedToken(part.volumeText) + " on line " +
                               std::to_string(part.volumeLine));
        if (!part.volume) {
            part.volume = *value;
            part.volumeLine = field->line;
            part.volumeText = field->text;
        }
    }

    void ReadOperationRow(const std::vector<CsvField>& record) {
        const int line = record.front().line;
        const std::string& partName = Name(record, columns_.part, line, "part");
        PartState& part = Part(partName, record[static_cast<std::size_t>(columns_.part)], false);
        const std::string& machineName = Name(record, columns_.machine, line, "machine");
        const int machine = MachineNumber(machineName, record[static_cast<std::size_t>(columns_.machine)]);
        // Without an operation column the order is the row's place among the part's own rows: its
        // third row gets 2, even with rows of other parts in between.
        long long order = static_cast<long long>(part.operations.size());
        if (columns_.operation >= 0) {
            const CsvField* field = FieldOf(record, columns_.operation);
            // Once the column exists, each row must fill it. Falling back on the row count would
            // mix two kinds of order within one part.
            if (field == nullptr || field->text.empty()) {
                CsvField where;
                where.line = line;
                where.column = columns_.operation + 1;
                FailAt(where, "the operation number is empty");
            }
            const std::optional<long long> number = WholeNumber(field->text);
            if (!number)
                FailAt(*field, "operation " + QuotedToken(field->text) +
                                   " is not a whole number from 0 to 999999999");
            const auto [earlier, added] = part.operationLines.try_emplace(*number, line);
            if (!added)
                FailAt(*field, "part " + QuotedToken(partName) + " has operation " + std::to_string(*number) +
                                   " twice (first on line " + std::to_string(earlier->second) + ")");
            order = *number;
        }
        Operation op{order, machine, line, std::nullopt, 0.0};
        // A blank time stays unset, so that CheckTimes can tell it from a time of 0. A blank setup
        // simply means 0 hours.
        if (const CsvField* field = FieldOf(record, columns_.time); field != nullptr && !field->text.empty())
            op.time = Hours(*field, "time", kMaxOperationHours);
        if (const CsvField* field = FieldOf(record, columns_.setup); field != nullptr && !field->text.empty())
            op.setup = Hours(*field, "setup", kMaxOperationHours);
        // Whether a missing time is a fault is not known until the machine sheet has been read, so
        // it is noted here for CheckTimes. The first one is enough, because reporting it ends the
        // parse.
        if (!op.time && missingTimes_.empty()) missingTimes_.emplace_back(line, machine);
        part.operations.push_back(op);
        ReadVolume(record, partName, part);
    }

    // A number of hours: 0 or more, at most `most`.
    double Hours(const CsvField& field, const char* what, double most) const {
        const std::optional<double> value = DecimalNumber(field.text);
        if (!value) FailAt(field, std::string(what) + " " + QuotedToken(field.text) + " is not a number");
        if (*value < 0) FailAt(field, std::string(what) + " " + QuotedToken(field.text) + " is negative");
        if (*value > most)
            FailAt(field,
                   std::string(what) + " " + QuotedToken(field.text) + " is above " + NumberText(most));
        return *value;
    }

    // Times and hours go together: a sheet with operation times needs every machine's hours, and a
    // machine sheet with hours needs every operation's time. The faults name what is missing.
    void CheckTimes(bool timed, int timeColumn, int headerLine, bool hours, int hoursLine,
                    const std::vector<int>& listedOn) {
        // A sheet with neither times nor hours passes, and one without the other is refused by the
        // next two checks. Past those both are present, and the rest looks for gaps: machines
        // without hours, then setup without a time column, then a blank time.
        if (!timed && !hours) return;
        if (timed && !hours) {
            // Thrown directly because columns_ may hold the machine sheet's headings by now, and
            // FailAt would put one of those beside this column number.
            throw FileError(file_, headerLine,
                            "column " + std::to_string(timeColumn + 1) +
                                ": the sheet gives operation times but no machine's available hours (add a "
                                "machine sheet with an 'hours' column: machine,cost,hours)");
        }
        if (!timed)
            Fail(hoursLine,
                 "the machine sheet gives available hours but the operations have no times (add "
                 "a 'time' column to the operation rows: part,machine,operation,volume,time)");
        // A machine listed with blank hours is reported on its own row, one not listed at all on
        // the machine sheet's header. machineHours holds 0 in both cases, so hoursGiven_ records
        // which machines were really given hours.
        for (std::size_t k = 0; k < listedOn.size(); ++k)
            if (listedOn[k] == 0 || hoursGiven_.count(k) == 0)
                Fail(listedOn[k] != 0 ? listedOn[k] : hoursLine,
                     "machine " + QuotedToken(routing_.machineNames[k]) +
                         " has no available hours; with an 'hours' column every machine needs them");
        if (sheetTimeColumn_ < 0)
            Fail(headerLine,
                 "the operations have set-up hours but no 'time' column; with available hours "
                 "every operation needs a time");
        for (const auto& [line, machine] : missingTimes_)
            Fail(line, "column " + std::to_string(sheetTimeColumn_ + 1) +
                           " (time): " + "the operation on machine " +
                           QuotedToken(routing_.machineNames[static_cast<std::size_t>(machine - 1)]) +
                           " has no time; with available hours every operation needs one");
    }

    void ReadRouteRow(const std::vector<CsvField>& record) {
        const int line = record.front().line;
        const std::string& partName = Name(record, columns_.part, line, "part");
        PartState& part = Part(partName, record[static_cast<std::size_t>(columns_.part)], true);
        ReadVolume(record, partName, part);
        const CsvField* field = FieldOf(record, columns_.route);
        if (field == nullptr || field->text.empty()) {
            CsvField where;
            where.line = line;
            where.column = columns_.route + 1;
            FailAt(where, "the route of part " + QuotedToken(partName) + " is empty");
        }
        const std::string_view route = field->text;
        std::size_t start = 0;
        // Cuts the route at each >. In A > B>C the ends are 2, 5 and then 7, the route's size,
        // which min puts in place of npos; trimmed, the steps are A, B and C. After a > at the
        // very end, start equals the size, which substr allows, and the empty last step is
        // refused.
        for (int position = 1;; ++position) {
            const std::size_t end = std::min(route.find('>', start), route.size());
            std::string_view step = route.substr(start, end - start);
            while (!step.empty() && (step.front() == ' ' || step.front() == '\t'))
                step.remove_prefix(1);
            while (!step.empty() && (step.back() == ' ' || step.back() == '\t'))
                step.remove_suffix(1);
            if (step.empty())
                FailAt(*field, "machine " + std::to_string(position) + " of the route " + QuotedToken(route) +
                                   " is empty");
            if (const auto fault = NameFault(step))
                FailAt(*field, "machine name " + QuotedToken(step) + " " + *fault);
            const int machine = MachineNumber(std::string(step), *field);
            part.operations.push_back(Operation{position, machine, line, std::nullopt, 0.0});
            if (end == route.size()) break;
            start = end + 1;
        }
    }

    void ReadMachineRow(const std::vector<CsvField>& record, std::vector<int>& listedOn) {
        const int line = record.front().line;
        const std::string& name = Name(record, columns_.machine, line, "machine");
        const CsvField& nameField = record[static_cast<std::size_t>(columns_.machine)];
        const auto it = machineIndex_.find(name);
        if (it == machineIndex_.end())
            FailAt(nameField, "machine " + QuotedToken(name) + " is in no part's routing");
        const std::size_t k = static_cast<std::size_t>(it->second - 1);
        if (listedOn[k] != 0)
            FailAt(nameField, "machine " + QuotedToken(name) + " is listed twice (first on line " +
                                  std::to_string(listedOn[k]) + ")");
        listedOn[k] = line;
        const CsvField* cost = FieldOf(record, columns_.cost);
        if (cost == nullptr || cost->text.empty()) {
            CsvField where;
            where.line = line;
            where.column = columns_.cost + 1;
            FailAt(where, "the cost of machine " + QuotedToken(name) + " is empty");
        }
        const std::optional<double> value = DecimalNumber(cost->text);
        if (!value) FailAt(*cost, "cost " + QuotedToken(cost->text) + " is not a number");
        if (*value < 0) FailAt(*cost, "cost " + QuotedToken(cost->text) + " is negative");
        if (*value > kMaxMachineCost)
            FailAt(*cost, "cost " + QuotedToken(cost->text) + " is above " + NumberText(kMaxMachineCost));
        routing_.machineCosts[k] = *value;
        // A listed machine without a max_copies entry gets 0, unlike one left out, which keeps the
        // 1 set in Parse. FormatRoutingSheet writes 0 as a blank field, so the difference survives
        // writing and reading back.
        routing_.maxCopies[k] = 0;
        if (const CsvField* copies = FieldOf(record, columns_.maxCopies);
            copies != nullptr && !copies->text.empty()) {
            const std::optional<long long> number = WholeNumber(copies->text);
            if (!number || *number < 1 || *number > kMaxShopMachines)
                FailAt(*copies, "max_copies " + QuotedToken(copies->text) +
                                    " is not a whole number from 1 to " + std::to_string(kMaxShopMachines));
            routing_.maxCopies[k] = static_cast<int>(*number);
        }
        if (const CsvField* copies = FieldOf(record, columns_.copies);
            copies != nullptr && !copies->text.empty()) {
            const std::optional<long long> number = WholeNumber(copies->text);
            if (!number || *number > kMaxOwnedMachines)
                FailAt(*copies, "copies " + QuotedToken(copies->text) + " is not a whole number from 0 to " +
                                    std::to_string(kMaxOwnedMachines));
            routing_.owned[k] = static_cast<int>(*number);
        }
        if (const CsvField* hours = FieldOf(record, columns_.hours);
            hours != nullptr && !hours->text.empty()) {
            const double value = Hours(*hours, "hours", kMaxMachineHours);
            // Hours lets 0 through, which suits a time or a setup but not the available hours of a
            // machine.
            if (value <= 0) FailAt(*hours, "hours " + QuotedToken(hours->text) + " is not above 0");
            routing_.machineHours[k] = value;
            hoursGiven_.insert(k);
        }
    }

    // Orders each part's operations and fills in the volumes and sequences; refuses a sheet whose
    // moves pass kMaxSheetMoves at the first part that takes them past it.
    void Finish() {
        long double moves = 0.0L;
        for (PartState& part : parts_) {
            std::stable_sort(part.operations.begin(), part.operations.end(),
                             [](const Operation& a, const Operation& b) { return a.order < b.order; });
            std::vector<int> sequence;
            sequence.reserve(part.operations.size());
            for (const Operation& op : part.operations)
                sequence.push_back(op.machine);
            // times and setups get one entry per part, parallel to its sequence, and both are
            // filled when either column is present. A missing time counts as 0 here; CheckTimes
            // runs later and refuses the sheet if that time was needed.
            if (sheetTimeColumn_ >= 0 || sheetSetupColumn_ >= 0) {
                std::vector<double> times, setups;
                for (const Operation& op : part.operations) {
                    times.push_back(op.time.value_or(0.0));
                    setups.push_back(op.setup);
                }
                routing_.times.push_back(std::move(times));
                routing_.setups.push_back(std::move(setups));
            }
            const double volume = part.volume.value_or(1.0);
            // Just a change of machine between neighbouring operations is a move: the sequence 1,
            // 1, 2, 1 has 2 of them, and at volume 10 it adds 20 to the total.
            long long steps = 0;
            for (std::size_t i = 1; i < sequence.size(); ++i)
                if (sequence[i] != sequence[i - 1]) ++steps;
            moves += static_cast<long double>(volume) * steps;
            if (moves > static_cast<long double>(kMaxSheetMoves)) {
                // One sequence is pushed per finished part, so the size is the index of the
                // current part. That holds as long as the push stays after this check.
                const std::string& name = routing_.partNames[routing_.sequences.size()];
                Fail(part.volume ? part.volumeLine : part.line,
                     "part " + QuotedToken(name) + " takes the sheet's moves (volume x moves between its " +
                         "operations, over all parts) above 2^53 = " + NumberText(kMaxSheetMoves) +
                         ", beyond which totals are not exact");
            }
            routing_.sequences.push_back(std::move(sequence));
            routing_.volumes.push_back(volume);
        }
    }

    const std::string& file_;
    Columns columns_;
    Routing routing_;
    std::vector<PartState> parts_;
    std::unordered_map<std::string, int> machineIndex_;
    std::unordered_map<std::string, int> partIndex_;
    int operations_ = 0;  // read so far
    int headerLine_ = 1;
    int sheetTimeColumn_ = -1, sheetSetupColumn_ = -1;
    std::unordered_set<std::size_t> hoursGiven_;     // machines (0-based) the sheet gives hours
    std::vector<std::pair<int, int>> missingTimes_;  // the first operation without a time: line, machine
};

// A field as CSV writes it: in double quotes when it holds a comma, a quote, a line break or blanks
// at either end.
std::string CsvText(std::string_view text) {
    // Semicolons and tabs call for quotes as well, although the sheet is written with commas, so a
    // reader splitting at either one still sees a single field.
    const bool quote = text.find_first_of(",\";\t\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

Routing ParseRoutingText(std::string_view text, const std::string& fileName) {
    return RoutingParser(fileName).Parse(text);
}

Routing ReadRoutingFile(const std::string& path) {
    return ParseRoutingText(ReadBoundedFile(path, kMaxRoutingFileBytes), path);
}

bool IsRoutingPath(std::string_view path) {
    return HasExtension(path, ".csv");
}

// Orders the operations so that, read from top to bottom, the first new part is part 1, the next
// new one part 2, and the same for machines. Rows of a part may come out of sequence, since
// row.operation keeps their place. A plain order is tried first, then a greedy search. Each
// operation is returned once, even when no order gives the numbering.
std::vector<RowOfSheet> RowsInNumberingOrder(const Routing& routing) {
    const auto machines = static_cast<std::size_t>(routing.Machines());
    const auto parts = static_cast<std::size_t>(routing.Parts());
    // The operations of each part and of each machine not written yet.
    std::vector<std::vector<RowOfSheet>> ofMachine(machines);
    std::vector<std::vector<RowOfSheet>> ofPart(parts);
    for (std::size_t p = 0; p < parts && p < routing.sequences.size(); ++p) {
        const std::vector<int>& sequence = routing.sequences[p];
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            const RowOfSheet row{static_cast<int>(p) + 1, sequence[i], static_cast<int>(i) + 1};
            ofPart[p].push_back(row);
            if (sequence[i] >= 1 && static_cast<std::size_t>(sequence[i]) <= machines)
                ofMachine[static_cast<std::size_t>(sequence[i] - 1)].push_back(row);
        }
    }
    // Part by part in operation order, when that order numbers them as the routing does (as it does
    // for a routing numbered by its parts' routes).
    std::vector<RowOfSheet> rows;
    {
        std::size_t nextPart = 1, nextMachine = 1;
        bool numbered = true;
        for (std::size_t p = 0; p < parts && numbered; ++p)
            for (const RowOfSheet& row : ofPart[p]) {
                const auto part = static_cast<std::size_t>(row.part),
                           machine = static_cast<std::size_t>(row.machine);
                // nextPart and nextMachine are the lowest numbers not yet seen. Part 1 on machines
                // 1, 2 and part 2 on 2, 3 pass. If part 1 starts on machine 2, nextMachine is
                // still 1, and 2 >= 1 ends the attempt.
                if (part == nextPart) ++nextPart;
                if (machine == nextMachine) ++nextMachine;
                if (part >= nextPart || machine >= nextMachine) numbered = false;
                rows.push_back(row);
            }
        // Each machine must have turned up too, because one without operations gets no number from
        // the rows.
        if (numbered && nextMachine == machines + 1) return rows;
        rows.clear();
    }
    std::vector<char> written;
    std::vector<std::size_t> rowIndex;  // by part: where its operations start in `written`
    std::size_t total = 0;
    for (std::size_t p = 0; p < parts; ++p) {
        // Gives each operation a flat slot: for parts with 3 and 2 operations rowIndex is 0, 3, so
        // operation 2 of part 2 has slot 3 + 1 = 4.
        rowIndex.push_back(total);
        total += ofPart[p].size();
    }
    written.assign(total, 0);
    auto isWritten = [&](const RowOfSheet& row) {
        return written[rowIndex[static_cast<std::size_t>(row.part - 1)] +
                       static_cast<std::size_t>(row.operation - 1)] != 0;
    };
    auto write = [&](const RowOfSheet& row) {
        if (isWritten(row)) return;
        written[rowIndex[static_cast<std::size_t>(row.part - 1)] +
                static_cast<std::size_t>(row.operation - 1)] = 1;
        rows.push_back(row);
    };
    // partsSeen parts and machinesSeen machines have appeared. A row whose part and machine have both
    // appeared changes no number; one that brings in a part or a machine must bring in the next one.
    // Bringing in one at a time while one can never blocks a later step (every step that was possible
    // stays possible with more seen), so the greedy order finds a sheet whenever there is one.
    std::size_t partsSeen = 0, machinesSeen = 0;
    auto machineSeen = [&](int m) { return m >= 1 && static_cast<std::size_t>(m) <= machinesSeen; };
    auto writeSeenOfPart = [&](std::size_t p) {
        for (const RowOfSheet& row : ofPart[p])
            if (machineSeen(row.machine)) write(row);
    };
    auto writeSeenOfMachine = [&](std::size_t m) {
        for (const RowOfSheet& row : ofMachine[m])
            if (static_cast<std::size_t>(row.part) <= partsSeen) write(row);
    };
    // The first row of each machine's lowest-numbered part, and of each part's lowest-numbered machine.
    auto lowest = [](const std::vector<RowOfSheet>& of, auto key) {
        const RowOfSheet* best = nullptr;
        for (const RowOfSheet& row : of)
            if (best == nullptr || key(row) < key(*best)) best = &row;
        return best;
    };
    // The pointers lead into ofMachine and ofPart, which must not change from here on. An entry is
    // null for a machine or part without operations.
    std::vector<const RowOfSheet*> byPart(machines), byMachine(parts);
    for (std::size_t m = 0; m < machines; ++m)
        byPart[m] = lowest(ofMachine[m], [](const RowOfSheet& row) { return row.part; });
    for (std::size_t p = 0; p < parts; ++p)
        byMachine[p] = lowest(ofPart[p], [](const RowOfSheet& row) { return row.machine; });
    // Take one part that visits machine 2 and then 1. No part has been seen, so machine 1 cannot
    // join alone; part 1 joins through its lowest machine, 1, and operation 2 is written first.
    // Machine 2 then joins through part 1, which adds operation 1. The rows are out of sequence,
    // but the machines are numbered as in the routing.
    while (partsSeen < parts || machinesSeen < machines) {
        const RowOfSheet* step = nullptr;
        const RowOfSheet* nextMachine = machinesSeen < machines ? byPart[machinesSeen] : nullptr;
        const RowOfSheet* nextPart = partsSeen < parts ? byMachine[partsSeen] : nullptr;
        // The next machine is tried first: through a part already seen it joins without bringing
        // in anything else.
        if (nextMachine != nullptr && static_cast<std::size_t>(nextMachine->part) <= partsSeen)
            step = nextMachine;
        else if (nextPart != nullptr && static_cast<std::size_t>(nextPart->machine) <= machinesSeen + 1)
            step = nextPart;  // brings in the next machine too when none of its machines has appeared
        if (step == nullptr) break;
        const bool newPart = static_cast<std::size_t>(step->part) > partsSeen;
        const bool newMachine = !machineSeen(step->machine);
        write(*step);
        if (newPart) ++partsSeen;
        if (newMachine) ++machinesSeen;
        // Both counters are already raised, so rows between old and new members are all found.
        // Afterwards no row whose part and machine have both appeared is left unwritten.
        if (newPart) writeSeenOfPart(partsSeen - 1);
        if (newMachine) writeSeenOfMachine(machinesSeen - 1);
    }
    // No sheet gives this numbering (a machine no part visits, say): the rest in part order.
    for (std::size_t p = 0; p < parts; ++p)
        for (const RowOfSheet& row : ofPart[p])
            write(row);
    return rows;
}

// Writes the part rows and, when there are costs or times, a machine sheet below them, using
// headings that the parser knows. The routing's vectors are indexed without checks, so names,
// volumes and, when present, times, setups, costs and hours must cover each part or machine.
std::string FormatRoutingSheet(const Routing& routing) {
    const bool timed = routing.HasTimes();
    std::string out =
        timed ? "part,machine,operation,volume,time,setup\n" : "part,machine,operation,volume\n";
    std::vector<char> volumeWritten(static_cast<std::size_t>(routing.Parts()), 0);
    for (const RowOfSheet& row : RowsInNumberingOrder(routing)) {
        const auto p = static_cast<std::size_t>(row.part - 1);
        // The volume stands on the part's first row in the sheet. ReadVolume skips the blanks on
        // its other rows, so they do not clash with it.
        const std::string volume = volumeWritten[p] ? "" : NumberText(routing.volumes[p]);
        volumeWritten[p] = 1;
        // Operations 1, 2, 3 are written as 10, 20, 30. Reading back relies on this column,
        // because the rows may be out of sequence and Finish sorts by it.
        out += CsvText(routing.partNames[p]) + "," +
               CsvText(routing.machineNames[static_cast<std::size_t>(row.machine - 1)]) + "," +
               std::to_string(row.operation * 10) + "," + volume;
        if (timed) {
            const auto i = static_cast<std::size_t>(row.operation - 1);
            out += "," + NumberText(routing.times[p][i]) + "," + NumberText(routing.setups[p][i]);
        }
        out += "\n";
    }
    // CheckTimes refuses times without hours, so a timed routing gets a machine sheet even without
    // costs. It then shows cost 0 and one copy, the values Parse gives a machine that is left out.
    if (routing.HasCosts() || timed) {
        const bool owned = !routing.owned.empty();
        out += std::string("\nmachine,cost,max_copies") + (owned ? ",copies" : "") + (timed ? ",hours" : "") +
               "\n";
        for (int m = 0; m < routing.Machines(); ++m) {
            const auto k = static_cast<std::size_t>(m);
            const double cost = routing.HasCosts() ? routing.machineCosts[k] : 0.0;
            const int maxCopies = routing.HasCosts() ? routing.maxCopies[k] : 1;
            // A row that would say no more than Parse assumes for an unlisted machine is dropped.
            // With a copies or hours column each machine is written, since those columns carry
            // values of their own.
            if (maxCopies == 1 && cost == 0 && !owned && !timed) continue;
            out += CsvText(routing.machineNames[k]) + "," + NumberText(cost) + "," +
                   (maxCopies > 0 ? std::to_string(maxCopies) : "");
            if (owned) out += "," + std::to_string(routing.owned[k]);
            if (timed) out += "," + NumberText(routing.machineHours[k]);
            out += "\n";
        }
    }
    return out;
}

}  // namespace cellform
