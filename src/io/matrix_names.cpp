/*
 * Collects name lines while a matrix is being read and attaches the names afterwards. Read checks
 * what a line can show by itself and stores it, without the matrix's counts, which may not be
 * known yet. GiveTo then tests the stored names of each side against those counts and fills a side
 * only when it is complete. FormatMatrixNameLines writes the same syntax back.
 */
#include "io/matrix_names.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "io/file_error.h"
#include "io/names.h"

namespace cellform {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::size_t SkipBlanks(std::string_view line, std::size_t pos) {
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    return pos;
}

}  // namespace

void MatrixNameLines::Fail(int line, const std::string& reason) const {
    throw FileError(file_, line, reason);
}

// Expects a line that starts with kNameLineMark, which it skips without testing.
void MatrixNameLines::Read(int lineNumber, std::string_view line) {
    std::size_t pos = kNameLineMark.size();
    std::size_t end = pos;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    const std::string_view word = line.substr(pos, end - pos);
    if (word != "machine" && word != "part")
        Fail(lineNumber, "unknown name line " + QuotedToken(line.substr(0, end)) + ": expected " +
                             std::string(kNameLineMark) + "machine or " + std::string(kNameLineMark) +
                             "part, a number and a name in double quotes");
    const bool machine = word == "machine";
    std::vector<Named>& side = machine ? machines_ : parts_;
    // Keeps the list from growing with the file, since repeated numbers are found only later, in
    // GiveSide.
    if (static_cast<int>(side.size()) == kMaxMatrixCount)
        Fail(lineNumber, "more than " + std::to_string(kMaxMatrixCount) + " " + std::string(word) + " names");

    pos = SkipBlanks(line, end);
    end = pos;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9')
        ++end;
    const std::string_view digits = line.substr(pos, end - pos);
    // A blank or the line end must follow the digits, so 3"Saw" and 3x are both refused.
    if (digits.empty() || (end < line.size() && !IsBlank(line[end])))
        Fail(lineNumber, "expected the " + std::string(word) + " number after " + std::string(kNameLineMark) +
                             std::string(word));
    int number = 0;
    for (char c : digits) {
        number = number * 10 + (c - '0');
        // Leaving at the first value above the limit keeps a digit run of any length from
        // overflowing; the message quotes the digits as written.
        if (number > kMaxMatrixCount) break;
    }
    if (number < 1 || number > kMaxMatrixCount)
        Fail(lineNumber, std::string(word) + " number " + QuotedToken(digits) + " is out of range 1.." +
                             std::to_string(kMaxMatrixCount));

    pos = SkipBlanks(line, end);
    if (pos >= line.size() || line[pos] != '"')
        Fail(lineNumber, "expected the " + std::string(word) + "'s name in double quotes after its number");
    std::optional<std::string> name = ReadQuotedName(line, pos);
    if (!name) Fail(lineNumber, "a name in double quotes is not closed on its line");
    if (SkipBlanks(line, pos) != line.size()) Fail(lineNumber, "text after the closing quote of a name");
    if (const std::optional<std::string> fault = NameFault(*name))
        Fail(lineNumber, std::string(word) + " name " + QuotedToken(*name) + " " + *fault);
    side.push_back({lineNumber, number, std::move(*name)});
}

void MatrixNameLines::GiveSide(const char* what, const std::vector<Named>& named, int count,
                               std::vector<std::string>& names) const {
    if (named.empty()) return;
    // The line that named each number, 0 for none; slot 0 is unused.
    std::vector<int> lineOf(static_cast<std::size_t>(count) + 1, 0);
    // The keys are views into `named`, which stays unchanged while the map lives.
    std::unordered_map<std::string_view, int> lineOfName;
    std::vector<std::string> out(static_cast<std::size_t>(count));
    for (const Named& n : named) {
        // Has to come before the lookup: Read allowed numbers up to kMaxMatrixCount, which may lie
        // beyond the end of lineOf, sized for this matrix.
        if (n.number > count)
            Fail(n.line, std::string(what) + " number " + std::to_string(n.number) + " is out of range 1.." +
                             std::to_string(count));
        if (const int first = lineOf[static_cast<std::size_t>(n.number)]; first != 0)
            Fail(n.line, std::string(what) + " " + std::to_string(n.number) +
                             " is named twice (first on line " + std::to_string(first) + ")");
        if (const auto [at, added] = lineOfName.try_emplace(n.name, n.line); !added)
            Fail(n.line, std::string(what) + " name " + QuotedToken(n.name) +
                             " is given twice (first on line " + std::to_string(at->second) + ")");
        lineOf[static_cast<std::size_t>(n.number)] = n.line;
        out[static_cast<std::size_t>(n.number - 1)] = n.name;
    }
    // The numbers are in range and distinct here, so an equal size means that every member is
    // named. The search skips slot 0 and the index it finds is the member's number: with 1 and 3
    // named of 3, it gives 2.
    if (static_cast<int>(named.size()) != count) {
        const int missing = static_cast<int>(std::find(lineOf.begin() + 1, lineOf.end(), 0) - lineOf.begin());
        Fail(0, std::string(what) + " names are given for " + std::to_string(named.size()) + " of " +
                    std::to_string(count) + " " + what + "s: " + what + " " + std::to_string(missing) +
                    " has none");
    }
    // Handed over only after all checks, so a fault leaves `names` as it was.
    names = std::move(out);
}

void MatrixNameLines::GiveTo(MatrixData& matrix) const {
    GiveSide("machine", machines_, matrix.machines, matrix.machineNames);
    GiveSide("part", parts_, matrix.parts, matrix.partNames);
}

std::string FormatMatrixNameLines(const MatrixData& matrix) {
    std::string out;
    // Numbers each name by its place plus one, the mapping GiveSide undoes when the file is read
    // again.
    const auto side = [&out](const char* word, const std::vector<std::string>& names) {
        for (std::size_t k = 0; k < names.size(); ++k)
            out += std::string(kNameLineMark) + word + " " + std::to_string(k + 1) + " " +
                   QuotedName(names[k]) + "\n";
    };
    side("machine", matrix.machineNames);
    side("part", matrix.partNames);
    return out;
}

}  // namespace cellform
