/*
 * Computes which machines are worth copying into which cells, and lets the user tick a set and
 * take the resulting design. Compute reads the two bounds and starts a worker; when that worker
 * finishes, its result moves into advice_, from which ShowAdvice fills the table and ShowChoice
 * writes the line below it. Table row i stands for advice_->candidates[i], which is how Ticked
 * turns check boxes back into copies. The apply button turns the ticked set into applied_ just
 * before the dialog is accepted.
 */
#include "qt/duplication_dialog.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "io/matrix_file.h"
#include "io/routing_matrix.h"
#include "model/flow_measures.h"
#include "model/grouping_measures.h"
#include "model/number_text.h"
#include "qt/job_runner.h"
#include "qt/work_progress_dialog.h"
#include "session/duplication_report.h"
#include "session/input_error.h"

namespace cellform::qt {

namespace {

// The advice's progress and result handed from the worker to the dialog.
using AdviceRunner = JobRunner<advice::DuplicationProgress, advice::DuplicationAdvice>;

// Only the valuing stage always shows done and total in the text. In the choosing stage the count
// of copies goes into the text only when there is no total to measure done against.
QString ProgressText(const advice::DuplicationProgress& p) {
    if (p.stage == advice::DuplicationProgress::Stage::Valuing)
        return QString("評估候選複製 %1 / %2").arg(p.done).arg(p.total);
    return p.total > 0 ? QString("選擇複製組合…") : QString("選擇複製組合…(已選 %1 台)").arg(p.done);
}

QString Number(double value) {
    return QString::fromStdString(ShortDecimalText(value));
}

// The value is already a percentage, not a fraction: 85.5 becomes "85.50%".
QString Percent(double value) {
    return QString::number(value, 'f', 2) + "%";
}

// A blank field is no bound; otherwise the text as the session layer reads the option.
std::optional<std::string> Typed(const QLineEdit* edit) {
    // Trimmed first, so a field holding only spaces counts as blank and sets no bound.
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text.toStdString();
}

void Warn(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace

// The dialog keeps its own routing and design, because each later computation and each measured
// choice starts from them again.
DuplicationDialog::DuplicationDialog(Routing routing, Grouping design, QWidget* parent)
    : QDialog(parent),
      routing_(std::move(routing)),
      design_(std::move(design)),
      budget_(new QLineEdit(this)),
      maxCopies_(new QLineEdit(this)),
      compute_(new QPushButton("計算", this)),
      table_(new QTableWidget(this)),
      summary_(new QLabel(this)),
      apply_(new QPushButton("套用選用的複製", this)),
      progress_(new WorkProgressDialog("DupProgress", "機器複製建議", this)) {
    setObjectName("DuplicationDialog");
    setWindowTitle("機器複製建議");
    resize(860, 520);
    auto* layout = new QVBoxLayout(this);

    auto* limits = new QHBoxLayout;
    auto* fields = new QFormLayout;
    budget_->setObjectName("Edit_DupBudget");
    budget_->setPlaceholderText("不限");
    maxCopies_->setObjectName("Edit_DupMaxCopies");
    maxCopies_->setPlaceholderText("不限");
    // The label tells the user what the budget counts: without machine costs each copy costs 1, so
    // a budget of 3 means three copies.
    fields->addRow(routing_.HasCosts() ? "預算(成本上限)" : "預算(每台複製成本 1)", budget_);
    fields->addRow("最多複製台數", maxCopies_);
    limits->addLayout(fields);
    compute_->setObjectName("Btn_DupCompute");
    limits->addWidget(compute_, 0, Qt::AlignBottom);
    limits->addStretch(1);
    layout->addLayout(limits);

    table_->setObjectName("Tbl_DupAdvice");
    table_->setColumnCount(kColumns);
    table_->setHorizontalHeaderLabels({"機器", "複製到Cell", "節省跨Cell搬運", "消除例外元素", "複製後效能",
                                       "成本", "每單位成本節省", "選用"});
    // This stops text editing only; the check boxes of the last column still react to clicks,
    // since they depend on the item's flags.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->setVisible(true);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);

    summary_->setObjectName("Lbl_DupSummary");
    summary_->setWordWrap(true);
    summary_->setTextFormat(Qt::PlainText);
    layout->addWidget(summary_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    apply_->setObjectName("Btn_DupApply");
    // Off until ShowChoice finds at least one ticked copy.
    apply_->setEnabled(false);
    buttons->addWidget(apply_);
    auto* close = new QPushButton("關閉", this);
    close->setObjectName("Btn_DupClose");
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(compute_, &QPushButton::clicked, this, [this] { Compute(); });
    // Closing this way leaves applied_ empty, which tells the caller that no design was taken.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(progress_, &WorkProgressDialog::cancelRequested, this, [this] { CancelComputing(); });
    connect(apply_, &QPushButton::clicked, this, [this] {
        const std::vector<advice::MachineCopy> ticked = Ticked();
        if (!advice_ || ticked.empty()) return;
        // The engine's own set already has its design in the advice, so that one is reused; any
        // other set is built here from the original routing and design.
        applied_ = TickedIsEnginesSet()
                       ? advice_->design
                       : advice::ApplyCopies(routing_, Grouping{design_.cells, design_.families}, ticked);
        accept();
    });
    // Reacts to a check box the user toggles. Filling the table raises the same signal, and
    // filling_ keeps those from measuring a half-filled table.
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == kChosenColumn && !filling_) ShowChoice();
    });
    // Comes last because it uses the widgets and connections made above. Both fields are still
    // blank, so the first advice has no bounds.
    Compute();
}

// Defined here, where job_runner.h is included, because the header only declares JobRunnerBase and
// job_ needs the complete type to delete it.
DuplicationDialog::~DuplicationDialog() = default;

// Only asks the runner to stop. job_ stays set until the finished handler has taken the result, so
// Computing() remains true meanwhile.
void DuplicationDialog::CancelComputing() {
    if (job_) job_->Cancel();
}

// One computation at a time: a call while job_ is set does nothing. A field that cannot be read
// ends the call before anything is changed, so the earlier advice stays on screen.
void DuplicationDialog::Compute() {
    if (job_) return;
    // Each field read alone, so that the message names the field that cannot be read.
    advice::DuplicationOptions options;
    try {
        options.budget = session::DuplicationOptionsFrom({Typed(budget_), std::nullopt, std::nullopt},
                                                         session::OptionNames::CommandLine)
                             .budget;
    } catch (const session::InputError&) {
        Warn(this, "「預算」請輸入0或以上的數字，或留空(不限)");
        return;
    }
    try {
        options.maxCopies = session::DuplicationOptionsFrom({std::nullopt, Typed(maxCopies_), std::nullopt},
                                                            session::OptionNames::CommandLine)
                                .maxCopies;
    } catch (const session::InputError&) {
        Warn(this, "「最多複製台數」請輸入0或以上的整數，或留空(不限)");
        return;
    }
    compute_->setEnabled(false);
    apply_->setEnabled(false);
    summary_->setText("計算中…");
    auto runner = std::make_unique<AdviceRunner>();
    // job_ owns the runner but knows it only by its base type; this typed pointer reaches the
    // progress and the result.
    AdviceRunner* typed = runner.get();
    job_ = std::move(runner);
    // The signal carries no data. The handler fetches the latest progress itself and skips the
    // update if there is none.
    connect(typed, &JobRunnerBase::progress, this, [this, typed] {
        if (const std::optional<advice::DuplicationProgress> p = typed->LatestProgress())
            progress_->SetProgress(ProgressText(*p), p->done, p->total);
    });
    connect(typed, &JobRunnerBase::finished, this, [this, typed] {
        progress_->End();
        // Fetched before the runner is given up; the exception_ptr keeps the exception alive for
        // the message below.
        const std::exception_ptr error = typed->Error();
        advice_ = typed->TakeResult();
        // The runner is the sender of the signal being handled, so it must not be deleted here
        // directly. Releasing it empties job_ at once, which allows the next Compute, and leaves
        // the deletion to the event loop.
        job_.release()->deleteLater();
        compute_->setEnabled(true);
        if (error) {
            // Without advice, ShowAdvice below just empties the table.
            advice_.reset();
            summary_->clear();
            Warn(this, QString("無法計算機器複製建議：") + QString::fromStdString(ErrorText(error)));
        }
        ShowAdvice();
    });
    progress_->SetProgress("評估候選複製…", 0, 0);
    // Begun before the worker starts, so that End in the finished handler cannot come ahead of it.
    progress_->Begin(kShowProgressAfterMs);
    // The worker gets its own copies of the routing, the design and the options, so it shares no
    // member with the dialog. The lambda is mutable because cancel and progress are filled in only
    // here, from the context that exists while the job runs.
    typed->Start([routing = routing_, design = design_, options](AdviceRunner::Context& context) mutable {
        options.cancel = &context.cancel;
        options.progress = [&context](const advice::DuplicationProgress& p) { context.Report(p); };
        return session::AdviseDuplicationFor(routing, design, options);
    });
}

void DuplicationDialog::ShowAdvice() {
    filling_ = true;
    table_->setRowCount(0);
    if (!advice_) {
        filling_ = false;
        return;
    }
    const advice::DuplicationAdvice& a = *advice_;
    table_->setRowCount(static_cast<int>(a.candidates.size()));
    for (std::size_t row = 0; row < a.candidates.size(); ++row) {
        const advice::CopyValue& v = a.candidates[row];
        const bool chosen = std::find(a.chosen.begin(), a.chosen.end(), v.copy) != a.chosen.end();
        // Machine numbers count from 1 and cell numbers from 0: machine 3 in cell 1 takes
        // machineNames[2] and shows cell "2". A saving per cost that is not finite is shown as
        // free instead of as a number.
        const QString texts[kColumns] = {
            QString::fromStdString(routing_.machineNames[static_cast<std::size_t>(v.copy.machine - 1)]),
            QString::number(v.copy.cell + 1),
            Number(v.movesSaved),
            QString::number(v.exceptionalRemoved),
            Percent(v.efficacyAfter),
            Number(v.cost),
            std::isfinite(v.savingPerCost) ? Number(v.savingPerCost) : QString("免費"),
            QString(),
        };
        for (int col = 0; col < kColumns; ++col) {
            auto* item = new QTableWidgetItem(texts[col]);
            item->setTextAlignment(col == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            if (col == kChosenColumn) {
                // Replaces the default flags, so this cell can be ticked but neither selected nor
                // edited.
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
            }
            table_->setItem(static_cast<int>(row), col, item);
        }
    }
    filling_ = false;
    // Called once for the whole table, after filling_ is off, to set the button and the line.
    ShowChoice();
}

// Reads advice_ without a check, so call it only when there is advice, as ShowChoice does.
QString DuplicationDialog::AdviceText() const {
    const advice::DuplicationAdvice& a = *advice_;
    const QString how =
        a.choice == advice::SetChoice::Exact ? "精確(列舉所有組合)" : "啟發式(候選太多，無法列舉)";
    QString text = QString("候選 %1 個；選用組合以%2求得").arg(a.candidates.size()).arg(how);
    if (a.end != advice::ChoiceEnd::Complete) text += "(已停止：目前找到的最佳組合)";
    text += "：";
    if (a.chosen.empty()) {
        text += "不複製任何機器(沒有在限制內能減少搬運的組合)";
    } else {
        // Each arg call fills the lowest markers left, so the order of the calls must follow %1 to
        // %8. The percentages go in together in the last call, so their own "%" signs are never
        // searched for markers.
        text += QString("%1 台，成本 %2；跨Cell搬運 %3 → %4，例外元素 %5 → %6，效能 %7 → %8")
                    .arg(a.chosen.size())
                    .arg(Number(a.cost), Number(a.movesBefore), Number(a.movesAfter))
                    .arg(a.exceptionalBefore)
                    .arg(a.exceptionalAfter)
                    .arg(Percent(a.efficacyBefore), Percent(a.efficacyAfter));
    }
    if (!a.costsGiven) text += "\n途程表沒有機器成本表：每台複製成本以 1 計。";
    return text;
}

// Relies on the rows keeping the order of the candidates; sorting the table would pair check boxes
// with the wrong copies.
std::vector<advice::MachineCopy> DuplicationDialog::Ticked() const {
    std::vector<advice::MachineCopy> ticked;
    if (!advice_) return ticked;
    for (std::size_t row = 0; row < advice_->candidates.size(); ++row) {
        const QTableWidgetItem* item = table_->item(static_cast<int>(row), kChosenColumn);
        if (item && item->checkState() == Qt::Checked) ticked.push_back(advice_->candidates[row].copy);
    }
    return ticked;
}

namespace {

// Orders by machine, then cell, so that two sets can be compared whatever order they came in:
// (3,1),(1,2) and (1,2),(3,1) both become (1,2),(3,1).
std::vector<advice::MachineCopy> Sorted(std::vector<advice::MachineCopy> copies) {
    std::sort(copies.begin(), copies.end(), [](const advice::MachineCopy& a, const advice::MachineCopy& b) {
        return a.machine != b.machine ? a.machine < b.machine : a.cell < b.cell;
    });
    return copies;
}

}  // namespace

// Two empty sets are equal too, so when the engine advises no copy and nothing is ticked, its own
// text is shown.
bool DuplicationDialog::TickedIsEnginesSet() const {
    return advice_ && Sorted(Ticked()) == Sorted(advice_->chosen);
}

void DuplicationDialog::ShowChoice() {
    if (!advice_) return;
    const std::vector<advice::MachineCopy> ticked = Ticked();
    apply_->setEnabled(!ticked.empty());
    if (TickedIsEnginesSet()) {
        summary_->setText(AdviceText());
        return;
    }
    // The user's own set, measured as a design with copies is measured anywhere.
    const advice::DuplicationAdvice& a = *advice_;
    // The cost is summed from the candidates' own costs.
    double cost = 0;
    for (const advice::CopyValue& v : a.candidates)
        if (std::find(ticked.begin(), ticked.end(), v.copy) != ticked.end()) cost += v.cost;
    const advice::DesignWithCopies design =
        advice::ApplyCopies(routing_, Grouping{design_.cells, design_.families}, ticked);
    // Measured on the routing and solution that ApplyCopies returns, which belong together, not on
    // routing_ and design_. The "before" figures come from the advice, as they do not depend on
    // what is ticked.
    const Grouping grouping{design.solution.cells, design.solution.families};
    const FlowMeasures flow = MeasureFlow(design.routing, grouping);
    const GroupingMeasures measures = MeasureGrouping(BitsOf(MatrixOfRouting(design.routing)), grouping);
    QString text = QString("自選 %1 台，成本 %2；跨Cell搬運 %3 → %4，例外元素 %5 → %6，效能 %7 → %8")
                       .arg(ticked.size())
                       .arg(Number(cost), Number(a.movesBefore), Number(flow.intercellMoves))
                       .arg(a.exceptionalBefore)
                       .arg(measures.exceptional)
                       .arg(Percent(a.efficacyBefore), Percent(measures.efficacyPercent));
    // The engine's result stays in view, so the user can weigh the own set against it.
    text +=
        QString("\n(引擎的選用組合：%1 台，跨Cell搬運 %2)").arg(a.chosen.size()).arg(Number(a.movesAfter));
    summary_->setText(text);
}

}  // namespace cellform::qt
