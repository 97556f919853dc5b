/*
 * Compares grouping methods on one matrix in a table and saves their pictures as one SVG file. The
 * constructor builds the dialog and starts a job that works out the rows away from the dialog's
 * members. The job's `finished` signal moves the rows into the dialog, and ShowRows fills the
 * table and enables saving. Cancelling only asks the job to stop: it still finishes, and whatever
 * rows it gives are shown.
 */
#include "qt/compare_dialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <utility>

#include "io/atomic_file.h"
#include "qt/job_runner.h"
#include "qt/result_table_layout.h"
#include "qt/work_progress_dialog.h"

namespace cellform::qt {

namespace {

using CompareRunner = JobRunner<NoProgress, std::vector<session::CompareRow>>;

}  // namespace

// bits_ is built from the member matrix_, as the parameter has been moved from by then. Members
// are initialised in the order of their declaration, so matrix_ must be declared before bits_.
CompareDialog::CompareDialog(MatrixData matrix, std::optional<Grouping> current, QWidget* parent)
    : QDialog(parent),
      matrix_(std::move(matrix)),
      bits_(BitsOf(matrix_)),
      table_(new QTableWidget(this)),
      summary_(new QLabel(this)),
      save_(new QPushButton("儲存分群圖…", this)),
      progress_(new WorkProgressDialog("CompareProgress", "方法比較", this)) {
    setObjectName("CompareDialog");
    setWindowTitle("方法比較");
    resize(820, 400);
    // Each column's header, in the order ShowRows fills them.
    LayOutResultTable(*this, "Compare", *table_,
                      {"方法", "Cell數", "Efficacy", "Efficiency", "例外元素", "空白元素", "GCI",
                       "機器利用率", "Bond energy", "時間(ms)"},
                      *summary_, "計算中…(進階最佳化 1 秒與六種教科書方法)", *save_);
    connect(save_, &QPushButton::clicked, this, [this] { SavePictures(); });
    connect(progress_, &WorkProgressDialog::cancelRequested, this, [this] { CancelComputing(); });

    auto runner = std::make_unique<CompareRunner>();
    // job_ takes ownership, while this pointer keeps the full type that Start and TakeResult need.
    CompareRunner* typed = runner.get();
    job_ = std::move(runner);
    // Connected before Start, so that even a very short job cannot finish unheard.
    connect(typed, &JobRunnerBase::finished, this, [this, typed] {
        progress_->End();
        cancelled_ = typed->Cancelled();
        const std::exception_ptr error = typed->Error();
        rows_ = typed->TakeResult().value_or(std::vector<session::CompareRow>{});
        // This runs inside the runner's own signal, so deleting it here would destroy the sender
        // in the middle of its call. Releasing it also empties job_, which turns a late cancel
        // into nothing. Whatever is needed from the runner has to be read before.
        job_.release()->deleteLater();
        if (error) {
            // No rows remain, and ShowRows, which enables saving, is skipped.
            rows_.clear();
            summary_->setText(QString("無法比較方法：") + QString::fromStdString(ErrorText(error)));
            return;
        }
        ShowRows();
    });
    // The work holds its own copy of the bits and the current grouping, so it shares no data with
    // the dialog.
    typed->Start([bits = bits_, current = std::move(current)](CompareRunner::Context& context) {
        std::vector<session::CompareRow> rows;
        // The rows appear in this order: the current grouping if there is one, the optimizer, then
        // the other methods.
        if (current) rows.push_back(session::GroupingRow("current", "現有結果", bits, *current, 0.0));
        rows.push_back(session::OptimizerRow(bits, 1.0, 1, &context.cancel));
        for (session::CompareRow& row : session::MethodRows(bits, 0, &context.cancel))
            rows.push_back(std::move(row));
        return rows;
    });
    progress_->SetProgress("比較方法…", 0, 0);
    progress_->Begin(kShowProgressAfterMs);
}

CompareDialog::~CompareDialog() = default;

void CompareDialog::CancelComputing() {
    if (job_) job_->Cancel();
}

void CompareDialog::ShowRows() {
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const session::CompareRow& row = rows_[r];
        // A method without a grouping, such as one cut short by a cancel, keeps its row: its name
        // and time are shown, with "-" for each measure.
        const bool has = row.grouping.has_value();
        // The order must match the headers given in the constructor, since cells are placed by
        // position alone.
        const QString texts[kColumns] = {
            QString::fromStdString(row.method) + " " + QString::fromStdString(row.title),
            has ? QString::number(static_cast<qulonglong>(row.grouping->cells.size())) : "-",
            has ? QString::fromStdString(row.measures.efficacyText) : "-",
            has ? QString::number(row.measures.groupingEfficiencyPercent, 'f', 2) : "-",
            has ? QString::number(row.measures.exceptional) : "-",
            has ? QString::number(row.measures.voids) : "-",
            has ? QString::number(row.measures.groupCapabilityPercent, 'f', 2) : "-",
            has ? QString::number(row.measures.machineUtilisationPercent, 'f', 2) : "-",
            has ? QString::number(row.measures.bondEnergy) : "-",
            QString::number(row.elapsedMs, 'f', 1),
        };
        for (int column = 0; column < kColumns; ++column)
            table_->setItem(static_cast<int>(r), column, new QTableWidgetItem(texts[column]));
    }
    QString text = "Efficacy與Efficiency為百分比；各方法自行決定Cell數。";
    if (cancelled_) text += "\n已停止：進階最佳化為目前找到的最佳結果，未完成的方法沒有結果(-)。";
    summary_->setText(text);
    save_->setEnabled(!rows_.empty());
}

void CompareDialog::SavePictures() {
    QFileDialog dialog(this, "儲存分群圖", "compare.svg", "SVG 圖檔 (*.svg)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets one: "compare" becomes "compare.svg".
    dialog.setDefaultSuffix("svg");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    try {
        // encodeName turns the path into the bytes the file system expects, so names outside ASCII
        // work too.
        WriteFileAtomically(QFile::encodeName(path).toStdString(),
                            session::CompareSvg(bits_, rows_, &matrix_));
    } catch (const std::exception& e) {
        // A failed write ends in this message, as an exception must not leave a slot and pass
        // through Qt's event loop. The dialog and its rows stay, so saving can be tried again.
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(),
                        QString("無法儲存：") + QString::fromStdString(e.what()), QMessageBox::Ok, this);
        box.exec();
    }
}

}  // namespace cellform::qt
