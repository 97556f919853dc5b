#include "io/solution_file.h"

#include <algorithm>
#include <cstdint>

#include "io/atomic_file.h"
#include "io/bounded_read.h"
#include "io/matrix_file.h"

namespace cellform {

namespace {

// A solution of at most 2000 machines and 2000 parts fits in a small fraction of this, comments
// included.
constexpr std::size_t kMaxSolutionFileBytes = std::size_t{4} << 20;

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\v' || c == '\f';
}

class Parser {
  public:
    Parser(const std::string& file, int line) : file_(file), line_(line) {}

    [[noreturn]] void Fail(const std::string& reason) const { throw FileError(file_, line_, reason); }

    // The members of one side: "EMPTY" alone, or whole numbers 1..kMaxMatrixCount.
    std::vector<int> Side(std::string_view side, const char* what, const char* where) const {
        std::vector<std::string_view> tokens;
        std::size_t i = 0;
        while (i < side.size()) {
            while (i < side.size() && IsSeparator(side[i]))
                ++i;
            const std::size_t start = i;
            while (i < side.size() && !IsSeparator(side[i]))
                ++i;
            if (i > start) tokens.push_back(side.substr(start, i - start));
        }
        if (tokens.empty())
            Fail(std::string("no ") + what + " numbers " + where + " ' - ' (write " +
                 std::string(kEmptySide) + " for none)");
        std::vector<int> members;
        if (tokens.size() == 1 && tokens.front() == kEmptySide) return members;
        for (std::string_view token : tokens) {
            if (token == kEmptySide) Fail(std::string(kEmptySide) + " must stand alone on its side of ' - '");
            members.push_back(Number(token, what));
        }
        return members;
    }

  private:
    int Number(std::string_view token, const char* what) const {
        if (token.find_first_not_of("0123456789") != std::string_view::npos)
            Fail(QuotedToken(token) + " is not a whole number");
        int value = 0;
        for (char c : token) {
            value = value * 10 + (c - '0');
            if (value > kMaxMatrixCount) break;
        }
        if (value < 1 || value > kMaxMatrixCount) Fail(NumberOutOfRangeReason(what, token));
        return value;
    }

    const std::string& file_;
    int line_;
};

}  // namespace

std::string NumberOutOfRangeReason(const char* what, std::string_view number) {
    return std::string(what) + " number " + QuotedToken(number) + " is out of range 1.." +
           std::to_string(kMaxMatrixCount);
}

SolutionFile ParseSolutionText(std::string_view text, const std::string& fileName) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
        throw FileError(fileName, 1, "UTF-16 text is not supported; save the file as UTF-8 or ASCII");
    SolutionFile solution;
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
        if (line.find_first_not_of(" \t,\v\f") == std::string_view::npos) continue;
        const Parser parser(fileName, number);
        const std::size_t dash = line.find('-');
        if (dash == std::string_view::npos) parser.Fail("expected machine numbers, ' - ', part numbers");
        if (line.find('-', dash + 1) != std::string_view::npos)
            parser.Fail("more than one ' - ' on the line");
        if (static_cast<int>(solution.lines.size()) == kMaxMatrixCount)
            parser.Fail("more than " + std::to_string(kMaxMatrixCount) + " cells");
        solution.grouping.cells.push_back(parser.Side(line.substr(0, dash), "machine", "before"));
        solution.grouping.families.push_back(parser.Side(line.substr(dash + 1), "part", "after"));
        solution.lines.push_back(number);
    }
    if (solution.lines.empty())
        throw FileError(fileName, 0, "the file holds no cell (empty or comments only)");
    return solution;
}

SolutionFile ReadSolutionFile(const std::string& path) {
    return ParseSolutionText(ReadBoundedFile(path, kMaxSolutionFileBytes), path);
}

std::string FormatSolution(const Grouping& grouping, const std::string& comment) {
    std::string out = "# ";
    for (char c : comment) {
        if (c == '\r') continue;
        out += c == '\n' ? std::string("\n# ") : std::string(1, c);
    }
    out += "\n";
    auto side = [&out](const std::vector<int>& members) {
        if (members.empty()) out += kEmptySide;
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (i > 0) out += ' ';
            out += std::to_string(members[i]);
        }
    };
    static const std::vector<int> kNone;
    for (std::size_t k = 0; k < std::max(grouping.cells.size(), grouping.families.size()); ++k) {
        side(k < grouping.cells.size() ? grouping.cells[k] : kNone);
        out += " - ";
        side(k < grouping.families.size() ? grouping.families[k] : kNone);
        out += "\n";
    }
    return out;
}

void WriteSolutionFile(const std::string& path, const Grouping& grouping, const std::string& comment) {
    WriteFileAtomically(path, FormatSolution(grouping, comment));
}

}  // namespace cellform
