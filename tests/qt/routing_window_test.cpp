// Routing sheets in the window: "開啟途程表…" shows the names in the headers and the flow measures
// beside the efficacy, the optimiser's objective (moves refused without a bound), "機器複製建議…"
// with the chosen copies applied, and "流量圖…".
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cstdint>
#include <functional>
#include <utility>

#include "qt/capacity_dialog.h"
#include "qt/compare_dialog.h"
#include "qt/duplication_dialog.h"
#include "qt/lines_dialog.h"
#include "qt/picture_view.h"
#include "qt/picture_window.h"
#include "qt_test_list.h"
#include "window_test_support.h"

using namespace cellform::qt;
using namespace cellform::qt::testing;

namespace {

QString RoutingPath(const char* file) {
    return InstancesDir() + "/../routings/" + file;
}

// The worked example's design (three cells): 238 of 891 moves between cells, 73.2884 % inside,
// weighted efficacy 75.2355 %.
const QString kWorkedFlow = "跨Cell搬運 238/891　Cell內 73.29%　加權效能 75.24%";

// A routing sheet of `cells` cells of `machinesPerCell` machines, each serving its share of `parts`
// parts of `operations` operations (one in ten on any machine of the shop), written as `name`.csv,
// with that design as `name`.txt (machines and parts by name). Numbers from a fixed xorshift, so the
// shop is the same on every run.
struct PlantedShop {
    QString sheet, design;
};

PlantedShop WritePlantedShop(const QTemporaryDir& dir, const QString& name, int parts, int cells,
                             int machinesPerCell, int operations) {
    std::uint64_t state = 88172645463325252ull;
    const auto below = [&state](int n) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<int>(state % static_cast<std::uint64_t>(n));
    };
    const int machines = cells * machinesPerCell;
    QByteArray sheet = "part,volume,route\n";
    for (int p = 0; p < parts; ++p) {
        const int cell = p % cells;
        QStringList route;
        for (int k = 0; k < operations; ++k) {
            const int machine =
                below(10) == 0 ? below(machines) : cell * machinesPerCell + below(machinesPerCell);
            route << QString("M%1").arg(machine + 1);
        }
        sheet += QString("P%1,%2,%3\n").arg(p + 1).arg(1 + below(50)).arg(route.join(" > ")).toUtf8();
    }
    QByteArray design;
    for (int c = 0; c < cells; ++c) {
        QStringList line;
        for (int m = c * machinesPerCell; m < (c + 1) * machinesPerCell; ++m)
            line << QString("\"M%1\"").arg(m + 1);
        line << "-";
        for (int p = c; p < parts; p += cells)
            line << QString("\"P%1\"").arg(p + 1);
        design += line.join(' ').toUtf8() + "\n";
    }
    const PlantedShop shop{dir.filePath(name + ".csv"), dir.filePath(name + ".txt")};
    for (const auto& [path, text] : {std::pair{shop.sheet, sheet}, {shop.design, design}}) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(text);
    }
    return shop;
}

// Presses OK of the settings dialog from the event loop, so that a message box it opens is answered
// by the script's next step.
void PressOk(QWidget* settings) {
    QMetaObject::invokeMethod(settings->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), "click",
                              Qt::QueuedConnection);
}

}  // namespace

class RoutingWindowTest : public WindowTestCase {
    Q_OBJECT

  private:
    // The worked example (or its sheet with times) through "開啟途程表…" and its three-cell design
    // through "開啟結果…".
    bool OpenWorkedExampleWithDesign(const char* sheet = "worked_example.csv") {
        ChooseFile(*script_, RoutingPath(sheet));
        if (!ClickMenuItem(*window_, "N1", "N_OpenRouting")) return false;
        if (!QTest::qWaitFor([this] { return script_->Done(); }, 5000)) return false;
        const std::string solution =
            QFile::encodeName(RoutingPath("worked_example_solution.txt")).toStdString();
        bool opened = false;
        window_->Run([&](cellform::TFrm_Main& form) { opened = form.OpenResultFile(solution); });
        return opened;
    }

