// The Start button: the search run on the form, and the message box of a run stopped by a check.
#include <stdexcept>

#include "form/frm_main.h"
#include "io/log_append.h"
#include "io/log_file.h"

namespace cellform {

const char* StopMessage(RunStatus status) {
    switch (status) {
        case RunStatus::NoThreshold:
            return "未設定Product門檻值!!!";
        case RunStatus::GroupsEmpty:
            return "實驗中止，PART分群異常，請檢查門檻值的設定";
        case RunStatus::GroupCountMismatch:
            return "實驗中止，PART與CELL分群量不一致，請檢查門檻值的設定";
        case RunStatus::Completed:
        case RunStatus::Failed:
        case RunStatus::Cancelled:
            break;
    }
    return nullptr;
}

RunOutcome TFrm_Main::Start(const RunControl& control) {
    if (const std::string refusal = StartRefusal(); !refusal.empty()) {
        // Nothing is built or changed; the message says why and what to use instead.
        dialogs.ShowMessage(refusal);
        RunOutcome refused;
        refused.status = RunStatus::Failed;
        refused.error = refusal;
        return refused;
    }
    RunOutcome outcome = RunStart(control);
    ShowStartOutcome(outcome);
    return outcome;
}

std::unique_ptr<StartJob> TFrm_Main::BeginStart() {
    if (const std::string refusal = StartRefusal(); !refusal.empty()) {
        dialogs.ShowMessage(refusal);
        return nullptr;
    }
    LockRunControlsForWorker();
    return std::make_unique<StartJob>(*this, static_cast<std::uint32_t>(clocks.calendarSeconds()),
                                      clocks.tickCount);
}

void TFrm_Main::FinishStart(StartJob& job, const RunOutcome& outcome) {
    job.HandBack(*this);
    FinishStart(outcome);
}

RunOutcome TFrm_Main::RunStart(const RunControl& control) {
    return RunSearch(*this, static_cast<std::uint32_t>(clocks.calendarSeconds()), clocks.tickCount, control);
}

void TFrm_Main::FinishStart(const RunOutcome& outcome) {
    UnlockRunControlsAfterWorker();
    ShowStartOutcome(outcome);
    if (outcome.status == RunStatus::Failed) throw std::runtime_error(outcome.error);
}

void TFrm_Main::ShowStartOutcome(const RunOutcome& outcome) {
    // A run that saved its log left the file holding the view's lines; one that failed may have
    // cleared the view without saving it.
    if (outcome.status == RunStatus::Completed || outcome.status == RunStatus::Cancelled) {
        logFileHolds_ = LogFileHolds::ViewLines;
        logLinesInFile_ = LogLines().size();
    } else if (outcome.status == RunStatus::Failed) {
        logFileHolds_ = LogFileHolds::OtherLog;
    }
    InitialCells = outcome.initialCells;
    InitialFamilies = outcome.initialFamilies;
    UpdateResultMenus();
    // The status line says how the run ended; a run stopped by a check says it in its message box.
    switch (outcome.status) {
        case RunStatus::Completed:
            StatusLine.caption = "開始完成：" + EfficacyCaption(EfficacyText) + "，" + Lbl_SpTime.caption;
            break;
        case RunStatus::Cancelled:
            StatusLine.caption = "已取消開始：保留目前最佳解 " + EfficacyCaption(EfficacyText);
            break;
        case RunStatus::Failed:
        case RunStatus::NoThreshold:
        case RunStatus::GroupsEmpty:
        case RunStatus::GroupCountMismatch:
            StatusLine.caption.clear();
            break;
    }
    if (const char* message = StopMessage(outcome.status)) dialogs.ShowMessage(message);
}

void TFrm_Main::SaveLogAfterTakenSolution() {
    if (LogFilePath().empty()) return;
    const std::vector<std::string>& lines = LogLines();
    if (logFileHolds_ == LogFileHolds::EarlierLog) {
        AppendLogLines(lines, 0, LogFilePath());
    } else if (logFileHolds_ == LogFileHolds::ViewLines && logLinesInFile_ <= lines.size()) {
        AppendLogLines(lines, logLinesInFile_, LogFilePath());
    } else {
        SaveLog(lines, LogFilePath());
    }
    logFileHolds_ = LogFileHolds::ViewLines;
    logLinesInFile_ = lines.size();
}

void TFrm_Main::Btn_FirstSolClick() {
    if (const std::string refusal = StartRefusal(); !refusal.empty()) {
        dialogs.ShowMessage(refusal);
        return;
    }
    const RunOutcome outcome = Start();
    if (outcome.status == RunStatus::Failed) throw std::runtime_error(outcome.error);
}

}  // namespace cellform
