/*
 * Turns matrix text into a MatrixData and back. Reading is a lazy chain: DataLines hands over one
 * data line at a time, Tokens splits it, and Parser checks the tokens and fills the bits, so the
 * first bad line ends the work with a FileError. Name lines met on the way gather in a
 * MatrixNameLines, which can hand them to the matrix only once the parser has read to the end and
 * the counts are known. Routing sheets bypass this chain and come from the routing reader. Writing
 * builds the list format as one string and replaces the file atomically.
 */
#include "io/matrix_file.h"

#include <algorithm>
#include <optional>

#include "io/atomic_file.h"
#include "io/bounded_read.h"
#include "io/matrix_names.h"
#include "io/routing_file.h"
#include "io/routing_matrix.h"

namespace cellform {

namespace {

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\v' || c == '\f';
}

// One line that carries data: its 1-based number in the file and its text without the comment.
struct DataLine {
    int number = 0;
    std::string_view text;
};

// The lines of a text that carry data, one at a time: line ends are LF, CR LF or a lone CR; a '#'
// starts a comment that runs to the end of the line; blank lines are skipped. Name lines (comments
// starting with kNameLineMark) go to `names` as they pass. Nothing is split or kept beyond the
// current line, so a fault is found without looking at the rest of the text.
class DataLines {
  public:
    DataLines(std::string_view text, MatrixNameLines& names) : text_(text), names_(names) {}

    // What goes out is a view into text_, not a copy, so the text must outlive the line. On false,
    // `out` is left as it was.
    bool Next(DataLine& out) {
        while (pos_ < text_.size()) {
            std::size_t end = pos_;
            while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r')
                ++end;
            std::string_view line = text_.substr(pos_, end - pos_);
            ++number_;
            // CR LF is stepped over as one line end, otherwise each such line would count twice
            // and faults would be reported on wrong lines. The line was cut before this, so it
            // holds no CR.
            if (end < text_.size() && text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n')
                ++end;
            pos_ = end + 1;
            // Name lines are read whole before the comment is cut, since the cut would leave
            // nothing of them and a name may itself hold a '#'. An indented mark does not match
            // and passes as an ordinary comment.
            if (line.starts_with(kNameLineMark)) names_.Read(number_, line);
            if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
                line = line.substr(0, hash);
            // The same characters as in IsSeparator, so a line returned here has at least one
            // token; List takes its first token without a check because of this. A line of bare
            // commas counts as blank.
            if (line.find_first_not_of(" \t,\v\f") != std::string_view::npos) {
                out = DataLine{number_, line};
                return true;
            }
        }
        return false;
    }

  private:
    std::string_view text_;
    MatrixNameLines& names_;
    std::size_t pos_ = 0;
    int number_ = 0;
};

// The tokens of a line (runs of characters other than separators), one at a time.
class Tokens {
  public:
    explicit Tokens(std::string_view line) : line_(line) {}

    // False with an empty token marks the end of the line. A run of separators counts as one, so
    // "1,,0" gives two tokens with no empty one between.
    bool Next(std::string_view& token) {
        while (pos_ < line_.size() && IsSeparator(line_[pos_]))
            ++pos_;
        const std::size_t start = pos_;
        while (pos_ < line_.size() && !IsSeparator(line_[pos_]))
            ++pos_;
        token = line_.substr(start, pos_ - start);
        return pos_ > start;
    }

