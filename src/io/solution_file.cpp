/*
 * Turns the text of a solution into numbered cells and back. Reading goes line by line: SplitLine
 * cuts a line into raw tokens on two sides, Parser::Side turns each side into numbers, and
 * ParseSolutionText appends the results so that cells, families and line numbers stay parallel.
 * Names are resolved through one NameIndex per kind, built once before the first line. A fault in
 * the text ends the reading with a SolutionFileError, mostly through Parser::Fail, which adds the
 * file and line. Writing needs no parser: FormatSolution builds the whole text in memory and
 * WriteSolutionFile saves it.
 */
#include "io/solution_file.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "io/atomic_file.h"
#include "io/bounded_read.h"
#include "io/matrix_file.h"
#include "io/names.h"

namespace cellform {

namespace {

// A solution of at most 2000 machines and 2000 parts fits in a small fraction of this, comments
// included.
constexpr std::size_t kMaxSolutionFileBytes = std::size_t{64} << 20;

// '-' is left out because SplitLine must see it as the divider of the two sides. Line ends are cut
// off before a line gets here.
bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\v' || c == '\f';
}

// One member as written: a number or EMPTY, or a name in double quotes.
struct Token {
    std::string text;
    // Keeps a quoted "12" or "EMPTY" a name, where the bare text would be a number or the empty
    // side.
    bool quoted = false;
};

// The machine or part numbers of the names of a matrix.
class NameIndex {
  public:
    explicit NameIndex(const std::vector<std::string>& names) {
        // try_emplace keeps the first entry, so of names A, B, A the name A stands for number 1.
        for (std::size_t k = 0; k < names.size(); ++k)
            numbers_.try_emplace(names[k], static_cast<int>(k) + 1);
    }
    bool Empty() const { return numbers_.empty(); }
    // Numbers start at 1, which leaves 0 free to mean not found.
    int Find(const std::string& name) const {
        const auto it = numbers_.find(name);
        return it == numbers_.end() ? 0 : it->second;
    }

  private:
    std::unordered_map<std::string, int> numbers_;
};

using Kind = SolutionFault::Kind;

// The English words of a fault (what() of the error).
std::string Reason(const SolutionFault& f) {
    const char* what = f.machines ? "machine" : "part";
    switch (f.kind) {
        case Kind::Utf16:
            return "UTF-16 text is not supported; save the file as UTF-8 or ASCII";
        case Kind::NoCell:
            return "the file holds no cell (empty or comments only)";
        case Kind::NoSeparator:
            return "expected machine numbers, ' - ', part numbers";
        case Kind::TwoSeparators:
            return "more than one ' - ' on the line";
        case Kind::TooManyCells:
            return "more than " + std::to_string(kMaxSolutionCells) + " cells";
        case Kind::QuoteNotClosed:
            return "a name in double quotes is not closed on its line";
        case Kind::TextAfterQuote:
            return "text after the closing quote of a name";
        case Kind::QuoteInside:
            return "a quote inside " + QuotedToken(f.token);
        case Kind::NoMembers:
            return std::string("no ") + what + " numbers " + (f.machines ? "before" : "after") +
                   " ' - ' (write " + std::string(kEmptySide) + " for none)";
        case Kind::EmptyNotAlone:
            return std::string(kEmptySide) + " must stand alone on its side of ' - '";
        case Kind::NotANumber:
            return QuotedToken(f.token) + " is not a whole number";
        case Kind::OutOfRange:
            return NumberOutOfRangeReason(what, f.token);
        case Kind::NoNames:
            return std::string(what) + " " + QuotedToken(f.token) +
                   " is given by name, but the matrix has no " + what +
                   " names (names come with a routing sheet)";
        case Kind::UnknownName:
            return std::string("no ") + what + " of the matrix is named " + QuotedToken(f.token);
    }
    // Reached only by a kind outside the enumeration, as every case above returns.
    return "";
}

// Lives for one line only and holds references, so the file name, both indexes and the lookup must
// outlive it.
class Parser {
  public:
    Parser(const std::string& file, int line, const NameIndex& machines, const NameIndex& parts,
           const MachineNameLookup& moreMachines)
        : file_(file), line_(line), machines_(machines), parts_(parts), moreMachines_(moreMachines) {}

    // Never returns, so callers use their values right after a check. Faults of a whole line, such
    // as a second '-', leave `machines` at its default.
    [[noreturn]] void Fail(Kind kind, bool machines = true, std::string_view token = {}) const {
        throw SolutionFileError(file_, line_, SolutionFault{kind, machines, std::string(token)});
    }

