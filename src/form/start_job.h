#pragma once
// A Start that runs on a worker thread on state of its own, so that the form is never read or
// written by two threads: the job copies what the run reads (the tables, thresholds, parameter
// texts, list boxes and program values, with a text pool of its own) and is lent the form's log
// lines, runs the search on them as its window, and hands everything back on the window's thread.
// Meanwhile the form shows no log: the run clears it anyway, and the old lines are freed on a thread
// of their own as soon as it does, so that a log of millions of lines neither doubles the memory
// nor holds up the run.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "form/form_state.h"
#include "search/search_run.h"

namespace cellform {

class StartJob : public SearchWindow {
  public:
    // Takes its copies from `form` (window thread); the run is seeded with `seed` and timed with
    // `tickCount`.
    StartJob(FormState& form, std::uint32_t seed, std::function<std::uint32_t()> tickCount);
    StartJob(const StartJob&) = delete;
    StartJob& operator=(const StartJob&) = delete;
    ~StartJob() override;

    // The search run (worker thread).
    RunOutcome Run(const RunControl& control);
    // Puts what the run left into `form` (window thread): the solution tables and values, the list
    // boxes, the captions and panels the run showed, and the log lines (the lent ones when the run
    // ended before it cleared them).
    void HandBack(FormState& form);

    // --- SearchWindow ---
    ProgramState& Program() override { return state_; }
    const std::string& CapacityText() const override { return capacity_; }
    const std::string& TenureText() const override { return tenure_; }
    const std::string& IterationText() const override { return iteration_; }
    std::vector<std::string>& InitialFamilyLines() override { return initialFamilies_; }
    std::vector<std::string>& InitialCellLines() override { return initialCells_; }
    std::vector<std::string>& FinalFamilyLines() override { return finalFamilies_; }
    std::vector<std::string>& FinalCellLines() override { return finalCells_; }
    std::vector<std::string>& LogLines() override { return log_; }
    void ClearLogLines() override;
    const std::string& LogFilePath() const override { return logFilePath_; }
    void ShowInitialEfficacy(const std::string& efficacyText) override { initialEfficacy_ = efficacyText; }
    void ShowBestEfficacy(const std::string& efficacyText) override { bestEfficacy_ = efficacyText; }
    void ShowTimeTaken(std::uint32_t milliseconds) override { timeTaken_ = milliseconds; }
    void ShowInitialPanels() override { initialPanelsShown_ = true; }
    void ShowFinalPanel(bool shown) override { finalPanelShown_ = shown; }
    // The form's controls stay locked from BeginStart to FinishStart; the job has none.
    void SetRunControlsEnabled(bool) override {}

  private:
    // Waits for the thread freeing the lent log, if one runs.
    void JoinDisposal();

    ProgramState state_;
    // The size of the form's text pool when it was copied: the form adopts the job's pool when it
    // has not grown since.
    std::size_t formPoolSize_ = 0;
    std::string capacity_, tenure_, iteration_, logFilePath_;
    std::vector<std::string> initialFamilies_, initialCells_, finalFamilies_, finalCells_;
    std::vector<std::string> log_;
    std::optional<std::string> initialEfficacy_, bestEfficacy_;
    std::optional<std::uint32_t> timeTaken_;
    bool initialPanelsShown_ = false;
    std::optional<bool> finalPanelShown_;
    std::uint32_t seed_;
    std::function<std::uint32_t()> tickCount_;
    std::thread disposal_;
};

}  // namespace cellform