  private:
    std::string_view line_;
    std::size_t pos_ = 0;
};

std::size_t CountTokens(std::string_view line) {
    Tokens tokens(line);
    std::size_t n = 0;
    for (std::string_view token; tokens.Next(token);)
        ++n;
    return n;
}

// A plain decimal number of at most nine digits; nullopt for anything else (signs, points, letters,
// or a number too long to be a count).
std::optional<int> WholeNumber(std::string_view token) {
    // Nine digits reach at most 999999999, which fits an int, so the sum below cannot overflow.
    // Leading zeros count towards the length.
    if (token.empty() || token.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : token) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The first data line of a list: two whole numbers, at least one of them 2 or more.
bool LooksLikeList(const DataLine& first) {
    Tokens tokens(first.text);
    std::string_view a, b, extra;
    if (!tokens.Next(a) || !tokens.Next(b) || tokens.Next(extra)) return false;
    const std::optional<int> m = WholeNumber(a);
    const std::optional<int> p = WholeNumber(b);
    // A grid of two machines also starts with two numbers, but only 0 or 1: "1 0" is taken as a
    // grid row, "3 5" as counts.
    return m && p && (*m >= 2 || *p >= 2);
}

class Parser {
  public:
    explicit Parser(const std::string& file) : file_(file) {}

    [[noreturn]] void Fail(int line, const std::string& reason) const {
        throw FileError(file_, line, reason);
    }

    int Number(const DataLine& line, std::string_view token) const {
        const std::optional<int> value = WholeNumber(token);
        if (!value) {
            // Only digits and still refused means too long: a ten-digit number is out of range,
            // while "2.5" or "-1" is not a whole number.
            if (!token.empty() && token.find_first_not_of("0123456789") == std::string_view::npos)
                Fail(line.number, "number " + QuotedToken(token) + " is out of range");
            Fail(line.number, QuotedToken(token) + " is not a whole number");
        }
        return *value;
    }

    void CheckCount(int line, int count, const char* what) const {
        if (!CountInRange(count)) Fail(line, CountOutOfRangeReason(what, count));
    }

    // `head` is the first data line; the rest are read from `lines`.
    MatrixData List(const DataLine& head, DataLines& lines) const {
        Tokens headTokens(head.text);
        std::string_view machines, parts, extra;
        if (!headTokens.Next(machines) || !headTokens.Next(parts) || headTokens.Next(extra))
            Fail(head.number, "the first data line must hold the machine and part counts");
        MatrixData m;
        m.machines = Number(head, machines);
        m.parts = Number(head, parts);
        CheckCount(head.number, m.machines, "machine");
        CheckCount(head.number, m.parts, "part");
        m.bits.Reset(m.machines, m.parts);

        // The line each machine was listed on, 0 for not yet; slot 0 stays unused. Machines may
        // come in any order, and one that never comes raises no error.
        std::vector<int> listedOn(static_cast<std::size_t>(m.machines) + 1, 0);
        for (DataLine line; lines.Next(line);) {
            Tokens tokens(line.text);
            std::string_view token;
            tokens.Next(token);
            const int machine = Number(line, token);
            if (machine < 1 || machine > m.machines)
                Fail(line.number, "machine number " + std::to_string(machine) + " is out of range 1.." +
                                      std::to_string(m.machines));
            if (listedOn[machine] != 0)
                Fail(line.number, "machine " + std::to_string(machine) + " is listed twice (first on line " +
                                      std::to_string(listedOn[machine]) + ")");
            listedOn[machine] = line.number;
            // A machine number alone is a valid line, and a part repeated on it sets the same bit
            // again.
            while (tokens.Next(token)) {
                const int part = Number(line, token);
                if (part < 1 || part > m.parts)
                    Fail(line.number, "part number " + std::to_string(part) + " is out of range 1.." +
                                          std::to_string(m.parts));
                m.bits.Set(machine, part, true);
            }
        }
        return m;
    }

    // `first` is the first data line; the rest are read from `lines`.
    MatrixData Grid(const DataLine& first, DataLines& lines) const {
        MatrixData m;
        // Capped one above the limit, so the cast cannot overflow and a row that is far too wide
        // still fails the check.
        m.machines = static_cast<int>(std::min<std::size_t>(CountTokens(first.text), kMaxMatrixCount + 1));
        CheckCount(first.number, m.machines, "machine");
        int lastNumber = first.number;
        DataLine line = first;
        // Rows as bytes while their count is unknown, then as bits.
        std::vector<std::uint8_t> entries;
        do {
            // Checked before the row is stored, so the text is refused at the first row too many
            // and `entries` stays bounded.
            if (m.parts == kMaxMatrixCount) CheckCount(line.number, m.parts + 1, "part");
            const std::size_t count = CountTokens(line.text);
            if (count != static_cast<std::size_t>(m.machines))
                Fail(line.number, "row has " + std::to_string(count) + " entries, expected " +
                                      std::to_string(m.machines) + " as on line " +
                                      std::to_string(first.number));
            Tokens tokens(line.text);
            for (std::string_view token; tokens.Next(token);) {
                if (token != "0" && token != "1") Fail(line.number, EntryNotBinaryReason(token));
                entries.push_back(token == "1" ? 1 : 0);
            }
            ++m.parts;
            lastNumber = line.number;
        } while (lines.Next(line));
        CheckCount(lastNumber, m.parts, "part");
        m.bits.Reset(m.machines, m.parts);
        // Rows of `entries` are parts and columns are machines: with 3 machines, part 2 on machine
        // 1 sits at index (2 - 1) * 3 + 0 = 3.
        for (int p = 1; p <= m.parts; ++p)
            for (int machine = 1; machine <= m.machines; ++machine)
                if (entries[static_cast<std::size_t>(p - 1) * static_cast<std::size_t>(m.machines) +
                            static_cast<std::size_t>(machine - 1)] != 0)
                    m.bits.Set(machine, p, true);
        return m;
    }

  private:
    const std::string& file_;
};

}  // namespace

std::string CountOutOfRangeReason(const char* what, long long count) {
    return std::string(what) + " count " + std::to_string(count) + " is out of range " +
           std::to_string(kMinMatrixCount) + ".." + std::to_string(kMaxMatrixCount);
}

std::string EntryNotBinaryReason(std::string_view token) {
    return "entry " + QuotedToken(token) + " is not 0 or 1";
}

MatrixData ParseMatrixText(std::string_view text, const std::string& fileName, MatrixFormat format) {
    if (format == MatrixFormat::Routing) return MatrixOfRouting(ParseRoutingText(text, fileName));
    const Parser parser(fileName);
    // Left in place, the byte-order mark would stick to the first token or hide a leading '#'.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
        parser.Fail(1, "UTF-16 text is not supported; save the file as UTF-8 or ASCII");
    MatrixNameLines names(fileName);
    DataLines lines(text, names);
    DataLine first;
    if (!lines.Next(first)) parser.Fail(0, "the file holds no matrix (empty or comments only)");
    if (format == MatrixFormat::Auto) format = LooksLikeList(first) ? MatrixFormat::List : MatrixFormat::Grid;
    MatrixData matrix = format == MatrixFormat::List ? parser.List(first, lines) : parser.Grid(first, lines);
    // Both parsers have run `lines` to the end by now, so name lines after the last row are
    // included, and the counts they are checked against are final.
    names.GiveTo(matrix);
    return matrix;
}

// Auto is settled in two steps: the path decides on a routing sheet here, and ParseMatrixText then
// picks list or grid from the text, never routing.
MatrixData ReadMatrixFile(const std::string& path, MatrixFormat format) {
    if (ReadsAsRouting(path, format)) return MatrixOfRouting(ReadRoutingFile(path));
    return ParseMatrixText(ReadBoundedFile(path, kMaxMatrixFileBytes), path, format);
}

bool ReadsAsRouting(const std::string& path, MatrixFormat format) {
    return format == MatrixFormat::Routing || (format == MatrixFormat::Auto && IsRoutingPath(path));
}

BitMatrix BitsOf(const MatrixData& matrix) {
    return matrix.bits;
}

std::string FormatMatrixList(const MatrixData& matrix, const std::string& comment) {
    // A line break in the comment would end it early and let the rest be read as data. The blank
    // written after '#' likewise keeps a comment starting with '@' from being taken for a name
    // line.
    std::string oneLine = comment;
    for (char& c : oneLine)
        if (c == '\n' || c == '\r') c = ' ';
    std::string out = "# " + oneLine + "\n";
    out += std::to_string(matrix.machines) + " " + std::to_string(matrix.parts) + "\n";
    for (int m = 1; m <= matrix.machines; ++m) {
        // A machine without parts still gets a line, its number alone, which List accepts.
        out += std::to_string(m);
        for (int p = 1; p <= matrix.parts; ++p)
            if (matrix.At(m, p)) out += " " + std::to_string(p);
        out += "\n";
    }
    return out + FormatMatrixNameLines(matrix);
}

void WriteMatrixFile(const std::string& path, const MatrixData& matrix, const std::string& comment) {
    WriteFileAtomically(path, FormatMatrixList(matrix, comment));
}

}  // namespace cellform
