// The Start button: the search run on the form, and the message box of a run stopped by a check.
#include <stdexcept>

#include "form/frm_main.h"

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
            break;
    }
    return nullptr;
}

RunOutcome TFrm_Main::Start() {
    RunOutcome outcome =
        RunSearch(*this, static_cast<std::uint32_t>(clocks.calendarSeconds()), clocks.tickCount);
    InitialCells = outcome.initialCells;
    InitialFamilies = outcome.initialFamilies;
    UpdateResultMenus();
    if (const char* message = StopMessage(outcome.status)) dialogs.ShowMessage(message);
    return outcome;
}

void TFrm_Main::Btn_FirstSolClick() {
    const RunOutcome outcome = Start();
    if (outcome.status == RunStatus::Failed) throw std::runtime_error(outcome.error);
}

}  // namespace cellform
