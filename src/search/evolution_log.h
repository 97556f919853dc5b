#pragma once
// The evolution log of a search run: the lines of the log view Mem_Debug, the fixed lines and the
// lines the relocation passes write, the group dump, and the Big5 file the run saves at its end.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "io/big5.h"
#include "io/log_file.h"
#include "model/group_list.h"
#include "search/search_window.h"

namespace cellform {

// Fixed lines.
inline constexpr std::string_view kInitialDataHeader = "                初始資料";
inline constexpr std::string_view kSeparatorLine = "               ---------------";
inline constexpr std::string_view kEvolutionHeader = "                演化開始";
inline constexpr std::string_view kRuleLine =
    "=============================================================================="
    "=========================================================";
static_assert(kRuleLine.size() == 135 && kRuleLine.find_first_not_of('=') == std::string_view::npos);

// The log would grow beyond ProgramState::logLimitBytes (kMaxLogBytes unless a test lowers it); what()
// says so for the error box. A run with a huge candidate list capacity or iteration count is stopped
// by it rather than running out of memory.
class LogLimitError : public std::runtime_error {
  public:
    explicit LogLimitError(std::size_t limitBytes);
};

// The log is the lines of Mem_Debug. Appending beyond ProgramState::logLimitBytes throws LogLimitError;
// each line counts its bytes plus a string's own size (ProgramState::logBytes).
void ClearLog(SearchWindow& window);
void AppendLog(SearchWindow& window, std::string line);

// Writes the head of a run's log: clears it, then the initial-data header, the separator, the dump
// of the incumbent against itself and the evolution header.
void WriteLogHead(SearchWindow& window);
// Appends five lines: previous and evolved families, the separator, previous and evolved cells. The
// previous side is the incumbent (BestFamilies, BestCells); the evolved side is what is passed.
void DumpGroupChanges(SearchWindow& window, const GroupList& cells, const GroupList& families);

// The incumbent's two "previous" dump lines, remembered with the lists they were made from and made
// again only when the incumbent differs, so that repeated dumps against one incumbent do not format
// it each time.
class IncumbentLines {
  public:
    const std::string& PartsLine(const GroupList& families);
    const std::string& CellsLine(const GroupList& cells);

  private:
    struct Side {
        bool valid = false;
        GroupList list;
        std::string line;
    };
    static const std::string& Line(Side& side, const GroupList& list, std::string_view prefix);
    Side families_;
    Side cells_;
};

// The same five lines as DumpGroupChanges, the incumbent's taken from `incumbent`.
void DumpGroupChanges(SearchWindow& window, const GroupList& cells, const GroupList& families,
                      IncumbentLines& incumbent);

// Lines written by the relocation passes.
std::string MachineTryLine(int machine, int fromCell, int toCell);
std::string PartTryLine(int part, int fromFamily, int toFamily);
std::string IsolationLine(int machine, int part);
std::string AcceptedLine(std::string_view efficacyText);
std::string RejectedLine(std::string_view efficacyText);

}  // namespace cellform
