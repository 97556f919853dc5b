/*
 * Computes machine orders on a worker as soon as the dialog is constructed, then fills the table
 * and totals from the result. The constructor wires the finish handler before starting the job;
 * that handler closes the progress dialog, takes the error and lines from the runner and gives the
 * runner up. From then on the lines belong to the dialog, which draws them and can write them out
 * as a picture.
 */
#include "qt/lines_dialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <utility>

#include "io/atomic_file.h"
#include "model/number_text.h"
#include "qt/job_runner.h"
#include "qt/result_table_layout.h"
#include "qt/work_progress_dialog.h"
#include "session/line_report.h"

namespace cellform::qt {

namespace {

using LinesRunner = JobRunner<NoProgress, std::vector<advice::CellLine>>;

QString Number(double value) {
    return QString::fromStdString(ShortDecimalText(value));
}

QString Named(const std::vector<int>& order, const Routing& routing) {
    QStringList names;
    // Machine numbers count from 1 while the names count from 0: the order 3, 1 gives the third
    // name, " > " and the first.
    for (int machine : order)
        names << QString::fromStdString(routing.machineNames[static_cast<std::size_t>(machine - 1)]);
    return names.join(" > ");
}

}  // namespace

LinesDialog::LinesDialog(Routing routing, Grouping design, QWidget* parent)
    : QDialog(parent),
      routing_(std::move(routing)),
      table_(new QTableWidget(this)),
      summary_(new QLabel(this)),
      save_(new QPushButton("儲存排列圖…", this)),
      progress_(new WorkProgressDialog("LinesProgress", "機器排列", this)) {
    setObjectName("LinesDialog");
    setWindowTitle("機器排列");
    resize(900, 420);
    LayOutResultTable(*this, "Lines", *table_,
                      {"Cell", "求解", "機器排列(先到後)", "順向搬運", "逆向搬運", "跳站搬運", "順向比例",
                       "Hollier排列", "Hollier逆向搬運"},
                      *summary_, "計算中…", *save_);
    connect(save_, &QPushButton::clicked, this, [this] { SavePicture(); });
    connect(progress_, &WorkProgressDialog::cancelRequested, this, [this] { CancelComputing(); });

    auto runner = std::make_unique<LinesRunner>();
    // job_ holds only the untyped base, so the typed pointer is kept for Start() and TakeResult().
    LinesRunner* typed = runner.get();
    job_ = std::move(runner);
    connect(typed, &JobRunnerBase::finished, this, [this, typed] {
        progress_->End();
        const std::exception_ptr error = typed->Error();
        lines_ = typed->TakeResult().value_or(std::vector<advice::CellLine>{});
        // The runner is still emitting finished here, so it is deleted later from the event loop
        // rather than on the spot. Releasing it also makes Computing() false.
        job_.release()->deleteLater();
        if (error) {
            lines_.clear();
            summary_->setText(QString("無法計算機器排列：") + QString::fromStdString(ErrorText(error)));
            return;
        }
        ShowLines();
    });
    progress_->SetProgress("計算機器排列…", 0, 0);
    progress_->Begin(kShowProgressAfterMs);
    // The worker gets its own copy of the routing, because routing_ is still needed for names and
    // the picture; the design is not needed again and is moved in.
    typed->Start([routing = routing_, design = std::move(design)](LinesRunner::Context& context) {
        return advice::MachineLines(routing, design, &context.cancel);
    });
}

// Defined here, where JobRunnerBase is complete, as unique_ptr needs that to delete it. Closing
// during a computation cancels the job and waits for the worker to return.
LinesDialog::~LinesDialog() = default;

void LinesDialog::CancelComputing() {
    // job_ is null once the job has finished, so a late cancel does nothing.
    if (job_) job_->Cancel();
}

void LinesDialog::ShowLines() {
    table_->setRowCount(static_cast<int>(lines_.size()));
    double backward = 0, hollierBackward = 0;
    bool stopped = false;
    for (std::size_t row = 0; row < lines_.size(); ++row) {
        const advice::CellLine& line = lines_[row];
        stopped = stopped || line.stopped;
        backward += line.moves.backward;
        hollierBackward += line.hollierMoves.backward;
        // The texts follow the order of the headings given in the constructor, and kColumns must
        // match both. An exact line is labelled so before its stopped flag is looked at.
        const QString texts[kColumns] = {
            QString::number(line.cell),
            line.exact     ? "精確"
            : line.stopped ? "啟發式(已停止)"
                           : "啟發式",
            Named(line.order, routing_),
            Number(line.moves.forward),
            Number(line.moves.backward),
            Number(line.moves.bypass),
            QString::number(line.moves.ForwardSharePercent(), 'f', 2) + "%",
            Named(line.hollierOrder, routing_),
            Number(line.hollierMoves.backward),
        };
        for (int column = 0; column < kColumns; ++column)
            table_->setItem(static_cast<int>(row), column, new QTableWidgetItem(texts[column]));
    }
    save_->setEnabled(!lines_.empty());
    QString text = "逆向搬運合計 " + Number(backward) + "(Hollier排列 " + Number(hollierBackward) +
                   ")；搬運量依零件產量加權。";
    if (stopped) text += "\n已停止：標示「已停止」的Cell為目前找到的最佳排列。";
    summary_->setText(text);
}

void LinesDialog::SavePicture() {
    QFileDialog dialog(this, "儲存排列圖", "lines.svg", "SVG 圖檔 (*.svg)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix("svg");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    try {
        // A failed write throws and ends in the message box below; the lines stay in the dialog,
        // so saving can be tried again.
        WriteFileAtomically(QFile::encodeName(path).toStdString(), session::LinesSvg(lines_, routing_));
    } catch (const std::exception& e) {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(),
                        QString("無法儲存：") + QString::fromStdString(e.what()), QMessageBox::Ok, this);
        box.exec();
    }
}

}  // namespace cellform::qt
