#include "search/relocation.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/layout.h"
#include "model/number_text.h"
#include "model/tabu_list.h"
#include "search/candidate.h"
#include "search/evolution_log.h"

namespace cellform {
namespace {

// What GridTemp and the final list boxes show after the incumbent has been laid out. A rejected
// candidate is taken off the screen by copying this back, which leaves exactly what laying the
// incumbent out again would leave.
struct IncumbentView {
    bool valid = false;
    std::vector<TextId> grid;  // columns 0..MachineCount of GridTemp, rows 0..PartCount each
    std::vector<std::string> cellLines;
    std::vector<std::string> partLines;

    void Capture(SearchWindow& window) {
        const ProgramState& state = window.Program();
        // A table smaller than the layout (never the case in a run) is always laid out afresh.
        valid = state.GridTemp.ColCount() > state.MachineCount && state.GridTemp.RowCount() > state.PartCount;
        if (!valid) return;
        const auto rows = static_cast<std::size_t>(state.PartCount) + 1;
        grid.resize((static_cast<std::size_t>(state.MachineCount) + 1) * rows);
        for (int c = 0; c <= state.MachineCount; ++c)
            std::copy_n(state.GridTemp.ColumnIds(c), rows, grid.data() + static_cast<std::size_t>(c) * rows);
        cellLines = window.FinalCellLines();
        partLines = window.FinalFamilyLines();
    }

    void Restore(SearchWindow& window) const {
        ProgramState& state = window.Program();
        const auto rows = static_cast<std::size_t>(state.PartCount) + 1;
        for (int c = 0; c <= state.MachineCount; ++c)
            std::copy_n(grid.data() + static_cast<std::size_t>(c) * rows, rows, state.GridTemp.ColumnIds(c));
        window.FinalCellLines() = cellLines;
        window.FinalFamilyLines() = partLines;
    }
};

// The working data of one pass, sized once and refilled for every candidate.
struct Workspace {
    GroupOfArray machineCellOf;
    GroupOfArray partFamilyOf;
    IncumbentView incumbent;
    IncumbentLines incumbentLines;
    // Whether the tables hold exactly this matrix's layout, so that a candidate that places every
    // machine and part can be measured on the bit matrix without being laid out in GridTemp.
    bool measuresOnBits = false;
    // In that mode, whether GridTemp and the final list boxes show the incumbent.
    bool showsIncumbent = false;
    std::vector<std::uint64_t> scratch;

