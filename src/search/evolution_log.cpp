/*
 * Formats the lines of the evolution log and adds them to the window under a byte limit. Every
 * line added here passes through PushLogLine, which checks the limit, counts the line and then
 * stores it. The group dumps read the previous side from the program state, so they have to run
 * before a candidate replaces the incumbent. IncumbentLines spares them from formatting an
 * unchanged incumbent again.
 */
#include "search/evolution_log.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "io/big5.h"
#include "model/group_text.h"

namespace cellform {

LogLimitError::LogLimitError(std::size_t limitBytes)
    : std::runtime_error("The evolution log reached its limit of " + std::to_string(limitBytes >> 20) +
                         " MiB and the run was stopped; use a smaller candidate list capacity or iteration "
                         "count") {}

void ClearLog(SearchWindow& window) {
    window.ClearLogLines();
    // The count is reset together with the lines; otherwise the next run would start with part of
    // its limit used up.
    window.Program().logBytes = 0;
}

namespace {

// Adds a line to the log, counting what it holds; throws LogLimitError when the line would take the
// log beyond its bound.
void PushLogLine(SearchWindow& window, std::string line) {
    ProgramState& state = window.Program();
    const std::size_t cost = line.size() + sizeof(std::string);
    // Comparing with the room left avoids overflow in a sum, and the min keeps the unsigned
    // subtraction from wrapping when the count already exceeds the limit. With a limit of 1000 and
    // 960 used, a cost of 40 still fits and 41 throws, before anything is counted or stored.
    if (cost > state.logLimitBytes - std::min(state.logBytes, state.logLimitBytes))
        throw LogLimitError(state.logLimitBytes);
    // Lines are counted even when they are not kept, so the limit stops a run at the same point
    // either way.
    state.logBytes += cost;
    if (state.logLinesKept) window.LogLines().push_back(std::move(line));
}

}  // namespace

void AppendLog(SearchWindow& window, std::string line) {
    PushLogLine(window, std::move(line));
}

void WriteLogHead(SearchWindow& window) {
    const ProgramState& state = window.Program();
    ClearLog(window);
    AppendLog(window, std::string(kInitialDataHeader));
    AppendLog(window, std::string(kSeparatorLine));
    DumpGroupChanges(window, state.BestCells, state.BestFamilies);
    AppendLog(window, std::string(kEvolutionHeader));
}

namespace {

// prefix, the group list text, "}": sized once and written in place.
std::string ListLine(std::string_view prefix, const GroupList& list) {
    std::string line;
    // The 1 is for the closing brace; the opening one is already the last character of the prefix.
    line.reserve(prefix.size() + GroupListTextLength(list) + 1);
    line.append(prefix);
    AppendGroupListText(line, list);
    line += '}';
    return line;
}

constexpr std::string_view kPreviousParts = "前一次的PART：{";
constexpr std::string_view kEvolvedParts = "演化後的PART：{";
constexpr std::string_view kPreviousCells = "前一次的CELL：{";
constexpr std::string_view kEvolvedCells = "演化後的CELL：{";

std::string NumberedLine(std::string_view a, int x, std::string_view b, int y, std::string_view c, int z) {
    std::string line;
    // A 32-bit int takes at most 11 characters with its sign, so three need 33 and fit without
    // reallocation.
    line.reserve(a.size() + b.size() + c.size() + 36);
    line.append(a);
    AppendDecimal(line, x);
    line.append(b);
    AppendDecimal(line, y);
    line.append(c);
    AppendDecimal(line, z);
    return line;
}

std::string EfficacyLine(std::string_view prefix, std::string_view efficacyText) {
    std::string line;
    line.reserve(prefix.size() + efficacyText.size() + 1);
    line.append(prefix);
    line.append(efficacyText);
    line += '%';
    return line;
}

}  // namespace

void DumpGroupChanges(SearchWindow& window, const GroupList& cells, const GroupList& families) {
    const ProgramState& state = window.Program();
    PushLogLine(window, ListLine(kPreviousParts, state.BestFamilies));
    PushLogLine(window, ListLine(kEvolvedParts, families));
    PushLogLine(window, std::string(kSeparatorLine));
    PushLogLine(window, ListLine(kPreviousCells, state.BestCells));
    PushLogLine(window, ListLine(kEvolvedCells, cells));
}

const std::string& IncumbentLines::Line(Side& side, const GroupList& list, std::string_view prefix) {
    // Lists are compared by content. The valid flag matters for an empty incumbent: it equals the
    // default list, and without the flag the first call would return an empty line instead of the
    // prefix and "}".
    if (!side.valid || side.list != list) {
        // A copy is kept because AcceptSolution overwrites the incumbent in place; a pointer to it
        // would compare equal to itself and the change would go unnoticed.
        side.list = list;
        side.line = ListLine(prefix, list);
        side.valid = true;
    }
    return side.line;
}

const std::string& IncumbentLines::PartsLine(const GroupList& families) {
    return Line(families_, families, kPreviousParts);
}

const std::string& IncumbentLines::CellsLine(const GroupList& cells) {
    return Line(cells_, cells, kPreviousCells);
}

void DumpGroupChanges(SearchWindow& window, const GroupList& cells, const GroupList& families,
                      IncumbentLines& incumbent) {
    const ProgramState& state = window.Program();
    // The returned reference points into the cache, so the line is copied into PushLogLine's
    // by-value parameter and the cached text survives.
    PushLogLine(window, incumbent.PartsLine(state.BestFamilies));
    PushLogLine(window, ListLine(kEvolvedParts, families));
    PushLogLine(window, std::string(kSeparatorLine));
    PushLogLine(window, incumbent.CellsLine(state.BestCells));
    PushLogLine(window, ListLine(kEvolvedCells, cells));
}

// Machine 3 going from cell 1 to cell 2 gives "嘗試將M3從Cell1to 2".
std::string MachineTryLine(int machine, int fromCell, int toCell) {
    return NumberedLine("嘗試將M", machine, "從Cell", fromCell, "to ", toCell);
}

std::string PartTryLine(int part, int fromFamily, int toFamily) {
    return NumberedLine("嘗試將P", part, "從Part", fromFamily, "to ", toFamily);
}

std::string IsolationLine(int machine, int part) {
    std::string line;
    // In UTF-8 the fixed pieces take 10, 4 and 12 bytes, and two ints at most 22 more, which makes
    // 48.
    line.reserve(48);
    line.append("嘗試將M");
    AppendDecimal(line, machine);
    line.append("及P");
    AppendDecimal(line, part);
    line.append("獨立出來");
    return line;
}

// The percent sign is added by EfficacyLine, so the text comes without one: "87.50" ends the line
// as "Eff=87.50%".
std::string AcceptedLine(std::string_view efficacyText) {
    return EfficacyLine("演化成功，Eff=", efficacyText);
}

std::string RejectedLine(std::string_view efficacyText) {
    return EfficacyLine("演化失敗，Eff=", efficacyText);
}

}  // namespace cellform