    bool OpenWithDesign(const PlantedShop& shop) {
        ChooseFile(*script_, shop.sheet);
        if (!ClickMenuItem(*window_, "N1", "N_OpenRouting")) return false;
        if (!QTest::qWaitFor([this] { return script_->Done(); }, 20000)) return false;
        const std::string design = QFile::encodeName(shop.design).toStdString();
        bool opened = false;
        window_->Run([&](cellform::TFrm_Main& form) { opened = form.OpenResultFile(design); });
        return opened;
    }

    // Waits for the progress dialog `name` of `dialog`, clicks its Cancel and waits for the work to
    // end; false when the dialog did not show (the work ended first) or the work did not stop.
    static bool CancelInProgress(QDialog* dialog, const char* name, const std::function<bool()>& computing) {
        auto* progress = dialog->findChild<QDialog*>(name);
        if (!progress || !QTest::qWaitFor([progress] { return progress->isVisible(); }, 10000)) return false;
        if (!computing()) return false;
        QTest::mouseClick(progress->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
        return QTest::qWaitFor([&computing] { return !computing(); }, 10000) && !progress->isVisible();
    }

  private slots:
    void routingShowsNamesAndMeasures() {
        QCOMPARE(Get<QAction>("N_OpenRouting")->text(), QString("開啟途程表…"));
        QVERIFY(OpenWorkedExampleWithDesign());
        QCOMPARE(Text("Lbl_Source"), QString("Source Matrix(Machines = 8,Products = 20)"));
        auto* source = Get<GridView>("GridSource");
        QCOMPARE(CellText(*source, 1, 0), QString("Saw"));
        QCOMPARE(CellText(*source, 8, 0), QString("Welder"));
        QCOMPARE(CellText(*source, 0, 1), QString("S-100"));
        QCOMPARE(CellText(*source, 1, 1), QString("1"));  // S-100 on the saw
        QCOMPARE(CellText(*Get<GridView>("GridFamily"), 0, 20), QString("B-305"));
        QVERIFY(source->columnWidth(0) > 30);
        // The best solution's grid keeps numbers in its table (the layout reads them back) and shows
        // the names they stand for.
        auto* final = Get<GridView>("GridFinal");
        const cellform::TFrm_Main& form = window_->Form();
        const int machine = std::stoi(form.GridFinal.Cells(1, 0));
        const int part = std::stoi(form.GridFinal.Cells(0, 1));
        QCOMPARE(CellText(*final, 1, 0), QString::fromStdString(form.machineNames[machine - 1]));
        QCOMPARE(CellText(*final, 0, 1), QString::fromStdString(form.partNames[part - 1]));
        QCOMPARE(CellText(*final, 0, 0), QString::fromStdString(form.GridFinal.Cells(0, 0)));

        QCOMPARE(Text("Lbl_Final"),
                 QString("Efficacy:") + QString::fromStdString(window_->Form().EfficacyText) + "%");
        QVERIFY(Shown("Lbl_FinalFlow"));
        QCOMPARE(Text("Lbl_FinalFlow"), kWorkedFlow);

        // A plain matrix: numbers in the headers, the design's width, no flow line.
        QVERIFY(OpenInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt"));
        QCOMPARE(CellText(*source, 1, 0), QString("M1"));
        QCOMPARE(CellText(*source, 0, 1), QString("P1"));
        QCOMPARE(source->columnWidth(0), 30);
        QVERIFY(!Shown("Lbl_FinalFlow"));
        QVERIFY(!Get<QAction>("N_Duplicate")->isEnabled());
        QVERIFY(!Get<QAction>("N_FlowPicture")->isEnabled());
    }

    // A sheet beyond the tables (2500 parts): the grids show it from the bits, the design opened for
    // it is shown as the best solution with the names in its headers, and Start says why it refuses.
    void sheetBeyondTheTablesIsShownFromItsBits() {
        const PlantedShop shop = WritePlantedShop(dir_, "plant", 2500, 5, 4, 3);
        QVERIFY(OpenWithDesign(shop));
        const cellform::TFrm_Main& form = window_->Form();
        QVERIFY(form.BeyondTables());
        QCOMPARE(Text("Lbl_Source"), QString("Source Matrix(Machines = 20,Products = 2500)"));
        QVERIFY(!Shown("GridFamily"));
        auto* source = Get<GridView>("GridSource");
        QCOMPARE(source->model()->rowCount(), 2501);
        QCOMPARE(source->model()->columnCount(), 21);
        QCOMPARE(CellText(*source, 0, 2500), QString("P2500"));
        for (const auto& [m, p] : {std::pair{1, 1}, {7, 2}, {20, 2500}})
            QCOMPARE(CellText(*source, m, p), QString(form.sourceBits.Get(m, p) ? "1" : "0"));
        auto* final = Get<GridView>("GridFinal");
        QCOMPARE(final->model()->rowCount(), 2501);
        QCOMPARE(CellText(*final, 0, 0), QString("P＼M"));
        const int machine = std::stoi(form.FinalGrid.Cells(1, 0));
        const int part = std::stoi(form.FinalGrid.Cells(0, 2500));
        QCOMPARE(CellText(*final, 1, 0), QString::fromStdString(form.machineNames[machine - 1]));
        QCOMPARE(CellText(*final, 0, 2500), QString::fromStdString(form.partNames[part - 1]));
        QCOMPARE(CellText(*final, 1, 2500), QString(form.sourceBits.Get(machine, part) ? "1" : "0"));
        QCOMPARE(Text("Lbl_Final"), QString("Efficacy:") + QString::fromStdString(form.EfficacyText) + "%");
        QVERIFY(Shown("Lbl_FinalFlow"));

        script_->Ok();
        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return script_->Done(); }, 5000));
        QCOMPARE(script_->Messages().size(), 1);
        QVERIFY(script_->Messages().front().startsWith("開始會比較每兩個零件"));
        QVERIFY(!window_->StartRunning());
    }

    void badSheetShowsTheReadersMessage() {
        const QString path = dir_.filePath("bad.csv");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("part,machine,volume\nP1,M1,5\nP1,M2,-3\n");
        }
        script_->Ok();
        QVERIFY(!window_->OpenRoutingFile(path));
        QCOMPARE(script_->Messages().size(), 1);
        QVERIFY(script_->Messages().front().startsWith("無法開啟途程表：" + path + ":3:"));
        QVERIFY(!Shown("GridSource"));
    }

    void movesObjectiveNeedsABound() {
        QVERIFY(OpenWorkedExampleWithDesign());
        window_->SetOptimizeSeconds(0.3);
        // Moves without a bound: refused in the dialog, which stays open; then a bound of 3 machines.
        script_->Handle([](QWidget* w) {
            if (w->objectName() != "OptimizeSettings") return false;
            auto* objective = w->findChild<QComboBox*>("Cmb_OptObjective");
            if (!objective || !objective->isEnabled()) return false;
            objective->setCurrentIndex(objective->findData("moves"));
            PressOk(w);
            return true;
        });
        script_->Ok();
        script_->Handle([](QWidget* w) {
            if (w->objectName() != "OptimizeSettings") return false;
            w->findChild<QLineEdit*>("Edit_OptMaxMachines")->setText("3");
            // The cost's fields are offered with the objective, and read whatever it is.
            if (!w->findChild<QLineEdit*>("Edit_OptMoveCost")->isEnabled()) return false;
            w->findChild<QLineEdit*>("Edit_OptMoveCost")->setText("2");
            PressOk(w);
            return true;
        });
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Optimize"));
        QVERIFY(QTest::qWaitFor([this] { return script_->Done() && !window_->OptimizerRunning(); }, 30000));
        const QStringList messages = script_->Messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.front().contains("搬運次數需要"));
        QCOMPARE(window_->Form().optimizeFields.objective, std::string("moves"));
        QCOMPARE(window_->Form().optimizeFields.moveCost, std::string("2"));
        // The run's best replaces the design only when it has fewer moves; either way the flow line
        // shows at most the design's 238 moves.
        const QString flow = Text("Lbl_FinalFlow");
        QVERIFY(flow.startsWith("跨Cell搬運 "));
        QVERIFY(flow.section(' ', 1, 1).section('/', 0, 0).toDouble() <= 238);

        // A plain matrix offers the efficacy only.
        QVERIFY(OpenInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt"));
        bool offered = true;
        QString shown;
        script_->Handle([&](QWidget* w) {
            if (w->objectName() != "OptimizeSettings") return false;
            auto* objective = w->findChild<QComboBox*>("Cmb_OptObjective");
            offered = objective->isEnabled() || w->findChild<QLineEdit*>("Edit_OptMoveCost")->isEnabled() ||
                      w->findChild<QLineEdit*>("Edit_OptMaxPurchaseCost")->isEnabled();
            shown = objective->currentData().toString();
            static_cast<QDialog*>(w)->reject();
            return true;
        });
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Optimize"));
        QVERIFY(QTest::qWaitFor([this] { return script_->Done(); }, 5000));
        QVERIFY(!offered);
        QCOMPARE(shown, QString("efficacy"));
    }

    void adviceAppliesTheChosenCopies() {
        QVERIFY(OpenWorkedExampleWithDesign());
        int rows = 0;
        int ticked = 0;
        QString summary, own;
        script_->Handle([&](QWidget* w) {
            auto* dialog = qobject_cast<DuplicationDialog*>(w);
            if (!dialog) return false;
            if (!QTest::qWaitFor([dialog] { return !dialog->Computing(); }, 20000)) return false;
            auto* table = dialog->findChild<QTableWidget*>("Tbl_DupAdvice");
            rows = table->rowCount();
            for (int row = 0; row < rows; ++row)
                ticked += table->item(row, 7)->checkState() == Qt::Checked ? 1 : 0;
            auto* line = dialog->findChild<QLabel*>("Lbl_DupSummary");
            summary = line->text();
            // The user's own set: the first-ranked copy alone.
            for (int row = 1; row < rows; ++row)
                table->item(row, 7)->setCheckState(Qt::Unchecked);
            table->item(0, 7)->setCheckState(Qt::Checked);
            own = line->text();
            dialog->findChild<QPushButton*>("Btn_DupApply")->click();
            return true;
        });
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Duplicate"));
        QVERIFY(QTest::qWaitFor([this] { return script_->Done(); }, 30000));
        // Without a budget the engine buys every copy that saves moves.
        QVERIFY(rows > 1);
        QCOMPARE(ticked, rows);
        QVERIFY(summary.contains("精確"));
        QVERIFY(own.startsWith("自選 1 台"));
        // The copy is a machine of its own, after the sheet's eight, named after its original.
        const cellform::TFrm_Main& form = window_->Form();
        QCOMPARE(form.MachineCount, 9);
        QVERIFY(QString::fromStdString(form.machineNames.back()).endsWith(" (2)"));
        QCOMPARE(CellText(*Get<GridView>("GridSource"), form.MachineCount, 0),
                 QString::fromStdString(form.machineNames.back()));
        QVERIFY(form.HasRouting());
        QVERIFY(Shown("GroupFinal"));
        QVERIFY(MemoText("Mem_Debug").split('\n').last().startsWith("機器複製("));
        const QString flow = Text("Lbl_FinalFlow");
        QVERIFY(flow != kWorkedFlow);
        QVERIFY(flow.section(' ', 1, 1).section('/', 0, 0).toDouble() < 238);
    }

    void flowPictureShownAndSaved() {
        QVERIFY(OpenWorkedExampleWithDesign());
        QCOMPARE(Get<QAction>("N_FlowPicture")->text(), QString("流量圖…"));
        QVERIFY(ClickMenuItem(*window_, "N1", "N_FlowPicture"));
        PictureWindow* pictures = window_->Pictures();
        QVERIFY(pictures && pictures->isVisible());
        QCOMPARE(pictures->Choice(), cellform::PictureChoice::Flow);
        const auto flow = window_->Form().Picture(cellform::PictureChoice::Flow);
        QVERIFY(flow);
        QCOMPARE(pictures->View().Image().size(), QSize(flow->width, flow->height));

        const QString path = dir_.filePath("flow.svg");
        ChooseFile(*script_, path);
        QTest::mouseClick(pictures->findChild<QPushButton*>("PictureSave"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return script_->Done(); }, 5000));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray svg = saved.readAll();
        QVERIFY(svg.contains("<svg"));
        QVERIFY(svg.contains(">215<"));  // cell 1's internal flow
        // The caption and legend in the window's words.
        QVERIFY(svg.contains("跨Cell搬運 238/891，Cell內 73.3%"));
        QVERIFY(svg.contains(">跨Cell<"));
        pictures->close();
    }

    void capacityTableAtTheTargetTyped() {
        QVERIFY(OpenWorkedExampleWithDesign("worked_example_times.csv"));
        QCOMPARE(Get<QAction>("N_Capacity")->text(), QString("產能表…"));
        QString totals, totalsAtFull, sawNeeded, sawNeededAtFull;
        int rows = 0;
        script_->Handle([&](QWidget* w) {
            auto* dialog = qobject_cast<CapacityDialog*>(w);
            if (!dialog) return false;
            auto* table = dialog->findChild<QTableWidget*>("Tbl_Capacity");
            auto* label = dialog->findChild<QLabel*>("Lbl_CapacityTotals");
            rows = table->rowCount();
            sawNeeded = table->item(0, 3)->text();
            totals = label->text();
            auto* target = dialog->findChild<QLineEdit*>("Edit_TargetUtilisation");
            target->setText("1");
            QTest::mouseClick(dialog->findChild<QPushButton*>("Btn_CapacityCompute"), Qt::LeftButton);
            sawNeededAtFull = table->item(0, 3)->text();
            target->setText("2");
            QTest::keyClick(target, Qt::Key_Return);
            totalsAtFull = label->text();
            dialog->reject();
            return true;
        });
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Capacity"));
        QVERIFY(QTest::qWaitFor([this] { return script_->Done(); }, 5000));
        QCOMPARE(rows, 8);
        QCOMPARE(sawNeeded, QString("2"));
        QCOMPARE(totals, QString("需要台數合計 15　需購買 3　可釋出 1　購置成本 185000"));
        QCOMPARE(sawNeededAtFull, QString("1"));
        QVERIFY(totalsAtFull.startsWith("「目標使用率」"));
        QCOMPARE(window_->Form().capacityTargetText, std::string("1"));
    }

    void machineLinesAndMethodsSideBySide() {
        QVERIFY(OpenWorkedExampleWithDesign());
        QCOMPARE(Get<QAction>("N_Layout")->text(), QString("機器排列…"));
        QStringList orders;
        script_->Handle([&](QWidget* w) {
            auto* dialog = qobject_cast<LinesDialog*>(w);
            if (!dialog) return false;
            if (!QTest::qWaitFor([dialog] { return !dialog->Computing(); }, 20000)) return false;
            auto* table = dialog->findChild<QTableWidget*>("Tbl_Lines");
            for (int row = 0; row < table->rowCount(); ++row)
                orders << table->item(row, 2)->text();
            dialog->reject();
            return true;
        });
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Layout"));
        QVERIFY(QTest::qWaitFor([this] { return script_->Done(); }, 30000));
        QCOMPARE(orders, (QStringList{"Saw > Lathe > Grinder", "Mill > Drill > Tap", "Press > Welder"}));

        QStringList methods;
        QStringList headers;
        script_->Handle([&](QWidget* w) {
            auto* dialog = qobject_cast<CompareDialog*>(w);
            if (!dialog) return false;
            if (!QTest::qWaitFor([dialog] { return !dialog->Computing(); }, 30000)) return false;
            for (const auto& row : dialog->Rows())
                methods << QString::fromStdString(row.method);
            auto* table = dialog->findChild<QTableWidget*>("Tbl_Compare");
            for (int c = 0; table && c < table->columnCount(); ++c)
                headers << (table->horizontalHeaderItem(c) ? table->horizontalHeaderItem(c)->text() : "");
            dialog->reject();
            return true;
        });
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Compare"));
        QVERIFY(QTest::qWaitFor([this] { return script_->Done(); }, 40000));
        QCOMPARE(methods, (QStringList{"current", "optimize", "roc", "dca", "bea", "slc", "alc", "clc"}));
        // A header over every column the rows fill, the time last.
        QCOMPARE(headers, (QStringList{"方法", "Cell數", "Efficacy", "Efficiency", "例外元素", "空白元素",
                                       "GCI", "機器利用率", "Bond energy", "時間(ms)"}));
    }

    // Cancel in the progress dialogs of "機器複製建議…" and "機器排列…" stops the work, which shows
    // what it found so far, and the window keeps its routing and design. The advice weighs the 2^24
    // sets of 24 candidates (seconds); the lines search orders of 60 machines in each of six cells.
    void cancelOfTheAdviceAndTheLinesKeepsTheDesign() {
        QVERIFY(OpenWithDesign(WritePlantedShop(dir_, "pairs", 400, 2, 12, 30)));
        const cellform::TFrm_Main& form = window_->Form();
        QCOMPARE(form.MachineCount, 24);
        const std::string efficacy = form.EfficacyText;
        const QString flow = Text("Lbl_FinalFlow");
        const QStringList log = MemoText("Mem_Debug").split('\n');
        bool stopped = false;
        int rows = 0;
        QString summary;
        script_->Handle([&](QWidget* w) {
            auto* dialog = qobject_cast<DuplicationDialog*>(w);
            if (!dialog) return false;
            stopped = CancelInProgress(dialog, "DupProgress", [dialog] { return dialog->Computing(); });
            rows = dialog->findChild<QTableWidget*>("Tbl_DupAdvice")->rowCount();
            summary = dialog->findChild<QLabel*>("Lbl_DupSummary")->text();
            dialog->reject();
            return true;
        });
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Duplicate"));
        QVERIFY(QTest::qWaitFor([this] { return script_->Done(); }, 30000));
        QVERIFY(stopped);
        QCOMPARE(rows, 24);
        QVERIFY2(summary.contains("精確") && summary.contains("已停止"), qPrintable(summary));
        QCOMPARE(form.MachineCount, 24);
        QCOMPARE(form.EfficacyText, efficacy);
        QCOMPARE(Text("Lbl_FinalFlow"), flow);
        QCOMPARE(MemoText("Mem_Debug").split('\n'), log);

        QVERIFY(OpenWithDesign(WritePlantedShop(dir_, "lines", 600, 6, 60, 30)));
        QCOMPARE(form.MachineCount, 360);
        const std::string linesEfficacy = form.EfficacyText;
        QStringList kinds;
        script_->Handle([&](QWidget* w) {
            auto* dialog = qobject_cast<LinesDialog*>(w);
            if (!dialog) return false;
            stopped = CancelInProgress(dialog, "LinesProgress", [dialog] { return dialog->Computing(); });
            auto* table = dialog->findChild<QTableWidget*>("Tbl_Lines");
            for (int row = 0; row < table->rowCount(); ++row)
                kinds << table->item(row, 1)->text();
            summary = dialog->findChild<QLabel*>("Lbl_LinesSummary")->text();
            dialog->reject();
            return true;
        });
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Layout"));
        QVERIFY(QTest::qWaitFor([this] { return script_->Done(); }, 30000));
        QVERIFY(stopped);
        // Every cell keeps an order; those the search had not finished say so.
        QCOMPARE(kinds.size(), 6);
        QVERIFY2(kinds.contains("啟發式(已停止)"), qPrintable(kinds.join(',')));
        QVERIFY(summary.contains("已停止"));
        QCOMPARE(form.MachineCount, 360);
        QCOMPARE(form.EfficacyText, linesEfficacy);
        QVERIFY(form.HasRouting());
    }
};

CELLFORM_QT_TEST(RoutingWindowTest)
#include "routing_window_test.moc"
