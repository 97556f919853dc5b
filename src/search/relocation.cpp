#include "search/relocation.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/layout.h"
#include "model/number_text.h"
#include "model/tabu_list.h"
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

    void Capture(const FormState& form) {
        // A table smaller than the layout (never the case in a run) is always laid out afresh.
        valid = form.GridTemp.ColCount() > form.MachineCount && form.GridTemp.RowCount() > form.PartCount;
        if (!valid) return;
        const auto rows = static_cast<std::size_t>(form.PartCount) + 1;
        grid.resize((static_cast<std::size_t>(form.MachineCount) + 1) * rows);
        for (int c = 0; c <= form.MachineCount; ++c)
            std::copy_n(form.GridTemp.ColumnIds(c), rows, grid.data() + static_cast<std::size_t>(c) * rows);
        cellLines = form.List_FinalCell.items;
        partLines = form.List_FinalPart.items;
    }

    void Restore(FormState& form) const {
        const auto rows = static_cast<std::size_t>(form.PartCount) + 1;
        for (int c = 0; c <= form.MachineCount; ++c)
            std::copy_n(grid.data() + static_cast<std::size_t>(c) * rows, rows, form.GridTemp.ColumnIds(c));
        form.List_FinalCell.items = cellLines;
        form.List_FinalPart.items = partLines;
    }
};

// The working data of one pass, sized once and refilled for every candidate.
struct Workspace {
    GroupOfArray machineCellOf;
    GroupOfArray partFamilyOf;
    IncumbentView incumbent;
    IncumbentLines incumbentLines;
    Workspace(int machines, int parts)
        : machineCellOf(static_cast<std::size_t>(machines) + 1, 0),
          partFamilyOf(static_cast<std::size_t>(parts) + 1, 0) {}
};

// Entry n := id of the group holding n. Each number stands in exactly one group, so one walk over the
// list gives what a search for every number from the front would give.
void FillGroupOf(GroupOfArray& groupOf, const GroupList& list) {
    for (const Group& g : list.groups) {
        for (int n : g.members) {
            if (n >= 1 && static_cast<std::size_t>(n) < groupOf.size())
                groupOf[static_cast<std::size_t>(n)] = g.id;
        }
    }
}

bool Evaluate(FormState& form, GroupList& cells, GroupList& families, Workspace& work) {
    FillGroupOf(work.machineCellOf, cells);
    FillGroupOf(work.partFamilyOf, families);
    RenderCandidate(form, cells, families);
    DumpGroupChanges(form, cells, families, work.incumbentLines);
    std::string candidateText = ComputeEfficacy(form.GridTemp, work.partFamilyOf, work.machineCellOf);
    if (StrToFloat(candidateText) > StrToFloat(form.EfficacyText)) {
        form.EfficacyText = std::move(candidateText);
        form.Lbl_Final.caption = "Efficacy:" + form.EfficacyText + "%";
        CopyGrid(form.GridTemp, form.GridFinal, form.MachineCount, form.PartCount);
        // Copy-assignment makes the same deep copies as releasing and cloning, reusing the storage.
        form.BestCells = cells;
        form.BestFamilies = families;
        work.incumbent.Capture(form);  // GridTemp and the list boxes show the new incumbent
        AppendLog(form, AcceptedLine(form.EfficacyText));
        AppendLog(form, std::string(kRuleLine));
        return true;
    }
    cells = form.BestCells;
    families = form.BestFamilies;
    if (work.incumbent.valid) {
        work.incumbent.Restore(form);
    } else {
        RenderCandidate(form, form.BestCells, form.BestFamilies);
        work.incumbent.Capture(form);
    }
    AppendLog(form, RejectedLine(form.EfficacyText));
    AppendLog(form, std::string(kRuleLine));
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

int RelocationPass(FormState& form, bool movesMachine) {
    const int capacity = StrToInt(form.Edit_Capacity.caption);
    const int tenure = StrToInt(form.Edit_TabuTimes.caption);
    GroupList cells = CloneWithRoom(form.BestCells);
    GroupList families = CloneWithRoom(form.BestFamilies);
    const int column = form.random.Next() % form.MachineCount + 1;
    const int row = form.random.Next() % form.PartCount + 1;
    const int part = StrToInt(form.GridTemp.Cells(0, row));
    const int machine = StrToInt(form.GridTemp.Cells(column, 0));
    bool improved = false;

    // The moved element and its list; the other element follows it when a move empties a group.
    GroupList& moved = movesMachine ? cells : families;
    GroupList& other = movesMachine ? families : cells;
    const int element = movesMachine ? machine : part;
    const int follower = movesMachine ? part : machine;
    TabuList& tabu = movesMachine ? form.CellTabuList : form.PartTabuList;

    Workspace work(form.MachineCount, form.PartCount);
    int evaluations = 0;

    for (int j = 1; j <= capacity; ++j) {
        const int source = FindGroupOfMember(moved, element);
        if (source == kNoGroup) continue;
        const int target = (j % 2 == 1) ? source + 1 : source - 1;
        if (target < 0 || target >= CountGroups(moved)) continue;
        const int sourceId = moved.groups[static_cast<std::size_t>(source)].id;
        const int targetId = moved.groups[static_cast<std::size_t>(target)].id;
        if (FindTabu(tabu, element, sourceId, targetId) != kNoTabu) {
            AgeTabu(tabu, element, sourceId, targetId);
            continue;
        }
        AddTabu(tabu, element, sourceId, targetId, tenure);
        AppendLog(form, movesMachine ? MachineTryLine(element, sourceId, targetId)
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
        if (Evaluate(form, cells, families, work)) improved = true;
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
    AppendLog(form, IsolationLine(machine, part));
    ++evaluations;
    Evaluate(form, cells, families, work);
    return evaluations;
}

}  // namespace

int MachineRelocationPass(FormState& form) {
    return RelocationPass(form, true);
}

int PartRelocationPass(FormState& form) {
    return RelocationPass(form, false);
}

bool EvaluateCandidate(FormState& form, GroupList& cells, GroupList& families) {
    Workspace work(form.MachineCount, form.PartCount);
    return Evaluate(form, cells, families, work);
}

}  // namespace cellform