    Workspace(const ProgramState& state)
        : machineCellOf(static_cast<std::size_t>(state.MachineCount) + 1, 0),
          partFamilyOf(static_cast<std::size_t>(state.PartCount) + 1, 0) {
        const int cols = state.MachineCount + 1;
        const int rows = state.PartCount + 1;
        measuresOnBits = state.MachineCount >= 1 && state.PartCount >= 1 &&
                         state.sourceBits.Machines() == state.MachineCount &&
                         state.sourceBits.Parts() == state.PartCount && state.GridSource.ColCount() == cols &&
                         state.GridSource.RowCount() == rows && state.GridTemp.ColCount() == cols &&
                         state.GridTemp.RowCount() == rows;
    }
};

// Every entry 1..n of the array names a group.
bool EveryNumberGrouped(const GroupOfArray& groupOf) {
    return std::all_of(groupOf.begin() + 1, groupOf.end(), [](int id) { return id >= 1; });
}

// A candidate that places every machine and part, on tables that hold the matrix's layout, is
// measured on the bit matrix (the same text the laid-out table gives) and laid out only when it is
// taken: a rejected one would be taken off the screen again at once. Any other candidate is laid out
// in GridTemp and measured there.
bool Evaluate(SearchWindow& window, GroupList& cells, GroupList& families, Workspace& work) {
    ProgramState& state = window.Program();
    FillGroupOfMembers(work.machineCellOf, cells);
    FillGroupOfMembers(work.partFamilyOf, families);
    const bool onBits = work.measuresOnBits && EveryNumberGrouped(work.machineCellOf) &&
                        EveryNumberGrouped(work.partFamilyOf);
    if (!onBits) RenderCandidate(window, cells, families);
    DumpGroupChanges(window, cells, families, work.incumbentLines);
    std::string candidateText =
        onBits ? BlockEfficacy(state.sourceBits, work.partFamilyOf, work.machineCellOf, work.scratch)
               : ComputeEfficacy(state.GridTemp, work.partFamilyOf, work.machineCellOf);
    if (StrToFloat(candidateText) > StrToFloat(state.EfficacyText)) {
        if (onBits) RenderCandidate(window, cells, families);
        std::string accepted = AcceptedLine(candidateText);
        AcceptSolution(window, cells, families, std::move(candidateText), std::move(accepted));
        work.showsIncumbent = true;
        work.incumbent.valid = false;
        if (!onBits) work.incumbent.Capture(window);  // GridTemp and the list boxes show the new incumbent
        AppendLog(window, std::string(kRuleLine));
        return true;
    }
    cells = state.BestCells;
    families = state.BestFamilies;
    if (onBits) {
        if (!work.showsIncumbent) {
            RenderCandidate(window, state.BestCells, state.BestFamilies);
            work.showsIncumbent = true;
        }
    } else {
        if (work.incumbent.valid) {
            work.incumbent.Restore(window);
        } else {
            RenderCandidate(window, state.BestCells, state.BestFamilies);
            work.incumbent.Capture(window);
        }
        work.showsIncumbent = true;
    }
    AppendLog(window, RejectedLine(state.EfficacyText));
    AppendLog(window, std::string(kRuleLine));
    return false;
}

// Position of the first group with this id, or kNoGroup.
int FindGroupById(const GroupList& list, int id) {
    for (std::size_t g = 0; g < list.groups.size(); ++g) {
        if (list.groups[g].id == id) return static_cast<int>(g);
    }
    return kNoGroup;
}

// A deep copy with room for the group the isolation step may append.
GroupList CloneWithRoom(const GroupList& list) {
    GroupList copy;
    copy.groups.reserve(list.groups.size() + 1);
    copy = list;
    return copy;
}

int LastId(const GroupList& list) {
    return list.groups.empty() ? 0 : list.groups.back().id;
}

int RelocationPass(SearchWindow& window, bool movesMachine) {
    ProgramState& state = window.Program();
    const int capacity = StrToInt(window.CapacityText());
    const int tenure = StrToInt(window.TenureText());
    GroupList cells = CloneWithRoom(state.BestCells);
    GroupList families = CloneWithRoom(state.BestFamilies);
    const int column = state.random.Next() % state.MachineCount + 1;
    const int row = state.random.Next() % state.PartCount + 1;
    const int part = StrToInt(state.GridTemp.Cells(0, row));
    const int machine = StrToInt(state.GridTemp.Cells(column, 0));
    bool improved = false;

    // The moved element and its list; the other element follows it when a move empties a group.
    GroupList& moved = movesMachine ? cells : families;
    GroupList& other = movesMachine ? families : cells;
    const int element = movesMachine ? machine : part;
    const int follower = movesMachine ? part : machine;
    TabuList& tabu = movesMachine ? state.CellTabuList : state.PartTabuList;

    Workspace work(state);
    int evaluations = 0;

    for (int j = 1; j <= capacity; ++j) {
        const int source = FindGroupOfMember(moved, element);
        if (source == kNoGroup) continue;
        const int target = (j % 2 == 1) ? source + 1 : source - 1;
        if (target < 0 || target >= CountGroups(moved)) continue;
        const int sourceId = moved.groups[static_cast<std::size_t>(source)].id;
        const int targetId = moved.groups[static_cast<std::size_t>(target)].id;
        if (!ProposeMove(tabu, element, sourceId, targetId, tenure)) continue;
        AppendLog(window, movesMachine ? MachineTryLine(element, sourceId, targetId)
                                       : PartTryLine(element, sourceId, targetId));

        const bool emptiesSource = CountMembers(moved.groups[static_cast<std::size_t>(source)]) == 1;
        MoveMember(moved, element, source, target);
        if (emptiesSource) {
            // The source group is gone and the groups after it moved up one place and one id. The
            // follower joins the group of the other list paired with the target by id; when the two
            // lists no longer have the same number of groups that group may be missing, and the
            // candidate is then evaluated as it stands.
            const int targetNow = target > source ? target - 1 : target;
            const int partnerId = moved.groups[static_cast<std::size_t>(targetNow)].id;
            const int partner = FindGroupById(other, partnerId);
            const int own = FindGroupOfMember(other, follower);
            if (partner != kNoGroup && own != kNoGroup &&
                other.groups[static_cast<std::size_t>(own)].id != partnerId) {
                MoveMember(other, follower, own, partner);
            }
        }

        ++evaluations;
        if (Evaluate(window, cells, families, work)) improved = true;
    }

    if (improved) return evaluations;
    const int home = FindGroupOfMember(moved, element);
    if (home == kNoGroup || CountMembers(moved.groups[static_cast<std::size_t>(home)]) < 2)
        return evaluations;

    // Isolation: the moved element into a new group of its own list, the follower into a new group of
    // the other list. The element's group keeps a member; the follower's group may empty and go.
    const int followerHome = FindGroupOfMember(other, follower);
    AppendGroup(cells, LastId(cells) + 1);
    AppendGroup(families, LastId(families) + 1);
    MoveMember(moved, element, home, CountGroups(moved) - 1);
    if (followerHome != kNoGroup) MoveMember(other, follower, followerHome, CountGroups(other) - 1);
    AppendLog(window, IsolationLine(machine, part));
    ++evaluations;
    Evaluate(window, cells, families, work);
    return evaluations;
}

}  // namespace

int MachineRelocationPass(SearchWindow& window) {
    return RelocationPass(window, true);
}

int PartRelocationPass(SearchWindow& window) {
    return RelocationPass(window, false);
}

bool EvaluateCandidate(SearchWindow& window, GroupList& cells, GroupList& families) {
    Workspace work(window.Program());
    return Evaluate(window, cells, families, work);
}

}  // namespace cellform
