#include "search/search_run.h"

#include <exception>
#include <optional>

#include "io/log_file.h"
#include "model/group_list.h"
#include "model/number_text.h"
#include "model/tabu_list.h"
#include "model/threshold_list.h"
#include "search/evolution_log.h"
#include "search/initial_solution.h"
#include "search/relocation.h"

namespace cellform {
namespace {

// Shows the initial-solution panels and sizes GridFS like GridSource, with the corner label.
void ShowInitialPanels(SearchWindow& window) {
    ProgramState& state = window.Program();
    window.ShowInitialPanels();
    state.GridFS.Resize(state.GridSource.ColCount(), state.GridSource.RowCount());
    state.GridFS.SetCells(0, 0, kLayoutCorner);
}

// GridFinal and GridTemp take the size of the solution and every cell of GridFS.
void PrepareFinalTables(ProgramState& state) {
    state.GridFinal.Resize(state.MachineCount + 1, state.PartCount + 1);
    state.GridTemp.Resize(state.MachineCount + 1, state.PartCount + 1);
    for (int c = 0; c <= state.MachineCount; ++c) {
        for (int r = 0; r <= state.PartCount; ++r) {
            state.GridFinal.SetCellId(c, r, state.GridFS.CellId(c, r));
            state.GridTemp.SetCellId(c, r, state.GridFinal.CellId(c, r));
        }
    }
}

// Whether the run was asked to stop; read before every pass.
bool CancelRequested(const RunControl& control) {
    return control.cancel != nullptr && control.cancel->load(std::memory_order_relaxed);
}

// Cycles of machine and part relocation passes until a cycle leaves the efficacy text unchanged, or
// until the control's cancel flag stops them before a pass. Returns false when they were stopped.
// The log file, when there is one, is written batch by batch as the passes add lines, so that little is
// left to write once they end.
bool RunCycles(SearchWindow& window, int iterations, RunStats& stats, const RunControl& control,
               LogFileStream* logFile) {
    ProgramState& state = window.Program();
    std::string previous = "0.00";
    RunProgress progress;
    const auto report = [&] {
        if (logFile) logFile->CatchUp(window.LogLines());
        if (!control.onProgress) return;
        progress.cycle = stats.cycles;
        if (progress.efficacyText != state.EfficacyText) progress.efficacyText = state.EfficacyText;
        control.onProgress(progress);
    };
    for (;;) {
        ++stats.cycles;
        for (int i = 0; i < iterations; ++i) {
            if (CancelRequested(control)) return false;
            stats.evaluations += MachineRelocationPass(window);
            report();
        }
        EmptyTabu(state.CellTabuList);
        for (int i = 0; i < iterations; ++i) {
            if (CancelRequested(control)) return false;
            stats.evaluations += PartRelocationPass(window);
            report();
        }
        EmptyTabu(state.PartTabuList);
        if (state.EfficacyText == previous) return true;
        previous = state.EfficacyText;
    }
}

void Run(SearchWindow& window, std::uint32_t seed, const std::function<std::uint32_t()>& tickCount,
         const RunControl& control, RunOutcome& outcome) {
    ProgramState& state = window.Program();

    // Preparation.
    state.random.Seed(seed);
    ClearGroupList(state.BestFamilies);
    ClearGroupList(state.BestCells);
    if (ThresholdsEmpty(state.ProductThresholds)) {
        outcome.status = RunStatus::NoThreshold;
        return;
    }
    ShowInitialPanels(window);

    // Initial solution.
    const GroupOfArray partFamilyOf = BuildInitialFamilies(window);
    BuildInitialCells(window, partFamilyOf);
    outcome.initialEfficacy = state.EfficacyText;
    outcome.initialCells = state.BestCells;
    outcome.initialFamilies = state.BestFamilies;
    window.ShowFinalPanel(false);
    if (CountGroups(state.BestFamilies) == 0 || CountGroups(state.BestCells) == 0) {
        outcome.status = RunStatus::GroupsEmpty;
        return;
    }
    if (CountGroups(state.BestFamilies) != CountGroups(state.BestCells)) {
        outcome.status = RunStatus::GroupCountMismatch;
        return;
    }

    // Search set-up.
    window.ShowFinalPanel(true);
    PrepareFinalTables(state);
    const int iterations = StrToInt(window.IterationText());
    window.FinalFamilyLines() = window.InitialFamilyLines();
    window.FinalCellLines() = window.InitialCellLines();
    WriteLogHead(window);
    window.ShowBestEfficacy(state.EfficacyText);
    window.SetRunControlsEnabled(false);
    const std::uint32_t startTick = tickCount();
    std::optional<LogFileStream> logFile;
    if (!window.LogFilePath().empty()) logFile.emplace(window.LogFilePath());

    // Cycles. A failure inside a pass leaves no control locked and no tabu entry behind.
    try {
        if (!RunCycles(window, iterations, outcome.stats, control, logFile ? &*logFile : nullptr)) {
            // Stopped between passes: the tabu lists are emptied as at the end of a batch.
            EmptyTabu(state.CellTabuList);
            EmptyTabu(state.PartTabuList);
            outcome.status = RunStatus::Cancelled;
        }
    } catch (...) {
        EmptyTabu(state.CellTabuList);
        EmptyTabu(state.PartTabuList);
        window.SetRunControlsEnabled(true);
        throw;
    }

    // Results.
    outcome.stats.elapsedMs =
        tickCount() - startTick;  // modulo 2^32: a wrapped counter still subtracts right
    window.ShowTimeTaken(outcome.stats.elapsedMs);
    window.SetRunControlsEnabled(true);
    if (logFile) logFile->Commit(window.LogLines());
}

}  // namespace

RunOutcome RunSearch(SearchWindow& window, std::uint32_t seed,
                     const std::function<std::uint32_t()>& tickCount, const RunControl& control) {
    RunOutcome outcome;
    try {
        Run(window, seed, tickCount, control, outcome);
    } catch (const LogSaveError& e) {
        outcome.status = RunStatus::Failed;
        outcome.error = e.what();
        outcome.cause = e.cause;
    } catch (const std::exception& e) {
        outcome.status = RunStatus::Failed;
        outcome.error = e.what();
    }
    outcome.finalEfficacy = window.Program().EfficacyText;
    return outcome;
}

}  // namespace cellform
