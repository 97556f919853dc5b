#pragma once
// "The window" as the Start method sees it: the working tables and program-wide values, the texts of
// the three parameter fields, the lines of the four solution list boxes and of the log view, the
// captions a run writes, and the panels and controls a run shows or locks. The form implements it
// over its controls; nothing else of the window (no other control, no menu) is known to the search.
#include <cstdint>
#include <string>
#include <vector>

#include "model/program_state.h"

namespace cellform {

class SearchWindow {
  public:
    virtual ~SearchWindow() = default;

    // The working tables and the program-wide values.
    virtual ProgramState& Program() = 0;

    // The texts of the parameter fields: candidate list capacity, tabu tenure, iteration count.
    virtual const std::string& CapacityText() const = 0;
    virtual const std::string& TenureText() const = 0;
    virtual const std::string& IterationText() const = 0;

    // The lines of the list boxes of the initial solution and of the best solution.
    virtual std::vector<std::string>& InitialFamilyLines() = 0;
    virtual std::vector<std::string>& InitialCellLines() = 0;
    virtual std::vector<std::string>& FinalFamilyLines() = 0;
    virtual std::vector<std::string>& FinalCellLines() = 0;

    // The lines of the log view, and the file a completed run saves them to.
    virtual std::vector<std::string>& LogLines() = 0;
    // Empties the log's lines (the head of a run starts with it).
    virtual void ClearLogLines() { LogLines().clear(); }
    virtual const std::string& LogFilePath() const = 0;

    // Captions: the efficacy text of the initial solution and of the best solution, the time a run's
    // cycles took.
    virtual void ShowInitialEfficacy(const std::string& efficacyText) = 0;
    virtual void ShowBestEfficacy(const std::string& efficacyText) = 0;
    virtual void ShowTimeTaken(std::uint32_t milliseconds) = 0;

    // The panels of the initial solution (the final-solution tables included), the group box of the
    // final solution, and the controls a run locks while its cycles run.
    virtual void ShowInitialPanels() = 0;
    virtual void ShowFinalPanel(bool shown) = 0;
    virtual void SetRunControlsEnabled(bool enabled) = 0;
};

}  // namespace cellform
