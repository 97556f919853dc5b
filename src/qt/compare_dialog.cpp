#include "qt/compare_dialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

#include "io/atomic_file.h"
#include "qt/job_runner.h"
#include "qt/work_progress_dialog.h"

namespace cellform::qt {

namespace {

using CompareRunner = JobRunner<NoProgress, std::vector<session::CompareRow>>;

}  // namespace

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
    auto* layout = new QVBoxLayout(this);
    table_->setObjectName("Tbl_Compare");
    table_->setColumnCount(kColumns);
    table_->setHorizontalHeaderLabels(
        {"方法", "Cell數", "Efficacy", "Efficiency", "例外元素", "空白元素", "時間(ms)"});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);
    summary_->setObjectName("Lbl_CompareSummary");
    summary_->setWordWrap(true);
    summary_->setTextFormat(Qt::PlainText);
    summary_->setText("計算中…(進階最佳化 1 秒與六種教科書方法)");
    layout->addWidget(summary_);
    auto* buttons = new QHBoxLayout;
    save_->setObjectName("Btn_CompareSave");
    save_->setEnabled(false);
    buttons->addWidget(save_);
    buttons->addStretch(1);
    auto* close = new QPushButton("關閉", this);
    close->setObjectName("Btn_CompareClose");
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, [this] { SavePictures(); });
    connect(progress_, &WorkProgressDialog::cancelRequested, this, [this] { CancelComputing(); });

    auto runner = std::make_unique<CompareRunner>();
    CompareRunner* typed = runner.get();
    job_ = std::move(runner);
    connect(typed, &JobRunnerBase::finished, this, [this, typed] {
        progress_->End();
        cancelled_ = typed->Cancelled();
        const std::exception_ptr error = typed->Error();
        rows_ = typed->TakeResult().value_or(std::vector<session::CompareRow>{});
        job_.release()->deleteLater();
        if (error) {
            rows_.clear();
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                summary_->setText(QString("無法比較方法：") + QString::fromStdString(e.what()));
                return;
            }
        }
        ShowRows();
    });
    typed->Start([bits = bits_, current = std::move(current)](CompareRunner::Context& context) {
        std::vector<session::CompareRow> rows;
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
        const bool has = row.grouping.has_value();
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
    dialog.setDefaultSuffix("svg");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    try {
        WriteFileAtomically(QFile::encodeName(path).toStdString(),
                            session::CompareSvg(bits_, rows_, &matrix_));
    } catch (const std::exception& e) {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(),
                        QString("無法儲存：") + QString::fromStdString(e.what()), QMessageBox::Ok, this);
        box.exec();
    }
}

}  // namespace cellform::qt
