/*
 * Shows a candidate solution on the window and, when it is taken, makes it the incumbent.
 * RenderCandidate has to run first with the same lists, because AcceptSolution copies whatever
 * GridTemp then holds.
 */
#include "search/candidate.h"

#include "model/group_text.h"
#include "model/layout.h"
#include "search/evolution_log.h"

namespace cellform {

void RenderCandidate(SearchWindow& window, const GroupList& cells, const GroupList& families) {
    ProgramState& state = window.Program();
    WriteGroupLines(window.FinalCellLines(), cells, ",");
    WriteColumnHeaders(state.GridTemp, cells);
    WriteGroupLines(window.FinalFamilyLines(), families, ",");
    WriteRowHeaders(state.GridTemp, families);
    FillLayoutBody(state.GridSource, state.GridTemp, state.MachineCount, state.PartCount);
}

void AcceptSolution(SearchWindow& window, const GroupList& cells, const GroupList& families,
                    std::string efficacyText, std::string logLine) {
    ProgramState& state = window.Program();
    state.EfficacyText = std::move(efficacyText);
    window.ShowBestEfficacy(state.EfficacyText);
    // The extra column and row hold the headers. The size has to be right before CopyGrid, and a
    // grid that already fits is left as it is.
    if (state.GridFinal.ColCount() != state.MachineCount + 1 ||
        state.GridFinal.RowCount() != state.PartCount + 1)
        state.GridFinal.Resize(state.MachineCount + 1, state.PartCount + 1);
    CopyGrid(state.GridTemp, state.GridFinal, state.MachineCount, state.PartCount);
    // Copy-assignment makes the same deep copies as releasing and cloning, reusing the storage.
    state.BestCells = cells;
    state.BestFamilies = families;
    // Logging comes last: AppendLog may throw LogLimitError, and by then the incumbent is
    // completely in place.
    AppendLog(window, std::move(logLine));
}

}  // namespace cellform
