#include "io/matrix_file.h"

#include <optional>

#include "io/atomic_file.h"
#include "io/bounded_read.h"

namespace cellform {

namespace {

// A file larger than this cannot be a matrix of at most 2000 x 2000 entries in either format.
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\v' || c == '\f';
}

struct DataLine {
    int number = 0;  // 1-based line number in the file
    std::vector<std::string_view> tokens;
};

// Splits the text into the lines that carry data: line ends are LF, CR LF or a lone CR; a '#' starts
// a comment that runs to the end of the line; blank lines are skipped.
std::vector<DataLine> DataLines(std::string_view text) {
    std::vector<DataLine> lines;
    int number = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        std::string_view line = text.substr(pos, end - pos);
        ++number;
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        pos = end + 1;

        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        DataLine data{number, {}};
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && IsSeparator(line[i]))
                ++i;
            const std::size_t start = i;
            while (i < line.size() && !IsSeparator(line[i]))
                ++i;
            if (i > start) data.tokens.push_back(line.substr(start, i - start));
        }
        if (!data.tokens.empty()) lines.push_back(std::move(data));
    }
    return lines;
}

// A plain decimal number of at most nine digits; nullopt for anything else (signs, points, letters,
// or a number too long to be a count).
std::optional<int> WholeNumber(std::string_view token) {
    if (token.empty() || token.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : token) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool LooksLikeList(const DataLine& first) {
    if (first.tokens.size() != 2) return false;
    const std::optional<int> a = WholeNumber(first.tokens[0]);
    const std::optional<int> b = WholeNumber(first.tokens[1]);
    return a && b && (*a >= 2 || *b >= 2);
}

class Parser {
  public:
    explicit Parser(const std::string& file) : file_(file) {}

    [[noreturn]] void Fail(int line, const std::string& reason) const {
        throw MatrixFileError(file_, line, reason);
    }

    int Number(const DataLine& line, std::string_view token) const {
        const std::optional<int> value = WholeNumber(token);
        if (!value) {
            if (!token.empty() && token.find_first_not_of("0123456789") == std::string_view::npos)
                Fail(line.number, "number " + QuotedToken(token) + " is out of range");
            Fail(line.number, QuotedToken(token) + " is not a whole number");
        }
        return *value;
    }

    void CheckCount(int line, int count, const char* what) const {
        if (!CountInRange(count)) Fail(line, CountOutOfRangeReason(what, count));
    }

    MatrixData List(const std::vector<DataLine>& lines) const {
        const DataLine& head = lines.front();
        if (head.tokens.size() != 2)
            Fail(head.number, "the first data line must hold the machine and part counts");
        MatrixData m;
        m.machines = Number(head, head.tokens[0]);
        m.parts = Number(head, head.tokens[1]);
        CheckCount(head.number, m.machines, "machine");
        CheckCount(head.number, m.parts, "part");
        m.entries.assign(static_cast<std::size_t>(m.machines) * m.parts, 0);

        std::vector<int> listedOn(static_cast<std::size_t>(m.machines) + 1, 0);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const DataLine& line = lines[i];
            const int machine = Number(line, line.tokens[0]);
            if (machine < 1 || machine > m.machines)
                Fail(line.number, "machine number " + std::to_string(machine) + " is out of range 1.." +
                                      std::to_string(m.machines));
            if (listedOn[machine] != 0)
                Fail(line.number, "machine " + std::to_string(machine) + " is listed twice (first on line " +
                                      std::to_string(listedOn[machine]) + ")");
            listedOn[machine] = line.number;
            for (std::size_t t = 1; t < line.tokens.size(); ++t) {
                const int part = Number(line, line.tokens[t]);
                if (part < 1 || part > m.parts)
                    Fail(line.number, "part number " + std::to_string(part) + " is out of range 1.." +
                                          std::to_string(m.parts));
                m.entries[static_cast<std::size_t>(part - 1) * m.machines + (machine - 1)] = 1;
            }
        }
        return m;
    }

    MatrixData Grid(const std::vector<DataLine>& lines) const {
        MatrixData m;
        const DataLine& first = lines.front();
        m.machines = static_cast<int>(std::min<std::size_t>(first.tokens.size(), kMaxMatrixCount + 1));
        CheckCount(first.number, m.machines, "machine");
        for (const DataLine& line : lines) {
            if (m.parts == kMaxMatrixCount) CheckCount(line.number, m.parts + 1, "part");
            if (static_cast<int>(line.tokens.size()) != m.machines)
                Fail(line.number, "row has " + std::to_string(line.tokens.size()) + " entries, expected " +
                                      std::to_string(m.machines) + " as on line " +
                                      std::to_string(first.number));
            for (std::string_view token : line.tokens) {
                if (token != "0" && token != "1") Fail(line.number, EntryNotBinaryReason(token));
                m.entries.push_back(token == "1" ? 1 : 0);
            }
            ++m.parts;
        }
        CheckCount(lines.back().number, m.parts, "part");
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
    const Parser parser(fileName);
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
        parser.Fail(1, "UTF-16 text is not supported; save the file as UTF-8 or ASCII");
    const std::vector<DataLine> lines = DataLines(text);
    if (lines.empty()) parser.Fail(0, "the file holds no matrix (empty or comments only)");
    if (format == MatrixFormat::Auto)
        format = LooksLikeList(lines.front()) ? MatrixFormat::List : MatrixFormat::Grid;
    return format == MatrixFormat::List ? parser.List(lines) : parser.Grid(lines);
}

MatrixData ReadMatrixFile(const std::string& path, MatrixFormat format) {
    return ParseMatrixText(ReadBoundedFile(path, kMaxFileBytes), path, format);
}

BitMatrix BitsOf(const MatrixData& matrix) {
    BitMatrix bits(matrix.machines, matrix.parts);
    for (int p = 1; p <= matrix.parts; ++p)
        for (int m = 1; m <= matrix.machines; ++m)
            if (matrix.At(m, p)) bits.Set(m, p, true);
    return bits;
}

std::string FormatMatrixList(const MatrixData& matrix, const std::string& comment) {
    std::string oneLine = comment;
    for (char& c : oneLine)
        if (c == '\n' || c == '\r') c = ' ';
    std::string out = "# " + oneLine + "\n";
    out += std::to_string(matrix.machines) + " " + std::to_string(matrix.parts) + "\n";
    for (int m = 1; m <= matrix.machines; ++m) {
        out += std::to_string(m);
        for (int p = 1; p <= matrix.parts; ++p)
            if (matrix.At(m, p)) out += " " + std::to_string(p);
        out += "\n";
    }
    return out;
}

void WriteMatrixFile(const std::string& path, const MatrixData& matrix, const std::string& comment) {
    WriteFileAtomically(path, FormatMatrixList(matrix, comment));
}

}  // namespace cellform
