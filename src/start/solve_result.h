#pragma once
// The result of one Start as every front end reports it: one value read off the session's form and
// the run's outcome, written as the JSON object of `solve --json` or as a summary for a person.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "model/group_list.h"
#include "model/table.h"
#include "search/search_run.h"
#include "start/solve_session.h"

namespace cellform::start {

// The members of each group, in list order.
std::vector<std::vector<int>> GroupArrays(const GroupList& list);
// Groups as the final list boxes write them ("1 : (2,4,6)"), joined by two blanks.
std::string GroupsLine(const GroupList& list);

// What a solve reports, in the order of its JSON keys. The lists that grow with the matrix (the list
// boxes, the final table and the log) are the session's own, not copies: the value is valid while
// the session and the outcome it was read from are.
struct SolveResult {
    const char* status;  // StatusName
    std::string message;
    const std::string& cause;
    std::int64_t seed;
    std::string thresholdLine;
    const std::vector<std::string>& initialFamilies;
    const std::vector<std::string>& initialCells;
    const std::string& initialEfficacy;
    const std::string& finalEfficacy;
    std::vector<std::vector<int>> bestFamilies;
    std::vector<std::vector<int>> bestCells;
    // The matrix's names (index k - 1 names number k), empty when it has none: written as
    // `machine_names` and `part_names` beside the best cells when there are any.
    const std::vector<std::string>& machineNames;
    const std::vector<std::string>& partNames;
    const std::vector<std::string>& finalPartLines;
    const std::vector<std::string>& finalCellLines;
    const Table& gridFinal;  // rows of the best block matrix, row 0 first
    int cycles;
    long long evaluations;
    std::uint32_t elapsedMs;
    const std::vector<std::string>& log;
};

SolveResult SolveResultOf(const Session& session, const RunOutcome& outcome);

// The result as one JSON object, indented by two and ended by a line feed.
void WriteSolveJson(std::ostream& out, const SolveResult& result);
// A few lines for a person: efficacies, families, cells, time.
std::string SolveSummary(const std::string& path, const Session& session, const RunOutcome& outcome);

}  // namespace cellform::start