    // The members of one side: "EMPTY" alone, or whole numbers 1..MaxSolutionNumber and names.
    std::vector<int> Side(const std::vector<Token>& tokens, bool machines) const {
        // An empty side has to be written out: "- 5" is refused here, while "EMPTY - 5" gives a
        // cell without machines.
        if (tokens.empty()) Fail(Kind::NoMembers, machines);
        std::vector<int> members;
        if (tokens.size() == 1 && !tokens.front().quoted && tokens.front().text == kEmptySide) return members;
        for (const Token& token : tokens) {
            // Reached only when EMPTY has company, because the lone word has already returned. A
            // quoted "EMPTY" passes on to ByName.
            if (!token.quoted && token.text == kEmptySide) Fail(Kind::EmptyNotAlone, machines);
            members.push_back(token.quoted ? ByName(token.text, machines) : Number(token.text, machines));
        }
        return members;
    }

  private:
    int Number(std::string_view token, bool machines) const {
        // Signs and decimal points are refused too, so "+5" and "3.0" are not whole numbers;
        // leading zeros are accepted, "007" being 7.
        if (token.find_first_not_of("0123456789") != std::string_view::npos)
            Fail(Kind::NotANumber, machines, token);
        const int most = MaxSolutionNumber(machines);
        int value = 0;
        for (char c : token) {
            value = value * 10 + (c - '0');
            // Stopping at the first value above the limit keeps the int from overflowing on long
            // digit strings. With a limit of 5000, "99999999999" stops at 9999 and is then refused
            // as out of range.
            if (value > most) break;
        }
        if (value < 1 || value > most) Fail(Kind::OutOfRange, machines, token);
        return value;
    }

    int ByName(const std::string& name, bool machines) const {
        const NameIndex& index = machines ? machines_ : parts_;
        // Tested before the lookup so that the fault says the matrix has no names at all. It also
        // means moreMachines is not asked in that case.
        if (index.Empty()) Fail(Kind::NoNames, machines, name);
        int number = index.Find(name);
        // The fallback serves machines only. An empty std::function throws when called, hence the
        // test of moreMachines first; its result is taken as it comes, with no range check here.
        if (number == 0 && machines && moreMachines_) number = moreMachines_(name);
        if (number == 0) Fail(Kind::UnknownName, machines, name);
        return number;
    }

    const std::string& file_;
    int line_;
    const NameIndex& machines_;
    const NameIndex& parts_;
    const MachineNameLookup& moreMachines_;
};

// The tokens of a line's two sides of " - " (a line without one has a single side); a '#' outside
// quotes ends the line. Returns how many sides the line has, 0 for a line without data.
int SplitLine(std::string_view line, const Parser& parser, std::vector<Token> (&sides)[2]) {
    // The caller reuses the same two vectors for every line, so members of the line before would
    // otherwise carry over.
    sides[0].clear();
    sides[1].clear();
    int side = 0;
    bool any = false;
    std::size_t i = 0;
    // '-' ends a token even without blanks around it: "3-5" is machine 3 and part 5, and a name
    // holding a hyphen must stand in quotes.
    const auto endsToken = [&line](std::size_t k) {
        return k >= line.size() || IsSeparator(line[k]) || line[k] == '-' || line[k] == '#';
    };
    while (i < line.size()) {
        const char c = line[i];
        if (c == '#') break;
        if (IsSeparator(c)) {
            ++i;
            continue;
        }
        // Set before the '-' test, so a line holding only "-" counts as two sides and is refused
        // later for having no members, not skipped as blank.
        any = true;
        if (c == '-') {
            if (side == 1) parser.Fail(Kind::TwoSeparators);
            side = 1;
            ++i;
            continue;
        }
        Token token;
        if (c == '"') {
            token.quoted = true;
            // Reading resumes at `i`, which must have been moved past the closing quote by this
            // call.
            std::optional<std::string> name = ReadQuotedName(line, i);
            if (!name) parser.Fail(Kind::QuoteNotClosed);
            token.text = std::move(*name);
            if (!endsToken(i)) parser.Fail(Kind::TextAfterQuote);
        } else {
            const std::size_t start = i;
            while (!endsToken(i) && line[i] != '"')
                ++i;
            // The reported text runs up to and including the quote: ab"c is shown as ab".
            if (i < line.size() && line[i] == '"')
                parser.Fail(Kind::QuoteInside, true, line.substr(start, i + 1 - start));
            token.text.assign(line.substr(start, i - start));
        }
        sides[side].push_back(std::move(token));
    }
    return any ? side + 1 : 0;
}

}  // namespace

