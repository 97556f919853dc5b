#include "form/start_job.h"

#include <utility>

namespace cellform {

namespace {

// `table` read through `pool` instead of its own: the same ids when `pool` holds its texts under
// them (`sameIds`), else each cell's text interned anew.
Table InPool(const Table& table, const std::shared_ptr<TextPool>& pool, bool sameIds) {
    Table copy = table;
    if (sameIds) {
        copy.UsePool(pool);
        return copy;
    }
    copy.UsePool(pool);
    for (int c = 0; c < table.ColCount(); ++c)
        for (int r = 0; r < table.RowCount(); ++r)
            copy.SetCellId(c, r, pool->Intern(table.Cells(c, r)));
    return copy;
}

// The values the run reads and writes, from one state into another (the tables apart).
void CopyValues(const ProgramState& from, ProgramState& to) {
    to.MachineCount = from.MachineCount;
    to.PartCount = from.PartCount;
    to.BestFamilies = from.BestFamilies;
    to.BestCells = from.BestCells;
    to.EfficacyText = from.EfficacyText;
    to.CellTabuList = from.CellTabuList;
    to.PartTabuList = from.PartTabuList;
    to.random = from.random;
    to.logBytes = from.logBytes;
}

}  // namespace

StartJob::StartJob(FormState& form, std::uint32_t seed, std::function<std::uint32_t()> tickCount)
    : seed_(seed), tickCount_(std::move(tickCount)) {
    state_.pool = form.pool->Copy();
    formPoolSize_ = form.pool->Size();
    for (auto [from, to] : {std::pair{&form.GridSource, &state_.GridSource},
                            {&form.GridFamily, &state_.GridFamily},
                            {&form.GridMachine, &state_.GridMachine},
                            {&form.GridFS, &state_.GridFS},
                            {&form.GridFinal, &state_.GridFinal},
                            {&form.GridTemp, &state_.GridTemp}})
        *to = InPool(*from, state_.pool, true);
    CopyValues(form, state_);
    state_.ProductThresholds = form.ProductThresholds;
    state_.MachineThresholds = form.MachineThresholds;
    state_.sourceBits = form.sourceBits;
    state_.logLimitBytes = form.logLimitBytes;
    state_.logLinesKept = form.logLinesKept;
    capacity_ = form.CapacityText();
    tenure_ = form.TenureText();
    iteration_ = form.IterationText();
    logFilePath_ = form.LogFilePath();
    initialFamilies_ = form.InitialFamilyLines();
    initialCells_ = form.InitialCellLines();
    finalFamilies_ = form.FinalFamilyLines();
    finalCells_ = form.FinalCellLines();
    log_ = std::move(form.LogLines());
    form.LogLines().clear();
}

StartJob::~StartJob() {
    JoinDisposal();
}

void StartJob::JoinDisposal() {
    if (disposal_.joinable()) disposal_.join();
}

void StartJob::ClearLogLines() {
    JoinDisposal();
    // Millions of lines take a second or more to free: they go on a thread of their own while the
    // run goes on.
    disposal_ = std::thread([lines = std::move(log_)]() mutable { std::vector<std::string>().swap(lines); });
    log_.clear();
}

RunOutcome StartJob::Run(const RunControl& control) {
    return RunSearch(*this, seed_, tickCount_, control);
}

void StartJob::HandBack(FormState& form) {
    JoinDisposal();
    // The job's pool holds the form's texts under their ids, and the run's new ones: the form takes
    // it over unless its own pool grew meanwhile.
    const bool adopt = form.pool->Size() == formPoolSize_;
    if (adopt) {
        form.pool = state_.pool;
        for (Table* table : {&form.GridSource, &form.GridFamily, &form.GridMachine})
            table->UsePool(form.pool);
    }
    for (auto [from, to] : {std::pair{&state_.GridFS, &form.GridFS},
                            {&state_.GridFinal, &form.GridFinal},
                            {&state_.GridTemp, &form.GridTemp}}) {
        // The job's copies keep the form's visibility; the panels the run showed follow below.
        *to = InPool(*from, form.pool, adopt);
    }
    CopyValues(state_, form);
    form.InitialFamilyLines() = std::move(initialFamilies_);
    form.InitialCellLines() = std::move(initialCells_);
    form.FinalFamilyLines() = std::move(finalFamilies_);
    form.FinalCellLines() = std::move(finalCells_);
    form.LogLines() = std::move(log_);
    log_.clear();
    if (initialPanelsShown_) form.ShowInitialPanels();
    if (finalPanelShown_) form.ShowFinalPanel(*finalPanelShown_);
    if (initialEfficacy_) form.ShowInitialEfficacy(*initialEfficacy_);
    if (bestEfficacy_) form.ShowBestEfficacy(*bestEfficacy_);
    if (timeTaken_) form.ShowTimeTaken(*timeTaken_);
}

}  // namespace cellform
