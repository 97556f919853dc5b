// Solutions found by the optimiser (or any other method) offered to the window's incumbent.
#include <vector>

#include "model/layout.h"
#include "model/number_text.h"
#include "search/candidate.h"
#include "search/evolution_log.h"
#include "search/search_run.h"
#include "ui/form/frm_main.h"

namespace cellform {

namespace {

// Every number 1..count exactly once over the groups, and ids 1..K in list order.
bool HoldsEachOnce(const GroupList& list, int count) {
    std::vector<char> seen(static_cast<std::size_t>(count) + 1, 0);
    int total = 0;
    for (std::size_t g = 0; g < list.groups.size(); ++g) {
        if (list.groups[g].id != static_cast<int>(g) + 1) return false;
        for (int n : list.groups[g].members) {
            if (n < 1 || n > count || seen[static_cast<std::size_t>(n)]) return false;
            seen[static_cast<std::size_t>(n)] = 1;
            ++total;
        }
    }
    return total == count;
}

}  // namespace

bool TFrm_Main::OfferSolution(const GroupList& cells, const GroupList& families, const std::string& method) {
    // A solution that does not place every machine and every part exactly once cannot be laid out.
    if (MachineCount < 1 || PartCount < 1 || cells.groups.empty() ||
        CountGroups(cells) != CountGroups(families) || !HoldsEachOnce(cells, MachineCount) ||
        !HoldsEachOnce(families, PartCount))
        return false;

    // Laid out and measured exactly as the search measures a candidate; GridTemp and the final list
    // boxes are put back as they were when the solution is not taken.
    const Table savedTemp = GridTemp;
    const std::vector<std::string> savedCells = List_FinalCell.items;
    const std::vector<std::string> savedParts = List_FinalPart.items;
    // The efficacy reads the whole table, so it must hold exactly this matrix's layout.
    if (GridTemp.ColCount() != MachineCount + 1 || GridTemp.RowCount() != PartCount + 1)
        GridTemp.Resize(MachineCount + 1, PartCount + 1);
    // The corner a Start gives the layouts, also when no Start completed before.
    GridTemp.SetCells(0, 0, kLayoutCorner);
    RenderCandidate(*this, cells, families);
    const std::string text =
        ComputeEfficacy(GridTemp, GroupOfMembers(families, PartCount), GroupOfMembers(cells, MachineCount));

    // With no incumbent (no solution held, as before the first Start) any solution is taken.
    const bool haveIncumbent =
        !BestCells.groups.empty() && !BestFamilies.groups.empty() && !EfficacyText.empty();
    if (haveIncumbent && !(StrToFloat(text) > StrToFloat(EfficacyText))) {
        GridTemp = savedTemp;
        List_FinalCell.items = savedCells;
        List_FinalPart.items = savedParts;
        return false;
    }

    // A log that no completed Start has written (the start-up text, or a Start stopped by a check)
    // gets the head a Start writes, so that the accepted line follows it as a candidate's would.
    if (Mem_Debug.lines.empty() || Mem_Debug.lines.front() != kInitialDataHeader) WriteLogHead(*this);
    std::string line = "進階最佳化(" + method + ")，Eff=" + text + "%";
    AcceptSolution(*this, cells, families, text, std::move(line));
    GroupFinal.visible = true;
    GridFinal.visible = true;
    UpdateResultMenus();
    return true;
}

}  // namespace cellform