// Any word other than exactly "machine" gets the limit for parts.
std::string NumberOutOfRangeReason(const char* what, std::string_view number) {
    return std::string(what) + " number " + QuotedToken(number) + " is out of range 1.." +
           std::to_string(MaxSolutionNumber(std::string_view(what) == "machine"));
}

// The base is initialised before the member, so Reason reads the fault before it is moved from.
SolutionFileError::SolutionFileError(const std::string& file, int line, SolutionFault f)
    : FileError(file, line, Reason(f)), fault(std::move(f)) {}

SolutionFile ParseSolutionText(std::string_view text, const std::string& fileName, const MatrixData* named,
                               const MachineNameLookup& moreMachines) {
    static const std::vector<std::string> kNoNames;
    const NameIndex machines(named != nullptr ? named->machineNames : kNoNames);
    const NameIndex parts(named != nullptr ? named->partNames : kNoNames);
    std::vector<Token> sides[2];
    // The UTF-8 mark has to go first, or it would become part of the first token.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
        throw SolutionFileError(fileName, 1, SolutionFault{Kind::Utf16});
    SolutionFile solution;
    int number = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        std::string_view line = text.substr(pos, end - pos);
        ++number;
        // CR LF counts as one line end. Without this step the LF would pass for an extra blank
        // line and every later line number would be too high.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        pos = end + 1;

        const Parser parser(fileName, number, machines, parts, moreMachines);
        const int sideCount = SplitLine(line, parser, sides);
        if (sideCount == 0) continue;
        if (sideCount == 1) parser.Fail(Kind::NoSeparator);
        // Checked before the cell is added, so exactly kMaxSolutionCells cells are accepted; blank
        // and comment lines do not count.
        if (static_cast<int>(solution.lines.size()) == kMaxSolutionCells) parser.Fail(Kind::TooManyCells);
        solution.grouping.cells.push_back(parser.Side(sides[0], true));
        solution.grouping.families.push_back(parser.Side(sides[1], false));
        solution.lines.push_back(number);
    }
    if (solution.lines.empty()) throw SolutionFileError(fileName, 0, SolutionFault{Kind::NoCell});
    return solution;
}

SolutionFile ReadSolutionFile(const std::string& path, const MatrixData* named,
                              const MachineNameLookup& moreMachines) {
    return ParseSolutionText(ReadBoundedFile(path, kMaxSolutionFileBytes), path, named, moreMachines);
}

std::string FormatSolution(const Grouping& grouping, const std::string& comment, const MatrixData* named) {
    std::string out = "# ";
    // A line break in the comment opens a new '#' line, so its text cannot be read back as a cell;
    // "a\r\nb" becomes "# a" and "# b".
    for (char c : comment) {
        if (c == '\r') continue;
        out += c == '\n' ? std::string("\n# ") : std::string(1, c);
    }
    out += "\n";
    // Each member by its name where there is one, by its number otherwise.
    auto side = [&out](const std::vector<int>& members, const std::vector<std::string>& names) {
        if (members.empty()) out += kEmptySide;
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (i > 0) out += ' ';
            const auto k = static_cast<std::size_t>(members[i] - 1);
            // A member below 1 or beyond the names is written as a number: with names Saw and
            // Drill, members 2 and 3 give "Drill" 3.
            out += members[i] >= 1 && k < names.size() ? QuotedName(names[k]) : std::to_string(members[i]);
        }
    };
    static const std::vector<int> kNone;
    static const std::vector<std::string> kNoNames;
    const std::vector<std::string>& machineNames = named != nullptr ? named->machineNames : kNoNames;
    const std::vector<std::string>& partNames = named != nullptr ? named->partNames : kNoNames;
    // Runs to the longer of the two lists and fills the shorter with EMPTY, so three cells and two
    // families end in a line with " - EMPTY".
    for (std::size_t k = 0; k < std::max(grouping.cells.size(), grouping.families.size()); ++k) {
        side(k < grouping.cells.size() ? grouping.cells[k] : kNone, machineNames);
        out += " - ";
        side(k < grouping.families.size() ? grouping.families[k] : kNone, partNames);
        out += "\n";
    }
    return out;
}

void WriteSolutionFile(const std::string& path, const Grouping& grouping, const std::string& comment,
                       const MatrixData* named) {
    WriteFileAtomically(path, FormatSolution(grouping, comment, named));
}

}  // namespace cellform
